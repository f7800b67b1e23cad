// GL_POLYGON_SMOOTH triangles on the span path, read back as pixels: the
// coverage of edge pixels, the wholly covered interior, shared edges, the
// sample grid of the hint, the quantities at the moved sample point, the
// stipple and the buffer's bounds. Every case runs with no other state (the
// spanlet path leaves smooth polygons to the antialiased fill), and on the
// routes to the span path: a 24-bit depth buffer with GL_DEPTH_TEST at
// GL_ALWAYS, polygon offset, and (in a process of its own) __GL_DISABLE_FASTPATH.
#include <cstdlib>
#include "picture_fixture.h"
#include "second_process.h"

namespace {

enum class Route { Plain, Depth24, Offset, NoFastPath };

class SmoothPolygonTest : public PictureTest, public testing::WithParamInterface<Route> {
 protected:
  void SetUp() override {
    if (GetParam() == Route::NoFastPath && !inSecondProcess())
      GTEST_SKIP() << "runs in the process started with __GL_DISABLE_FASTPATH=1 (SmoothPolygonSwitch)";
    PictureTest::SetUp();
  }
  void TearDown() override {
    PictureTest::TearDown();
    unsetenv("GLFORCEZBITS");
  }

  // A memory DC (16: 5:6:5, 32: XRGB) cleared to black, dither off, smooth
  // polygons blended with (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA).
  bool open(int bits, int w, int h) {
    if (GetParam() == Route::Depth24) setenv("GLFORCEZBITS", "24", 1);
    if (!onMemoryDc(bits, w, h)) return false;
    enterRoute();
    fill(0);
    return true;
  }
  // The same on a double-buffered XRGB window, its back buffer cleared.
  bool openWindow(int w, int h) {
    if (GetParam() == Route::Depth24) setenv("GLFORCEZBITS", "24", 1);
    if (!onWindow(w, h, true, 32)) return false;
    enterRoute();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
  }
  void enterRoute() {
    if (GetParam() == Route::Depth24 || GetParam() == Route::Offset) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_ALWAYS);
    }
    if (GetParam() == Route::Offset) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(0, -1);
    }
    glDisable(GL_DITHER);
    glEnable(GL_POLYGON_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  void expectSmoothFill() {
    EXPECT_EQ(entry<int32_t (*)()>("__glTestAntialiasedFillInstalled")(), 1) << "another fill drew the triangle";
  }
  // Pixels of a row from x0 to x1 inclusive.
  void expectRow(int y, int x0, int x1, uint32_t value) {
    for (int x = x0; x <= x1; ++x) EXPECT_EQ(pixel(x, y), value) << x << "," << y;
  }
  void expectColumn(int x, int y0, int y1, uint32_t value) {
    for (int y = y0; y <= y1; ++y) EXPECT_EQ(pixel(x, y), value) << x << "," << y;
  }
  // White over black: the triangle whose bottom row 2 is half covered.
  void expectHalfRow(uint32_t half, uint32_t white) {
    triangle(at(2, 2.5f), at(10, 2.5f), at(2, 10.5f));
    expectSmoothFill();
    expectRow(2, 2, 8, half);
    EXPECT_EQ(pixel(3, 3), white);
    EXPECT_EQ(pixel(1, 2), 0u);
    EXPECT_EQ(pixel(2, 1), 0u);
  }
};

}  // namespace

TEST_P(SmoothPolygonTest, HalfCoveredEdgePixelsGetHalfTheColourAndTheInteriorAllOfIt) {
  ASSERT_TRUE(open(32, 16, 16));
  expectHalfRow(0x808080, 0xFFFFFF);
  const uint32_t partial = pixel(9, 2);
  EXPECT_GT(partial, 0u);
  EXPECT_LT(partial, 0x808080u) << "fewer than half of the samples of (9, 2) are inside";
}

TEST_P(SmoothPolygonTest, HalfCoverageOnFiveSixFive) {
  ASSERT_TRUE(open(16, 16, 16));
  expectHalfRow(0x8410, 0xFFFF);   // 31 x 0.5 and 63 x 0.5, rounded
}

TEST_P(SmoothPolygonTest, EdgeFragmentsAreFoggedPerPixel) {
  ASSERT_TRUE(open(32, 16, 16));
  glEnable(GL_FOG);
  glHint(GL_FOG_HINT, GL_NICEST);
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glFogf(GL_FOG_START, 0);
  glFogf(GL_FOG_END, 2);
  const GLfloat black[4] = {0, 0, 0, 0};
  glFogfv(GL_FOG_COLOR, black);
  // At eye distance 0.5 the fog factor is 0.75: 191.25 of white, and half
  // that on the half-covered row.
  const float z = -0.5f;
  triangles(GL_TRIANGLES, {{2, 2.5f, z, 1, 1, 1, 1}, {10, 2.5f, z, 1, 1, 1, 1}, {2, 10.5f, z, 1, 1, 1, 1}});
  expectRow(2, 2, 8, 0x606060);
  EXPECT_EQ(pixel(3, 3), 0xBFBFBFu);
}

TEST_P(SmoothPolygonTest, EdgesOnPixelBoundariesLeaveNoPartlyCoveredPixel) {
  ASSERT_TRUE(open(32, 16, 16));
  triangle(at(2, 2), at(6, 2), at(2, 6));
  expectSmoothFill();
  expectRow(2, 2, 4, 0xFFFFFF);
  expectColumn(2, 2, 4, 0xFFFFFF);
  EXPECT_EQ(pixel(1, 2), 0u);
  EXPECT_EQ(pixel(2, 1), 0u);
  EXPECT_EQ(pixel(6, 2), 0u);
}

TEST_P(SmoothPolygonTest, TheSharedEdgeOfTwoTrianglesSumsToFullCoverage) {
  ASSERT_TRUE(open(32, 16, 16));
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  // The diagonal (2.3, 2.2) to (11.6, 9.7) crosses pixels of both triangles:
  // each of its samples belongs to exactly one of them.
  triangles(GL_TRIANGLES, {at(2.3f, 2.2f), at(11.6f, 2.2f), at(11.6f, 9.7f), at(2.3f, 2.2f), at(11.6f, 9.7f),
                           at(2.3f, 9.7f)});
  expectSmoothFill();
  for (int y = 3; y <= 8; ++y) expectRow(y, 3, 10, 0xFFFFFF);
  for (int y = 2; y <= 9; ++y) {
    EXPECT_EQ(pixel(1, y), 0u) << y;
    EXPECT_EQ(pixel(12, y), 0u) << y;
  }
  // The outer edges snapped to x = 2.25 and 11.625 each cover 3/4 of their
  // pixels (a sample on the right edge is inside).
  expectColumn(2, 3, 8, 0xBFBFBF);
  expectColumn(11, 3, 8, 0xBFBFBF);
}

TEST_P(SmoothPolygonTest, TheNicestHintTakesEightByEightSamples) {
  ASSERT_TRUE(open(32, 16, 16));
  // The left edge at x = 2.125 runs through the first sample column of 4 x 4
  // and left of the second column of 8 x 8.
  triangle(at(2.125f, 1), at(12, 1), at(2.125f, 12));
  expectSmoothFill();
  expectColumn(2, 2, 8, 0xBFBFBF);
  fill(0);
  glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
  triangle(at(2.125f, 1), at(12, 1), at(2.125f, 12));
  expectColumn(2, 2, 8, 0xDFDFDF);
}

TEST_P(SmoothPolygonTest, EdgePixelsTakeTheColourAtTheCentreOfTheirInsideSamples) {
  ASSERT_TRUE(open(32, 16, 16));
  glDisable(GL_BLEND);
  // Red grows with x (1/16 per pixel), green with y from the edge at 2.5.
  triangle(at(0, 2.5f, 0, 0, 0), at(16, 2.5f, 1, 0, 0), at(0, 18.5f, 0, 1, 0));
  expectSmoothFill();
  for (int x = 0; x < 8; ++x) {
    // The inside samples of row 2 lie above y = 2.5: their centre is at 2.75.
    const uint32_t red = uint32_t((float(x) + 0.5f) / 16.0f * 255.0f + 0.5f);
    const uint32_t green = uint32_t(0.25f / 16.0f * 255.0f + 0.5f);
    EXPECT_EQ(pixel(x, 2), (red << 16) | (green << 8)) << x;
  }
}

TEST_P(SmoothPolygonTest, EdgeFragmentsCarryTheDepthOfThePolygon) {
  ASSERT_TRUE(open(32, 16, 16));
  glClear(GL_DEPTH_BUFFER_BIT);
  const float z = objectZ(0.25);
  triangles(GL_TRIANGLES, {{2, 2.5f, z, 1, 1, 1, 1}, {10, 2.5f, z, 1, 1, 1, 1}, {2, 10.5f, z, 1, 1, 1, 1}});
  expectSmoothFill();
  if (GetParam() == Route::NoFastPath || GetParam() == Route::Plain) return;   // no depth test, no depth written
  const uint32_t interior = storedDepth(3, 3);
  EXPECT_NE(interior, storedDepth(14, 14)) << "the interior was drawn";
  // Polygon offset moves the edge fragments with the interior.
  for (int x = 2; x <= 8; ++x) EXPECT_EQ(storedDepth(x, 2), interior) << x;
}

TEST_P(SmoothPolygonTest, ThePolygonStippleMasksEdgeFragments) {
  ASSERT_TRUE(open(32, 16, 16));
  GLubyte pattern[128];
  for (GLubyte& b : pattern) b = 0xAA;   // even columns
  glPolygonStipple(pattern);
  glEnable(GL_POLYGON_STIPPLE);
  triangle(at(2, 2.5f), at(10, 2.5f), at(2, 10.5f));
  expectSmoothFill();
  for (int x = 2; x <= 8; ++x) EXPECT_EQ(pixel(x, 2), x % 2 ? 0u : 0x808080u) << x;
  EXPECT_EQ(pixel(4, 4), 0xFFFFFFu);
  EXPECT_EQ(pixel(3, 4), 0u);
}

TEST_P(SmoothPolygonTest, TheScissorBoxHoldsEdgeFragmentsAndSpansOfAClockwiseTriangle) {
  ASSERT_TRUE(open(32, 16, 16));
  glEnable(GL_SCISSOR_TEST);
  glScissor(4, 0, 3, 16);
  triangle(at(2, 2.5f), at(2, 10.5f), at(10, 2.5f));
  expectSmoothFill();
  for (int y = 0; y < height(); ++y)
    for (int x = 0; x < width(); ++x) {
      if (x >= 4 && x < 7) continue;
      ASSERT_EQ(pixel(x, y), 0u) << x << "," << y;
    }
  expectRow(2, 4, 6, 0x808080);
  expectRow(3, 4, 6, 0xFFFFFF);
  expectColumn(5, 3, 5, 0xFFFFFF);
}

TEST_P(SmoothPolygonTest, FragmentsPastTheBufferEdgesAreNotWritten) {
  ASSERT_TRUE(open(32, 16, 16));
  glViewport(-4, -4, width() + 8, height() + 8);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-4, width() + 4, -4, height() + 4, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  // Its left and bottom edges cross the columns and rows just outside the
  // bitmap: stored there, they would land on the row below's last pixels, or
  // before the bitmap.
  triangle(at(-0.4f, -0.4f), at(6, -0.4f), at(-0.4f, 6));
  expectSmoothFill();
  EXPECT_EQ(pixel(0, 0), 0xFFFFFFu);
  for (int y = 0; y < height(); ++y)
    for (int x = 7; x < width(); ++x) ASSERT_EQ(pixel(x, y), 0u) << x << "," << y;
  for (int y = 7; y < height(); ++y)
    for (int x = 0; x < width(); ++x) ASSERT_EQ(pixel(x, y), 0u) << x << "," << y;
}

TEST_P(SmoothPolygonTest, SmoothPolygonsOnADoubleBufferedWindow) {
  ASSERT_TRUE(openWindow(16, 16));
  expectHalfRow(0x808080, 0xFFFFFF);
}

namespace {
std::string routeName(const testing::TestParamInfo<Route>& info) {
  switch (info.param) {
    case Route::Plain: return "Plain";
    case Route::Depth24: return "Depth24";
    case Route::Offset: return "PolygonOffset";
    default: return "NoFastPath";
  }
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(SmoothRoutes, SmoothPolygonTest,
                         testing::Values(Route::Plain, Route::Depth24, Route::Offset, Route::NoFastPath), routeName);

TEST(SmoothPolygonSwitch, WithoutTheFastPathEveryCaseRunsOnSpans) {
  if (inSecondProcess()) GTEST_SKIP() << "started from the first process";
  EXPECT_EQ(runInSecondProcess("SmoothRoutes/*NoFastPath", {"__GL_DISABLE_FASTPATH=1"}), 0);
}
