// Client image layout, the clipping of the three pixel operations and the
// zoom run table, with exact values.
#include <climits>
#include <string>
#include "pixel_harness.h"

namespace {
// The first fields are inputs and those from rowBytes on are the expected results. startOffset is
// in bytes from the image's beginning.
struct LayoutCase {
  const char* name;
  GLenum format, type;
  int32_t rowLength, alignment, skipPixels, skipRows;
  uint32_t swapBytes;
  ptrdiff_t rowBytes;
  ptrdiff_t startOffset;
  int32_t pixelBytes;
  uint8_t directAccess;
  int32_t bitOffset;   // -1: not a bitmap
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, RowBytesStartAndAccess) {
  const LayoutCase& c = GetParam();
  alignas(8) static uint8_t image[4096];
  PixelOpRecord op{};
  op.source = {c.format, c.type, image, nullptr, 0, 0, 0, 0, c.swapBytes, 0, c.skipPixels, c.skipRows, c.rowLength,
               c.alignment, 0, 0};
  // The four options start at the opposite of the values expected at the end, so each check shows
  // that the routine wrote the option.
  op.scaleToColorMax = 0;
  op.clampComponents = 0;
  op.rawComponents = 1;
  op.clearAlpha = 1;
  const int32_t components = __glComputeUnpackLayout(&op);
  EXPECT_EQ(components, op.source.components);
  EXPECT_EQ(op.source.rowBytes, c.rowBytes);
  EXPECT_EQ(op.source.start - image, c.startOffset);
  EXPECT_EQ(op.source.pixelBytes, c.pixelBytes);
  EXPECT_EQ(op.source.directAccess, c.directAccess);
  if (c.bitOffset >= 0) {
    EXPECT_EQ(op.source.bitOffset, c.bitOffset);
  }
  // The layout routine resets the four options.
  EXPECT_EQ(op.clearAlpha, 0);
  EXPECT_EQ(op.clampComponents, 1);
  EXPECT_EQ(op.scaleToColorMax, 1);
  EXPECT_EQ(op.rawComponents, 0);
}

// Rows are rounded up to the alignment: nine bits take 2 bytes, or 8 with alignment 8, and five
// RGB pixels take 15 bytes, or 16 with alignment 4. Skipping 11 bits in the third row starts at
// byte 2 * 4 + 1, bit 3, and a start inside a byte rules out direct access. Swapping rules it out
// only for elements wider than one byte.
const LayoutCase kLayouts[] = {
    {"BitmapRowOfOneAlign4", GL_COLOR_INDEX, GL_BITMAP, 1, 4, 0, 0, 0, 4, 0, 1, 1, 0},
    {"BitmapRowOfNineAlign1", GL_COLOR_INDEX, GL_BITMAP, 9, 1, 0, 0, 0, 2, 0, 1, 1, 0},
    {"BitmapRowOfNineAlign8", GL_COLOR_INDEX, GL_BITMAP, 9, 8, 0, 0, 0, 8, 0, 1, 1, 0},
    {"BitmapSkip11", GL_COLOR_INDEX, GL_BITMAP, 32, 4, 11, 2, 0, 4, 2 * 4 + 1, 1, 0, 3},
    {"BitmapSkip16", GL_COLOR_INDEX, GL_BITMAP, 32, 4, 16, 0, 0, 4, 2, 1, 1, 0},
    {"RgbUByteWidth5Align4", GL_RGB, GL_UNSIGNED_BYTE, 5, 4, 0, 0, 0, 16, 0, 3, 1, -1},
    {"RgbUByteWidth5Align1", GL_RGB, GL_UNSIGNED_BYTE, 5, 1, 0, 0, 0, 15, 0, 3, 1, -1},
    {"RgbUByteSkips", GL_RGB, GL_UNSIGNED_BYTE, 5, 4, 2, 3, 0, 16, 3 * 16 + 2 * 3, 3, 1, -1},
    {"Packed4444IsOneElement", GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4_EXT, 3, 1, 0, 0, 0, 6, 0, 2, 1, -1},
    {"SwapUByteKeepsAccess", GL_RGBA, GL_UNSIGNED_BYTE, 4, 4, 0, 0, 1, 16, 0, 4, 1, -1},
    {"Swap332KeepsAccess", GL_RGB, GL_UNSIGNED_BYTE_3_3_2_EXT, 4, 4, 0, 0, 1, 4, 0, 1, 1, -1},
    {"SwapShortClearsAccess", GL_LUMINANCE, GL_SHORT, 4, 4, 0, 0, 1, 8, 0, 2, 0, -1},
    {"SwapFloatClearsAccess", GL_RGBA, GL_FLOAT, 1, 4, 0, 0, 1, 16, 0, 16, 0, -1},
    {"Swap8888ClearsAccess", GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_EXT, 1, 4, 0, 0, 1, 4, 0, 4, 0, -1},
    {"InternalRedAlphaShorts", InternalRedAlpha, GL_UNSIGNED_SHORT, 3, 8, 0, 0, 0, 16, 0, 4, 1, -1},
    {"Internal565", GL_RGB, InternalRgb565, 3, 1, 1, 0, 0, 6, 2, 2, 1, -1},
    {"UnknownTypeHasNoBytes", GL_RGBA, 0x1234, 8, 4, 0, 0, 0, 0, 0, 0, 1, -1},
};
INSTANTIATE_TEST_SUITE_P(Table, Layout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// One row takes 70000 * 16 = 1120000 bytes, and skipping 70000 rows gives 78400000000, far more
// than 32 bits hold. The addresses are compared as integers because the start lies outside the
// small array; it is never read.
TEST(LayoutAddressing, LargeStoreValuesAreAddressedWithoutWrapping) {
  PixelOpRecord op{};
  static uint8_t image[16];
  op.source = {GL_RGBA, GL_FLOAT, image, nullptr, 0, 0, 0, 0, 0, 0, 0, 70000, 70000, 1, 0, 0};
  __glComputeUnpackLayout(&op);
  EXPECT_EQ(op.source.rowBytes, ptrdiff_t(70000) * 16);
  EXPECT_EQ(uintptr_t(op.source.start) - uintptr_t(image), uintptr_t(70000) * 70000 * 16);
}

// A packed type holds a whole pixel in one element, so it counts as one component whatever the
// format is. GL_DOUBLE has no size here because it is not a pixel type.
TEST(LayoutTables, ComponentsAndElementSizes) {
  EXPECT_EQ(__glComponentCount(GL_BGRA_EXT, GL_UNSIGNED_INT_10_10_10_2_EXT), 1);
  EXPECT_EQ(__glComponentCount(GL_BGR_EXT, GL_FLOAT), 3);
  EXPECT_EQ(__glComponentCount(GL_ABGR_EXT, GL_BYTE), 4);
  EXPECT_EQ(__glComponentCount(GL_INTENSITY, GL_UNSIGNED_BYTE), 1);
  EXPECT_EQ(__glComponentCount(InternalRedAlpha, GL_UNSIGNED_BYTE), 2);
  EXPECT_EQ(__glComponentCount(GL_RGBA, InternalArgb4444), 1);
  EXPECT_EQ(__glElementSize(InternalRgb555), 2);
  EXPECT_EQ(__glElementSize(GL_BITMAP), 1);
  EXPECT_EQ(__glElementSize(GL_UNSIGNED_INT_8_8_8_8_EXT), 4);
  EXPECT_EQ(__glElementSize(GL_DOUBLE), 0);
  EXPECT_TRUE(__glIsPackedPixelType(InternalRgb565));
  EXPECT_TRUE(__glIsPackedPixelType(GL_UNSIGNED_SHORT_5_5_5_1_EXT));
  EXPECT_FALSE(__glIsPackedPixelType(GL_UNSIGNED_SHORT));
}

// A draw of `width` pixels at raster x with x zoom z, clipped to a 64-wide box.
struct ZoomCase {
  const char* name;
  GLfloat rasterX, zoom;
  int32_t width;
  int32_t clippedWidth, destStartX, destWidth;
  // An empty list means the runs are not compared. Negative runs belong to a mirrored zoom.
  std::vector<int32_t> runs;
  std::vector<int32_t> columns;   // destination column of each stored span pixel, in order
};

class ZoomedClip : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomedClip, RunsAndColumns) {
  const ZoomCase& c = GetParam();
  PixelHarness h;
  PixelOpRecord op{};
  h.setRaster(c.rasterX, 5.0f);
  h->pixelZoomX = c.zoom;
  __glInitDrawPixelsOp(h.get(), &op, c.width, 1, GL_RGBA, GL_FLOAT, nullptr);
  __glLoadUnpackStore(h.get(), &op, 1);
  ASSERT_TRUE(__glClipZoomedRect(h.get(), &op));
  EXPECT_EQ(op.width, c.clippedWidth);
  EXPECT_EQ(op.destStartX, c.destStartX);
  EXPECT_EQ(op.destWidth, c.destWidth);
  int32_t runs[64] = {};
  op.zoomRuns = runs;
  __glBuildZoomRuns(h.get(), &op);
  for (size_t i = 0; i < c.runs.size(); ++i) EXPECT_EQ(runs[i], c.runs[i]) << "run " << i;
  // The columns the unzoomed store and the zoomed one write, in order.
  std::vector<int32_t> columns;
  // Beyond a factor of one, each source pixel covers as many columns as its run says; a run of -2
  // covers two while x moves left. Otherwise each destination column is stored once.
  if (c.zoom > 1.0f || c.zoom < -1.0f) {
    int32_t x = op.destStartX;
    for (int32_t i = 0; i < op.width; ++i)
      for (int32_t m = 0; m != runs[i]; m += runs[i] > 0 ? 1 : -1, x += op.xDirection) columns.push_back(x);
  } else {
    for (int32_t k = 0, x = op.destStartX; k < op.destWidth; ++k, x += op.xDirection) columns.push_back(x);
  }
  EXPECT_EQ(columns, c.columns);
}

// A column belongs to the pixel that covers its centre. From 10.2 at zoom 2.5 the first pixel ends
// at 12.7 and covers the centres 10.5, 11.5 and 12.5, the second ends at 15.2 and covers two,
// hence {3, 2}. At zoom 0.5 the image ends at 12.2, so only columns 10 and 11 are hit, and the
// fourth source pixel is dropped. A mirrored draw at 10 begins with column 9.
const ZoomCase kZooms[] = {
    {"Zoom2At10_2", 10.2f, 2.0f, 2, 2, 10, 4, {2, 2}, {10, 11, 12, 13}},
    {"Zoom2_5At10_2", 10.2f, 2.5f, 2, 2, 10, 5, {3, 2}, {10, 11, 12, 13, 14}},
    {"ZoomHalfAt10_2", 10.2f, 0.5f, 4, 3, 10, 2, {2, 1}, {10, 11}},
    {"ZoomMinusOneAt10", 10.0f, -1.0f, 3, 3, 9, 3, {}, {9, 8, 7}},
    {"ZoomMinusTwoAt10", 10.0f, -2.0f, 2, 2, 9, 4, {-2, -2}, {9, 8, 7, 6}},
    {"ClippedAtTheRightEdge", 60.0f, 2.0f, 4, 2, 60, 4, {2, 2}, {60, 61, 62, 63}},
    {"ClippedAtTheLeftEdge", -3.0f, 1.0f, 5, 2, 0, 2, {}, {0, 1}},
    {"MirroredAcrossTheLeftEdge", 2.0f, -1.0f, 5, 2, 1, 2, {}, {1, 0}},
};
INSTANTIATE_TEST_SUITE_P(Table, ZoomedClip, ::testing::ValuesIn(kZooms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ZoomedClipEdges, ZeroZoomDrawsNothingAndSkipsMoveTheSource) {
  PixelHarness h;
  PixelOpRecord op{};
  h.setRaster(10.0f, 10.0f);
  h->pixelZoomX = 0.0f;
  __glInitDrawPixelsOp(h.get(), &op, 4, 4, GL_RGBA, GL_FLOAT, nullptr);
  EXPECT_FALSE(__glClipZoomedRect(h.get(), &op));
  h->pixelZoomX = 1.0f;
  h->pixelZoomY = 0.0f;
  __glInitDrawPixelsOp(h.get(), &op, 4, 4, GL_RGBA, GL_FLOAT, nullptr);
  EXPECT_FALSE(__glClipZoomedRect(h.get(), &op));
  h->pixelZoomY = 1.0f;
  // Two columns and three rows lie outside the box, so they become source skips and 2 by 1 pixels
  // remain. The row length is set to the full width of 4; taken from the clipped width, the stride
  // would be wrong.
  h.setRaster(-2.0f, -3.0f);
  op = {};
  __glInitDrawPixelsOp(h.get(), &op, 4, 4, GL_RGBA, GL_FLOAT, nullptr);
  __glLoadUnpackStore(h.get(), &op, 0);
  ASSERT_TRUE(__glClipZoomedRect(h.get(), &op));
  EXPECT_EQ(op.source.skipPixels, 2);
  EXPECT_EQ(op.source.skipRows, 3);
  EXPECT_EQ(op.source.rowLength, 4);
  EXPECT_EQ(op.width, 2);
  EXPECT_EQ(op.height, 1);
  EXPECT_EQ(op.destStartY, 0);
  EXPECT_EQ(op.destRowsLeft, 1);
  // Entirely outside.
  h.setRaster(70.0f, 5.0f);
  op = {};
  __glInitDrawPixelsOp(h.get(), &op, 4, 4, GL_RGBA, GL_FLOAT, nullptr);
  EXPECT_FALSE(__glClipZoomedRect(h.get(), &op));
}

TEST(ZoomedClipEdges, ARowWiderThanSinglePrecisionCountsExactly) {
  PixelHarness h(64, 64);
  PixelOpRecord op{};
  h.setRaster(0.0f, 0.0f);
  // 16777219 has no exact single-precision value, so the width must not pass through a float on
  // its way to the clipped count.
  __glInitDrawPixelsOp(h.get(), &op, (1 << 24) + 3, 1, GL_RGBA, GL_FLOAT, nullptr);
  ASSERT_TRUE(__glClipZoomedRect(h.get(), &op));
  EXPECT_EQ(op.width, 64);
  EXPECT_EQ(op.destWidth, 64);
}

TEST(ReadClip, TheFarEndIsTestedFromTheNewFirstColumn) {
  PixelHarness h(64, 32);
  PixelOpRecord op{};
  // Ten columns left of the drawable are skipped, leaving 74 from column 0, and the right edge
  // then cuts these to 64. The skip goes to the destination so that the remaining pixels keep
  // their place in the client's image.
  __glInitReadPixelsOp(h.get(), &op, -10, 0, 64 + 20, 1, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  ASSERT_TRUE(__glClipReadRect(h.get(), &op));
  EXPECT_EQ(op.width, 64);
  EXPECT_EQ(op.dest.skipPixels, 10);
  EXPECT_EQ(op.readX, 0.0f);
  op = {};
  // With this width, adding the start column and the width in 32 bits could overflow; the result
  // must still be 64.
  __glInitReadPixelsOp(h.get(), &op, 0, 0, INT_MAX, 1, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  ASSERT_TRUE(__glClipReadRect(h.get(), &op));
  EXPECT_EQ(op.width, 64);
  op = {};
  // Five of the 40 rows lie below the drawable; the 35 left are cut to its 32.
  __glInitReadPixelsOp(h.get(), &op, 10, -5, 4, 40, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  ASSERT_TRUE(__glClipReadRect(h.get(), &op));
  EXPECT_EQ(op.height, 32);
  EXPECT_EQ(op.dest.skipRows, 5);
  EXPECT_EQ(op.readY, 0.0f);
  op = {};
  __glInitReadPixelsOp(h.get(), &op, 100, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  EXPECT_FALSE(__glClipReadRect(h.get(), &op));
}

TEST(ReadClip, YInvertedDrawablesCountRowsDownward) {
  PixelHarness h(64, 32);
  h->yInverted = 1;
  h->yStep = -1;
  PixelOpRecord op{};
  __glInitReadPixelsOp(h.get(), &op, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  EXPECT_EQ(op.readY, 31.0f);   // GL row 0 is the drawable's bottom row
  op = {};
  // Skipping the three rows below the drawable brings the read back to GL row 0, which is row 31
  // here. The 37 rows left are then cut to 32.
  __glInitReadPixelsOp(h.get(), &op, 0, -3, 1, 40, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  ASSERT_TRUE(__glClipReadRect(h.get(), &op));
  EXPECT_EQ(op.dest.skipRows, 3);
  EXPECT_EQ(op.readY, 31.0f);
  EXPECT_EQ(op.height, 32);
}

// 0xFFFFFFFF rounds to 2^32 as a float, so a depth of 1 scales to a value one past the largest
// 32-bit number and has to be held at 0xFFFFFFFF. A depth of 0.75 gives 0xC0000000 exactly.
TEST(DrawSetUp, FragmentDepthOfTheFarPlaneOnA32BitBuffer) {
  PixelHarness h;
  h->depthScale = 4294967296.0f;   // float of 0xFFFFFFFF
  h->rasterPos.winCoords[2] = 1.0f;
  PixelOpRecord op{};
  __glInitDrawPixelsOp(h.get(), &op, 1, 1, GL_RGBA, GL_FLOAT, nullptr);
  EXPECT_EQ(op.fragmentZ, 0xFFFFFFFFu);
  h->rasterPos.winCoords[2] = 0.75f;
  __glInitDrawPixelsOp(h.get(), &op, 1, 1, GL_RGBA, GL_FLOAT, nullptr);
  EXPECT_EQ(op.fragmentZ, 0xC0000000u);
}

TEST(DrawSetUp, YInvertedDrawablesNegateTheZoomAndKeepTheRasterY) {
  PixelHarness h;
  h->pixelZoomY = 2.0f;
  h.setRaster(3.0f, 7.0f);
  PixelOpRecord op{};
  __glInitDrawPixelsOp(h.get(), &op, 1, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, nullptr);
  EXPECT_EQ(op.pixelZoom[1], 2.0f);
  // The raster y carries an offset of 1/2048 when y is not inverted and none when it is, so the
  // two cases can't share an expected value.
  EXPECT_EQ(op.rasterXY[1], 7.0f + 1.0f / 2048.0f);
  EXPECT_EQ(op.dest.format, GLenum(GL_RGBA));
  h->yInverted = 1;
  // The record is reused without clearing, so the set-up has to write these fields again. The zoom
  // of 2 becomes -2 because upward in GL is toward lower rows here.
  __glInitDrawPixelsOp(h.get(), &op, 1, 1, GL_RGBA, GL_FLOAT, nullptr);
  EXPECT_EQ(op.pixelZoom[1], -2.0f);
  EXPECT_EQ(op.rasterXY[1], 7.0f);
  EXPECT_EQ(op.yDirection, -1);
}
}  // namespace
