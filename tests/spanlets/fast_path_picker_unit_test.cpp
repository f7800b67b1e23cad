// The fast-path picker: the chain it builds for a state, the fill and the
// triangle procedure it installs, and the states it declines.
#include "path_harness.h"

using namespace path_test;

namespace {

// Ends a chain that writes no colour, and also stands for a stencil operation that changes
// nothing. The type is spelled out so that it compares with the picked stages and fits the
// expected vectors.
constexpr SpanletProc kEmptyStage = __glEmptyProc;
constexpr uint32_t kDefault = RasterColorInterp | RasterSmoothShade | RasterDither;
constexpr uint32_t kDepth = RasterDepthBuffer | RasterDepthTest;

// The stages one after another from firstSpanlet, following each stage's
// successor slot, up to a stage that calls nothing after it.
std::vector<SpanletProc> chainOf(const RenderingContext* ctx) {
  // Pairs a stage with the context member holding its successor. The member is kept as a pointer
  // to member, so one table serves whichever context is walked.
  struct Link {
    SpanletProc stage;
    SpanletProc RenderingContext::*next;
  };
  const Link links[] = {
      {__glScissorSpanlet, &RenderingContext::afterScissorStage},
      {__glStippleSpanlet, &RenderingContext::afterStippleStage},
      {__glAlphaTestSpanlet, &RenderingContext::afterAlphaStage},
      {__glStencilTestSpanlet, &RenderingContext::afterStencilStage},
      {__glStencilDepthResultSpanlet, &RenderingContext::afterStencilUpdate},
      {__glFogSpanletRgba, &RenderingContext::afterFogStage},
      {__glFogSpanletRgbaNicest, &RenderingContext::afterFogStage},
  };
  std::vector<SpanletProc> chain;
  SpanletProc stage = ctx->firstSpanlet;
  // The limit of 12 stops the walk if the slots ever form a loop; the comparison with the expected
  // chain then fails instead of the test hanging.
  while (stage && chain.size() < 12) {
    chain.push_back(stage);
    // Stays null for a stage that no lookup below recognises, such as a store, a combined colour
    // and store or the both-buffers stage, and so ends the walk after that stage.
    SpanletProc next = nullptr;
    bool found = false;
    for (const Link& l : links)
      if (l.stage == stage) next = ctx->*l.next, found = true;
    if (!found) {
      // Depth stages are chosen by index, so a stage is recognised by comparing it with the pick
      // of each index. The empty stage is excluded: if an index picks it, the end of a chain would
      // otherwise pass for a depth stage and the contents of afterDepthStage would be appended.
      for (uint32_t d = 0; d < kDepthTestIndexCount && !found; ++d)
        if (stage == __glPickDepthTestSpanlet(d) && stage != kEmptyStage) next = ctx->afterDepthStage, found = true;
    }
    if (!found) {
      // Colour stages depend on the pixel format as well, so the walk needs drawColorBuffer to be
      // the buffer the chain was built for.
      for (uint32_t c = 0; c < kColorIndexCount && !found; ++c)
        if (stage == __glPickColorSpanlet(ctx->drawColorBuffer->pixelFormat, c)) next = ctx->afterColorStage, found = true;
    }
    stage = next;
  }
  return chain;
}

// One state and what the picker must make of it. The state function runs before the choice and the
// expected function after it; fillKey indexes RgbaTriangleFillPicks.
struct ChainCase {
  const char* name;
  int format;
  uint32_t flags;
  void (*state)(RenderingContext*);
  std::vector<SpanletProc> (*expected)(const RenderingContext*);
  int fillKey;   // -1: the generic fill
};

void noState(RenderingContext*) {}

// A texture of one level and its environment, current on unit 0.
struct UnitZeroTexture {
  TextureLevel level{};
  // Points into this same object, as do the pointers the constructor leaves in the context, so the
  // object has to outlive each choice made with it.
  TextureLevel* levels[1] = {&level};
  TextureObject texture;
  TextureEnvState env;
  UnitZeroTexture(RenderingContext* ctx, GLenum baseFormat, GLenum filter, TextureEnvState environment)
      : env(environment) {
    texture.texParams.minFilter = texture.texParams.magFilter = filter;
    texture.levels = levels;
    texture.baseFormat = baseFormat;
    ctx->currentTexture[0] = &texture;
    ctx->textureUnit0.env = &env;
  }
  // A copy would carry a levels entry that still points at the level of the object it was copied
  // from.
  UnitZeroTexture(const UnitZeroTexture&) = delete;
  UnitZeroTexture& operator=(const UnitZeroTexture&) = delete;
};

std::vector<ChainCase> chainCases() {
  return {
      {"DefaultStateOn565", 5, kDefault | kDepth, noState,
       [](const RenderingContext*) {
         // No separate colour stage appears: with nothing between colour and store, one combined
         // stage does both. Its key 0x03 joins smooth shading, 0x02, and dither, 0x01.
         return std::vector<SpanletProc>{__glScissorSpanlet, __glPickDepthTestSpanlet(0x11),
                                         __glPickColorStoreSpanlet(5, 0x03)};
       },
       0x13},
      {"WithoutTheScissorStage", 5, kDefault | kDepth, [](RenderingContext* ctx) { ctx->noScissorStage = 1; },
       [](const RenderingContext*) {
         return std::vector<SpanletProc>{__glPickDepthTestSpanlet(0x11), __glPickColorStoreSpanlet(5, 0x03)};
       },
       0x13},
      {"AddingBlendTakesTheGenericStore", 5, kDefault | RasterBlend,
       [](RenderingContext* ctx) { ctx->blendSrc = ctx->blendDst = GL_ONE; },
       [](const RenderingContext*) {
         // Blending separates colour from store, and GL_ONE with GL_ONE goes to the generic store.
         // The fill is still a keyed one, 0x43 against 0x03 for the shading and dither alone.
         return std::vector<SpanletProc>{__glScissorSpanlet, __glPickColorSpanlet(5, 0x03), __glPickGenericStoreSpanlet(5)};
       },
       0x43},
      {"AlphaBlendDitheredOn555", 4, kDefault | RasterBlend,
       [](RenderingContext* ctx) {
         ctx->blendSrc = GL_SRC_ALPHA;
         ctx->blendDst = GL_ONE_MINUS_SRC_ALPHA;
       },
       [](const RenderingContext*) {
         // The source-alpha blend has a store of its own, unlike the adding blend above, while the
         // fill key is the same 0x43: the blend factors affect the store and not the fill.
         return std::vector<SpanletProc>{__glScissorSpanlet, __glPickColorSpanlet(4, 0x03), __glPickStoreSpanlet(4, 0x73)};
       },
       0x43},
      {"AlphaTestWithCopyBeforeTheDepthTest", 5, RasterColorInterp | RasterSmoothShade | kDepth | RasterAlphaTest,
       [](RenderingContext* ctx) { ctx->alphaFunc = GL_GREATER; },
       [](const RenderingContext*) {
         // The colour must be computed before the alpha test can read its alpha, and the alpha
         // test must come before the depth test so that a rejected pixel leaves no depth behind.
         return std::vector<SpanletProc>{__glScissorSpanlet, __glPickColorSpanlet(5, 0x03), __glAlphaTestSpanlet,
                                         __glPickDepthTestSpanlet(0x11), __glPickStoreSpanlet(5, 0x43)};
       },
       0x52},
      {"NoColourWrittenKeepsTheTests", 5, kDefault | kDepth | RasterMaskedWrite | RasterStencil,
       [](RenderingContext* ctx) {
         // With all four channels masked the colour stage is dropped as well, but stencil and
         // depth still have to be updated, so their stages stay and the chain ends in the empty
         // stage.
         for (uint8_t& m : ctx->colorWriteMask) m = 0;
       },
       [](const RenderingContext*) {
         return std::vector<SpanletProc>{__glScissorSpanlet, __glStencilTestSpanlet, __glPickDepthTestSpanlet(0x31),
                                         __glStencilDepthResultSpanlet, kEmptyStage};
       },
       0x33},
      {"APartialMaskTakesTheGenericStore", 10, RasterColorInterp | RasterSmoothShade | RasterMaskedWrite,
       [](RenderingContext* ctx) { ctx->colorWriteMask[1] = 0; },
       [](const RenderingContext*) {
         // One masked channel is enough to leave the fast stores, though the fill remains the
         // keyed 0x02 of plain smooth shading.
         return std::vector<SpanletProc>{__glScissorSpanlet, __glPickColorSpanlet(10, 0x02), __glPickGenericStoreSpanlet(10)};
       },
       0x02},
      {"TheDrawBufferNoneWritesNoColour", 10, RasterColorInterp | RasterSmoothShade | kDepth,
       [](RenderingContext* ctx) {
         ctx->drawColorBuffer = ctx->backColorBuffer;   // GL_NONE keeps the buffer drawn before
         ctx->drawBuffer = GL_NONE;
       },
       [](const RenderingContext*) {
         // The depth test stays because GL_NONE stops colour writes and not depth writes.
         return std::vector<SpanletProc>{__glScissorSpanlet, __glPickDepthTestSpanlet(0x11), kEmptyStage};
       },
       0x12},
      {"TheTwentyFourBitLayoutStoresGenerically", 7, RasterColorInterp | RasterSmoothShade, noState,
       [](const RenderingContext*) {
         return std::vector<SpanletProc>{__glScissorSpanlet, __glPickColorSpanlet(7, 0x02), __glPickGenericStoreSpanlet(7)};
       },
       -1},
      {"PerPixelFogTakesTheGenericFill", 10, RasterColorInterp | RasterSmoothShade | RasterFogPixel, noState,
       [](const RenderingContext*) {
         // Fog changes the computed colour, so it sits between the colour stage and the store.
         // Here the store is still a fast one and just the fill falls back to the generic.
         return std::vector<SpanletProc>{__glScissorSpanlet, __glPickColorSpanlet(10, 0x02), __glFogSpanletRgba,
                                         __glPickStoreSpanlet(10, 0x03)};
       },
       -1},
      {"BothBuffersTakeTheGenericFillAndStore", 5, RasterColorInterp | RasterSmoothShade,
       [](RenderingContext* ctx) { ctx->drawBuffer = GL_FRONT_AND_BACK; },
       [](const RenderingContext*) {
         // The walk ends at the both-buffers stage, since the store it calls is held in
         // bothBuffersStore and not in a successor slot; a test below checks that slot.
         return std::vector<SpanletProc>{__glScissorSpanlet, __glPickColorSpanlet(5, 0x02), __glBothBuffersSpanlet};
       },
       -1},
      {"AlwaysWithoutWritesNeedsNoDepthStage", 5, RasterColorInterp | RasterSmoothShade | kDepth,
       [](RenderingContext* ctx) {
         // A test that passes everything and writes nothing has no effect, so its stage is left
         // out and colour and store can be combined again. The fill key keeps the 0x10 of the
         // other depth cases: 0x12, not 0x02.
         ctx->depthFunc = GL_ALWAYS;
         ctx->depthWriteMask = 0;
       },
       [](const RenderingContext*) {
         return std::vector<SpanletProc>{__glScissorSpanlet, __glPickColorStoreSpanlet(5, 0x02)};
       },
       0x12},
  };
}

class ChainTest : public testing::TestWithParam<ChainCase> {};

}  // namespace

TEST_P(ChainTest, BuildsTheChainAndInstallsTheFill) {
  const ChainCase& c = GetParam();
  PathHarness h(c.format);
  c.state(h.ctx);
  // Stops here when the state is declined, because the slots walked next have meaning only after a
  // successful choice.
  ASSERT_TRUE(h.choose(c.flags));
  EXPECT_EQ(chainOf(h.ctx), c.expected(h.ctx));
  for (SpanletProc stage : chainOf(h.ctx)) EXPECT_NE(stage, nullptr);
  if (c.fillKey < 0)
    EXPECT_EQ(h.ctx->triangleFill, __glFillTriangleGeneric);
  else
    EXPECT_EQ(h.ctx->triangleFill, RgbaTriangleFillPicks[size_t(c.fillKey)]);
}

// The case names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(States, ChainTest, testing::ValuesIn(chainCases()),
                         [](const testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

TEST(FastPathPicker, TheBothBuffersStageStoresThroughTheGenericStore) {
  PathHarness h(5);
  h.ctx->drawBuffer = GL_FRONT_AND_BACK;
  ASSERT_TRUE(h.choose(RasterColorInterp | RasterSmoothShade));
  EXPECT_EQ(h.ctx->bothBuffersStore, __glPickGenericStoreSpanlet(5));
}

TEST(FastPathPicker, TheStencilOperationsComeFromTheirState) {
  PathHarness h(5);
  h.ctx->stencilOpFail = GL_ZERO;
  h.ctx->stencilOpDepthFail = GL_INCR;
  // GL_KEEP maps to the empty stage instead of null, so the slot can be called without a check.
  h.ctx->stencilOpDepthPass = GL_KEEP;
  ASSERT_TRUE(h.choose(RasterStencil | kDepth));
  EXPECT_EQ(h.ctx->stencilFailOp, __glStencilOpZeroSpanlet);
  EXPECT_EQ(h.ctx->depthFailOp, __glStencilOpIncrSpanlet);
  EXPECT_EQ(h.ctx->depthPassOp, kEmptyStage);
}

TEST(FastPathPicker, DeclinesWhatTheSpanletPathDoesNotServe) {
  struct Case {
    const char* name;
    int format;
    int depthBits;
    uint32_t flags;
  };
  // Each row has one reason to be declined: its pixel format, its depth size or polygon offset.
  // The last two use format 5, which the chain cases accept with the same depth flags.
  const Case cases[] = {
      {"ARGB 1:5:5:5", 6, 16, 0},
      {"ARGB 8:8:8:8", 13, 16, 0},
      {"24 depth bits", 5, 24, kDepth},
      {"polygon offset", 5, 16, kDepth | RasterPolygonOffset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PathHarness h(c.format, c.depthBits);
    EXPECT_FALSE(h.choose(c.flags));
  }
}

TEST(FastPathPicker, TheTriangleProcedureFollowsShadingPolygonModeAndTheFrontBuffer) {
  PathHarness h(5);
  ASSERT_TRUE(h.choose(RasterColorInterp | RasterSmoothShade));
  EXPECT_EQ(h.ctx->drawTriangleProc, __glRenderTriangleSmooth);
  // The choices run on one context in turn, so each must replace the procedure left by the one
  // before.
  ASSERT_TRUE(h.choose(0));
  EXPECT_EQ(h.ctx->drawTriangleProc, __glRenderTriangleFlat);
  h.ctx->polygonModeBack = GL_LINE;
  ASSERT_TRUE(h.choose(0));
  EXPECT_EQ(h.ctx->drawTriangleProc, __glRenderTrianglePolygonMode);
  h.ctx->drawBuffer = GL_FRONT;
  ASSERT_TRUE(h.choose(RasterFrontBuffer));
  // Drawing to the front buffer puts the clip-rectangle procedure in front and saves the one
  // chosen otherwise. The back mode is still GL_LINE, so the saved one is the polygon-mode
  // procedure.
  EXPECT_EQ(h.ctx->drawTriangleProc, __glRenderTriangleClipRects);
  EXPECT_EQ(h.ctx->savedDrawTriangleProc, __glRenderTrianglePolygonMode);
}

TEST(FastPathPicker, AnAlphaOnlyTextureReplacingWithoutAlphaUseSwitchesTexturingOff) {
  PathHarness h(10);
  // GL_REPLACE with an alpha-only texture leaves red, green and blue alone, and no flag set here
  // uses alpha, so texturing cannot change a pixel.
  UnitZeroTexture texture(h.ctx, GL_ALPHA, GL_NEAREST, {GL_REPLACE, {0, 0, 0, 0}});
  ASSERT_TRUE(h.choose(RasterColorInterp | RasterSmoothShade | RasterTexture | RasterPerspective));
  EXPECT_FALSE(h.ctx->rasterModeFlags & (RasterTexture | RasterPerspective));
  // The same combined stage as for untextured smooth shading: the texture leaves no trace in the
  // chain.
  EXPECT_EQ(chainOf(h.ctx), (std::vector<SpanletProc>{__glScissorSpanlet, __glPickColorStoreSpanlet(10, 0x02)}));
  h.ctx->currentTexture[0] = nullptr;
  EXPECT_FALSE(h.choose(RasterTexture)) << "texturing without a texture object of unit 0";
}

TEST(FastPathPicker, TheBlendEnvironmentColourIsKeptInBytesBelowTheDitheredMaximum) {
  PathHarness h(5);
  // The environment colour in the draw buffer's units.
  UnitZeroTexture texture(h.ctx, GL_RGB, GL_LINEAR, {GL_BLEND, {31.0f, 31.5f, 15.5f, 255.0f}});
  h.choose(RasterTexture | RasterDither);
  // The channels lie two bytes apart. In 5:6:5, red 31 of 31 becomes 255, while green 31.5 of 63
  // and blue 15.5 of 31 become 128. Each then gives up its value shifted right by the channel's
  // bits: 255 - 7 = 248, 128 - 2 = 126 and 128 - 4 = 124. The largest five-bit dither step is 7,
  // so red reaches 255 again without passing it.
  const uint8_t* b = h.ctx->texEnvColorBytes;
  EXPECT_EQ(b[0], 255 - (255 >> 5));
  EXPECT_EQ(b[2], 128 - (128 >> 6));
  EXPECT_EQ(b[4], 128 - (128 >> 5));
  EXPECT_EQ(b[6], 255) << "no alpha bits: alpha stays";
}
