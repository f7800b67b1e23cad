// The pipeline builder's choices by proc identity, the row runners over a
// synthetic frame buffer, the overlap plan of glCopyPixels against a copy
// through a separate buffer, and the image transfer procs.
#include <cmath>
#include <string>
#include "gl/pixels/frame_span_procs.h"
#include "gl/pixels/span_procs.h"
#include "pixel_harness.h"

namespace {
// Runs the internal pixel routines on a PixelHarness, which supplies a context, a synthetic frame
// and counters such as storedRows and outsideAccesses. The builder tests fill a PixelOpRecord,
// compute its memory layout, build the pipeline and compare the resulting span procs with a table.
// Draw and copy tests run a whole command and read the frame back, where an unpainted pixel that
// nothing wrote still holds -1. The overlap tests compare a live copy with one that fetches from a
// snapshot. Zoom, raster position and maps live in the context, so they are set before the call
// that uses them.
void recordingFetchDepth(RenderingContext*, PixelOpRecord*, void*) {}

// One table row: the client side of a transfer, and the exact proc list the builder has to produce
// for it. An empty list means the frame-buffer proc works on the client format directly.
struct BuilderCase {
  const char* name;
  PipelinePath path;
  GLenum format, type;
  GLfloat zoomX;
  uint32_t swapBytes;
  size_t dataOffset;
  std::vector<PixelSpanProc> procs;
  // A function rather than a plain pointer, because the RGBA procs sit in slots of a context that
  // exists only once the test body has made its harness.
  FrameBufferSpanProc (*frameProc)(RenderingContext* ctx);   // the store (draw) or fetch (read)
};

class Builder : public ::testing::TestWithParam<BuilderCase> {};

TEST_P(Builder, ChoosesTheProcs) {
  const BuilderCase& c = GetParam();
  PixelHarness h;
  __glBuildPixelConvTables(h.get());
  // Puts a proc other than __glPixelFetchDepthRaw in the depth slot, so ReadRawDepth passes only
  // if the builder prefers the raw fetch to the installed one.
  h->pixelSpanProcs[PixelFetchDepthSlot] = recordingFetchDepth;
  h->depthBuffer.maxValue = 0xFFFF;
  // The 8-byte alignment makes dataOffset alone decide the address: offset 0 is aligned for every
  // type in the table, offset 1 is odd.
  alignas(8) static uint8_t image[64];
  PixelOpRecord op{};
  op.width = op.height = op.destWidth = 2;
  op.pixelZoom[0] = c.zoomX;
  // Client memory is the source of a draw but the destination of a read, so the two references
  // swap roles with the path.
  ClientImageLayout& memory = c.path == DrawPath ? op.source : op.dest;
  ClientImageLayout& frame = c.path == DrawPath ? op.dest : op.source;
  memory = {c.format, c.type, image + c.dataOffset, nullptr, 0, 0, 0, 0, c.swapBytes, 0, 0, 0, 2, 1, 0, 0};
  frame = {c.path == DrawPath ? c.format : GLenum(GL_RGBA), GL_FLOAT, nullptr, nullptr, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0,
           0, 0};
  if (c.path == DrawPath) __glComputeUnpackLayout(&op);
  else __glComputePackLayout(&op);
  PipelineSpec spec = c.path == DrawPath ? PipelineSpec{MemorySide, FrameBufferSide, DrawPath, 1, nullptr, nullptr}
                                         : PipelineSpec{FrameBufferSide, MemorySide, ReadPath, 1, nullptr, nullptr};
  h->pixelPathFlags[1] = 1;   // index transfer: always on in RGBA
  __glBuildPixelSpanPipeline(h.get(), &op, &spec);
  EXPECT_EQ(std::vector<PixelSpanProc>(op.spanProcs, op.spanProcs + op.spanProcCount), c.procs);
  // A draw leaves its frame-buffer proc in storeProc, a read in fetchProc.
  EXPECT_EQ(c.path == DrawPath ? spec.storeProc : spec.fetchProc, c.frameProc(h.get()));
  EXPECT_TRUE(__glPipelineComplete(&op, &spec));
}

FrameBufferSpanProc renderRgba(RenderingContext* ctx) { return ctx->pixelSpanProcs[PixelRenderRgbaSlot]; }
FrameBufferSpanProc fetchRgba(RenderingContext* ctx) { return ctx->pixelSpanProcs[PixelFetchRgbaSlot]; }
FrameBufferSpanProc rawDepth(RenderingContext*) { return __glPixelFetchDepthRaw; }
FrameBufferSpanProc ubyteStore(RenderingContext*) { return __glPixelRenderRgbaUByte; }

// Procs are listed in the order they run. Swapping, aligning and shrinking come first, so the
// later steps see well-formed values and, at zoom 0.5, only the kept pixels. Signed and float
// sources pass a clamp, while unsigned ones go straight to the expand step. The shrink proc
// follows the pixel layout: words for float RGBA, four bytes for unsigned byte RGBA.
const BuilderCase kBuilderCases[] = {
    {"FloatRgba", DrawPath, GL_RGBA, GL_FLOAT, 1.0f, 0, 0, {__glClampUnitUnpack, __glExpandRgbaScaled}, renderRgba},
    {"ShortLuminance", DrawPath, GL_LUMINANCE, GL_SHORT, 1.0f, 0, 0,
     {__glUnpackShortToFloat, __glClampUnitUnpack, __glExpandLuminanceScaled}, renderRgba},
    {"ReadUByteRgb", ReadPath, GL_RGB, GL_UNSIGNED_BYTE, 1.0f, 0, 0, {__glNormalizeRgbaToRgb, __glFloatToUByteScaled},
     fetchRgba},
    {"ReadRawDepth", ReadPath, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 1.0f, 0, 0, {}, rawDepth},
    {"SwappedUShort", DrawPath, GL_LUMINANCE, GL_UNSIGNED_SHORT, 1.0f, 1, 0,
     {__glSwapShortsUnpack, __glUnpackUShortToFloat, __glExpandLuminanceScaled}, renderRgba},
    {"OddAddressUShort", DrawPath, GL_LUMINANCE, GL_UNSIGNED_SHORT, 1.0f, 0, 1,
     {__glAlignShortsUnpack, __glUnpackUShortToFloat, __glExpandLuminanceScaled}, renderRgba},
    {"ShrunkFloat", DrawPath, GL_RGBA, GL_FLOAT, 0.5f, 0, 0,
     {__glPickZoomedWords, __glClampUnitUnpack, __glExpandRgbaScaled}, renderRgba},
    {"UByteRgbaStore", DrawPath, GL_RGBA, GL_UNSIGNED_BYTE, 1.0f, 0, 0, {}, ubyteStore},
    {"UByteRgbaShrunk", DrawPath, GL_RGBA, GL_UNSIGNED_BYTE, 0.5f, 0, 0, {__glPickZoomed4Bytes}, ubyteStore},
};
INSTANTIATE_TEST_SUITE_P(Table, Builder, ::testing::ValuesIn(kBuilderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same transfer as UByteRgbaStore, which has an empty list and the byte store. Without
// __glBuildPixelConvTables the builder has to fall back to unpacking to float and the ordinary
// RGBA store.
TEST(BuilderWithoutTables, UnsignedBytesTakeTheFloatPathWithoutConversionTables) {
  PixelHarness h;   // no conversion tables built
  alignas(4) static uint8_t image[16];
  PixelOpRecord op{};
  op.width = op.height = op.destWidth = 2;
  op.pixelZoom[0] = 1.0f;
  op.source = {GL_RGBA, GL_UNSIGNED_BYTE, image, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0};
  op.dest.format = GL_RGBA;
  op.dest.type = GL_FLOAT;
  __glComputeUnpackLayout(&op);
  PipelineSpec spec{MemorySide, FrameBufferSide, DrawPath, 1, nullptr, nullptr};
  __glBuildPixelSpanPipeline(h.get(), &op, &spec);
  EXPECT_EQ(std::vector<PixelSpanProc>(op.spanProcs, op.spanProcs + op.spanProcCount),
            (std::vector<PixelSpanProc>{__glUnpackUByteToFloat, __glExpandRgbaScaled}));
  EXPECT_EQ(spec.storeProc, h->pixelSpanProcs[PixelRenderRgbaSlot]);
}

TEST(BuilderWithoutProcs, AnAbsentStoreTransfersNothing) {
  PixelHarness h;
  // With a null store the pipeline has nowhere to send its rows, so the draw has to end with no
  // row stored instead of calling through the null slot.
  h->pixelSpanProcs[PixelRenderRgbaSlot] = nullptr;
  h.setRaster(0.0f, 0.0f);
  std::vector<GLfloat> image(4 * 4, 0.5f);
  __glDrawPixelsGeneric(h.get(), 2, 2, GL_RGBA, GL_FLOAT, image.data(), 0);
  EXPECT_EQ(h.storedRows, 0);
  ASSERT_EQ(h.accessMasks.size(), 1u);   // the bracket still opened and closed
}

// Draws of 1 to 5 rows at shrinking y zooms from every tenth of a row: the
// client image is exactly as large as its rows (ASan sees any over-read),
// and each destination row is written at most once.
TEST(DrawRows, ShrinkingYZoomsStayInsideTheImage) {
  for (GLfloat zoom : {0.1f, 0.3f}) {
    for (int32_t rows = 1; rows <= 5; ++rows) {
      for (int tenth = 0; tenth < 10; ++tenth) {
        PixelHarness h(8, 16);
        h->pixelZoomY = zoom;
        h.setRaster(2.0f, 5.0f + 0.1f * float(tenth));
        std::vector<GLfloat> image(size_t(rows) * 2 * 4, 0.25f);
        __glDrawPixelsGeneric(h.get(), 2, rows, GL_RGBA, GL_FLOAT, image.data(), 0);
        EXPECT_EQ(h.outsideAccesses, 0);
        // A span of length L covers at most 1 + floor(L) row centres, wherever it starts. Five
        // rows at zoom 0.3 span 1.5, so at most 2 rows may be stored; a higher count means some
        // row was written twice.
        EXPECT_LE(h.storedRows, 1 + int32_t(float(rows) * zoom)) << zoom << " " << rows << " " << tenth;
      }
    }
  }
}

TEST(DrawRows, YZoomThreeRepeatsEachRowAndHalfDrawsEverySecond) {
  PixelHarness h(8, 16);
  h->pixelZoomY = 3.0f;
  h.setRaster(0.0f, 0.0f);
  // The store receives colours scaled by 255, so 1/255 in the image arrives in the frame as 1.0.
  // Two rows at zoom 3 fill rows 0 to 5, and row 6 stays at -1.
  std::vector<GLfloat> image{0.0f, 0, 0, 0, 1.0f / 255.0f, 0, 0, 0};
  __glDrawPixelsGeneric(h.get(), 1, 2, GL_RGBA, GL_FLOAT, image.data(), 0);
  EXPECT_EQ(h.storedRows, 6);
  for (int y = 0; y < 6; ++y) EXPECT_FLOAT_EQ(h.frame.at(0, y)[0], y < 3 ? 0.0f : 1.0f) << y;
  EXPECT_EQ(h.frame.at(0, 6)[0], -1.0f);

  PixelHarness half(8, 16);
  half->pixelZoomY = 0.5f;
  half.setRaster(0.0f, 0.0f);
  std::vector<GLfloat> four;
  for (int r = 0; r < 4; ++r) four.insert(four.end(), {float(r) / 255.0f, 0, 0, 0});
  __glDrawPixelsGeneric(half.get(), 1, 4, GL_RGBA, GL_FLOAT, four.data(), 0);
  EXPECT_EQ(half.storedRows, 2);
  // Source row 0 spans [0, 0.5) above the bias and holds row 0's centre.
  EXPECT_FLOAT_EQ(half.frame.at(0, 0)[0], 0.0f);
  // Source rows 2 and 3 both fall on destination row 1, at [1, 1.5) and [1.5, 2); the first of
  // them is the one drawn.
  EXPECT_FLOAT_EQ(half.frame.at(0, 1)[0], 2.0f);
}

TEST(DrawRows, RowsWiderThanTheRunnersBuffersReachEveryColumn) {
  PixelHarness h(2100, 2);
  h.setRaster(0.0f, 0.0f);
  std::vector<GLfloat> image(2100 * 4);
  for (size_t i = 0; i < 2100; ++i) image[i * 4] = float(i % 256) / 255.0f;
  __glDrawPixelsGeneric(h.get(), 2100, 1, GL_RGBA, GL_FLOAT, image.data(), 0);
  // The store has to be handed the whole row at once; splitting it into narrower pieces would
  // lower widestStore.
  EXPECT_EQ(h.widestStore, 2100);
  EXPECT_EQ(h.outsideAccesses, 0);
  for (int32_t x = 0; x < 2100; ++x) ASSERT_FLOAT_EQ(h.frame.at(x, 0)[0], float(x % 256)) << x;
  EXPECT_EQ(h.frame.at(0, 1)[0], -1.0f);
}

TEST(DrawRows, ShrinkingXZoomKeepsOnePixelPerColumn) {
  PixelHarness h(300, 2);
  h->pixelZoomX = 0.25f;
  h.setRaster(0.0f, 0.0f);
  std::vector<GLfloat> image(1000 * 4);
  for (size_t i = 0; i < 1000; ++i) image[i * 4] = float(i % 256) / 255.0f;
  __glDrawPixelsGeneric(h.get(), 1000, 1, GL_RGBA, GL_FLOAT, image.data(), 0);
  // 1000 source pixels at zoom 0.25 make 250 columns, so column 249 is the last one written and
  // column 250 keeps its -1.
  EXPECT_EQ(h.widestStore, 250);
  // Column c shows the source pixel whose quarter-column span holds c + 0.5.
  EXPECT_FLOAT_EQ(h.frame.at(0, 0)[0], 2.0f);
  EXPECT_FLOAT_EQ(h.frame.at(1, 0)[0], 6.0f);
  EXPECT_FLOAT_EQ(h.frame.at(249, 0)[0], float(998 % 256));
  EXPECT_EQ(h.frame.at(250, 0)[0], -1.0f);
}

// A frame whose every pixel differs: red = x, green = y.
void paint(SyntheticFrame* f) {
  for (int32_t y = 0; y < f->height; ++y)
    for (int32_t x = 0; x < f->width; ++x) {
      GLfloat* p = f->at(x, y);
      // Blue and alpha are equal in all pixels, so only red and green tell where a copied pixel
      // came from.
      p[0] = float(x), p[1] = float(y), p[2] = 1.0f, p[3] = 2.0f;
    }
}

// The source rectangle starts at (x, y), and (toX, toY) becomes the raster position. With a
// negative zoom the image extends downward from there.
struct CopyCase {
  const char* name;
  GLint x, y;
  GLsizei width, height;
  GLfloat toX, toY, zoomX, zoomY;
  bool inverted;
};

// Mirrored copies are the hardest to order. In MirroredRows source row r lands on row 13 - r, so
// rows 4 and 9 trade places, and whichever is written first destroys the other unless its pixels
// were saved beforehand.
class CopyPlan : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyPlan, MatchesACopyThroughASeparateBuffer) {
  const CopyCase& c = GetParam();
  auto setUp = [&](PixelHarness& h) {
    paint(&h.frame);
    h->pixelZoomX = c.zoomX;
    h->pixelZoomY = c.zoomY;
    // A top-down drawable's window rows count from its top.
    h.setRaster(c.toX, c.inverted ? 24.0f - c.toY : c.toY);
    if (c.inverted) h->yInverted = 1, h->yStep = -1;
  };
  PixelHarness live(24, 24);
  setUp(live);
  __glCopyPixelsGeneric(live.get(), c.x, c.y, c.width, c.height, GL_RGBA);
  SyntheticFrame result = live.frame;

  PixelHarness oracle(24, 24);
  setUp(oracle);
  // Fetches of the second run read this snapshot while its stores go to oracle.frame, so no store
  // can alter a later fetch. The harness holds only a pointer, so the snapshot has to outlive the
  // copy.
  const SyntheticFrame before = oracle.frame;
  oracle.fetchFrom = &before;
  PixelOpRecord op{};
  __glInitCopyPixelsOp(oracle.get(), &op, c.x, c.y, c.width, c.height, GL_RGBA);
  ASSERT_TRUE(__glClipCopyPixelsRects(oracle.get(), &op));
  // Rectangles that lie apart would match in any row order and prove nothing about the plan.
  EXPECT_NE(op.copyOverlaps, 0) << "the case should overlap";
  op.copyOverlaps = 0;
  __glCopyPixelsRows(oracle.get(), &op);

  // Without a stored row, two untouched frames would compare equal and the case would pass for no
  // reason.
  EXPECT_GT(oracle.storedRows, 0);
  for (int32_t y = 0; y < 24; ++y)
    for (int32_t x = 0; x < 24; ++x)
      for (int k = 0; k < 2; ++k)
        ASSERT_EQ(result.at(x, y)[k], oracle.frame.at(x, y)[k]) << "pixel " << x << ", " << y;
  EXPECT_EQ(live.outsideAccesses, 0);
}

// The cases need different row orders. OneRowUp moves rows 2..9 to 3..10, so going upward would
// overwrite row 3 before it is read. DoubledInPlace sends row r to rows 2r - 6 and 2r - 5, and no
// single order works: upward, row 6 overwrites row 7 too early, and downward, row 5 overwrites row
// 4. Such a copy has to be split into two sweeps.
const CopyCase kCopies[] = {
    {"OneRowUp", 2, 2, 8, 8, 2.0f, 3.0f, 1.0f, 1.0f, false},
    {"OneRowDown", 2, 3, 8, 8, 2.0f, 2.0f, 1.0f, 1.0f, false},
    {"OneColumnRight", 2, 2, 8, 8, 3.0f, 2.0f, 1.0f, 1.0f, false},
    {"OneColumnLeft", 3, 2, 8, 8, 2.0f, 2.0f, 1.0f, 1.0f, false},
    {"DoubledUpward", 2, 2, 6, 6, 2.0f, 3.0f, 1.0f, 2.0f, false},
    {"DoubledInPlace", 2, 4, 6, 6, 2.0f, 2.0f, 1.0f, 2.0f, false},
    {"HalvedDownward", 2, 6, 6, 10, 2.0f, 2.0f, 1.0f, 0.5f, false},
    {"HalvedUpward", 2, 2, 6, 10, 2.0f, 5.0f, 1.0f, 0.5f, false},
    {"MirroredRows", 2, 2, 6, 8, 2.0f, 12.0f, 1.0f, -1.0f, false},
    {"MirroredShifted", 2, 2, 6, 8, 2.0f, 9.0f, 1.0f, -1.0f, false},
    {"MirroredHalved", 2, 2, 6, 8, 2.0f, 9.0f, 1.0f, -0.5f, false},
    {"MirroredDoubled", 2, 4, 6, 6, 2.0f, 12.0f, 1.0f, -2.0f, false},
    {"DoubledAcrossColumns", 2, 2, 6, 6, 3.0f, 2.0f, 2.0f, 1.0f, false},
    {"HalvedThreeRowsUp", 2, 2, 6, 12, 2.0f, 5.0f, 1.0f, 0.5f, false},
    {"ZoomOneAndAHalf", 2, 2, 6, 8, 2.0f, 4.0f, 1.0f, 1.5f, false},
    {"FractionalZoomTwoAndAHalf", 2, 2, 6, 6, 2.0f, 3.3f, 1.0f, 2.5f, false},
    {"FractionalZoomSeventenths", 2, 3, 6, 12, 2.0f, 2.6f, 1.0f, 0.7f, false},
    {"FractionalZoomFiveQuarters", 2, 2, 6, 10, 2.0f, 2.2f, 1.0f, 1.25f, false},
    {"FractionalDownwardTwo", 2, 8, 6, 6, 2.0f, 3.7f, 1.0f, 2.0f, false},
    {"FractionalDownwardHalf", 2, 4, 6, 12, 2.0f, 1.4f, 1.0f, 0.5f, false},
    {"InvertedFractionalDoubled", 2, 2, 6, 6, 2.0f, 3.6f, 1.0f, 2.0f, true},
    {"InvertedMirrored", 2, 2, 6, 8, 2.0f, 12.0f, 1.0f, -1.0f, true},
    {"InvertedHalved", 2, 6, 6, 10, 2.0f, 2.0f, 1.0f, 0.5f, true},
    {"InvertedOneRowUp", 2, 2, 8, 8, 2.0f, 3.0f, 1.0f, 1.0f, true},
    {"InvertedDoubled", 2, 2, 6, 6, 2.0f, 3.0f, 1.0f, 2.0f, true},
};
INSTANTIATE_TEST_SUITE_P(Table, CopyPlan, ::testing::ValuesIn(kCopies),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CopyPlanRows, OneRowUpGoesToTheCursorAtTheTopSourceRow) {
  PixelHarness h(24, 24);
  h.setRaster(2.0f, 3.0f);
  PixelOpRecord op{};
  __glInitCopyPixelsOp(h.get(), &op, 2, 2, 8, 8, GL_RGBA);
  ASSERT_TRUE(__glClipCopyPixelsRects(h.get(), &op));
  EXPECT_EQ(op.copyOverlaps, 1);
  EXPECT_EQ(op.forwardRows, 0);
  EXPECT_EQ(op.backwardRows, 8);
  // The backward sweep starts at the last source row, 2 + 8 - 1 = 9, and works down, so each row
  // is read before the row below it is stored there.
  EXPECT_EQ(op.backwardSourceRow, 9);
  // Apart rectangles keep the source order.
  h.setRaster(12.0f, 3.0f);
  op = {};
  __glInitCopyPixelsOp(h.get(), &op, 2, 2, 8, 8, GL_RGBA);
  ASSERT_TRUE(__glClipCopyPixelsRects(h.get(), &op));
  EXPECT_EQ(op.copyOverlaps, 0);
  EXPECT_EQ(op.forwardRows, 8);
}

// An infinite zoom leaves the raster position where it was (0 skipped
// pixels × infinity is not NaN), so the plan of an overlapping copy is made
// from numbers.
TEST(CopyPlanRows, AnInfiniteZoomPlansFromTheRasterPosition) {
  for (const float zoom : {INFINITY, -INFINITY}) {
    SCOPED_TRACE(zoom);
    PixelHarness h(24, 24);
    h->pixelZoomY = zoom;
    h.setRaster(2.0f, 3.0f);
    PixelOpRecord op{};
    __glInitCopyPixelsOp(h.get(), &op, 2, 2, 8, 8, GL_RGBA);
    ASSERT_TRUE(__glClipCopyPixelsRects(h.get(), &op));
    EXPECT_TRUE(std::isfinite(op.rasterXY[0]) && std::isfinite(op.rasterXY[1]));
    EXPECT_EQ(op.copyOverlaps, zoom > 0 ? 1 : 2);
    // The split between the sweeps is left open, but together they have to account for all 8
    // source rows.
    EXPECT_EQ(op.forwardRows + op.backwardRows, 8);
  }
}

TEST(CopyAccess, TheReadBufferIsLockedWithTheDrawnOne) {
  PixelHarness h;
  paint(&h.frame);
  h->bufferAccessNeeds = BufferBack;
  h->drawBufferMask = BufferBack;
  h->readBufferMask = BufferFront;
  h.setRaster(20.0f, 20.0f);
  __glCopyPixelsGeneric(h.get(), 0, 0, 4, 4, GL_RGBA);
  ASSERT_EQ(h.accessMasks.size(), 1u);
  // The draw side names only the back buffer, so the front bit can come only from the read buffer.
  // Both belong to the one access bracket.
  EXPECT_EQ(h.accessMasks[0], uint32_t(BufferFront | BufferBack));
  // The copy moves (0, 0) to (20, 20), so this pixel holds the position (1, 2) painted at its
  // source.
  EXPECT_EQ(h.frame.at(21, 22)[0], 1.0f);
  EXPECT_EQ(h.frame.at(21, 22)[1], 2.0f);
}

// An image of `rows` rows of `width` pixels between two memory sides.
struct ImageCase {
  const char* name;
  GLenum sourceFormat, destFormat, destType;
  std::vector<uint8_t> source;   // two pixels
  // The bytes of one destination row; the test draws two equal rows and so expects them twice.
  std::vector<uint8_t> expected;
};

class ImageTransfer : public ::testing::TestWithParam<ImageCase> {};

TEST_P(ImageTransfer, OneProcOrABytewiseCopy) {
  const ImageCase& c = GetParam();
  PixelHarness h;
  __glInstallPixelProcs(h.get());
  PixelOpRecord op{};
  op.width = 2;
  op.height = 2;
  std::vector<uint8_t> source;
  for (int r = 0; r < 2; ++r) source.insert(source.end(), c.source.begin(), c.source.end());
  // The bytes past the two rows keep 0xEE, so a store that runs over the end of the image shows
  // up.
  std::vector<uint8_t> dest(c.expected.size() * 2 + 8, 0xEE);
  op.source = {c.sourceFormat, GL_UNSIGNED_BYTE, source.data(), nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0};
  op.dest = {c.destFormat, c.destType, dest.data(), nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0};
  __glComputeUnpackLayout(&op);
  __glComputePackLayout(&op);
  h->imageStoreProc(h.get(), &op, 1);
  // The conversion has to be done by a single proc, not by a chain through float.
  ASSERT_EQ(op.spanProcCount, 1);
  for (size_t i = 0; i < c.expected.size() * 2; ++i)
    EXPECT_EQ(dest[i], c.expected[i % c.expected.size()]) << "byte " << i;
  EXPECT_EQ(dest[c.expected.size() * 2], 0xEE);
}

// The packed results are 16-bit values with the low byte first. RgbaInto4444 turns 12 34 56 78
// into the nibbles 1, 3, 5, 7 and packs them as alpha, red, green, blue: 0x7135, stored as 35 71.
// LuminanceInto565 turns 0x80 into 16, 32, 16, which gives 0x8410, stored as 10 84.
// RgbIntoBoardBgra fills the absent alpha with 0xFF.
const ImageCase kImages[] = {
    {"SameFormatCopiesBytes", GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
    {"LuminanceIntoRed", GL_LUMINANCE, GL_RED, GL_UNSIGNED_BYTE, {9, 10}, {9, 10}},
    {"RgbIntoBoardBgra", GL_RGB, GL_BGRA_EXT, GL_UNSIGNED_BYTE, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66},
     {0x33, 0x22, 0x11, 0xFF, 0x66, 0x55, 0x44, 0xFF}},
    {"RgbaInto4444", GL_RGBA, GL_RGBA, InternalArgb4444, {0x12, 0x34, 0x56, 0x78, 0xFF, 0xFF, 0xFF, 0xFF},
     {0x35, 0x71, 0xFF, 0xFF}},
    {"LuminanceInto565", GL_LUMINANCE, GL_RGB, InternalRgb565, {0xFF, 0x80}, {0xFF, 0xFF, 0x10, 0x84}},
};
INSTANTIATE_TEST_SUITE_P(Table, ImageTransfer, ::testing::ValuesIn(kImages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PixelPicker, FlagsDefaultColourAndProcs) {
  PixelHarness h;
  h->readBuffer = GL_FRONT;
  __glChoosePixelProcs(h.get());
  EXPECT_EQ(h->readColorBuffer, &h->frontBuffer);
  EXPECT_EQ(h->pixelPathFlags[0], 0);
  EXPECT_EQ(h->pixelPathFlags[1], 1);   // RGBA: indices always pass the maps
  EXPECT_EQ(h->pixelPathFlags[3], 0);
  EXPECT_EQ(h->pixelDefaultColor[3], 255.0f);
  EXPECT_EQ(h->drawPixelsProc, __glDrawPixelsProc);
  EXPECT_EQ(h->readPixelsProc, __glReadPixelsGeneric);
  EXPECT_EQ(h->copyPixelsProc, __glCopyPixelsGeneric);
  h->pixelColorBias[0] = 0.5f;
  h->pixelColorScale[3] = 0.25f;
  h->pixelIndexShift = 1;
  // Both flags start at 1 so that the second choice visibly clears them; cached transfers do not
  // survive a change of scale, bias or shift.
  h->ubyteRgbaTransferValid = h->ubyteIndexTransferValid = 1;
  __glChoosePixelProcs(h.get());
  EXPECT_EQ(h->pixelPathFlags[0], 1);
  EXPECT_EQ(h->pixelPathFlags[3], 1);
  EXPECT_EQ(h->ubyteRgbaTransferValid, 0);
  EXPECT_EQ(h->ubyteIndexTransferValid, 0);
  // The default colour is black with alpha 1 after scale and bias, times 255: red is 0.5 * 255 =
  // 127.5 and alpha is 0.25 * 255 = 63.75.
  EXPECT_EQ(h->pixelDefaultColor[0], 127.5f);
  EXPECT_EQ(h->pixelDefaultColor[1], 0.0f);
  EXPECT_EQ(h->pixelDefaultColor[3], 63.75f);
  // Through a two-entry R_TO_R map: 0.5 lands on entry 1.
  GLfloat table[2] = {0.0f, 0.75f};
  // The replacement map points at a local array, so the old entry is kept here and put back before
  // the test returns.
  PixelMap saved = h->pixelMaps[GL_PIXEL_MAP_R_TO_R - GL_PIXEL_MAP_I_TO_I];
  h->pixelMaps[GL_PIXEL_MAP_R_TO_R - GL_PIXEL_MAP_I_TO_I] = {2, table};
  h->pixelMapColor = 1;
  __glChoosePixelProcs(h.get());
  EXPECT_EQ(h->pixelDefaultColor[0], 0.75f * 255.0f);
  EXPECT_EQ(h->pixelDefaultColor[3], 0.0f);   // an empty A_TO_A reads as one entry of 0
  h->pixelMaps[GL_PIXEL_MAP_R_TO_R - GL_PIXEL_MAP_I_TO_I] = saved;
}

TEST(PixelArgumentChecks, BuffersTheVisualLacks) {
  PixelHarness h;
  h->visualConfig.visualFlags.hasDepth = 0;
  h->visualConfig.visualFlags.hasStencil = 0;
  // Drawing depth is allowed without a depth buffer, but reading it is not, since there is nothing
  // to read from.
  EXPECT_TRUE(__glCheckDrawPixelsArgs(h.get(), 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT));
  EXPECT_EQ(h->errorCode, 0u);
  EXPECT_FALSE(__glCheckReadPixelsArgs(h.get(), 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT));
  EXPECT_EQ(h->errorCode, GLenum(GL_INVALID_OPERATION));
  // The error is cleared after each refusal so that the next expectation sees its own error and
  // not a leftover.
  h->errorCode = 0;
  EXPECT_FALSE(__glCheckDrawPixelsArgs(h.get(), 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE));
  EXPECT_EQ(h->errorCode, GLenum(GL_INVALID_OPERATION));
  h->errorCode = 0;
  h->visualConfig.visualFlags.rgba = 0;
  EXPECT_FALSE(__glCheckDrawPixelsArgs(h.get(), 1, 1, GL_RGB, GL_UNSIGNED_BYTE));
  EXPECT_EQ(h->errorCode, GLenum(GL_INVALID_OPERATION));
  h->errorCode = 0;
  // The public entry takes no context, so it reports into this errorCode only because the
  // harness's context is current.
  glCopyPixels(0, 0, 1, 1, GL_STENCIL);
  EXPECT_EQ(h->errorCode, GLenum(GL_INVALID_OPERATION));
  h->errorCode = 0;
  glCopyPixels(0, 0, 1, 1, GL_DEPTH);
  EXPECT_EQ(h->errorCode, GLenum(GL_INVALID_OPERATION));
  h->errorCode = 0;
  EXPECT_TRUE(__glCheckReadPixelsArgs(h.get(), 1, 1, GL_RGB, GL_UNSIGNED_BYTE));
  EXPECT_TRUE(__glCheckReadPixelsArgs(h.get(), 1, 1, GL_COLOR_INDEX, GL_BITMAP));
  EXPECT_EQ(h->errorCode, 0u);
}
}  // namespace
