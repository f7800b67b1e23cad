// glEnable, glDisable, glIsEnabled and the client-state commands.
#include <gtest/gtest.h>
#include "state_context.h"

namespace {
// Drives the capability switches and the client array switches, then checks what they leave in the
// rendering context. Each test builds a fresh StateContext, and the GL commands after it act on
// that context. validate() clears earlier marks, so the dirty bits read later belong to the
// command under test. beginState is read throughout: 0 is settled, 1 is between glBegin and glEnd,
// and 2 means a change waits for validation. Hooks put into context or table slots record calls in
// file-level variables, which a test must reset before it counts.
struct EnableCase {
  GLenum cap;
  // Pointer to member, so one loop can check different words of the context; it is applied as
  // sc.get()->*k.word.
  uint32_t RenderingContext::*word;
  // Compared with the whole word, so a stray neighbouring bit fails the row as surely as a missing
  // one.
  uint32_t bit;
  // Exact dirtyBits value after the enable, and again after the disable. Depth test, for instance,
  // expects 0x81, which is 0x80 and 0x1 together.
  uint32_t marks;
};

// The rows for enables walk its bits in order from 0x1 to 0x400000. Numbered families are sampled,
// and their bit is 1 shifted by the distance from the first name: GL_LIGHT7 gives 1 << 7 = 0x80,
// GL_CLIP_PLANE5 gives 1 << 5 = 0x20.
const EnableCase EnableCases[] = {
    {GL_ALPHA_TEST, &RenderingContext::enables, 0x1, 0x1},
    {GL_BLEND, &RenderingContext::enables, 0x2, 0x1},
    {GL_INDEX_LOGIC_OP, &RenderingContext::enables, 0x4, 0x1},
    {GL_DITHER, &RenderingContext::enables, 0x8, 0x1},
    {GL_DEPTH_TEST, &RenderingContext::enables, 0x10, 0x81},
    {GL_FOG, &RenderingContext::enables, 0x20, 0x1},
    {GL_LIGHTING, &RenderingContext::enables, 0x40, 0x20},
    {GL_COLOR_MATERIAL, &RenderingContext::enables, 0x80, 0x20},
    {GL_LINE_STIPPLE, &RenderingContext::enables, 0x100, 0x2},
    {GL_LINE_SMOOTH, &RenderingContext::enables, 0x200, 0x1},
    {GL_POINT_SMOOTH, &RenderingContext::enables, 0x400, 0x1},
    {GL_POLYGON_SMOOTH, &RenderingContext::enables, 0x800, 0x1},
    {GL_CULL_FACE, &RenderingContext::enables, 0x1000, 0x4},
    {GL_POLYGON_STIPPLE, &RenderingContext::enables, 0x2000, 0x4},
    {GL_SCISSOR_TEST, &RenderingContext::enables, 0x4000, 0x101},
    {GL_STENCIL_TEST, &RenderingContext::enables, 0x8000, 0x1},
    {GL_NORMALIZE, &RenderingContext::enables, 0x10000, 0x1},
    {GL_AUTO_NORMAL, &RenderingContext::enables, 0x20000, 0x1},
    {GL_POLYGON_OFFSET_POINT, &RenderingContext::enables, 0x40000, 0x9},
    {GL_POLYGON_OFFSET_LINE, &RenderingContext::enables, 0x80000, 0x3},
    {GL_POLYGON_OFFSET_FILL, &RenderingContext::enables, 0x100000, 0x5},
    {GL_COLOR_LOGIC_OP, &RenderingContext::enables, 0x200000, 0x1},
    {GL_CULL_VERTEX_EXT, &RenderingContext::enables, 0x400000, 0x1},
    {GL_MAP1_COLOR_4, &RenderingContext::map1Enables, 0x1, 0x1},
    {GL_MAP1_VERTEX_4, &RenderingContext::map1Enables, 0x100, 0x1},
    {GL_MAP2_INDEX, &RenderingContext::map2Enables, 0x2, 0x1},
    {GL_MAP2_VERTEX_4, &RenderingContext::map2Enables, 0x100, 0x1},
    {GL_CLIP_PLANE0, &RenderingContext::clipPlaneEnables, 0x1, 0x1},
    {GL_CLIP_PLANE5, &RenderingContext::clipPlaneEnables, 0x20, 0x1},
    {GL_LIGHT0, &RenderingContext::lightEnables, 0x1, 0x20},
    {GL_LIGHT7, &RenderingContext::lightEnables, 0x80, 0x20},
};

TEST(Enables, EachCapabilitySetsItsBitAndMarks) {
  for (const EnableCase& k : EnableCases) {
    SCOPED_TRACE(k.cap);
    StateContext sc;
    // A new context has GL_DITHER on, so without this reset the whole-word comparison below would
    // see 0x8 as well.
    sc->enables = 0;
    sc.validate();
    glEnable(k.cap);
    EXPECT_EQ(sc->errorCode, 0u);
    EXPECT_EQ(sc.get()->*k.word, k.bit);
    EXPECT_EQ(sc->dirtyBits, k.marks);
    EXPECT_EQ(sc->dirtyBits2, 0u);
    // A real change leaves validation pending, and glIsEnabled on the next line must answer in
    // that state.
    EXPECT_EQ(sc->beginState, 2);
    EXPECT_EQ(glIsEnabled(k.cap), GL_TRUE);
    // Drops the marks of the enable. Otherwise they would still be there and hide a disable that
    // marks nothing.
    sc.validate();
    glDisable(k.cap);
    EXPECT_EQ(sc.get()->*k.word, 0u);
    EXPECT_EQ(sc->dirtyBits, k.marks);
    EXPECT_EQ(glIsEnabled(k.cap), GL_FALSE);
  }
}

TEST(Enables, TextureCapabilitiesUseTheActiveUnit) {
  const std::pair<GLenum, uint32_t> caps[] = {{GL_TEXTURE_1D, 0x1},    {GL_TEXTURE_2D, 0x2},    {GL_TEXTURE_GEN_S, 0x4},
                                              {GL_TEXTURE_GEN_T, 0x8}, {GL_TEXTURE_GEN_R, 0x10}, {GL_TEXTURE_GEN_Q, 0x20}};
  for (auto [cap, bit] : caps) {
    SCOPED_TRACE(cap);
    StateContext sc;
    sc.validate();
    // Written straight into the context after validate(), so the 0x1 mark checked below comes from
    // glEnable alone.
    sc->activeTexture = 1;
    glEnable(cap);
    EXPECT_EQ(sc->textureEnables[1], bit);
    EXPECT_EQ(sc->textureEnables[0], 0u);
    EXPECT_EQ(sc->dirtyBits, 0x1u);
    EXPECT_EQ(glIsEnabled(cap), GL_TRUE);
    // Unit 0 never got the bit, so GL_FALSE here shows that the query follows the active unit as
    // well.
    sc->activeTexture = 0;
    EXPECT_EQ(glIsEnabled(cap), GL_FALSE);
  }
}

TEST(Enables, UnknownCapabilitiesAreRefused) {
  // The first three values lie one past the end of the light, clip plane and one-dimensional map
  // ranges, where a range check that is off by one would set an extra bit.
  for (GLenum cap : {GLenum(GL_LIGHT0 + 8), GLenum(GL_CLIP_PLANE0 + 6), GLenum(GL_MAP1_VERTEX_4 + 1), GLenum(0)}) {
    SCOPED_TRACE(cap);
    StateContext sc;
    sc.validate();
    glEnable(cap);
    EXPECT_EQ(sc->errorCode, GLenum(GL_INVALID_ENUM));
    EXPECT_EQ(sc->beginState, 0);
    EXPECT_EQ(sc->lightEnables | sc->clipPlaneEnables | sc->map1Enables, 0u);
    // The first error is kept until it is cleared, so this reset makes the last check prove that
    // glIsEnabled records its own.
    sc->errorCode = 0;
    EXPECT_EQ(glIsEnabled(cap), GL_FALSE);
    EXPECT_EQ(sc->errorCode, GLenum(GL_INVALID_ENUM));
  }
}

TEST(Enables, InsideBeginEnd) {
  StateContext sc;
  sc->beginState = 1;
  glEnable(GL_BLEND);
  EXPECT_EQ(sc->errorCode, GLenum(GL_INVALID_OPERATION));
  // Masked to the blend bit because other capabilities, such as dithering, may be on by default.
  EXPECT_EQ(sc->enables & EnableBlend, 0u);
  sc->errorCode = 0;
  // Forces the bit on, so that GL_FALSE below can come only from the refusal and not from the
  // state.
  sc->enables |= EnableBlend;
  EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
  EXPECT_EQ(sc->errorCode, GLenum(GL_INVALID_OPERATION));
  EXPECT_EQ(sc->beginState, 1);
}

TEST(Enables, UnchangedCullFaceDoesNothing) {
  StateContext sc;
  // Turns culling on for real; validate() then settles the context, and the repeated enable must
  // leave it settled. The disable half works the same way.
  glEnable(GL_CULL_FACE);
  sc.validate();
  glEnable(GL_CULL_FACE);
  EXPECT_EQ(sc->dirtyBits, 0u);
  EXPECT_EQ(sc->beginState, 0);
  glDisable(GL_CULL_FACE);
  sc.validate();
  glDisable(GL_CULL_FACE);
  EXPECT_EQ(sc->beginState, 0);
}

// The hooks are plain function pointers and cannot carry state of their own, so the counts live at
// file scope.
int clipBoxUpdates;
int scissorNotices;
void countClipBox(RenderingContext*) { ++clipBoxUpdates; }
int countScissor(RenderingContext*) {
  ++scissorNotices;
  return 1;
}

// Enable and disable are not symmetrical. The first enable counts 1, the repeated enable adds
// nothing, and each of the two disables adds 1, the second one too, which gives 3.
TEST(Enables, ScissorTestUpdatesTheClipBox) {
  StateContext sc;
  sc->updateClipBox = countClipBox;
  sc->scissorChanged = countScissor;
  clipBoxUpdates = scissorNotices = 0;
  glEnable(GL_SCISSOR_TEST);
  // Cleared by hand, so that no validation pass runs between the commands being counted.
  sc->beginState = 0;
  sc->dirtyBits = 0;
  glEnable(GL_SCISSOR_TEST);   // already on: nothing
  EXPECT_EQ(clipBoxUpdates, 1);
  EXPECT_EQ(sc->beginState, 0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_SCISSOR_TEST);   // always runs
  EXPECT_EQ(clipBoxUpdates, 3);
  EXPECT_EQ(scissorNotices, 3);
  EXPECT_EQ(sc->dirtyBits, 0x101u);
}

std::vector<std::string> colorCalls;
void recordChooseColor(RenderingContext*) { colorCalls.push_back("chooseColorProcs"); }
void recordApplyColor(RenderingContext*) { colorCalls.push_back("colorApplyProc"); }

// Nothing calls validate() here, so the recorded calls come from the command itself. Switching
// colour material off is the one case that chooses procedures without applying the colour.
TEST(Enables, LightingAndColorMaterialRunTheColourPickersAtOnce) {
  struct Case {
    GLenum cap;
    bool on;
    std::vector<std::string> calls;
  } cases[] = {
      {GL_LIGHTING, true, {"chooseColorProcs", "colorApplyProc"}},
      {GL_LIGHTING, false, {"chooseColorProcs", "colorApplyProc"}},
      {GL_COLOR_MATERIAL, true, {"chooseColorProcs", "colorApplyProc"}},
      {GL_COLOR_MATERIAL, false, {"chooseColorProcs"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.cap);
    StateContext sc;
    sc->chooseColorProcs = recordChooseColor;
    sc->colorApplyProc = recordApplyColor;
    // Emptied once the hooks are in place, so the list holds just the calls of the next command.
    colorCalls.clear();
    k.on ? glEnable(k.cap) : glDisable(k.cap);
    EXPECT_EQ(colorCalls, k.calls);
  }
}

TEST(Enables, CoreColourPickerFollowsLighting) {
  StateContext sc;
  // Values chosen to show clamping and scaling by 255: 2.0 is cut to 1.0 and gives 255, 0.5 gives
  // 127.5 without rounding, and -1.0 is raised to 0.
  sc->currentColor[0] = 2.0f;
  sc->currentColor[1] = 0.5f;
  sc->currentColor[2] = -1.0f;
  glEnable(GL_LIGHTING);
  EXPECT_EQ(sc->colorApplyProc, &__glEmptyProc);
  glDisable(GL_LIGHTING);
  EXPECT_NE(sc->colorApplyProc, &__glEmptyProc);
  // Disabling ran the new colour procedure: the scaled colour follows.
  EXPECT_EQ(sc->currentScaledColor[0], 255.0f);
  EXPECT_EQ(sc->currentScaledColor[1], 127.5f);
  EXPECT_EQ(sc->currentScaledColor[2], 0.0f);
}

int forwardedClientStates;
// Counts the call and passes it on to the real command, so the array bits are still set.
void countEnableClientState(GLenum array) {
  ++forwardedClientStates;
  glEnableClientState(array);
}

TEST(ClientState, EnableOfAnArrayForwardsThroughTheTable) {
  StateContext sc;
  sc.validate();
  sc->dispatchTable.slots.glEnableClientState = countEnableClientState;
  forwardedClientStates = 0;
  // The refusal has to come before the forwarding, which is why the counter must still be 0
  // afterwards.
  sc->beginState = 1;
  glEnable(GL_VERTEX_ARRAY);
  EXPECT_EQ(sc->errorCode, GLenum(GL_INVALID_OPERATION));
  EXPECT_EQ(forwardedClientStates, 0);
  sc->beginState = 0;
  sc->errorCode = 0;
  glEnable(GL_VERTEX_ARRAY);
  EXPECT_EQ(forwardedClientStates, 1);
  EXPECT_EQ(sc->arrayEnables, uint32_t(ArrayVertex));
  EXPECT_EQ(sc->arrayFieldMask, uint32_t(FieldVertex));
  EXPECT_EQ(sc->dirtyBits, 0x200u);
  EXPECT_EQ(glIsEnabled(GL_VERTEX_ARRAY), GL_TRUE);
}

// The six field masks do not overlap and together fill 32 bits, so each array owns its own part of
// arrayFieldMask.
TEST(ClientState, EachArraySetsItsBits) {
  struct Case {
    GLenum array;
    uint32_t enableBit;
    uint32_t fields;
  } cases[] = {
      {GL_VERTEX_ARRAY, 0x20, 0xFF},       {GL_NORMAL_ARRAY, 0x1, 0xF00},
      {GL_COLOR_ARRAY, 0x2, 0xFF000},      {GL_INDEX_ARRAY, 0x8, 0xF0000000},
      {GL_TEXTURE_COORD_ARRAY, 0x10000, 0x7F00000}, {GL_EDGE_FLAG_ARRAY, 0x10, 0x8000000},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.array);
    StateContext sc;
    sc.validate();
    glEnableClientState(k.array);
    EXPECT_EQ(sc->arrayEnables, k.enableBit);
    EXPECT_EQ(sc->arrayFieldMask, k.fields);
    EXPECT_EQ(sc->dirtyBits, 0x200u);
    EXPECT_EQ(sc->beginState, 2);
    EXPECT_EQ(glIsEnabled(k.array), GL_TRUE);
    glDisableClientState(k.array);
    EXPECT_EQ(sc->arrayEnables | sc->arrayFieldMask, 0u);
  }
}

// Unit 0 uses 0x10000 and unit 1 uses 0x20000, hence 0x30000 with both on. After unit 1 is
// switched off, the query still says GL_TRUE although unit 1 is the active one, since either unit
// is enough.
TEST(ClientState, TextureCoordinatesStaySuppliedWhileEitherUnitHasTheArray) {
  StateContext sc;
  sc->clientActiveTexture = 0;
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  sc->clientActiveTexture = 1;
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  EXPECT_EQ(sc->arrayEnables, 0x30000u);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  EXPECT_EQ(sc->arrayEnables, 0x10000u);
  EXPECT_EQ(glIsEnabled(GL_TEXTURE_COORD_ARRAY), GL_TRUE);
  sc->clientActiveTexture = 0;
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  EXPECT_EQ(glIsEnabled(GL_TEXTURE_COORD_ARRAY), GL_FALSE);
  EXPECT_EQ(sc->arrayFieldMask, 0u);
}

TEST(ClientState, Refusals) {
  StateContext sc;
  sc.validate();
  // One past the last array name.
  glEnableClientState(GL_EDGE_FLAG_ARRAY + 1);
  EXPECT_EQ(sc->errorCode, GLenum(GL_INVALID_ENUM));
  EXPECT_EQ(sc->beginState, 0);
  sc->errorCode = 0;
  sc->beginState = 1;
  glDisableClientState(GL_VERTEX_ARRAY);
  EXPECT_EQ(sc->errorCode, GLenum(GL_INVALID_OPERATION));
  EXPECT_EQ(sc->dirtyBits, 0u);
}

// Equal slots mean that these commands run immediately while a display list is being compiled.
// glEnable is the contrast: its compile slot is a different function.
TEST(ClientState, ExecutedAtOnceWhileAListIsCompiled) {
  EXPECT_EQ(ListCompilePrototypeTable.slots.glIsEnabled, ImmediatePrototypeTable.slots.glIsEnabled);
  EXPECT_EQ(ListCompilePrototypeTable.slots.glEnableClientState, ImmediatePrototypeTable.slots.glEnableClientState);
  EXPECT_EQ(ListCompilePrototypeTable.slots.glDisableClientState, ImmediatePrototypeTable.slots.glDisableClientState);
  EXPECT_EQ(ImmediatePrototypeTable.slots.glIsEnabled, &glIsEnabled);
  EXPECT_NE(ListCompilePrototypeTable.slots.glEnable, &glEnable);
}
}  // namespace
