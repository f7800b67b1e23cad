// The state-setting commands: stored values, errors, dirty words and
// beginState, and the refusals inside glBegin/glEnd.
#include <gtest/gtest.h>
#include <climits>
#include <cmath>
#include <functional>
#include "state_context.h"

// The two cull vertex setters are declared by hand with C linkage. A C symbol carries no parameter
// types, so the linker would not notice if these signatures drifted from the definitions.
extern "C" void __glSetCullVertexPositionfv(GLenum pname, const GLfloat* params);
extern "C" void __glSetCullVertexPositiondv(GLenum pname, const GLdouble* params);

namespace {
using Snapshot = std::vector<uint8_t>;

// Copies the raw bytes of the context, padding included, so a later comparison covers every field
// without naming any. Pointers are copied as addresses only: a change to memory the context merely
// points at does not show up.
Snapshot snapshot(RenderingContext* ctx) {
  auto* bytes = reinterpret_cast<const uint8_t*>(ctx);
  return Snapshot(bytes, bytes + sizeof(RenderingContext));
}

// Everything but the recorded error is as it was.
void expectUnchanged(RenderingContext* ctx, const Snapshot& before) {
  Snapshot after = snapshot(ctx);
  // Byte offset of errorCode inside the context, found by subtracting addresses. It holds for both
  // snapshots because they are plain copies of the same layout.
  size_t at = size_t(reinterpret_cast<uint8_t*>(&ctx->errorCode) - reinterpret_cast<uint8_t*>(ctx));
  // Puts the old error back into the new copy, so that the comparison ignores exactly these bytes.
  // The live context keeps its recorded error.
  std::memcpy(after.data() + at, before.data() + at, sizeof(GLenum));
  EXPECT_TRUE(after == before) << "a refused command changed the context";
}

// One row of the table that both table-driven tests run. The call takes no context, so it acts on
// whichever one the test has just set up. A refusal has a null expectStored, a nonzero error and
// no dirty bits; a success has error 0 and a checker.
struct CommandCase {
  const char* name;
  std::function<void()> call;
  std::function<void(RenderingContext*)> expectStored;   // null for refusals
  GLenum error;
  // Both masks are compared for equality, so a command that marks too much fails just like one
  // that marks too little.
  uint32_t dirty;
  uint32_t dirty2;
  // The visual the context is created with. It matters for the index commands, whose results
  // depend on the number of index bits.
  VisualOptions visual;
};

// Stands in for a checker on successful rows that test only the error, the dirty bits and
// beginState. A null there would make the test treat the row as a refusal and demand an unchanged
// context, which fails as soon as a dirty bit is set.
void noCheck(RenderingContext*) {}

// Red lies above 1 to exercise the clamp, and 0.5 gives a half value that shows where scaling
// rounds or truncates.
const GLfloat kFogColor[4] = {2.0f, 0.5f, 0.0f, 1.0f};
// Full-range integers: INT_MAX stands for 1.0, 0 lands slightly above zero, and -1 is expected to
// come out as exactly 0.
const GLint kFogColorInt[4] = {INT_MAX, 0, -1, INT_MAX};
const GLfloat kCullEye[4] = {1, 2, 3, 4};
// Passed as doubles, while the stored values are compared as floats, so this row also covers the
// conversion.
const GLdouble kCullObject[4] = {5, 6, 7, 0};

// A colour index visual with 8 index bits, which makes the index mask 255. Hence 300 is stored as
// 300 - 256 = 44, write mask 0x1234 as 0x34, and fog index -1 as 255.
VisualOptions colorIndexVisual() {
  VisualOptions v;
  v.rgba = false;
  v.colorBits = v.indexBits = 8;
  return v;
}

// Builds the table afresh on each call. Rows are filled by position: name, call, checker, error,
// dirty, dirty2, visual. Each row is also run with beginState set to 1, so a new command must be
// refused there too, or the second test fails.
std::vector<CommandCase> commandCases() {
  const VisualOptions rgba;
  return {
      {"AlphaFunc clamps high", [] { glAlphaFunc(GL_LESS, 1.5f); },
       [](RenderingContext* c) { EXPECT_EQ(c->alphaFunc, GLenum(GL_LESS)); EXPECT_EQ(c->alphaRef, 1.0f); }, 0, 0x1, 0x1, rgba},
      {"AlphaFunc clamps low", [] { glAlphaFunc(GL_GEQUAL, -0.5f); },
       [](RenderingContext* c) { EXPECT_EQ(c->alphaRef, 0.0f); }, 0, 0x1, 0x1, rgba},
      {"AlphaFunc bad func", [] { glAlphaFunc(GL_ALWAYS + 1, 0.5f); }, nullptr, GL_INVALID_ENUM, 0, 0, rgba},
      {"BlendFunc", [] { glBlendFunc(GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_DST_ALPHA); },
       [](RenderingContext* c) {
         // Saturate is legal as a source factor only; a later row passes it as the destination and
         // expects GL_INVALID_ENUM.
         EXPECT_EQ(c->blendSrc, GLenum(GL_SRC_ALPHA_SATURATE));
         EXPECT_EQ(c->blendDst, GLenum(GL_ONE_MINUS_DST_ALPHA));
       }, 0, 0x1, 0, rgba},
      {"BlendFunc source colour refused", [] { glBlendFunc(GL_SRC_COLOR, GL_ZERO); }, nullptr, GL_INVALID_ENUM, 0, 0, rgba},
      {"BlendFunc saturate as destination", [] { glBlendFunc(GL_ONE, GL_SRC_ALPHA_SATURATE); }, nullptr, GL_INVALID_ENUM, 0, 0, rgba},
      {"ClearAccum clamps", [] { glClearAccum(-2.0f, 0.5f, 2.0f, 0.0f); },
       [](RenderingContext* c) {
         // The accumulation clear value is clamped to -1..1, so -2 becomes -1 here, whereas the
         // same input to glClearColor becomes 0.
         EXPECT_EQ(c->accumClearColor[0], -1.0f); EXPECT_EQ(c->accumClearColor[1], 0.5f);
         EXPECT_EQ(c->accumClearColor[2], 1.0f); EXPECT_EQ(c->accumClearColor[3], 0.0f);
       }, 0, 0x1, 0, rgba},
      {"ClearColor clamps and marks nothing", [] { glClearColor(-2.0f, 0.5f, 2.0f, 0.0f); },
       [](RenderingContext* c) {
         // Clamped to 0..1. This command sets no dirty bit, so beginState is expected to stay 0 as
         // well.
         EXPECT_EQ(c->clearColor[0], 0.0f); EXPECT_EQ(c->clearColor[1], 0.5f);
         EXPECT_EQ(c->clearColor[2], 1.0f); EXPECT_EQ(c->clearColor[3], 0.0f);
       }, 0, 0, 0, rgba},
      {"ClearDepth clamps", [] { glClearDepth(3.0); },
       [](RenderingContext* c) { EXPECT_EQ(c->depthClearValue, 1.0); }, 0, 0x1, 0, rgba},
      {"ClearIndex keeps four fraction bits", [] { glClearIndex(3.9f); },
       [](RenderingContext* c) { EXPECT_EQ(c->clearIndex, 3.875f); }, 0, 0, 0, colorIndexVisual()},
      {"ClearIndex masks to the index bits", [] { glClearIndex(300.0f); },
       [](RenderingContext* c) { EXPECT_EQ(c->clearIndex, 44.0f); }, 0, 0, 0, colorIndexVisual()},
      {"ClearIndex of a huge value saturates", [] { glClearIndex(1e30f); },
       [](RenderingContext* c) { EXPECT_EQ(c->clearIndex, 255.9375f); }, 0, 0, 0, colorIndexVisual()},
      {"ClearStencil masks", [] { glClearStencil(0x1FF); },
       [](RenderingContext* c) { EXPECT_EQ(c->stencilClearValue, 0xFF); }, 0, 0x1, 0, rgba},
      {"ColorMask keeps the bytes", [] { glColorMask(0, 1, 2, 0); },
       [](RenderingContext* c) {
         EXPECT_EQ(c->colorWriteMask[0], 0); EXPECT_EQ(c->colorWriteMask[1], 1);
         // The 2 must survive as 2: mask values are stored as given, not reduced to 0 or 1.
         EXPECT_EQ(c->colorWriteMask[2], 2); EXPECT_EQ(c->colorWriteMask[3], 0);
       }, 0, 0x1, 0, rgba},
      {"CullFace", [] { glCullFace(GL_FRONT_AND_BACK); },
       [](RenderingContext* c) { EXPECT_EQ(c->cullFaceMode, GLenum(GL_FRONT_AND_BACK)); }, 0, 0x4, 0, rgba},
      {"CullFace bad mode", [] { glCullFace(GL_LEFT); }, nullptr, GL_INVALID_ENUM, 0, 0, rgba},
      {"DepthFunc", [] { glDepthFunc(GL_GEQUAL); },
       [](RenderingContext* c) { EXPECT_EQ(c->depthFunc, GLenum(GL_GEQUAL)); }, 0, 0x80, 0, rgba},
      {"DepthFunc bad func", [] { glDepthFunc(GL_NEVER - 1); }, nullptr, GL_INVALID_ENUM, 0, 0, rgba},
      {"DepthMask", [] { glDepthMask(GL_FALSE); },
       [](RenderingContext* c) { EXPECT_EQ(c->depthWriteMask, 0); }, 0, 0x80, 0, rgba},
      {"FrontFace", [] { glFrontFace(GL_CW); },
       [](RenderingContext* c) { EXPECT_EQ(c->frontFace, GLenum(GL_CW)); }, 0, 0x4, 0, rgba},
      {"FrontFace bad mode", [] { glFrontFace(GL_FRONT); }, nullptr, GL_INVALID_ENUM, 0, 0, rgba},
      {"Hint perspective", [] { glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST); },
       [](RenderingContext* c) { EXPECT_EQ(c->hints[HintPerspectiveCorrection], GLenum(GL_NICEST)); }, 0, 0x1, 0, rgba},
      {"Hint point smooth", [] { glHint(GL_POINT_SMOOTH_HINT, GL_FASTEST); },
       [](RenderingContext* c) { EXPECT_EQ(c->hints[HintPointSmooth], GLenum(GL_FASTEST)); }, 0, 0x8, 0, rgba},
      {"Hint line smooth", [] { glHint(GL_LINE_SMOOTH_HINT, GL_NICEST); }, noCheck, 0, 0x2, 0, rgba},
      {"Hint polygon smooth", [] { glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST); }, noCheck, 0, 0x4, 0, rgba},
      {"Hint fog", [] { glHint(GL_FOG_HINT, GL_NICEST); },
       [](RenderingContext* c) { EXPECT_EQ(c->hints[HintFog], GLenum(GL_NICEST)); }, 0, 0x1, 0, rgba},
      {"Hint bad mode first", [] { glHint(GL_FOG_HINT, 0); }, nullptr, GL_INVALID_ENUM, 0, 0, rgba},
      {"Hint bad target", [] { glHint(0, GL_NICEST); }, nullptr, GL_INVALID_ENUM, 0, 0, rgba},
      {"IndexMask masks to the index bits", [] { glIndexMask(0x1234); },
       [](RenderingContext* c) { EXPECT_EQ(c->indexWriteMask, 0x34u); }, 0, 0x1, 0, colorIndexVisual()},
      {"LineStipple repeat 0", [] { glLineStipple(0, 0x2345); },
       [](RenderingContext* c) { EXPECT_EQ(c->lineStippleRepeat, 1); EXPECT_EQ(c->lineStipplePattern, 0x2345); }, 0, 0x2, 0, rgba},
      {"LineStipple repeat 1000", [] { glLineStipple(1000, 0xFFFF); },
       [](RenderingContext* c) { EXPECT_EQ(c->lineStippleRepeat, 256); }, 0, 0x2, 0, rgba},
      {"LineWidth", [] { glLineWidth(3.3f); },
       [](RenderingContext* c) {
         // Three forms of the width are kept: the value as given, an integer (3) and a quantized
         // width (3.25). The point size rows follow the same pattern, where 12 keeps its integer
         // 12 but has a quantized size of 10.
         EXPECT_EQ(c->lineWidth, 3.3f); EXPECT_EQ(c->lineWidthInt, 3); EXPECT_EQ(c->lineWidthQuantized, 3.25f);
       }, 0, 0x2, 0, rgba},
      {"LineWidth zero", [] { glLineWidth(0.0f); }, nullptr, GL_INVALID_VALUE, 0, 0, rgba},
      {"LineWidth NaN", [] { glLineWidth(std::nanf("")); }, nullptr, GL_INVALID_VALUE, 0, 0, rgba},
      {"LogicOp", [] { glLogicOp(GL_SET); },
       [](RenderingContext* c) { EXPECT_EQ(c->logicOp, GLenum(GL_SET)); }, 0, 0x1, 0, rgba},
      {"LogicOp bad op", [] { glLogicOp(GL_SET + 1); }, nullptr, GL_INVALID_ENUM, 0, 0, rgba},
      {"PointSize 3.3", [] { glPointSize(3.3f); },
       [](RenderingContext* c) { EXPECT_EQ(c->pointSizeInt, 3); EXPECT_EQ(c->pointSizeQuantized, 3.25f); }, 0, 0x8, 0, rgba},
      {"PointSize 0.7", [] { glPointSize(0.7f); },
       [](RenderingContext* c) { EXPECT_EQ(c->pointSizeInt, 1); EXPECT_EQ(c->pointSizeQuantized, 0.75f); }, 0, 0x8, 0, rgba},
      {"PointSize 12", [] { glPointSize(12.0f); },
       [](RenderingContext* c) { EXPECT_EQ(c->pointSizeInt, 12); EXPECT_EQ(c->pointSizeQuantized, 10.0f); }, 0, 0x8, 0, rgba},
      {"PointSize 1.5 rounds up", [] { glPointSize(1.5f); },
       [](RenderingContext* c) { EXPECT_EQ(c->pointSizeInt, 2); }, 0, 0x8, 0, rgba},
      {"PointSize 1e30 saturates", [] { glPointSize(1e30f); },
       [](RenderingContext* c) { EXPECT_EQ(c->pointSizeInt, INT_MAX); EXPECT_EQ(c->pointSizeQuantized, 10.0f); }, 0, 0x8, 0, rgba},
      {"PointSize negative", [] { glPointSize(-1.0f); }, nullptr, GL_INVALID_VALUE, 0, 0, rgba},
      {"PolygonMode point", [] { glPolygonMode(GL_FRONT, GL_POINT); },
       [](RenderingContext* c) { EXPECT_EQ(c->polygonModeFront, GLenum(GL_POINT)); EXPECT_EQ(c->polygonModeBack, GLenum(GL_FILL)); },
       0, 0xC, 0, rgba},
      {"PolygonMode line", [] { glPolygonMode(GL_BACK, GL_LINE); },
       [](RenderingContext* c) { EXPECT_EQ(c->polygonModeFront, GLenum(GL_FILL)); EXPECT_EQ(c->polygonModeBack, GLenum(GL_LINE)); },
       0, 0x6, 0, rgba},
      {"PolygonMode fill both", [] { glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); }, noCheck, 0, 0x4, 0, rgba},
      {"PolygonMode bad face", [] { glPolygonMode(GL_LEFT, GL_LINE); }, nullptr, GL_INVALID_ENUM, 0, 0, rgba},
      {"PolygonMode bad mode and face", [] { glPolygonMode(0, 0); }, nullptr, GL_INVALID_ENUM, 0, 0, rgba},
      {"PolygonOffset", [] { glPolygonOffset(-1.5f, 2.0f); },
       [](RenderingContext* c) { EXPECT_EQ(c->polygonOffsetFactor, -1.5f); EXPECT_EQ(c->polygonOffsetUnits, 2.0f); }, 0, 0x4, 0, rgba},
      {"ShadeModel", [] { glShadeModel(GL_FLAT); },
       [](RenderingContext* c) { EXPECT_EQ(c->shadeModel, GLenum(GL_FLAT)); }, 0, 0x1, 0, rgba},
      {"ShadeModel bad", [] { glShadeModel(GL_FLAT + 2); }, nullptr, GL_INVALID_ENUM, 0, 0, rgba},
      {"StencilFunc clamps and masks", [] { glStencilFunc(GL_EQUAL, 300, 0x1FF); },
       [](RenderingContext* c) {
         // The reference is clamped while the mask is cut to 8 bits. Masking the reference would
         // turn 300 into 44 instead of 255, and the -5 of the next row into 251 instead of 0.
         EXPECT_EQ(c->stencilFunc, GLenum(GL_EQUAL)); EXPECT_EQ(c->stencilRef, 255); EXPECT_EQ(c->stencilValueMask, 0xFF);
       }, 0, 0x1, 0x2, rgba},
      {"StencilFunc negative reference", [] { glStencilFunc(GL_LESS, -5, 3); },
       [](RenderingContext* c) { EXPECT_EQ(c->stencilRef, 0); }, 0, 0x1, 0x2, rgba},
      {"StencilFunc bad func", [] { glStencilFunc(0, 1, 1); }, nullptr, GL_INVALID_ENUM, 0, 0, rgba},
      {"StencilMask", [] { glStencilMask(0x3F0); },
       [](RenderingContext* c) { EXPECT_EQ(c->stencilWriteMask, 0xF0); }, 0, 0x1, 0x2, rgba},
      {"StencilOp", [] { glStencilOp(GL_ZERO, GL_INVERT, GL_DECR); },
       [](RenderingContext* c) {
         // Three different operations are passed, so a mix-up between the fail, depth fail and
         // depth pass slots would show.
         EXPECT_EQ(c->stencilOpFail, GLenum(GL_ZERO)); EXPECT_EQ(c->stencilOpDepthFail, GLenum(GL_INVERT));
         EXPECT_EQ(c->stencilOpDepthPass, GLenum(GL_DECR));
       }, 0, 0x1, 0x4, rgba},
      {"StencilOp bad third", [] { glStencilOp(GL_KEEP, GL_KEEP, GL_ONE); }, nullptr, GL_INVALID_ENUM, 0, 0, rgba},
      {"Fogfv colour clamps and scales", [] { glFogfv(GL_FOG_COLOR, kFogColor); },
       [](RenderingContext* c) {
         // The colour is clamped first and then scaled by 255: 2.0 becomes 1.0 and is stored as
         // 255, and 0.5 is stored as 127.5.
         EXPECT_EQ(c->fogColor[0], 255.0f); EXPECT_EQ(c->fogColor[1], 127.5f); EXPECT_EQ(c->fogColor[2], 0.0f);
         EXPECT_EQ(c->fogColor[3], 255.0f);
         // This copy is scaled per channel: red 1.0 gives 31, and green 0.5 gives 31.5, that is,
         // half of 63.
         EXPECT_FLOAT_EQ(c->fogScaledColor[0], 31.0f); EXPECT_FLOAT_EQ(c->fogScaledColor[1], 31.5f);
         // The byte form truncates, so 127.5 becomes 127 and not 128.
         EXPECT_EQ(c->fogColorBytes[0], 255); EXPECT_EQ(c->fogColorBytes[1], 127); EXPECT_EQ(c->fogColorBytes[2], 0);
       }, 0, 0x1, 0, rgba},
      {"Fogiv colour", [] { glFogiv(GL_FOG_COLOR, kFogColorInt); },
       [](RenderingContext* c) {
         EXPECT_EQ(c->fogColor[0], 255.0f); EXPECT_NEAR(c->fogColor[1], 255.0f / 4294964992.0f, 1e-6f);
         EXPECT_EQ(c->fogColor[2], 0.0f); EXPECT_EQ(c->fogColor[3], 255.0f);
       }, 0, 0x1, 0, rgba},
      {"Fogf density", [] { glFogf(GL_FOG_DENSITY, 0.25f); },
       [](RenderingContext* c) { EXPECT_EQ(c->fogDensity, 0.25f); }, 0, 0x1, 0, rgba},
      {"Fogf negative density", [] { glFogf(GL_FOG_DENSITY, -0.25f); }, nullptr, GL_INVALID_VALUE, 0, 0, rgba},
      {"Fogi negative density", [] { glFogi(GL_FOG_DENSITY, -1); }, nullptr, GL_INVALID_VALUE, 0, 0, rgba},
      {"Fogf mode as float", [] { glFogf(GL_FOG_MODE, 9729.0f); },
       [](RenderingContext* c) { EXPECT_EQ(c->fogMode, GLenum(GL_LINEAR)); EXPECT_EQ(c->fogLinearScale, 1.0f); }, 0, 0x1, 0, rgba},
      {"Fogf mode 1e20 is no enum", [] { glFogf(GL_FOG_MODE, 1e20f); }, nullptr, GL_INVALID_ENUM, 0, 0, rgba},
      {"Fogi mode checked as given", [] { glFogi(GL_FOG_MODE, GL_LINEAR + 0x10000); }, nullptr, GL_INVALID_ENUM, 0, 0, rgba},
      {"Fogf colour refused", [] { glFogf(GL_FOG_COLOR, 1.0f); }, nullptr, GL_INVALID_ENUM, 0, 0, rgba},
      {"Fogi colour refused", [] { glFogi(GL_FOG_COLOR, 1); }, nullptr, GL_INVALID_ENUM, 0, 0, rgba},
      {"Fogfv bad name", [] { glFogfv(GL_FOG_HINT, kFogColor); }, nullptr, GL_INVALID_ENUM, 0, 0, rgba},
      {"Fogf end 1e20", [] { glFogf(GL_FOG_END, 1e20f); },
       [](RenderingContext* c) { EXPECT_EQ(c->fogEnd, 1e20f); }, 0, 0x1, 0, rgba},
      {"Fogf index masked", [] { glFogf(GL_FOG_INDEX, 260.7f); },
       [](RenderingContext* c) { EXPECT_EQ(c->fogIndex, 4.0f); EXPECT_EQ(c->fogIndexByte, 4); }, 0, 0x1, 0, colorIndexVisual()},
      {"Fogi index masked", [] { glFogi(GL_FOG_INDEX, -1); },
       [](RenderingContext* c) { EXPECT_EQ(c->fogIndex, 255.0f); }, 0, 0x1, 0, colorIndexVisual()},
      {"Cull vertex eye position", [] { __glSetCullVertexPositionfv(GL_CULL_VERTEX_EYE_POSITION_EXT, kCullEye); },
       [](RenderingContext* c) { EXPECT_EQ(c->cullVertexEyePosition[3], 4.0f); EXPECT_EQ(c->cullVertexUsesObject, 0); },
       0, 0x1, 0, rgba},
      {"Cull vertex object position as doubles", [] { __glSetCullVertexPositiondv(GL_CULL_VERTEX_OBJECT_POSITION_EXT, kCullObject); },
       [](RenderingContext* c) { EXPECT_EQ(c->cullVertexObjectPosition[2], 7.0f); EXPECT_EQ(c->cullVertexUsesObject, 1); },
       0, 0x1, 0, rgba},
      {"Cull vertex bad name", [] { __glSetCullVertexPositionfv(GL_CULL_VERTEX_EXT, kCullEye); }, nullptr, GL_INVALID_ENUM, 0, 0, rgba},
      {"DrawBuffer front", [] { glDrawBuffer(GL_FRONT_LEFT); },
       [](RenderingContext* c) { EXPECT_EQ(c->drawBuffer, GLenum(GL_FRONT)); EXPECT_EQ(c->drawBufferRequested, GLenum(GL_FRONT_LEFT)); },
       0, 0x1, 0, rgba},
      {"DrawBuffer left on double buffer", [] { glDrawBuffer(GL_LEFT); },
       [](RenderingContext* c) { EXPECT_EQ(c->drawBuffer, GLenum(GL_FRONT_AND_BACK)); }, 0, 0x1, 0, rgba},
      {"DrawBuffer none", [] { glDrawBuffer(GL_NONE); },
       [](RenderingContext* c) { EXPECT_EQ(c->drawBuffer, GLenum(GL_NONE)); }, 0, 0x1, 0, rgba},
  };
}

// Runs each row outside glBegin/glEnd on a context of its own, so that no row sees state left by
// another.
TEST(StateCommands, StoreErrorMarksAndBeginState) {
  for (const CommandCase& k : commandCases()) {
    SCOPED_TRACE(k.name);
    StateContext sc(k.visual);
    // Validation comes first because the dirty masks are compared exactly; bits pending from
    // context creation would otherwise be blamed on the command.
    sc.validate();
    // An assertion rather than an expectation: with bits already set the later checks mean
    // nothing, so the whole test stops here, remaining rows included.
    ASSERT_EQ(sc->dirtyBits | sc->dirtyBits2, 0u);
    // Taken after validate, so that only changes made by the command itself count.
    Snapshot before = snapshot(sc.get());
    k.call();
    EXPECT_EQ(sc->errorCode, k.error);
    EXPECT_EQ(sc->dirtyBits, k.dirty);
    EXPECT_EQ(sc->dirtyBits2, k.dirty2);
    // beginState becomes 2 exactly when the row expects a dirty bit in either mask. glAlphaFunc
    // marks both and gives 2; glClearColor and refused commands mark none and leave 0.
    EXPECT_EQ(sc->beginState, k.dirty || k.dirty2 ? 2 : 0);
    if (k.expectStored) k.expectStored(sc.get());
    else expectUnchanged(sc.get(), before);
  }
}

TEST(StateCommands, RefusedInsideBeginEndWithNothingChanged) {
  for (const CommandCase& k : commandCases()) {
    SCOPED_TRACE(k.name);
    StateContext sc(k.visual);
    sc.validate();
    // The value 1 stands for being between glBegin and glEnd. It is set directly, before the
    // snapshot, so the snapshot already contains it.
    sc->beginState = 1;
    Snapshot before = snapshot(sc.get());
    k.call();
    // The scalar fog forms refuse GL_FOG_COLOR before they look at beginState.
    const std::string name = k.name;
    // These rows are recognised by their name text, so renaming either one in the table also
    // changes the error expected here.
    bool nameFirst = name == "Fogf colour refused" || name == "Fogi colour refused";
    // For the other rows the beginState test wins over argument checks: "AlphaFunc bad func" gives
    // GL_INVALID_ENUM outside but GL_INVALID_OPERATION here.
    GLenum expected = nameFirst ? GL_INVALID_ENUM : GL_INVALID_OPERATION;
    EXPECT_EQ(sc->errorCode, expected);
    EXPECT_EQ(sc->beginState, 1);
    expectUnchanged(sc.get(), before);
  }
}

// Pins which check comes first when both would fail, since only one error gets recorded. The
// double form of the cull vertex setter rejects a bad name even with beginState at 1, while a good
// name reaches the beginState check.
TEST(StateCommands, ScalarFormsCheckTheirNameBeforeBeginState) {
  StateContext sc;
  sc->beginState = 1;
  const GLdouble position[4] = {0, 0, 0, 1};
  __glSetCullVertexPositiondv(GL_CULL_VERTEX_EXT, position);
  EXPECT_EQ(sc->errorCode, GLenum(GL_INVALID_ENUM));
  // GL keeps the first error until it is read, so without this reset the next check would still
  // see GL_INVALID_ENUM. The field is cleared directly because glGetError is itself an error
  // between glBegin and glEnd.
  sc->errorCode = 0;
  __glSetCullVertexPositiondv(GL_CULL_VERTEX_EYE_POSITION_EXT, position);
  EXPECT_EQ(sc->errorCode, GLenum(GL_INVALID_OPERATION));
  sc->errorCode = 0;
  glFogf(GL_FOG_START, 1.0f);
  EXPECT_EQ(sc->errorCode, GLenum(GL_INVALID_OPERATION));
  sc->errorCode = 0;
  glHint(0, 0);   // glHint tests beginState first
  EXPECT_EQ(sc->errorCode, GLenum(GL_INVALID_OPERATION));
}

TEST(StateCommands, FogLinearScaleFollowsStartAndEnd) {
  StateContext sc;
  // Linear mode has to be selected first, because the scale is only recomputed while it is active.
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glFogf(GL_FOG_START, 2.0f);
  glFogf(GL_FOG_END, 6.0f);
  // The scale is 1 / (end - start), here 1 / (6 - 2) = 0.25.
  EXPECT_EQ(sc->fogLinearScale, 0.25f);
  glFogf(GL_FOG_START, 5.0f);
  // Start and end now coincide, which would divide by zero; the scale is expected to be 0 instead.
  glFogf(GL_FOG_END, 5.0f);
  EXPECT_EQ(sc->fogLinearScale, 0.0f);
  // Another mode keeps the last linear scale.
  glFogi(GL_FOG_MODE, GL_EXP2);
  // In linear mode this would give 1 / (9 - 5) = 0.25, so the 0 below shows that nothing was
  // recomputed.
  glFogf(GL_FOG_END, 9.0f);
  EXPECT_EQ(sc->fogLinearScale, 0.0f);
}

// With no back buffer, modes that name only a missing buffer are refused, while modes that also
// cover the front left buffer are accepted and resolve to GL_FRONT. The last two numeric cases
// tell apart a value refused as an operation (0x04FF) from one refused as an enum (0x0500).
TEST(StateCommands, DrawBufferOnASingleBufferedVisual) {
  VisualOptions single;
  single.doubleBuffer = false;
  struct Case {
    GLenum mode;
    GLenum error;
    GLenum effective;
  } cases[] = {
      {GL_BACK, GL_INVALID_OPERATION, GL_FRONT},       {GL_BACK_LEFT, GL_INVALID_OPERATION, GL_FRONT},
      {GL_FRONT_AND_BACK, 0, GL_FRONT},                {GL_LEFT, 0, GL_FRONT},
      {GL_AUX0, GL_INVALID_OPERATION, GL_FRONT},       {0x04FF, GL_INVALID_OPERATION, GL_FRONT},
      {GL_FRONT_RIGHT, GL_INVALID_OPERATION, GL_FRONT}, {GL_RIGHT, GL_INVALID_OPERATION, GL_FRONT},
      {0x0500, GL_INVALID_ENUM, GL_FRONT},             {GL_FRONT, 0, GL_FRONT},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode);
    StateContext sc(single);
    glDrawBuffer(k.mode);
    EXPECT_EQ(sc->errorCode, k.error);
    EXPECT_EQ(sc->drawBuffer, k.effective);
    // An accepted mode is remembered as given, even where the effective buffer differs: GL_LEFT is
    // requested, GL_FRONT is drawn to. A refused mode leaves the initial GL_FRONT in place.
    EXPECT_EQ(sc->drawBufferRequested, k.error ? GLenum(GL_FRONT) : k.mode);
    GLint requested = 0;
    // The query must report the requested mode, not the resolved one. Starting from 0, which no
    // row expects, exposes a query that writes nothing.
    glGetIntegerv(GL_DRAW_BUFFER, &requested);
    EXPECT_EQ(GLenum(requested), k.error ? GLenum(GL_FRONT) : k.mode);
  }
}

TEST(StateCommands, PolygonStippleUnpacksThroughThePixelStoreAndConverts) {
  StateContext sc;
  // Row length 64 pixels (8 bytes), skip 1 row and 4 pixels, LSB first.
  sc->unpackState.rowLength = 64;
  sc->unpackState.skipRows = 1;
  sc->unpackState.skipPixels = 4;
  sc->unpackState.lsbFirst = 1;
  // Rows of 64 one-bit pixels take 8 bytes, already a multiple of 4, so the alignment adds no
  // padding.
  sc->unpackState.alignment = 4;
  // One skipped row plus the 32 rows of the pattern, at 8 bytes each.
  GLubyte source[33 * 8] = {};
  source[8 + 0] = 0x10;   // row 0 of the pattern: bit 4 with LSB first is pixel 4 = column 0
  source[8 + 4] = 0x08;   // pixel 35 = column 31
  source[9 * 8 + 1] = 0x01;   // row 8 of the pattern, pixel 8 = column 4
  // Called after the unpack fields are set and before the command, so the dirty bits checked at
  // the end come from glPolygonStipple alone.
  sc.validate();
  glPolygonStipple(source);
  // Whatever the source bit order, the stored bytes have the leftmost column in the high bit:
  // column 0 is 0x80 of byte 0, column 31 is 0x01 of byte 3.
  EXPECT_EQ(sc->polygonStipple[0], 0x80);
  EXPECT_EQ(sc->polygonStipple[3], 0x01);
  EXPECT_EQ(sc->polygonStippleRows[0], 0x80000001u);
  // Each row is also kept as one 32-bit word with column 0 in the top bit, so column 4 is
  // 0x80000000 >> 4 = 0x08000000.
  EXPECT_EQ(sc->polygonStippleRows[8], 0x08000000u);
  EXPECT_EQ(sc->polygonStippleRows[1], 0u);
  EXPECT_EQ(sc->dirtyBits, 0x4u);
}

TEST(StateCommands, PolygonStippleMostSignificantBitFirstByDefault) {
  StateContext sc;
  // With the default unpack state the pattern is tightly packed: 32 rows of 4 bytes.
  GLubyte source[128] = {};
  source[0] = 0x80;
  source[3] = 0x01;
  source[127] = 0xFF;
  glPolygonStipple(source);
  EXPECT_EQ(sc->polygonStippleRows[0], 0x80000001u);
  // Byte 127 is the last byte of row 31 and covers columns 24 to 31, the low eight bits of the
  // word.
  EXPECT_EQ(sc->polygonStippleRows[31], 0x000000FFu);
}
}  // namespace
