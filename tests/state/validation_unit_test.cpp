// The validation engine: picker order per dirty group, the drawing-command
// shape, rasterModeFlags and the vertex need words.
#include <gtest/gtest.h>
#include "state_context.h"

// Texture selection under test control: with no test texture it gives the
// untextured outcome the driver gives without texturing.
TextureObject* testTexture[2];
// Validation calls this, so it stays outside the unnamed namespace to have external linkage. Only
// the presence of a pointer counts: a test switches a unit on or off by setting testTexture and
// letting the next validation with a texture mark pick it up.
void __glSelectCurrentTexture(RenderingContext* ctx) {
  for (int u = 0; u < 2; ++u) {
    ctx->currentTexture[u] = testTexture[u];
    ctx->textureActive[u] = testTexture[u] != nullptr;
  }
  ctx->anyTextureActive = ctx->textureActive[0] || ctx->textureActive[1];
  ctx->bothTexturesActive = ctx->textureActive[0] && ctx->textureActive[1];
}

namespace {
// A current texture has its level 0, which the texture-proc picker reads.
TextureObject withFilters(GLenum minFilter, GLenum magFilter) {
  // The level and the pointer array are static because the returned TextureObject keeps a pointer
  // to them. All textures made here share this one level, so changing it for one changes it for
  // the others.
  static TextureLevel level0{};
  static TextureLevel* levels[1] = {&level0};
  level0.levelBaseFormat = GL_LUMINANCE;
  TextureObject t{};
  t.texParams = {GL_REPEAT, GL_REPEAT, minFilter, magFilter, {}};
  t.levels = levels;
  t.texDimension = 2;
  return t;
}

// Clears the global selection on entry and again on any way out of the test. The second matters
// because testTexture may point to a local of the test, which must not be seen by the next one.
struct TextureReset {
  TextureReset() { testTexture[0] = testTexture[1] = nullptr; }
  ~TextureReset() { testTexture[0] = testTexture[1] = nullptr; }
};

using Steps = std::vector<std::string>;

// The pickers of the general group in the order they must run, placed right after runPickersProc
// in the expected traces. Traces are compared element by element, so adding, dropping or moving a
// picker in the engine means the same change here.
const Steps kGeneralGroup = {
    "__glComputeVertexNeeds", "frontColorBuffer.validateProc", "backColorBuffer.validateProc",
    "stencilBuffer.validateProc", "chooseFragmentStoreProcs", "chooseMatrixProcs", "__glPrepareLighting",
    "__glUpdateCullVertexPosition", "chooseColorProcs", "chooseTextureProcs", "chooseTexGenProcs",
    "chooseBlendProcs", "chooseFogProcs", "chooseClipInterpProcs", "chooseClipProcs", "chooseBitmapProc"};

Steps concat(std::initializer_list<Steps> parts) {
  Steps all;
  for (const Steps& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

int accumEntries;
// Sits in the context's dispatch slot to count re-entries. The direct glAccum call does not pass
// through the slot, otherwise this function would call itself without end. Only the second entry,
// made through the table after validation, is counted.
void countAccum(GLenum op, GLfloat value) {
  ++accumEntries;
  glAccum(op, value);
}

TEST(Validation, DrawingCommandValidatesOnceAndReentersOnce) {
  VisualOptions noAccum;
  StateContext sc(noAccum);
  // A new context starts with its reset marks set. This validation uses them up, so that the trace
  // started later shows only what glShadeModel marked.
  sc.validate();
  sc->dispatchTable.slots.glAccum = countAccum;
  accumEntries = 0;
  // Leaves the context dirty, which makes the following glAccum validate first and then enter
  // itself again through the dispatch table.
  glShadeModel(GL_FLAT);
  sc.startTrace();
  glAccum(GL_ACCUM, 1.0f);
  int validations = 0;
  for (const std::string& s : sc.trace()) validations += s == "validateProc";
  EXPECT_EQ(validations, 1);
  EXPECT_EQ(accumEntries, 1);
  // The error comes from the command itself, as GL demands for a context without an accumulation
  // buffer. It shows that the re-entered call went on to do its work after validating.
  EXPECT_EQ(sc->errorCode, GLenum(GL_INVALID_OPERATION));
  EXPECT_EQ(sc->beginState, 0);
  EXPECT_EQ(sc->dirtyBits | sc->dirtyBits2, 0u);
}

// The line picker runs too: a depth change can end or lift the lines'
// depth-never short cut.
TEST(Validation, DepthChangeRunsOnlyTheDepthTriangleAndLinePickers) {
  StateContext sc;
  sc.validate();
  // The depth test is not switched on here; changing the function alone is enough to mark the
  // depth group. The buffer procs are still chosen first, ahead of runPickersProc.
  glDepthFunc(GL_GREATER);
  sc.startTrace();
  sc.validate();
  Steps expected = {"validateProc",      "updateDerivedState", "chooseBufferProcs", "runPickersProc",
                    "chooseDepthProcs", "chooseVertexProcs",  "chooseSpanProcs",   "chooseTriangleProcs",
                    "chooseLineProcs"};
  EXPECT_EQ(sc.trace(), expected);
}

TEST(Validation, GeneralGroupRunsEveryPickerInOrder) {
  StateContext sc;
  sc.validate();
  // The shade model belongs to the general group. Its trace also takes in texture selection, the
  // clip box and the later pickers, but leaves out the depth pickers and the stipple conversion,
  // which have marks of their own.
  glShadeModel(GL_FLAT);
  sc.startTrace();
  sc.validate();
  Steps expected = concat({{"validateProc", "updateDerivedState", "__glSelectCurrentTexture", "chooseBufferProcs",
                            "runPickersProc"},
                           kGeneralGroup,
                           {"updateClipBox", "chooseVertexProcs", "chooseSpanProcs", "chooseTriangleProcs",
                            "choosePointProcs", "chooseLineProcs", "choosePixelProcs", "chooseArrayProcs"}});
  EXPECT_EQ(sc.trace(), expected);
}

TEST(Validation, ResetMarksRunEverything) {
  // dirtyBits 0x7ff (all groups but the texture step's) and dirtyBits2 all
  // ones, as after the reset.
  StateContext sc;
  // There is no earlier validation here, so the trace starts with the marks of a new context.
  // __glUpdateCullVertexPosition is expected twice: once in the matrix step before the pickers and
  // once inside the general group.
  sc.startTrace();
  sc.validate();
  Steps expected = concat({{"validateProc", "updateDerivedState",
                            "__glTexGenNeedsNormal", "__glRetransformLights", "__glUpdateCullVertexPosition",
                            "__glChooseArrayProcs", "__glSelectCurrentTexture", "chooseBufferProcs", "runPickersProc"},
                           kGeneralGroup,
                           {"__glBuildAlphaTestTable", "updateClipBox", "convertStipple", "chooseDepthProcs",
                            "chooseVertexProcs", "chooseSpanProcs", "chooseTriangleProcs", "choosePointProcs",
                            "chooseLineProcs", "choosePixelProcs", "chooseArrayProcs"}});
  EXPECT_EQ(sc.trace(), expected);
  EXPECT_EQ(sc->dirtyBits | sc->dirtyBits2, 0u);
}

TEST(Validation, EachGroupRunsItsPickers) {
  // Each mark is tried alone. The pickers listed are those that follow the four steps common to
  // all the cases; 0x100 has an empty list because it brings only those four.
  struct Case {
    uint32_t dirty;
    Steps pickers;
  } cases[] = {
      {0x2, {"chooseLineProcs"}},
      {0x4, {"chooseVertexProcs", "chooseSpanProcs", "chooseTriangleProcs"}},
      {0x8, {"choosePointProcs"}},
      {0x10, {"choosePixelProcs"}},
      {0x40, {"convertStipple"}},
      {0x100, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.dirty);
    StateContext sc;
    sc.validate();
    // The mark is written straight into the context, without a GL command, so beginState is set to
    // 2 by hand as well to go with the pending validation. The other tests that write dirty words
    // do the same.
    sc->dirtyBits = k.dirty;
    sc->beginState = 2;
    sc.startTrace();
    sc.validate();
    Steps expected = concat({{"validateProc", "updateDerivedState", "chooseBufferProcs", "runPickersProc"}, k.pickers});
    EXPECT_EQ(sc.trace(), expected);
  }
}

TEST(Validation, MatrixAndArrayStepsAloneRunNoPicker) {
  // 0x400 is the matrix step and 0x200 the array step. With 0x600 both run, the matrix step first,
  // and neither reaches updateDerivedState's usual followers, chooseBufferProcs and
  // runPickersProc.
  for (uint32_t dirty : {0x400u, 0x200u, 0x600u}) {
    SCOPED_TRACE(dirty);
    StateContext sc;
    sc.validate();
    sc->rasterModeFlags = 0x5A5A;
    sc->dirtyBits = dirty;
    sc->beginState = 2;
    sc.startTrace();
    sc.validate();
    Steps expected = {"validateProc", "updateDerivedState"};
    if (dirty & 0x400) expected.insert(expected.end(), {"__glTexGenNeedsNormal", "__glRetransformLights", "__glUpdateCullVertexPosition"});
    if (dirty & 0x200) expected.push_back("__glChooseArrayProcs");
    EXPECT_EQ(sc.trace(), expected);
    EXPECT_EQ(sc->rasterModeFlags, 0x5A5Au);   // not recomputed
    EXPECT_EQ(sc->dirtyBits, 0u);
  }
}

TEST(Validation, DirtyWordsAreAlwaysZeroed) {
  StateContext sc;
  sc.validate();
  // With dirtyBits at zero, this mark in the second word leads to no step at all, not even
  // updateDerivedState, yet the word must still be cleared.
  sc->dirtyBits2 = 0x4;
  sc->beginState = 2;
  sc.startTrace();
  sc.validate();
  EXPECT_EQ(sc.trace(), Steps{"validateProc"});
  EXPECT_EQ(sc->dirtyBits2, 0u);
  // Validation leaves beginState to its caller.
  sc->dirtyBits = 0x1;
  sc->beginState = 2;
  // Called through the context's own pointer and not through sc.validate(), so the check sees what
  // validation itself does to beginState. The drawing command that called for the validation is
  // the one to put it back to 0.
  sc->validateProc(sc.get());
  EXPECT_EQ(sc->beginState, 2);
}

TEST(Validation, StateCommandsThatMarkNothingCauseNoValidation) {
  StateContext sc;
  sc.validate();
  glClearColor(0.5f, 0.5f, 0.5f, 0.5f);
  glClearIndex(3.0f);
  // Clear values feed no picker, so beginState must still be 0. The glAccum below then goes
  // straight to its work and leaves the trace empty.
  EXPECT_EQ(sc->beginState, 0);
  sc.startTrace();
  glAccum(GL_LOAD, 1.0f);
  EXPECT_TRUE(sc.trace().empty());
}

TEST(Validation, BufferValidationFollowsTheVisual) {
  // The first validation runs the general group, which holds all three buffer steps. Taking away
  // the back buffer and the stencil bits must drop their two steps and leave the front buffer's.
  VisualOptions single;
  single.doubleBuffer = false;
  single.stencilBits = 0;
  StateContext sc(single);
  sc.startTrace();
  sc.validate();
  EXPECT_TRUE(sc.traced("frontColorBuffer.validateProc"));
  EXPECT_FALSE(sc.traced("backColorBuffer.validateProc"));
  EXPECT_FALSE(sc.traced("stencilBuffer.validateProc"));
}

TEST(Validation, TextureOnlyRunsNoPickerUnlessTheCurrentTextureChanged) {
  TextureReset reset;
  StateContext sc;
  sc.validate();
  // The minification filter uses mipmaps, which is what the RasterMipmap check below depends on;
  // the magnification filter has no mipmap form.
  TextureObject texture = withFilters(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);

  // Unchanged current texture: the texture step only.
  sc->dirtyBits = DirtyTexture;
  sc->beginState = 2;
  sc.startTrace();
  sc.validate();
  // Texture parameters may have changed even if the object did not, so the texture procs are
  // chosen again. The flags and the other pickers depend on which texture is current and are left
  // alone.
  EXPECT_EQ(sc.trace(), (Steps{"validateProc", "__glSelectCurrentTexture", "chooseTextureProcs"}));

  // A texture becomes current: everything that reads it runs as well.
  testTexture[0] = &texture;
  sc->dirtyBits = DirtyTexture;
  sc->beginState = 2;
  sc.startTrace();
  sc.validate();
  EXPECT_TRUE(sc.traced("chooseTriangleProcs"));
  EXPECT_TRUE(sc->rasterModeFlags & RasterTexture);
  EXPECT_TRUE(sc->rasterModeFlags & RasterMipmap);
  // The default context is smooth shaded without lighting or fog, so the texture coordinates are
  // all that word 0 asks for.
  EXPECT_EQ(sc->vertexNeeds[0], uint32_t(VertexTexCoordsDone));

  // And again when it goes away.
  testTexture[0] = nullptr;
  sc->dirtyBits = DirtyTexture;
  sc->beginState = 2;
  sc.startTrace();
  sc.validate();
  EXPECT_TRUE(sc.traced("chooseTriangleProcs"));
  EXPECT_EQ(sc->rasterModeFlags & (RasterTexture | RasterMipmap), 0u);
  EXPECT_EQ(sc->vertexNeeds[0], 0u);
}

// setUp writes context fields directly, and flags is the complete expected word, so a bit that
// should not be there fails the case as surely as a missing one.
struct FlagCase {
  const char* name;
  VisualOptions visual;
  std::function<void(RenderingContext*)> setUp;
  uint32_t flags;
};

// Adding alpha planes changes two default flags: RasterAlpha comes on and RasterDither goes off,
// although dithering stays enabled.
VisualOptions withAlpha() {
  VisualOptions v;
  v.colorBits = 32;
  v.redBits = v.greenBits = v.blueBits = v.alphaBits = 8;
  return v;
}
// Without RGBA the index logic op counts, while blending and the alpha test are ignored even if
// enabled. An indexWriteMask of 0x7F leaves one of the eight index bits unwritten and so sets
// RasterMaskedWrite.
VisualOptions colorIndex() {
  VisualOptions v;
  v.rgba = false;
  v.colorBits = v.indexBits = 8;
  return v;
}
// Used to show that an enabled depth or stencil test has no effect on the flags if the visual has
// no such buffer.
VisualOptions noDepthNoStencil() {
  VisualOptions v;
  v.depthBits = v.stencilBits = 0;
  return v;
}

// An enable alone is often not enough for a flag. Polygon offset needs the depth test and a
// nonzero factor or units, two-sided needs lighting, and an alpha write mask needs alpha bits. A
// logic op puts blending out, but an alpha test beside it still counts.
TEST(RasterModeFlags, EachBitFromItsState) {
  TextureReset reset;
  // Static, so that the lambdas in the table can take its address without a capture.
  static TextureObject mipmapped = withFilters(GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST);
  static TextureObject nearest = withFilters(GL_NEAREST, GL_NEAREST);
  const uint32_t base = RasterRgba | RasterColorInterp | RasterSmoothShade | RasterDither;
  // Flat shading drops both RasterColorInterp and RasterSmoothShade. Vertex fog brings back
  // RasterColorInterp alone, since fogged colours differ between vertices even if the shading does
  // not.
  const uint32_t flat = RasterRgba | RasterDither;
  auto flatShaded = [](RenderingContext* c) { c->shadeModel = GL_FLAT; };
  const FlagCase cases[] = {
      {"defaults", {}, [](RenderingContext*) {}, base},
      {"flat", {}, flatShaded, flat},
      {"no dither", {}, [](RenderingContext* c) { c->enables = 0; }, RasterRgba | RasterColorInterp | RasterSmoothShade},
      {"dither on a 32-bit buffer", withAlpha(), [](RenderingContext*) {}, RasterRgba | RasterColorInterp | RasterSmoothShade | RasterAlpha},
      {"depth test", {}, [](RenderingContext* c) { c->enables |= EnableDepthTest; }, base | RasterDepthBuffer | RasterDepthTest},
      {"depth test without a depth buffer", noDepthNoStencil(), [](RenderingContext* c) { c->enables |= EnableDepthTest; }, base},
      {"polygon offset", {},
       [](RenderingContext* c) { c->enables |= EnableDepthTest | EnablePolygonOffsetFill; c->polygonOffsetUnits = 1.0f; },
       base | RasterDepthBuffer | RasterDepthTest | RasterPolygonOffset},
      {"polygon offset of zero", {},
       [](RenderingContext* c) { c->enables |= EnableDepthTest | EnablePolygonOffsetFill; },
       base | RasterDepthBuffer | RasterDepthTest},
      {"polygon offset without depth test", {},
       [](RenderingContext* c) { c->enables |= EnablePolygonOffsetFill; c->polygonOffsetFactor = 1.0f; }, base},
      {"blend", {}, [](RenderingContext* c) { c->enables |= EnableBlend; }, base | RasterBlend | RasterAlpha},
      {"logic op outranks blend", {},
       [](RenderingContext* c) { c->enables |= EnableBlend | EnableColorLogicOp; }, base | RasterLogicOp},
      {"alpha test", {}, [](RenderingContext* c) { c->enables |= EnableAlphaTest; }, base | RasterAlphaTest | RasterAlpha},
      {"alpha test with logic op", {},
       [](RenderingContext* c) { c->enables |= EnableAlphaTest | EnableColorLogicOp; },
       base | RasterLogicOp | RasterAlphaTest | RasterAlpha},
      {"index logic op in RGBA", {}, [](RenderingContext* c) { c->enables |= EnableIndexLogicOp; }, base},
      {"red masked", {}, [](RenderingContext* c) { c->colorWriteMask[0] = 0; }, base | RasterMaskedWrite},
      {"alpha masked without alpha bits", {}, [](RenderingContext* c) { c->colorWriteMask[3] = 0; }, base},
      {"alpha masked with alpha bits", withAlpha(), [](RenderingContext* c) { c->colorWriteMask[3] = 0; },
       RasterRgba | RasterColorInterp | RasterSmoothShade | RasterAlpha | RasterMaskedWrite},
      {"stencil", {}, [](RenderingContext* c) { c->enables |= EnableStencilTest; }, base | RasterStencil},
      {"stencil without stencil bits", noDepthNoStencil(), [](RenderingContext* c) { c->enables |= EnableStencilTest; }, base},
      {"cull face", {}, [](RenderingContext* c) { c->enables |= EnableCullFace; }, base | RasterCullFace},
      {"stipples", {}, [](RenderingContext* c) { c->enables |= EnablePolygonStipple | EnableLineStipple; },
       base | RasterPolygonStipple | RasterLineStipple},
      {"two-sided lighting", {},
       [](RenderingContext* c) { c->enables |= EnableLighting; c->lightModelTwoSide = 1; }, base | RasterTwoSided},
      {"two-sided model without lighting", {}, [](RenderingContext* c) { c->lightModelTwoSide = 1; }, base},
      {"fog per vertex", {}, [](RenderingContext* c) { c->enables |= EnableFog; c->shadeModel = GL_FLAT; },
       flat | RasterFogVertex | RasterColorInterp},
      {"fog per pixel when nicest", {},
       [](RenderingContext* c) { c->enables |= EnableFog; c->shadeModel = GL_FLAT; c->hints[HintFog] = GL_NICEST; },
       flat | RasterFogPixel},
      {"front buffer", {}, [](RenderingContext* c) { c->drawBuffer = GL_FRONT; }, base | RasterFrontBuffer},
      {"front and back", {}, [](RenderingContext* c) { c->drawBuffer = GL_FRONT_AND_BACK; }, base | RasterFrontBuffer},
      {"mipmapped texture", {}, [](RenderingContext*) { testTexture[0] = &mipmapped; },
       base | RasterTexture | RasterPerspective | RasterMipmap},
      {"nearest texture, fastest hint", {},
       [](RenderingContext* c) { testTexture[1] = &nearest; c->hints[HintPerspectiveCorrection] = GL_FASTEST; },
       base | RasterTexture},
      {"fog after a texture", {},
       [](RenderingContext* c) { testTexture[0] = &nearest; c->enables |= EnableFog; c->shadeModel = GL_FLAT; },
       flat | RasterTexture | RasterPerspective | RasterFogPixel},
      {"fog after an added texture", {},
       [](RenderingContext* c) {
         testTexture[0] = &nearest; c->enables |= EnableFog; c->shadeModel = GL_FLAT;
         // Only the environment mode differs from the case before. With GL_ADD the fog moves from
         // RasterFogPixel to RasterFogVertex, and colour interpolation comes with it.
         c->textureUnit0.env->mode = GL_ADD;
       },
       flat | RasterTexture | RasterPerspective | RasterFogVertex | RasterColorInterp},
      {"colour index", colorIndex(), [](RenderingContext*) {}, RasterColorInterp | RasterSmoothShade | RasterDither},
      {"colour index logic op", colorIndex(),
       [](RenderingContext* c) { c->enables |= EnableIndexLogicOp | EnableBlend | EnableAlphaTest; },
       RasterColorInterp | RasterSmoothShade | RasterDither | RasterLogicOp},
      {"colour index masked", colorIndex(), [](RenderingContext* c) { c->indexWriteMask = 0x7F; },
       RasterColorInterp | RasterSmoothShade | RasterDither | RasterMaskedWrite},
  };
  for (const FlagCase& k : cases) {
    SCOPED_TRACE(k.name);
    // TextureReset acts only at the two ends of the test, so a texture selected by one case has to
    // be cleared before the next.
    testTexture[0] = testTexture[1] = nullptr;
    StateContext sc(k.visual);
    // Runs before the first validation. The fields are written without marking anything, and the
    // new context's reset marks are what make validation read them.
    k.setUp(sc.get());
    sc->rasterModeFlags = 0xFFFFFFFF;   // rewritten whole
    sc.validate();
    // On failure the exclusive or prints only the bits that differ: if just RasterBlend were
    // missing, the message would show that one bit.
    EXPECT_EQ(sc->rasterModeFlags, k.flags) << std::hex << (sc->rasterModeFlags ^ k.flags);
  }
}

// The four words are indexed as in vertexNeeds. Word 0 never holds the colour bits 0x01 and 0x02
// in these cases, and word 3 never holds the texture coordinate bit 0x04.
struct NeedsCase {
  const char* name;
  std::function<void(RenderingContext*)> setUp;
  uint32_t words[4];
};

// The words are sums of bits that each state adds. Lighting adds 0x08 to words 1 to 3, and a local
// viewer or an enabled positional light a further 0x10, giving 0x19. Vertex fog adds 0x50 to all
// four, so with the colour bit words 1 to 3 read 0x51. Two-sided lighting separates the colour
// bits: 0x01 in word 1, 0x02 in word 2 and both in word 3, hence 0x09, 0x0A and 0x0B.
TEST(VertexNeeds, EachWordFromItsState) {
  TextureReset reset;
  static TextureObject texture = withFilters(GL_NEAREST, GL_NEAREST);
  auto lit = [](RenderingContext* c) { c->enables |= EnableLighting; };
  const NeedsCase cases[] = {
      {"defaults: smooth, cache on", [](RenderingContext*) {}, {0, 0x01, 0x01, 0x01}},
      {"flat, cache off", [](RenderingContext* c) { c->shadeModel = GL_FLAT; c->vertexCacheEnabled = 0; }, {0, 0, 0, 0}},
      {"flat, cache on", [](RenderingContext* c) { c->shadeModel = GL_FLAT; }, {0, 0, 0, 0}},
      {"lighting", lit, {0, 0x09, 0x09, 0x09}},
      // A flat polygon takes the colour of its first vertex, which a later
      // material change must not reach.
      {"lighting, flat, cache off",
       [](RenderingContext* c) { c->enables |= EnableLighting; c->shadeModel = GL_FLAT; c->vertexCacheEnabled = 0; },
       {0, 0x09, 0x09, 0x09}},
      {"local viewer", [](RenderingContext* c) { c->enables |= EnableLighting; c->lightModelLocalViewer = 1; },
       {0, 0x19, 0x19, 0x19}},
      {"positional light enabled",
       [](RenderingContext* c) { c->enables |= EnableLighting; c->lightEnables = 0x2; c->lights[1].eyePosition[3] = 1.0f; },
       {0, 0x19, 0x19, 0x19}},
      {"positional light disabled",
       [](RenderingContext* c) { c->enables |= EnableLighting; c->lightEnables = 0x1; c->lights[1].eyePosition[3] = 1.0f; },
       {0, 0x09, 0x09, 0x09}},
      {"two-sided", [](RenderingContext* c) { c->enables |= EnableLighting; c->lightModelTwoSide = 1; },
       {0, 0x09, 0x0A, 0x0B}},
      {"two-sided model without lighting", [](RenderingContext* c) { c->lightModelTwoSide = 1; }, {0, 0x01, 0x01, 0x01}},
      {"fog", [](RenderingContext* c) { c->enables |= EnableFog; }, {0x50, 0x51, 0x51, 0x51}},
      {"fog nicest, flat", [](RenderingContext* c) { c->enables |= EnableFog; c->hints[HintFog] = GL_NICEST; c->shadeModel = GL_FLAT; },
       {0x10, 0x10, 0x10, 0x10}},
      {"fog per vertex, flat", [](RenderingContext* c) { c->enables |= EnableFog; c->shadeModel = GL_FLAT; },
       {0x50, 0x51, 0x51, 0x51}},
      {"clip plane", [](RenderingContext* c) { c->clipPlaneEnables = 0x4; }, {0x10, 0x11, 0x11, 0x11}},
      {"texture", [](RenderingContext*) { testTexture[0] = &texture; }, {0x04, 0x05, 0x05, 0x01}},
      {"texture on unit 1 only", [](RenderingContext*) { testTexture[1] = &texture; }, {0, 0x01, 0x01, 0x01}},
      {"eye-linear S", [](RenderingContext* c) { testTexture[0] = &texture; c->textureEnables[0] = EnableTexGenS; },
       {0x14, 0x15, 0x15, 0x11}},
      {"sphere-map T", [](RenderingContext* c) {
         // Sphere mapping adds both 0x08 and 0x10 to every word. Word 0 becomes 0x04 + 0x08 + 0x10
         // = 0x1C, and word 3, without the 0x04, becomes 0x19.
         testTexture[0] = &texture; c->textureEnables[0] = EnableTexGenT; c->textureUnit0.texgen[1].mode = GL_SPHERE_MAP;
       }, {0x1C, 0x1D, 0x1D, 0x19}},
      {"object-linear S", [](RenderingContext* c) {
         // Object-linear generation adds nothing, so the words equal those of the plain texture
         // case. The mode must be set here because GL starts every coordinate in eye-linear mode,
         // which would add 0x10.
         testTexture[0] = &texture; c->textureEnables[0] = EnableTexGenS; c->textureUnit0.texgen[0].mode = GL_OBJECT_LINEAR;
       }, {0x04, 0x05, 0x05, 0x01}},
      {"R and Q are not looked at", [](RenderingContext* c) {
         // Both coordinates are left in GL's initial eye-linear mode. If validation read them,
         // 0x10 would appear as it does for S.
         testTexture[0] = &texture; c->textureEnables[0] = EnableTexGenR | EnableTexGenQ;
       }, {0x04, 0x05, 0x05, 0x01}},
      {"generation without a texture", [](RenderingContext* c) { c->textureEnables[0] = EnableTexGenS; }, {0, 0x01, 0x01, 0x01}},
  };
  for (const NeedsCase& k : cases) {
    SCOPED_TRACE(k.name);
    // Cases that select no texture depend on this; without it the texture of an earlier case would
    // add 0x04 to their words.
    testTexture[0] = testTexture[1] = nullptr;
    StateContext sc;
    k.setUp(sc.get());
    sc.validate();
    for (int w = 0; w < 4; ++w) EXPECT_EQ(sc->vertexNeeds[w], k.words[w]) << "word " << w;
  }
}
}  // namespace
