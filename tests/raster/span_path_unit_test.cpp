// The span path's pickers and stages on synthetic buffers: the blend, fog and
// span-list pickers, the depth stages' per-pixel values, polygon-offset runs
// on 32-bit depth, the colour stages of buffers that ask for them, and the
// runners.
#include <cmath>
#include <string>
#include <vector>
#include <empty_procs.h>
#include "gl/raster/span_procs.h"
#include "gl/state/neighbour_procs.h"
#include "gl/state/validation.h"
#include "raster_harness.h"
#include "stage_tables.h"

using namespace raster_test;

namespace {

// The sentinels do nothing; their addresses are planted in context slots so a test can see whether
// a picker wrote there.
void sentinelBlend(RenderingContext*, const GLfloat*, const GLfloat*, GLfloat*) {}
void sentinelCombine(const GLfloat*, GLfloat*) {}

// One factor pair and what the picker must install for it. noDestination selects the fragment form
// that does not read the framebuffer; fast marks a pair whose procedure needs no factor or combine
// slots.
struct BlendCase {
  const char* name;
  GLenum src, dst;
  BlendProc blend;
  bool noDestination;
  bool fast;
};

class BlendPickerTest : public testing::TestWithParam<BlendCase> {};

TEST_P(BlendPickerTest, PicksTheCombinedProcedureAndTheFragmentForm) {
  const BlendCase& c = GetParam();
  RasterHarness h(colorOnlySpec(10));
  RenderingContext* ctx = h.ctx;
  ctx->enables |= EnableBlend;
  ctx->blendSrc = c.src;
  ctx->blendDst = c.dst;
  ctx->blendSourceFactor = ctx->blendDestFactor = sentinelBlend;
  ctx->blendCombine = sentinelCombine;
  __glChooseBlendProcs(ctx);
  EXPECT_EQ(ctx->blendProc, c.blend);
  EXPECT_EQ(ctx->blendSpanProc, c.noDestination ? __glBlendFragmentNoDst : __glBlendFragment);
  if (c.fast) {
    EXPECT_EQ(ctx->blendSourceFactor, sentinelBlend) << "a fast pair leaves the factor slots alone";
    EXPECT_EQ(ctx->blendDestFactor, sentinelBlend);
    EXPECT_EQ(ctx->blendCombine, sentinelCombine);
  } else {
    EXPECT_EQ(ctx->blendSourceFactor, __glBlendSourceFactorOf(c.src));
    EXPECT_EQ(ctx->blendDestFactor, __glBlendDestFactorOf(c.dst));
    EXPECT_EQ(ctx->blendCombine, __glBlendAddColor);
  }
}

// Clamping is expected where the sum can pass the maximum, as with OneOne. OneMinusDstColorOne
// needs none: s(1 - d) + d = 1 - (1 - s)(1 - d) stays within 1 for inputs from 0 to 1.
// SaturateZero has a zero destination factor and still reads the destination, because its source
// factor uses the destination alpha.
INSTANTIATE_TEST_SUITE_P(
    Pairs, BlendPickerTest,
    testing::Values(
        BlendCase{"SrcAlphaZero", GL_SRC_ALPHA, GL_ZERO, __glBlendSrcAlphaZero, true, true},
        BlendCase{"SrcAlphaOne", GL_SRC_ALPHA, GL_ONE, __glBlendSrcAlphaOne, false, true},
        BlendCase{"SrcAlphaOneMinusSrcAlpha", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, __glBlendSrcAlphaOneMinusSrcAlpha,
                  false, true},
        BlendCase{"OneMinusSrcAlphaSrcAlpha", GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, __glBlendOneMinusSrcAlphaSrcAlpha,
                  false, true},
        BlendCase{"OneOne", GL_ONE, GL_ONE, __glBlendTermsClamped, false, false},
        BlendCase{"DstAlphaOneMinusDstAlpha", GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, __glBlendTerms, false, false},
        BlendCase{"OneMinusDstAlphaDstAlpha", GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA, __glBlendTerms, false, false},
        BlendCase{"DstAlphaOne", GL_DST_ALPHA, GL_ONE, __glBlendTermsClamped, false, false},
        BlendCase{"OneOneMinusSrcColor", GL_ONE, GL_ONE_MINUS_SRC_COLOR, __glBlendTerms, false, false},
        BlendCase{"OneMinusDstColorOne", GL_ONE_MINUS_DST_COLOR, GL_ONE, __glBlendTerms, false, false},
        BlendCase{"OneZero", GL_ONE, GL_ZERO, __glBlendTerms, true, false},
        BlendCase{"ZeroSrcColor", GL_ZERO, GL_SRC_COLOR, __glBlendTerms, false, false},
        BlendCase{"DstColorZero", GL_DST_COLOR, GL_ZERO, __glBlendTerms, false, false},
        BlendCase{"SaturateZero", GL_SRC_ALPHA_SATURATE, GL_ZERO, __glBlendTerms, false, false},
        BlendCase{"SaturateOne", GL_SRC_ALPHA_SATURATE, GL_ONE, __glBlendTermsClamped, false, false},
        BlendCase{"OneMinusSrcAlphaZero", GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, __glBlendTerms, true, false}),
    [](const testing::TestParamInfo<BlendCase>& info) { return std::string(info.param.name); });

// With blending off the factor pair is ignored, and the fragment form that skips the framebuffer
// read goes with the copy. In colour-index mode the planted sentinel and null pointer must survive
// the call.
TEST(BlendPicker, BlendingOffInstallsTheCopyAndColourIndexChangesNothing) {
  RasterHarness h(colorOnlySpec(10));
  RenderingContext* ctx = h.ctx;
  ctx->blendSrc = GL_SRC_ALPHA;
  ctx->blendDst = GL_ZERO;
  __glChooseBlendProcs(ctx);
  EXPECT_EQ(ctx->blendProc, __glBlendNone);
  EXPECT_EQ(ctx->blendCombine, __glBlendAddColor);
  EXPECT_EQ(ctx->blendSpanProc, __glBlendFragmentNoDst);

  ctx->visualConfig.visualFlags.rgba = 0;
  ctx->enables |= EnableBlend;
  ctx->blendProc = sentinelBlend;
  ctx->blendSpanProc = nullptr;
  __glChooseBlendProcs(ctx);
  EXPECT_EQ(ctx->blendProc, sentinelBlend);
  EXPECT_EQ(ctx->blendSpanProc, nullptr);
}

TEST(BlendProcs, SaturateAndClampedSumsOnAnEightBitBuffer) {
  RasterHarness h(colorOnlySpec(13));
  RenderingContext* ctx = h.ctx;
  __glSetFrontBufferReciprocals(ctx);
  ctx->enables |= EnableBlend;
  // Alphas are on the 0 to 255 scale: 51 is 0.2 and 153 is 0.6. With saturate red is 200 * 0.2 =
  // 40, while alpha's own factor is 1. With GL_ONE twice red is 300, clamped to 255, while green
  // 200 and alpha 204 stay below the limit.
  const GLfloat s[4] = {200, 100, 50, 51}, d[4] = {100, 100, 100, 255 - 102};
  GLfloat out[4];
  ctx->blendSrc = GL_SRC_ALPHA_SATURATE;
  ctx->blendDst = GL_ZERO;
  __glChooseBlendProcs(ctx);
  ctx->blendProc(ctx, s, d, out);
  // a_s = 0.2 < 1 - a_d = 0.4: f = a_s; alpha copied.
  EXPECT_FLOAT_EQ(out[0], 40.0f);
  EXPECT_FLOAT_EQ(out[3], 51.0f);
  ctx->blendSrc = ctx->blendDst = GL_ONE;
  __glChooseBlendProcs(ctx);
  ctx->blendProc(ctx, s, d, out);
  EXPECT_FLOAT_EQ(out[0], 255.0f);
  EXPECT_FLOAT_EQ(out[1], 200.0f);
  EXPECT_FLOAT_EQ(out[3], 204.0f);
}

// Fog picker and factors.
struct FogCase {
  const char* name;
  GLenum mode, hint;
  // Null under GL_NICEST: fog is then computed per pixel, so no vertex factor is needed.
  FogVertexProc vertex;
};

class FogPickerTest : public testing::TestWithParam<FogCase> {};

TEST_P(FogPickerTest, InstallsTheVertexProcedureOfTheModeAndHint) {
  RasterHarness h(colorOnlySpec(10));
  RenderingContext* ctx = h.ctx;
  ctx->enables |= EnableFog;
  ctx->fogMode = GetParam().mode;
  ctx->hints[HintFog] = GetParam().hint;
  __glChooseFogProcs(ctx);
  EXPECT_EQ(ctx->fogVertexProc, GetParam().vertex);
  EXPECT_EQ(ctx->fogFragmentProc, __glFogOneColor);
  EXPECT_EQ(ctx->fogVertexColorProc, __glBlendFogColor);
  ctx->enables &= ~uint32_t(EnableFog);
  __glChooseFogProcs(ctx);
  EXPECT_EQ(ctx->fogVertexProc, nullptr);
  EXPECT_EQ(ctx->fogFragmentProc, nullptr);
  EXPECT_EQ(ctx->fogVertexColorProc, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FogPickerTest,
    testing::Values(FogCase{"LinearDontCare", GL_LINEAR, GL_DONT_CARE, __glComputeVertexFogFactorLinear},
                    FogCase{"ExpFastest", GL_EXP, GL_FASTEST, __glComputeVertexFogFactor},
                    FogCase{"Exp2DontCare", GL_EXP2, GL_DONT_CARE, __glComputeVertexFogFactor},
                    FogCase{"LinearNicest", GL_LINEAR, GL_NICEST, nullptr},
                    FogCase{"ExpNicest", GL_EXP, GL_NICEST, nullptr}),
    [](const testing::TestParamInfo<FogCase>& info) { return std::string(info.param.name); });

TEST(FogPicker, UnderTheNicestHintNoVertexAsksForAFogValue) {
  RasterHarness h(colorOnlySpec(10));
  RenderingContext* ctx = h.ctx;
  ctx->enables |= EnableFog;
  ctx->hints[HintFog] = GL_NICEST;
  ctx->rasterModeFlags = __glComputeRasterModeFlags(ctx);
  __glComputeVertexNeeds(ctx);
  __glChooseFogProcs(ctx);
  EXPECT_EQ(ctx->fogVertexProc, nullptr);
  for (uint32_t need : ctx->vertexNeeds) EXPECT_EQ(need & kVertexFogDone, 0u);
}

TEST(FogFactor, FormulasLimitsAndTheAbsoluteDistance) {
  RasterHarness h(colorOnlySpec(10));
  RenderingContext* ctx = h.ctx;
  ctx->fogDensity = 0.5f;
  ctx->fogMode = GL_EXP;
  EXPECT_NEAR(__glFogFactor(ctx, -2.0f), std::exp(-1.0), 1e-6);
  EXPECT_EQ(__glFogFactor(ctx, -2.0f), __glFogFactor(ctx, 2.0f));
  ctx->fogMode = GL_EXP2;
  EXPECT_NEAR(__glFogFactor(ctx, 2.0f), std::exp(-1.0), 1e-6);
  ctx->fogMode = GL_LINEAR;
  // Linear fog is (end - |z|) * scale with scale = 1 / (4 - 2) = 0.5. |z| = 3 gives 0.5; 1 gives
  // 1.5, limited to 1; 9 gives -2.5, limited to 0. A NaN must land on 0 as well, so the limits
  // cannot rely on comparisons that let it through.
  ctx->fogEnd = 4.0f;
  ctx->fogLinearScale = 0.5f;   // start 2
  EXPECT_FLOAT_EQ(__glFogFactor(ctx, -3.0f), 0.5f);
  EXPECT_FLOAT_EQ(__glFogFactor(ctx, 1.0f), 1.0f);
  EXPECT_FLOAT_EQ(__glFogFactor(ctx, 9.0f), 0.0f);
  EXPECT_FLOAT_EQ(__glFogFactor(ctx, NAN), 0.0f);
  ctx->fogLinearScale = 0.0f;   // start = end
  // Scale 0 makes the factor 0 at any finite distance, so an empty fog range shows pure fog
  // colour.
  EXPECT_FLOAT_EQ(__glFogFactor(ctx, 0.0f), 0.0f);
}

TEST(FogSpan, InterpolatedFactorsAreLimitedAndTheIndexGetsTheFogIndex) {
  RasterHarness h(colorOnlySpec(10));
  RenderingContext* ctx = h.ctx;
  ctx->fogScaledColor[0] = 0.0f;
  ctx->fogScaledColor[2] = 255.0f;
  ctx->spanLength = 3;
  // The factors are 1.5, 0.5 and -0.5, limited per pixel to 1, 0.5 and 0. The stepping has to go
  // on from the unlimited 1.5: limiting the start first would give pixel 1 a factor of 0 instead
  // of 0.5.
  ctx->spanStartFog = 1.5f;   // limited to 1
  ctx->fogSlopeX = -1.0f;
  for (int i = 0; i < 3; ++i) {
    ctx->spanColors[i][0] = 200.0f;
    ctx->spanColors[i][2] = 0.0f;
    ctx->spanColors[i][3] = 7.0f;
  }
  __glFogSpan(ctx);
  EXPECT_FLOAT_EQ(ctx->spanColors[0][0], 200.0f);
  EXPECT_FLOAT_EQ(ctx->spanColors[1][0], 100.0f);
  EXPECT_FLOAT_EQ(ctx->spanColors[1][2], 127.5f);
  EXPECT_FLOAT_EQ(ctx->spanColors[2][0], 0.0f);
  EXPECT_FLOAT_EQ(ctx->spanColors[2][3], 7.0f) << "alpha is untouched";

  ctx->visualConfig.visualFlags.rgba = 0;
  ctx->fogIndex = 8.0f;
  ctx->spanStartFog = 0.25f;
  ctx->fogSlopeX = 0.0f;
  ctx->spanColors[0][0] = 3.0f;
  ctx->spanLength = 1;
  __glFogSpan(ctx);
  // Index fog adds (1 - f) times the fog index: 3 + 0.75 * 8 = 9.
  EXPECT_FLOAT_EQ(ctx->spanColors[0][0], 9.0f);
}

TEST(HighestBit, OfZeroOneTwoAndTheTopBit) {
  // Zero has no bit set and shares the answer 0 with input 1, so a caller has to test for zero
  // itself.
  EXPECT_EQ(__glFindHighestBit(0), 0);
  EXPECT_EQ(__glFindHighestBit(1), 0);
  EXPECT_EQ(__glFindHighestBit(2), 1);
  EXPECT_EQ(__glFindHighestBit(3), 1);
  EXPECT_EQ(__glFindHighestBit(0x80000000u), 31);
}

// Depth stages on a real depth buffer of the harness.
class DepthStageTest : public testing::Test {
 protected:
  // Spans are 40 pixels long, so the coverage mask takes a full word of 32 and part of a second.
  // The harness is built first, since ctx and depth point into it.
  explicit DepthStageTest(int depthBits = 16) : h(spec(depthBits), 64, 4) {
    ctx = h.ctx;
    depth = &h.drawable()->depth;
    ctx->spanDepthPtr = depth->bufferBase;
    ctx->spanLength = 40;
  }
  static VisualSpec spec(int depthBits) {
    VisualSpec s = colorOnlySpec(10);
    s.depthBits = depthBits;
    return s;
  }
  // Every pixel passes and writes its value.
  void alwaysWrite() {
    ctx->depthBuffer.testFunc = GL_ALWAYS;
    // The table holds the compares for 16-bit elements first and those for wider ones 16 entries
    // later: GL_ALWAYS is entry 7 or 23. The function and the picked compare are separate fields
    // and have to be set as a pair.
    ctx->depthCompareProc = DepthComparePicks[(GL_ALWAYS - GL_NEVER) + (depth->bytesPerElement > 2 ? 16 : 0)];
  }
  uint32_t stored(int x) { return h.pixel(*depth, x, 0); }

  RasterHarness h;
  RenderingContext* ctx;
  BufferDescription* depth;
};

TEST_F(DepthStageTest, EachPixelTakesItsOwnShiftedDepthForEitherSlopeSign) {
  alwaysWrite();
  for (int32_t slope : {-1, 1}) {
    SCOPED_TRACE(slope);
    // Both starts cross a stored step inside the span. Falling, pixel 16 is 0x12340000 and pixel
    // 17 is 0x1233FFFF, so the stored value drops from 0x1234 to 0x1233. Rising, pixel 16 reaches
    // 0x12350000.
    const uint32_t z0 = slope < 0 ? 0x12340010u : 0x1234FFF0u;
    ctx->spanStartZ = z0;
    ctx->zSlope = slope;
    // The step for 32 pixels, one mask word, kept beside the one-pixel step; the two must agree or
    // depths past the first word would go wrong.
    ctx->zSlope32 = uint32_t(slope) * 32u;
    EXPECT_EQ(__glDepthTestSpan(ctx), 0);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(stored(i), (z0 + uint32_t(i * slope)) >> 16) << "pixel " << i;
  }
}

TEST_F(DepthStageTest, FailingPixelsClearTheirBitsAndAllFailingKillsTheSpan) {
  ctx->depthBuffer.testFunc = GL_LESS;
  ctx->depthCompareProc = DepthComparePicks[GL_LESS - GL_NEVER];
  // The span's depth is compared as 0x1000, which is less than 0xFFFF and not less than 0, so
  // pixels 0 to 34 pass and 35 to 39 fail.
  for (int i = 0; i < 40; ++i) h.setPixel(*depth, i, 0, i < 35 ? 0xFFFF : 0);
  ctx->spanStartZ = 0x10000000u;
  ctx->zSlope = 0;
  EXPECT_EQ(__glDepthTestSpan(ctx), 1);
  EXPECT_EQ(ctx->spanMask[0], ~0u);
  // Mask bits run from the top down: the second word holds pixels 32 to 39, of which 32, 33 and 34
  // passed. A result of 1 means that pixels failed and the mask was written; spanKilled stays 0
  // while some pixel is left.
  EXPECT_EQ(ctx->spanMask[1], 0xE0000000u);
  EXPECT_EQ(ctx->spanKilled, 0);
  ctx->spanMask[0] = 0;
  ctx->spanMask[1] = 0x08000000u;   // pixel 36 only
  EXPECT_EQ(__glDepthTestSpanMasked(ctx), 1) << "no covered pixel is left";
  ctx->spanLength = 5;
  for (int i = 0; i < 5; ++i) h.setPixel(*depth, i, 0, 0);
  EXPECT_EQ(__glDepthTestSpan(ctx), 1);
  EXPECT_EQ(ctx->spanKilled, 1);
}

class DeepDepthStageTest : public DepthStageTest {
 protected:
  DeepDepthStageTest() : DepthStageTest(32) {}
  // A half with z gradient (slopeX, 0) starting at z; units of polygon offset.
  void offsetSpan(float z, float slopeX, float units) {
    ctx->zSlopeX = slopeX;
    ctx->zSlopeY = 0.0f;
    ctx->zSlope = __glSaturateToInt(slopeX);
    ctx->polygonOffsetUnits = units;
    ctx->polygonOffsetFactor = 0.0f;
    // Gives the start depth with the offset applied; the slope and units must already be in the
    // context. Factor 0 takes the slope out of the offset.
    ctx->spanStartZ = __glComputePolygonOffset(ctx, z, 0.0f, 0.0f);
    EXPECT_EQ(__glDepthTestSpanByTable(ctx), 0);
  }
};

TEST_F(DeepDepthStageTest, OffsetRunsClampAtTheBoundsWithoutOverflow) {
  alwaysWrite();
  const double top = 4294967295.0;
  // float(top) rounds up to 2^32, one past the largest depth, so this start is out of range even
  // before the offset.
  offsetSpan(float(top), 0.0f, 1e6f);   // far beyond the far end
  for (int i = 0; i < 40; ++i) EXPECT_EQ(stored(i), 0xFFFFFFFFu);
  offsetSpan(0.0f, 0.0f, -1e6f);   // far before the near end
  for (int i = 0; i < 40; ++i) EXPECT_EQ(stored(i), 0u);
  offsetSpan(1000.0f, 0.0f, 0.0f);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(stored(i), 1000u);
  // Reaches the far end after five pixels and stays there.
  offsetSpan(4289724416.0f, 1048576.0f, 0.0f);
  // The start is 2^32 - 5 * 2^20 and the slope 2^20, so pixel 5 lands on 2^32 exactly, where a
  // 32-bit sum would wrap to 0.
  for (int i = 0; i < 40; ++i) EXPECT_EQ(stored(i), i < 5 ? 4289724416u + uint32_t(i) * 1048576u : 0xFFFFFFFFu) << i;
  // Falling from beyond the far end: clamped first, then interpolated.
  offsetSpan(4294967295.0f + 3.0f * 1048576.0f, -1048576.0f, 0.0f);
  EXPECT_EQ(stored(0), 0xFFFFFFFFu);
  // The start is 2^32 + 3 * 2^20. Pixel 39 lies 39 steps below it, at 2^32 - 36 * 2^20, which is
  // what stepping from the true start gives; stepping from the limited one would land three steps
  // lower.
  EXPECT_EQ(stored(39), uint32_t(4294967296.0 + 3.0 * 1048576.0 - 39.0 * 1048576.0));
}

TEST_F(DeepDepthStageTest, AClampedRunThatCannotPassUsesTheNeverCompare) {
  ctx->depthBuffer.testFunc = GL_LESS;
  ctx->depthCompareProc = DepthComparePicks[(GL_LESS - GL_NEVER) + 16];
  for (int i = 0; i < 40; ++i) h.setPixel(*depth, i, 0, 0xFFFFFFFFu);
  ctx->zSlopeX = 0.0f;
  ctx->zSlope = 0;
  ctx->polygonOffsetUnits = 1e6f;
  // The stored depths are the largest value and the fragments are clamped to that same value,
  // which is equal and so not less. The span dies as a whole.
  ctx->spanStartZ = __glComputePolygonOffset(ctx, 4294967295.0f, 0.0f, 0.0f);
  EXPECT_EQ(__glDepthTestSpanByTable(ctx), 1);
  EXPECT_EQ(ctx->spanKilled, 1);
}

// Colour stages on a buffer that asks for them.
TEST(ColorStages, QuantizeDitherLogicOpAndMasks) {
  RasterHarness h(colorOnlySpec(5));
  RenderingContext* ctx = h.ctx;
  ColorBuffer* b = ctx->drawColorBuffer ? ctx->drawColorBuffer : ctx->backColorBuffer;
  b->spanColorOps = 1;
  ctx->spanColorBuffer = b;
  ctx->spanStartX = h.wx(1);
  ctx->spanStartY = h.wy(2);
  ctx->spanLength = 2;
  auto set = [ctx](int i, float r, float g, float bl, float a) {
    float* c = ctx->spanColors[i];
    c[0] = r, c[1] = g, c[2] = bl, c[3] = a;
  };
  set(0, 15.4f, 62.6f, 40.0f, 300.0f);
  set(1, -2.0f, 0.5f, 1.49f, 0.0f);
  // On this buffer the colours end at 31, 63 and 31, and alpha at 255. Values round to nearest
  // with halves up and stop at the ends: 62.6 gives 63, 40 gives 31, 300 gives 255, -2 gives 0 and
  // 0.5 gives 1.
  __glQuantizeSpanRgba(ctx);
  EXPECT_EQ(std::vector<float>(ctx->spanColors[0], ctx->spanColors[0] + 4), (std::vector<float>{15, 63, 31, 255}));
  EXPECT_EQ(std::vector<float>(ctx->spanColors[1], ctx->spanColors[1] + 4), (std::vector<float>{0, 1, 1, 0}));

  // Pixel (1, 2) has level 11 and (2, 2) level 1: (trunc(16c + 0.5) + d) >> 4.
  set(0, 15.5f, 15.5f, 15.5f, 15.5f);
  set(1, 15.5f, 15.5f, 15.5f, 15.5f);
  __glDitherSpanRgba(ctx);
  EXPECT_FLOAT_EQ(ctx->spanColors[0][0], 16.0f);   // (248 + 11) >> 4
  EXPECT_FLOAT_EQ(ctx->spanColors[1][0], 15.0f);   // (248 + 1) >> 4

  // The operation works on whole channel values: 5 ^ 6 = 3.
  ctx->logicOp = GL_XOR;
  ctx->spanDestColors[0][0] = 6.0f;
  ctx->spanColors[0][0] = 5.0f;
  __glLogicOpSpan(ctx);
  EXPECT_FLOAT_EQ(ctx->spanColors[0][0], 3.0f);

  // A zero write mask takes the channel back from the fetched destination, so green becomes 42
  // while red keeps the 3 of the logic operation.
  ctx->colorWriteMask[1] = 0;
  ctx->spanDestColors[0][1] = 42.0f;
  __glColorMaskSpan(ctx);
  EXPECT_FLOAT_EQ(ctx->spanColors[0][1], 42.0f);
  EXPECT_FLOAT_EQ(ctx->spanColors[0][0], 3.0f);
}

// The span-list picker over states.
struct ListCase {
  const char* name;
  uint32_t flags;
  GLenum testFunc;
  bool noScissor, drawToBoth, nicest;
  // The lists leave out the store stage, which the test appends. Entry i of masked is the twin of
  // entry i of plain, and the lengths must match, since the runner changes lists in mid-span at
  // the same index.
  std::vector<SpanProc> plain;
  std::vector<SpanProc> masked;
  bool empty;   // renderSpan is the empty procedure, the lists untouched
};

int storeStage(RenderingContext*) { return 0; }
int storeStageMasked(RenderingContext*) { return 0; }
int untouched(RenderingContext*) { return 0; }

class SpanPickerTest : public testing::TestWithParam<ListCase> {};

TEST_P(SpanPickerTest, BuildsTheStagesInOrderWithTheirMaskedTwins) {
  const ListCase& c = GetParam();
  RasterHarness h(colorOnlySpec(10));
  RenderingContext* ctx = h.ctx;
  const LentStageTables tables(ctx);
  ColorBuffer* b = ctx->frontColorBuffer;
  ctx->drawColorBuffer = b;
  b->storeSpan = storeStage;
  b->storeSpanMasked = storeStageMasked;
  ctx->rasterModeFlags = c.flags;
  ctx->depthBuffer.testFunc = c.testFunc;
  ctx->noScissorStage = c.noScissor;
  ctx->drawToBoth = c.drawToBoth;
  ctx->hints[HintFog] = c.nicest ? GL_NICEST : GL_DONT_CARE;
  ctx->spanProcs[0] = untouched;
  ctx->spanProcCount = 1;
  __glChooseSpanProcs(ctx);
  if (c.empty) {
    EXPECT_EQ(ctx->renderSpan, static_cast<ContextProc>(__glEmptyProc));
    EXPECT_EQ(ctx->spanProcs[0], untouched);
    EXPECT_EQ(ctx->spanProcCount, 1);
    return;
  }
  std::vector<SpanProc> plain = c.plain, masked = c.masked;
  plain.push_back(storeStage);
  masked.push_back(storeStageMasked);
  ASSERT_EQ(ctx->spanProcCount, int32_t(plain.size()));
  EXPECT_EQ(std::vector<SpanProc>(ctx->spanProcs, ctx->spanProcs + plain.size()), plain);
  EXPECT_EQ(std::vector<SpanProc>(ctx->maskedSpanProcs, ctx->maskedSpanProcs + masked.size()), masked);
  // The split is the index of the first stage to repeat per buffer. With both buffers that is the
  // store stage: depth, shade and store give a count of 3 and a split of 2. Otherwise the split
  // equals the count and nothing repeats.
  EXPECT_EQ(ctx->spanProcSplit, c.drawToBoth ? int32_t(plain.size()) - 1 : int32_t(plain.size()));
  EXPECT_EQ(ctx->renderSpan, c.drawToBoth ? __glRunSpanProcsBothBuffers : __glRunSpanProcs);
}

const uint32_t kRgba = RasterRgba;
const uint32_t kDepth = RasterDepthBuffer | RasterDepthTest;

// Depth and stencil come before shading so that hidden pixels cost no shading, but the alpha test
// needs the shaded alpha, so with it shading and fog move to the front. The scissor has a null
// twin because it comes first and no earlier stage can have written a mask. GL_NEVER empties the
// list unless stencil is on, whose depth-fail operation still has to run.
INSTANTIATE_TEST_SUITE_P(
    States, SpanPickerTest,
    testing::Values(
        ListCase{"FlatOnly", kRgba, GL_LESS, true, false, false, {__glShadeSpanRgbaFlat}, {__glShadeSpanRgbaFlat}, false},
        ListCase{"ScissorStippleSmooth", kRgba | RasterPolygonStipple | RasterColorInterp, GL_LESS, false, false, false,
                 {__glScissorSpan, __glStippleSpan, __glShadeSpanRgbaSmooth},
                 {nullptr, __glStippleSpanMasked, __glShadeSpanRgbaSmooth}, false},
        ListCase{"DepthBeforeShading", kRgba | kDepth, GL_LESS, true, false, false,
                 {__glDepthTestSpan, __glShadeSpanRgbaFlat}, {__glDepthTestSpanMasked, __glShadeSpanRgbaFlat}, false},
        ListCase{"AlphaTestAfterFogThenStencilAndDepth",
                 kRgba | kDepth | RasterStencil | RasterAlphaTest | RasterFogPixel, GL_LESS, true, false, true,
                 {__glShadeSpanRgbaFlat, __glFogSpanNicest, __glAlphaTestSpan, __glStencilTestSpan,
                  __glDepthStencilTestSpan},
                 {__glShadeSpanRgbaFlat, __glFogSpanNicestMasked, __glAlphaTestSpanMasked, __glStencilTestSpanMasked,
                  __glDepthStencilTestSpanMasked},
                 false},
        ListCase{"StencilWithoutDepth", kRgba | RasterStencil, GL_LESS, true, false, false,
                 {__glStencilTestSpan, __glStencilOpSpan, __glShadeSpanRgbaFlat},
                 {__glStencilTestSpanMasked, __glStencilOpSpanMasked, __glShadeSpanRgbaFlat}, false},
        ListCase{"PolygonOffset", kRgba | kDepth | RasterPolygonOffset, GL_LESS, true, false, false,
                 {__glDepthTestSpanByTable, __glShadeSpanRgbaFlat},
                 {__glDepthTestSpanByTableMasked, __glShadeSpanRgbaFlat}, false},
        ListCase{"PolygonOffsetWithStencil", kRgba | kDepth | RasterPolygonOffset | RasterStencil, GL_LESS, true, false,
                 false, {__glStencilTestSpan, __glDepthStencilTestSpanByTable, __glShadeSpanRgbaFlat},
                 {__glStencilTestSpanMasked, __glDepthStencilTestSpanByTableMasked, __glShadeSpanRgbaFlat}, false},
        ListCase{"NeverWithoutStencil", kRgba | kDepth, GL_NEVER, true, false, false, {}, {}, true},
        ListCase{"NeverWithoutStencilAfterTheAlphaTest", kRgba | kDepth | RasterAlphaTest, GL_NEVER, true, false, false,
                 {}, {}, true},
        ListCase{"NeverWithStencil", kRgba | kDepth | RasterStencil, GL_NEVER, true, false, false,
                 {__glStencilTestSpan, __glDepthStencilTestSpan, __glShadeSpanRgbaFlat},
                 {__glStencilTestSpanMasked, __glDepthStencilTestSpanMasked, __glShadeSpanRgbaFlat}, false},
        ListCase{"InterpolatedFog", kRgba | RasterFogPixel, GL_LESS, true, false, false,
                 {__glShadeSpanRgbaFlat, __glFogSpan}, {__glShadeSpanRgbaFlat, __glFogSpanMasked}, false},
        ListCase{"IndexSmooth", RasterColorInterp, GL_LESS, true, false, false, {__glShadeSpanIndexSmooth},
                 {__glShadeSpanIndexSmooth}, false},
        ListCase{"BothBuffers", kRgba | kDepth, GL_LESS, true, true, false,
                 {__glDepthTestSpan, __glShadeSpanRgbaFlat}, {__glDepthTestSpanMasked, __glShadeSpanRgbaFlat},
                 false}),
    [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST(SpanPicker, ColourStagesForABufferThatAsksForThem) {
  RasterHarness h(colorOnlySpec(5));
  RenderingContext* ctx = h.ctx;
  ColorBuffer* b = ctx->frontColorBuffer;
  ctx->drawColorBuffer = b;
  b->spanColorOps = 1;
  ctx->noScissorStage = 1;
  ctx->blendSrc = GL_SRC_ALPHA;
  ctx->blendDst = GL_ONE_MINUS_SRC_ALPHA;
  ctx->rasterModeFlags = kRgba | RasterBlend | RasterDither | RasterMaskedWrite;
  __glChooseSpanProcs(ctx);
  // Blending needs the destination fetched first; dither follows the blend, and the colour mask
  // sits last before the store. The plain list holds a blend stage made for this factor pair, the
  // masked list a general one. Shading and the colour mask are the same in both lists.
  const std::vector<SpanProc> plain{__glShadeSpanRgbaFlat, b->fetchSpan, __glBlendSpanSrcAlphaOneMinusSrcAlpha,
                                    __glDitherSpanRgba, __glColorMaskSpan, b->storeSpan};
  const std::vector<SpanProc> masked{__glShadeSpanRgbaFlat, b->fetchSpanMasked, __glBlendSpanMasked,
                                     __glDitherSpanRgbaMasked, __glColorMaskSpan, b->storeSpanMasked};
  ASSERT_EQ(ctx->spanProcCount, 6);
  EXPECT_EQ(std::vector<SpanProc>(ctx->spanProcs, ctx->spanProcs + 6), plain);
  EXPECT_EQ(std::vector<SpanProc>(ctx->maskedSpanProcs, ctx->maskedSpanProcs + 6), masked);
}

// The span fill straight from vertices, with a renderSpan that records.
struct RecordedSpan {
  int32_t x, y, length;
  float red;
};
// renderSpan is a plain function pointer with no room for captures, so records go to a static
// list, which a test clears before it draws.
std::vector<RecordedSpan>& recordedSpans() {
  static std::vector<RecordedSpan> s;
  return s;
}
void recordSpan(RenderingContext* ctx) {
  recordedSpans().push_back({ctx->spanStartX, ctx->spanStartY, ctx->spanLength, ctx->spanStartColor[0]});
}

TEST(SpanFill, ARowLongerThanTheSpanArraysIsHandedOnInPieces) {
  // Columns -1500 to 1499: left of the buffer the scissor stage would cut.
  RasterHarness h(colorOnlySpec(10), 1500, 2);
  RenderingContext* ctx = h.ctx;
  ctx->drawColorBuffer = ctx->backColorBuffer;
  // Moves the left clip edge out with the triangle; otherwise the row would be cut to the
  // 1500-pixel buffer and be too short to split.
  ctx->clipBox[0] = h.wx(-1500);
  ctx->rasterModeFlags = RasterRgba | RasterColorInterp;
  for (float& s : ctx->colorScale) s = 255.0f;
  ctx->renderSpan = recordSpan;
  VertexRecord v[3] = {};
  const float corners[3][2] = {{-1500, 0}, {1500, 0}, {-1500, 2}};
  for (int i = 0; i < 3; ++i) {
    v[i].winCoords[0] = corners[i][0] + float(h.wx(0));
    v[i].winCoords[1] = corners[i][1] + float(h.wy(0));
    v[i].frontColor[0] = (corners[i][0] + 1500.0f) / 3000.0f;
    v[i].colorPtr = v[i].frontColor;
  }
  recordedSpans().clear();
  __glFillTriangleBySpans(ctx, &v[0], &v[1], &v[2]);
  // At row centre 0.5 the triangle is 3000 * 0.75 = 2250 columns wide and at 1.5 it is 750. The
  // first row splits into 2048 and 202, the second fits, hence three spans.
  ASSERT_EQ(recordedSpans().size(), 3u);
  const RecordedSpan& first = recordedSpans()[0];
  const RecordedSpan& second = recordedSpans()[1];
  EXPECT_EQ(first.x, h.wx(-1500));
  EXPECT_EQ(first.length, 2048);
  EXPECT_EQ(second.x, h.wx(548));
  EXPECT_EQ(second.length, 2250 - 2048);
  EXPECT_NEAR(second.red, 255.0f * 2048.5f / 3000.0f, 0.05f) << "the second piece starts where the first ended";
  EXPECT_EQ(recordedSpans()[2].y, first.y + 1);
  // The left edge is vertical and red changes along x alone, so both rows start with the same red.
  // Stepping down from the second piece's colour would miss it.
  EXPECT_NEAR(recordedSpans()[2].red, first.red, 1e-3f) << "the row step starts from the unsplit row";
}

// Runners, with stages that record their calls.
std::vector<std::string>& calls() {
  static std::vector<std::string> c;
  return c;
}
// Records its number, with f added when the front buffer is current, and returns Result; a nonzero
// result tells the runner that the stage wrote the mask.
template <int N, int Result>
int stage(RenderingContext* ctx) {
  std::string name(1, char('0' + N));
  if (ctx->spanColorBuffer == ctx->frontColorBuffer) name += 'f';
  calls().push_back(name);
  return Result;
}
template <int N>
int maskedStage(RenderingContext*) {
  const char name[3] = {'m', char('0' + N), 0};
  calls().push_back(name);
  return 0;
}

TEST(SpanRunners, TheMaskedListTakesOverAfterTheStageThatWroteTheMask) {
  RasterHarness h(colorOnlySpec(10));
  RenderingContext* ctx = h.ctx;
  const SpanProc plain[] = {stage<0, 0>, stage<1, 1>, stage<2, 0>, stage<3, 0>};
  // Null at index 0: the masked list is entered after a stage has returned nonzero, so its first
  // entry is not called.
  const SpanProc masked[] = {nullptr, maskedStage<1>, maskedStage<2>, maskedStage<3>};
  for (int i = 0; i < 4; ++i) {
    ctx->spanProcs[i] = plain[i];
    ctx->maskedSpanProcs[i] = masked[i];
  }
  ctx->spanProcCount = 4;
  ctx->spanLength = 1;
  calls().clear();
  __glRunSpanProcs(ctx);
  EXPECT_EQ(calls(), (std::vector<std::string>{"0", "1", "m2", "m3"}));

  // Stages 0 and 1 run once; 2 and 3 run once per buffer. The mask written by stage 1 holds for
  // both buffers, so the second pass stays on the masked list too.
  ctx->spanProcSplit = 2;
  ctx->spanColorBuffer = ctx->backColorBuffer;
  ctx->spanColors[0][0] = 5.0f;
  calls().clear();
  __glRunSpanProcsBothBuffers(ctx);
  EXPECT_EQ(calls(), (std::vector<std::string>{"0", "1", "m2", "m3", "m2", "m3"}));
  // Whichever buffers the passes select, the context must end with the one it had.
  EXPECT_EQ(ctx->spanColorBuffer, ctx->backColorBuffer);
}

}  // namespace
