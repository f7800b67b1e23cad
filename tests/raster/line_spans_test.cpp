// Lines through the span stages, drawn through the loader: fog per vertex and
// per pixel, the depth each pixel stores, both colour buffers, the fast
// writers of a window's back buffer, and walks longer than the span arrays.
#include <cmath>
#include "picture_fixture.h"

namespace {

class LineSpansTest : public PictureTest {
 protected:
  static void line(GLenum mode, const std::vector<PictureVertex>& vertices) { triangles(mode, vertices); }
  void linearFog(GLenum hint) {
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, 0);
    glFogf(GL_FOG_END, 1);
    glHint(GL_FOG_HINT, hint);
  }
};

// Eye z is object z here: z 0 is unfogged, z -1 all fog colour (black).
TEST_F(LineSpansTest, FlatLinesWithFogPerVertexFadeTheFlatColourBetweenTheEnds) {
  ASSERT_TRUE(onMemoryDc(32, 16, 4));
  fill(0);
  glShadeModel(GL_FLAT);
  linearFog(GL_DONT_CARE);
  line(GL_LINE_STRIP, {{.5f, .5f, 0, 0, 0, 1, 1}, {8.5f, .5f, -1, 1, 0, 0, 1}, {15.5f, .5f, 0, 0, 1, 0, 1}});
  // The first segment: red (the colour of its second vertex) from unfogged to black.
  EXPECT_EQ(pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(pixel(4, 0), 0x800000u);
  EXPECT_EQ(pixel(7, 0), 0x200000u);
  // The second: green from black to nearly unfogged.
  EXPECT_EQ(pixel(8, 0), 0u);
  EXPECT_EQ(pixel(14, 0), 0x00DB00u);
  for (int x = 1; x < 8; ++x) EXPECT_LT(pixel(x, 0), pixel(x - 1, 0)) << x;
  for (int x = 9; x < 15; ++x) EXPECT_GT(pixel(x, 0), pixel(x - 1, 0)) << x;
}

TEST_F(LineSpansTest, NicestFogIsComputedForEveryPixelOfTheLine) {
  ASSERT_TRUE(onMemoryDc(32, 16, 4));
  fill(0);
  linearFog(GL_NICEST);
  line(GL_LINES, {{.5f, .5f, 0, 1, 1, 1, 1}, {8.5f, .5f, -1, 1, 1, 1, 1}});
  EXPECT_EQ(pixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(pixel(4, 0), 0x808080u);
  EXPECT_EQ(pixel(8, 0), 0u);
}

// A depth that falls by much less than one stored step along 64 pixels keeps
// the stored value of its start; stepping the shifted slope would let it
// drift by one step per pixel.
TEST_F(LineSpansTest, ADepthFallingByLessThanAStepStoresOneValue) {
  ASSERT_TRUE(onMemoryDc(32, 64, 2));
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  const double start = (0x8000 + 0.5) / 65536.0;
  glBegin(GL_LINES);
  glVertex3f(.5f, .5f, objectZ(start));
  glVertex3f(64.5f, .5f, objectZ(start - 1e-6));
  glEnd();
  const uint32_t first = storedDepth(0, 0);
  EXPECT_NE(first, 0xFFFFu) << "the line stored its depth";
  for (int x = 1; x < 64; ++x) EXPECT_EQ(storedDepth(x, 0), first) << x;
}

TEST_F(LineSpansTest, FrontAndBackBothGetTheLine) {
  ASSERT_TRUE(onWindow(16, 8, true));
  fill(0);
  fill(0, true);
  glDrawBuffer(GL_FRONT_AND_BACK);
  line(GL_LINES, {at(.5f, 2.5f, 1, 0, 0), at(8.5f, 2.5f, 1, 0, 0)});
  for (int x = 0; x < 16; ++x) {
    const uint32_t expected = x < 8 ? 0xF800u : 0u;
    EXPECT_EQ(pixel(x, 2), expected) << x;
    EXPECT_EQ(pixel(x, 2, true), expected) << x;
  }
  // With a stipple mask, both buffers get the same pixels of it.
  glEnable(GL_LINE_STIPPLE);
  glLineStipple(1, 0x0F0F);
  line(GL_LINES, {at(.5f, 4.5f, 0, 0, 1), at(16.5f, 4.5f, 0, 0, 1)});
  for (int x = 0; x < 16; ++x) {
    const uint32_t expected = (x & 4) ? 0u : 0x001Fu;
    EXPECT_EQ(pixel(x, 4), expected) << x;
    EXPECT_EQ(pixel(x, 4, true), expected) << x;
  }
}

TEST_F(LineSpansTest, DrawBufferNoneRunsTheStencilAndWritesNoColour) {
  ASSERT_TRUE(onMemoryDc(32, 16, 4));
  fill(0);
  stencilFromZero(0, GL_KEEP, GL_INCR);
  glDrawBuffer(GL_NONE);
  line(GL_LINES, {at(.5f, 1.5f), at(8.5f, 1.5f)});
  EXPECT_EQ(countChanged(0), 0);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(storedStencil(x, 1), x < 8 ? 1u : 0u) << x;
}

// The back buffer of a double-buffered 5:6:5 window takes the fast writers;
// the same lines on a 5:6:5 memory DC take the generic store.
TEST_F(LineSpansTest, TheFastWritersAndTheGenericStoreAgree) {
  const std::vector<std::vector<PictureVertex>> lines = {
      {at(.5f, 1.5f, 1, 0, 0), at(15.5f, 1.5f, 1, 0, 0)},          // flat
      {at(.5f, 3.5f, 0, 0, 1), at(15.5f, 6.5f, 1, .5f, 0)},        // smooth, x-major
      {at(2.5f, .5f, 0, 1, 0), at(5.5f, 7.5f, 1, 1, 1)},           // smooth, y-major
  };
  std::vector<std::vector<uint32_t>> pictures;
  for (bool window : {true, false}) {
    ASSERT_TRUE(window ? onWindow(16, 8, true) : onMemoryDc(16, 16, 8, drawableTopDown()));
    glShadeModel(GL_SMOOTH);
    for (bool dither : {false, true}) {
      fill(0);
      if (dither) glEnable(GL_DITHER);
      else glDisable(GL_DITHER);
      for (const auto& l : lines) line(GL_LINES, l);
      pictures.push_back(snapshot());
    }
  }
  EXPECT_EQ(pictures[0], pictures[2]) << "undithered";
  EXPECT_EQ(pictures[1], pictures[3]) << "dithered";
  EXPECT_NE(pictures[0], pictures[1]);
}

// 2049 pixels along the major axis: more than the span arrays hold.
TEST_F(LineSpansTest, AnAntialiasedLineLongerThanTheSpanArraysDrawsWhole) {
  ASSERT_TRUE(onMemoryDc(32, 2100, 4));
  glViewport(0, 0, 2048, 4);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 2048, 0, 4, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  fill(0);
  glEnable(GL_LINE_SMOOTH);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  line(GL_LINES, {at(.25f, 2.5f), at(2047.75f, 2.5f)});
  EXPECT_EQ(pixel(0, 2), 0xBFBFBFu);
  for (int x = 1; x < 2047; ++x) ASSERT_EQ(pixel(x, 2), 0xFFFFFFu) << x;
  EXPECT_EQ(pixel(2047, 2), 0xBFBFBFu);
  EXPECT_EQ(countChanged(0), 2048);
}

// A viewport far to the left: the walk starts two thousand pixels outside the
// drawable and only its visible part is drawn, stipple phase kept.
TEST_F(LineSpansTest, AStippledLineStartingFarOutsideKeepsItsPhase) {
  ASSERT_TRUE(onMemoryDc(32, 64, 4));
  glViewport(-2000, 0, 2048, 4);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 2048, 0, 4, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  fill(0);
  glEnable(GL_LINE_STIPPLE);
  glLineStipple(4, 0x00FF);
  glLineWidth(2);
  line(GL_LINES, {at(0, 1), at(2048, 1)});
  // Pixel 0 of the drawable is pixel 2000 of the walk: 2000 = 31 × 64 + 16,
  // so 16 pixels of the pattern's on half are left; the line ends at x 48.
  for (int x = 0; x < 64; ++x) {
    const bool on = x < 16;
    EXPECT_EQ(pixel(x, 0) != 0, on) << x;
    EXPECT_EQ(pixel(x, 1) != 0, on) << x;
    EXPECT_EQ(pixel(x, 2), 0u) << x;
  }
}

}  // namespace

namespace {
struct SmoothLineCase {
  const char* name;
  float x0, y0, x1, y1, width;
};

class SmoothLineCoverageTest : public LineSpansTest, public testing::WithParamInterface<SmoothLineCase> {};

// Every pixel whose centre lies within the line's rectangle (grown by half a
// pixel) is drawn, with alpha scaled by the across and along factors.
TEST_P(SmoothLineCoverageTest, EveryPixelTheRectangleReachesIsDrawnWithItsCoverage) {
  const SmoothLineCase& c = GetParam();
  ASSERT_TRUE(onMemoryDc(32, 32, 32));
  fill(0);
  glEnable(GL_LINE_SMOOTH);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glLineWidth(c.width);
  line(GL_LINES, {at(c.x0, c.y0), at(c.x1, c.y1)});
  const double dx = c.x1 - c.x0, dy = c.y1 - c.y0, length = std::sqrt(dx * dx + dy * dy);
  const double ux = dx / length, uy = dy / length, h = 0.5 * c.width - 0.5;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const double px = x + 0.5 - c.x0, py = y + 0.5 - c.y0;
      const double e = px * ux + py * uy, d = std::fabs(py * ux - px * uy);
      double across = d > h ? 1.0 + (h - d) : 1.0;
      double along = e < 0.5 ? 0.5 + e : (e > length - 0.5 ? 1.0 + (length - 0.5 - e) : 1.0);
      if (across < 0.0 || along < 0.0) across = along = 0.0;
      const int expected = int(255.0 * across * along + 0.5);
      const int drawn = int(pixel(x, y) & 0xFF);
      ASSERT_NEAR(drawn, expected, 1) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SmoothLineCoverageTest,
    testing::Values(SmoothLineCase{"Shallow", 3.2f, 4.7f, 27.9f, 12.3f, 1}, SmoothLineCase{"Diagonal", 4.5f, 4.5f, 24.5f, 24.5f, 1},
                    SmoothLineCase{"SteepFalling", 20.3f, 28.6f, 14.1f, 3.4f, 1},
                    SmoothLineCase{"WideShallow", 2.5f, 10.25f, 29.5f, 19.75f, 3},
                    SmoothLineCase{"WideSteep", 9.5f, 2.5f, 17.5f, 29.5f, 2.5f}),
    [](const testing::TestParamInfo<SmoothLineCase>& info) { return std::string(info.param.name); });
}  // namespace
