// The line span lists over a table of states (stages, masked twins, the
// counts that cut the list, the runners), the walk's exact advance, and the
// clip stage against a pixel-by-pixel walk for lines ending on the clip box.
#include <string>
#include <vector>
#include <empty_procs.h>
#include "gl/raster/line_span.h"
#include "gl/raster/line_walk.h"
#include "gl/raster/point_renderers.h"
#include "gl/raster/primitive_fragments.h"
#include "gl/raster/span_procs.h"
#include "raster_harness.h"
#include "stage_tables.h"

using namespace raster_test;

namespace {

// Which procs the builder should install. Three is for a list of exactly three stages run once, on
// one row and one buffer, and expects the dedicated runner __glRunLineSpanProcs3. Plain is for
// longer lists. Wide, Both and WideBoth use the general runner and differ in the continuations
// chained after it, so even a three-stage list gets the general runner when it is wide and on both
// buffers. Empty expects nothing to be drawn.
enum class Runners { Three, Plain, Wide, Both, WideBoth, Empty };

// One raster state and the lists it must produce. The fields down to testFunc are inputs copied
// into the context; the rest is expected output.
struct LineListCase {
  const char* name;
  int format;   // pixel-format number of the layout, 1 for 8-bit colour index
  uint32_t flags;
  bool smooth;
  int width;
  bool drawToBoth;
  // Matters in the cases that also set the depth flags. GL_NEVER then empties the whole pipeline,
  // except when the stencil is on: the stencil stages still have to run, so the full list is
  // expected.
  GLenum testFunc;
  // Parallel lists: entry i of masked is the twin of entry i of plain, for use once some pixels of
  // the span are already masked out. A nullptr in masked marks a stage without a twin, as for the
  // stipple at the head of the list. Shading stages appear as the same function in both.
  std::vector<SpanProc> plain, masked;
  // Stage indices at which the wide and both-buffer continuations cut the list. A value of -1
  // stands for the stage count, meaning no cut: WideStippled has four stages and splits 1 and -1,
  // so 1 and 4 are expected.
  int wideSplit, bothSplit;
  Runners runners;
};

// A marker stage put in the list before the build, so that a build which must leave the lists
// alone can be told from one that rewrites them.
int sampleStage(RenderingContext*) { return 0; }
// Gives the context a texture sampler to point at. The test compares the built lists and never
// runs them, so an empty body is enough.
void sampleTexture(RenderingContext*, GLfloat*, GLfloat, GLfloat, GLfloat) {}

class LineListTest : public testing::TestWithParam<LineListCase> {};

// Writes the raster state straight into the context, with no GL commands involved, calls the
// builder once and compares the function pointers it left behind. No span is drawn.
TEST_P(LineListTest, BuildsTheStagesCountsAndRunners) {
  const LineListCase& c = GetParam();
  RasterHarness h(c.format == 1 ? indexSpec(8) : colorOnlySpec(c.format));
  RenderingContext* ctx = h.ctx;
  const LentStageTables tables(ctx);
  ctx->drawColorBuffer = &ctx->backBuffer;
  // The buffer mask and the drawToBoth flag are separate context fields, so both are set from the
  // same case value to keep them consistent.
  ctx->drawBufferMask = c.drawToBoth ? BufferFront | BufferBack : BufferBack;
  ctx->rasterModeFlags = c.flags;
  if (c.smooth) ctx->enables |= EnableLineSmooth;
  ctx->lineWidthInt = c.width;
  ctx->drawToBoth = c.drawToBoth;
  ctx->depthBuffer.testFunc = c.testFunc;
  // Set for every case, but it shows only where RasterFogPixel is among the flags; that case
  // expects the __glFogSpanNicest stage.
  ctx->hints[HintFog] = GL_NICEST;
  ctx->textureSampleProc = sampleTexture;
  ctx->lineSpanProcs[0] = sampleStage;
  ctx->lineSpanCount = 1;
  __glBuildLineSpanLists(ctx);
  // When nothing can be drawn, only renderLineSpan is replaced. The marker stage and the count of
  // 1 must survive, and the expected lists of such a case are empty, so the checks below would not
  // fit it.
  if (c.runners == Runners::Empty) {
    EXPECT_EQ(ctx->renderLineSpan, static_cast<ContextProc>(__glEmptyProc));
    EXPECT_EQ(ctx->lineSpanProcs[0], sampleStage) << "the lists stay as they were";
    EXPECT_EQ(ctx->lineSpanCount, 1);
    return;
  }
  const int32_t count = int32_t(c.plain.size());
  // An assertion rather than an expectation, because the vectors below read count entries from the
  // context arrays and would compare unrelated entries if the counts differed.
  ASSERT_EQ(ctx->lineSpanCount, count);
  EXPECT_EQ(std::vector<SpanProc>(ctx->lineSpanProcs, ctx->lineSpanProcs + count), c.plain);
  EXPECT_EQ(std::vector<SpanProc>(ctx->maskedLineSpanProcs, ctx->maskedLineSpanProcs + count), c.masked);
  EXPECT_EQ(ctx->lineSpanWideSplit, c.wideSplit < 0 ? count : c.wideSplit);
  EXPECT_EQ(ctx->lineSpanBothSplit, c.bothSplit < 0 ? count : c.bothSplit);
  const ContextProc none = __glEmptyProc;
  // The continuations form a chain of up to two links. Wide lines take the first link,
  // lineSpanNext, and push the both-buffers runner back to lineSpanLast. Without width the
  // both-buffers runner is itself the first link and the last one is empty. The masked pair
  // follows the same rule.
  const bool wide = c.runners == Runners::Wide || c.runners == Runners::WideBoth;
  const bool both = c.runners == Runners::Both || c.runners == Runners::WideBoth;
  EXPECT_EQ(ctx->renderLineSpan, c.runners == Runners::Three ? __glRunLineSpanProcs3 : __glRunLineSpanProcs);
  const ContextProc bothNext = both ? __glRunLineSpanProcsBothBuffers : none;
  const ContextProc bothMasked = both ? __glRunLineSpanProcsBothBuffersMasked : none;
  EXPECT_EQ(ctx->lineSpanNext, wide ? __glRunWideLineSpanProcs : bothNext);
  EXPECT_EQ(ctx->maskedLineSpanNext, wide ? __glRunWideLineSpanProcsMasked : bothMasked);
  EXPECT_EQ(ctx->lineSpanLast, wide ? bothNext : none);
  EXPECT_EQ(ctx->maskedLineSpanLast, wide ? bothMasked : none);
}

const uint32_t kRgba = RasterRgba;
// Where the depth stage lands depends on the other flags. It runs before shading when nothing
// later can reject or weaken a pixel, and after the alpha test or the coverage stage when one of
// those is present, so that a pixel dropped there stores no depth.
const uint32_t kDepth = RasterDepthBuffer | RasterDepthTest;
const SpanProc kClip = __glLineClipToWindow, kClipM = __glLineClipToWindowMasked;
const SpanProc kFlat = __glShadeSpanRgbaFlat, kSmooth = __glShadeSpanRgbaSmooth;
// The generic store is expected for the format 10 layout, for blending and for the front buffer.
// The specialised 16-bit and index writers are expected on the back buffer without blending.
const SpanProc kGen = __glLineStoreGeneric, kGenM = __glLineStoreGenericMasked;

// Names give the rule each row pins down. Two cuts worth tracing: BothBuffers has four stages and
// splits at 3, so only the store is repeated for the second buffer; WideOnBothBuffers has three
// stages, splits 0 and 2, so each row repeats everything from the clip on, and each buffer only
// the store. Antialiased lines ignore width and get no stipple stage. A flat antialiased index
// line still needs the interpolating index writer, because coverage changes the index from pixel
// to pixel.
INSTANTIATE_TEST_SUITE_P(
    States, LineListTest,
    testing::Values(
        LineListCase{"FlatXrgbTakesTheGenericWriterAndTheThreeStageRunner", 10, kRgba, false, 1, false, GL_LESS,
                     {kClip, kFlat, kGen}, {kClipM, kFlat, kGenM}, -1, -1, Runners::Three},
        LineListCase{"WideStippledHasOnlyTheStippleBeforeTheSplit", 10, kRgba | RasterLineStipple, false, 3, false,
                     GL_LESS, {__glLineStipple, kClip, kFlat, kGen}, {nullptr, kClipM, kFlat, kGenM}, 1, -1,
                     Runners::Wide},
        LineListCase{"SmoothHasNoStippleStageAndTheDepthAfterCoverage", 10, kRgba | RasterLineStipple | kDepth, true,
                     1, false, GL_LESS,
                     {kClip, kFlat, __glLineCoverageSpan, __glLineDepthTest, kGen},
                     {kClipM, kFlat, __glLineCoverageSpanMasked, __glLineDepthTestMasked, kGenM}, -1, -1,
                     Runners::Plain},
        LineListCase{"SmoothWideIsNotWide", 10, kRgba, true, 4, false, GL_LESS,
                     {kClip, kFlat, __glLineCoverageSpan, kGen}, {kClipM, kFlat, __glLineCoverageSpanMasked, kGenM},
                     -1, -1, Runners::Plain},
        LineListCase{"AlphaTestComesBeforeTheDepthTest", 10, kRgba | kDepth | RasterAlphaTest, false, 1, false,
                     GL_LESS, {kClip, kFlat, __glAlphaTestSpan, __glLineDepthTest, kGen},
                     {kClipM, kFlat, __glAlphaTestSpanMasked, __glLineDepthTestMasked, kGenM}, -1, -1,
                     Runners::Plain},
        LineListCase{"StencilAndDepth", 10, kRgba | kDepth | RasterStencil, false, 1, false, GL_LESS,
                     {kClip, __glLineStencilTest, __glLineDepthStencilTest, kFlat, kGen},
                     {kClipM, __glLineStencilTestMasked, __glLineDepthStencilTestMasked, kFlat, kGenM}, -1, -1,
                     Runners::Plain},
        LineListCase{"StencilWithoutDepthPassesEveryPixelOn", 10, kRgba | RasterStencil, false, 1, false, GL_LESS,
                     {kClip, __glLineStencilTest, __glLineStencilPassOp, kFlat, kGen},
                     {kClipM, __glLineStencilTestMasked, __glLineStencilPassOpMasked, kFlat, kGenM}, -1, -1,
                     Runners::Plain},
        LineListCase{"NeverWithoutStencilDrawsNothing", 10, kRgba | kDepth, false, 1, false, GL_NEVER, {}, {}, 0, 0,
                     Runners::Empty},
        LineListCase{"NeverAfterTheAlphaTestDrawsNothing", 10, kRgba | kDepth | RasterAlphaTest, true, 1, false,
                     GL_NEVER, {}, {}, 0, 0, Runners::Empty},
        LineListCase{"NeverWithStencilStillRunsTheStencil", 10, kRgba | kDepth | RasterStencil, false, 1, false,
                     GL_NEVER, {kClip, __glLineStencilTest, __glLineDepthStencilTest, kFlat, kGen},
                     {kClipM, __glLineStencilTestMasked, __glLineDepthStencilTestMasked, kFlat, kGenM}, -1, -1,
                     Runners::Plain},
        LineListCase{"Rgb16DitherOnTheBackBuffer", 5, kRgba | RasterDither | RasterColorInterp, false, 1, false,
                     GL_LESS, {kClip, kSmooth, __glLineStoreRgb16Dither},
                     {kClipM, kSmooth, __glLineStoreRgb16DitherMasked}, -1, -1, Runners::Three},
        LineListCase{"Rgb16FlatDitherIsTheDitherWriter", 5, kRgba | RasterDither, false, 1, false, GL_LESS,
                     {kClip, kFlat, __glLineStoreRgb16Dither}, {kClipM, kFlat, __glLineStoreRgb16DitherMasked}, -1,
                     -1, Runners::Three},
        LineListCase{"Rgb16OnTheFrontBufferIsGeneric", 5, kRgba | RasterDither | RasterColorInterp | RasterFrontBuffer,
                     false, 1, false, GL_LESS, {kClip, kSmooth, kGen}, {kClipM, kSmooth, kGenM}, -1, -1,
                     Runners::Three},
        LineListCase{"Rgb16Flat", 5, kRgba, false, 1, false, GL_LESS, {kClip, kFlat, __glLineStoreRgb16Flat},
                     {kClipM, kFlat, __glLineStoreRgb16FlatMasked}, -1, -1, Runners::Three},
        LineListCase{"Rgb16Smooth", 5, kRgba | RasterColorInterp, false, 1, false, GL_LESS,
                     {kClip, kSmooth, __glLineStoreRgb16}, {kClipM, kSmooth, __glLineStoreRgb16Masked}, -1, -1,
                     Runners::Three},
        LineListCase{"Rgb16BlendedIsGeneric", 5, kRgba | RasterBlend, false, 1, false, GL_LESS, {kClip, kFlat, kGen},
                     {kClipM, kFlat, kGenM}, -1, -1, Runners::Three},
        LineListCase{"Index8Flat", 1, 0, false, 1, false, GL_LESS,
                     {kClip, __glShadeSpanIndexFlat, __glLineStoreIndex8Flat},
                     {kClipM, __glShadeSpanIndexFlat, __glLineStoreIndex8FlatMasked}, -1, -1, Runners::Three},
        LineListCase{"Index8FlatDither", 1, RasterDither, false, 1, false, GL_LESS,
                     {kClip, __glShadeSpanIndexFlat, __glLineStoreIndex8FlatDither},
                     {kClipM, __glShadeSpanIndexFlat, __glLineStoreIndex8FlatDitherMasked}, -1, -1, Runners::Three},
        LineListCase{"Index8Smooth", 1, RasterColorInterp, false, 1, false, GL_LESS,
                     {kClip, __glShadeSpanIndexSmooth, __glLineStoreIndex8},
                     {kClipM, __glShadeSpanIndexSmooth, __glLineStoreIndex8Masked}, -1, -1, Runners::Three},
        LineListCase{"Index8SmoothDither", 1, RasterColorInterp | RasterDither, false, 1, false, GL_LESS,
                     {kClip, __glShadeSpanIndexSmooth, __glLineStoreIndex8Dither},
                     {kClipM, __glShadeSpanIndexSmooth, __glLineStoreIndex8DitherMasked}, -1, -1, Runners::Three},
        LineListCase{"Index8AntialiasedVariesByCoverage", 1, 0, true, 1, false, GL_LESS,
                     {kClip, __glShadeSpanIndexFlat, __glLineCoverageSpan, __glLineStoreIndex8},
                     {kClipM, __glShadeSpanIndexFlat, __glLineCoverageSpanMasked, __glLineStoreIndex8Masked}, -1, -1,
                     Runners::Plain},
        LineListCase{"TextureAndNicestFog", 10, kRgba | RasterTexture | RasterFogPixel, false, 1, false, GL_LESS,
                     {kClip, kFlat, __glTextureSpan, __glFogSpanNicest, kGen},
                     {kClipM, kFlat, __glTextureSpanMasked, __glFogSpanNicestMasked, kGenM}, -1, -1, Runners::Plain},
        LineListCase{"BothBuffersRunTheWriterTwice", 10, kRgba | kDepth | RasterFrontBuffer, false, 1, true, GL_LESS,
                     {kClip, __glLineDepthTest, kFlat, kGen}, {kClipM, __glLineDepthTestMasked, kFlat, kGenM}, 3, 3,
                     Runners::Both},
        LineListCase{"WideOnBothBuffers", 10, kRgba | RasterFrontBuffer, false, 2, true, GL_LESS, {kClip, kFlat, kGen},
                     {kClipM, kFlat, kGenM}, 0, 2, Runners::WideBoth}),
    [](const testing::TestParamInfo<LineListCase>& info) { return std::string(info.param.name); });

// A walk from a to b set up by __glSetupLine in the harness's biased units.
LineState setupOf(RasterHarness& h, double ax, double ay, double bx, double by) {
  // Coordinates are given relative to the drawable's pixel (0, 0); wx and wy move them into the
  // window space the walk uses.
  const PreparedVertex a{h.wx(0) + ax, h.wy(0) + ay, 0.0, {1, 1, 1, 1}};
  const PreparedVertex b{h.wx(0) + bx, h.wy(0) + by, 0.0, {1, 1, 1, 1}};
  h.ctx->lineWidthInt = 1;
  EXPECT_TRUE(__glSetupLine(h.ctx, a, b));
  // Returns a copy for the test to step through, while the context keeps its own lineState for the
  // clip stage to work on.
  return h.ctx->lineState;
}

// End points in drawable coordinates, with direction: swapping a and b gives a different walk.
struct WalkCase {
  const char* name;
  double ax, ay, bx, by;
};

// All but SlopeOfOneThird end exactly on a box edge (x 0 or 16, y 0 or 8) or one unit beyond it
// (17 or -1), where an off-by-one in the clip arithmetic would show. Both major axes and both
// directions along each are present.
const WalkCase kWalks[] = {
    {"RightToTheBoxEdge", 2.5, 3.5, 16.0, 5.0},        {"LeftToTheBoxEdge", 14.5, 6.5, 0.0, 1.0},
    {"RisingToTheCorner", 0.0, 0.0, 16.0, 8.0},        {"FallingOntoTheBottom", 3.25, 7.5, 11.75, 0.0},
    {"DiagonalToTheTopRight", 8.5, 0.5, 16.0, 8.0},    {"SteepToTheTop", 6.5, 0.5, 9.5, 8.0},
    {"SteepFallingBelowTheBox", 9.5, 7.5, 5.0, -1.0}, {"PastTheRightEdge", 1.5, 2.5, 17.0, 4.0},
    {"SlopeOfOneThird", 0.5, 0.5, 15.5, 5.5},          {"FallingThirdPastTheLeft", 15.5, 6.5, -1.0, 1.0},
};

class LineWalkTest : public testing::TestWithParam<WalkCase> {};

// Checks the closed-form jump of n pixels against n single steps, then jumps back by -n from the
// result. Position and fraction must both return exactly to the start, so no rounding may be lost
// in either direction.
TEST_P(LineWalkTest, TheAdvanceMatchesStepAndGoesBack) {
  RasterHarness h(colorOnlySpec(10));
  const WalkCase& c = GetParam();
  const LineState s = setupOf(h, c.ax, c.ay, c.bx, c.by);
  LineCursor cursor{0, s.lineStartX, s.lineStartY, s.lineFrac};
  // Goes three steps beyond the last pixel, so the advance is also checked outside the walk's own
  // length.
  for (int32_t n = 1; n < s.linePixelCount + 4; ++n) {
    cursor.step(s);
    int64_t x = s.lineStartX, y = s.lineStartY;
    uint32_t frac = s.lineFrac;
    __glAdvanceLineWalk(s, n, &x, &y, &frac);
    ASSERT_EQ(x, cursor.x) << n;
    ASSERT_EQ(y, cursor.y) << n;
    ASSERT_EQ(frac, cursor.frac) << n;
    __glAdvanceLineWalk(s, -n, &x, &y, &frac);
    ASSERT_EQ(x, s.lineStartX) << n;
    ASSERT_EQ(y, s.lineStartY) << n;
    ASSERT_EQ(frac, s.lineFrac) << n;
  }
}

// Builds the expected answer by testing each pixel of the walk against the box, then compares it
// with the mask the clip stage computes, first from no mask and then from an existing one.
TEST_P(LineWalkTest, ClipToWindowRemovesExactlyThePixelsOutsideTheBox) {
  RasterHarness h(colorOnlySpec(10));
  RenderingContext* ctx = h.ctx;
  const WalkCase& c = GetParam();
  const LineState s = setupOf(h, c.ax, c.ay, c.bx, c.by);
  // The stage handles spanLength pixels, so the whole walk is treated as a single span.
  ctx->spanLength = s.linePixelCount;
  std::vector<bool> inside;
  LineCursor cursor{0, s.lineStartX, s.lineStartY, s.lineFrac};
  for (int32_t i = 0; i < s.linePixelCount; ++i, cursor.step(s)) {
    const int32_t* box = ctx->clipBox;
    // The box is half-open: the left and bottom limits belong to it, the right and top ones do
    // not. A walk reaching x 16 in a box that ends there loses that pixel.
    inside.push_back(cursor.x >= box[0] && cursor.x < box[2] && cursor.y >= box[1] && cursor.y < box[3]);
  }
  ctx->spanKilled = 0;
  const int wrote = __glLineClipToWindow(ctx);
  for (int32_t i = 0; i < s.linePixelCount; ++i) {
    // A zero return means that no pixel was removed and the mask was not written, so it must not
    // be read. Otherwise pixel i is bit 31 - (i & 31) of word i >> 5, highest bit first: pixel 33
    // is bit 30 of word 1.
    const bool kept = !wrote || ((ctx->spanMask[i >> 5] >> (31 - (i & 31))) & 1);
    EXPECT_EQ(kept, inside[size_t(i)]) << "pixel " << i;
  }
  // The masked form narrows a mask that already holds only the odd pixels.
  for (int32_t k = 0; k < 64; ++k) ctx->spanMask[k] = 0x55555555u;
  __glLineClipToWindowMasked(ctx);
  // In 0x55555555 bit 31 is clear and bit 30 set, so pixel 0 is off and pixel 1 on. The stage may
  // only clear bits: an even pixel inside the box has to stay off.
  for (int32_t i = 0; i < s.linePixelCount; ++i)
    EXPECT_EQ((ctx->spanMask[i >> 5] >> (31 - (i & 31))) & 1, uint32_t(inside[size_t(i)] && (i & 1))) << i;
}

INSTANTIATE_TEST_SUITE_P(Lines, LineWalkTest, testing::ValuesIn(kWalks),
                         [](const testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

// Antialiased segments of a strip move the stipple on by ceil(length)
// pixels each, the repeat counter carrying into the bit index.
TEST(AntialiasedLineStipple, EachSegmentMovesThePatternOnByItsLength) {
  RasterHarness h(colorOnlySpec(10));
  RenderingContext* ctx = h.ctx;
  ctx->rasterModeFlags = RasterRgba | RasterLineStipple;
  // Each pattern bit lasts three pixels, which does not divide the four pixels of a segment, so
  // the repeat counter ends most segments part-way and its carry is exercised.
  ctx->lineStippleRepeat = 3;
  ctx->lineStipplePattern = 0xFFFF;
  ctx->lineWidthQuantized = 1.0f;
  // With an empty runner no pixels are produced; only the bookkeeping around the segment takes
  // effect.
  ctx->renderLineSpan = __glEmptyProc;
  // Cleared once, before the first segment. The expectations add up over all five calls, so bit
  // and counter must carry over from one to the next.
  ctx->lineStippleReset = 0;
  GLfloat color[4] = {1, 1, 1, 1};
  VertexRecord a{}, b{};
  a.colorPtr = b.colorPtr = color;
  a.winCoords[0] = float(h.wx(1)) + 0.5f;
  // The length of 3.5 is not whole, so rounding up to 4 can be told from truncating to 3.
  b.winCoords[0] = a.winCoords[0] + 3.5f;
  a.winCoords[1] = b.winCoords[1] = float(h.wy(2)) + 0.5f;
  for (int segment = 1; segment <= 5; ++segment) {
    __glRenderLineAntialiased(ctx, &a, &b);
    // After segment 2, 8 pixels have gone by: bit 8 / 3 = 2, counter 8 % 3 = 2. After segment 3,
    // 12 pixels give bit 4 and counter 0.
    const int pixels = 4 * segment;
    EXPECT_EQ(ctx->lineStippleBit, (pixels / 3) & 15) << segment;
    EXPECT_EQ(ctx->lineStippleCount, pixels % 3) << segment;
  }
}

}  // namespace
