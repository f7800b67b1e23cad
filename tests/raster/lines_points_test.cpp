// Points and aliased lines drawn through the loader, read back as pixels.
#include "picture_fixture.h"

namespace {

using Pixels = std::vector<std::pair<int, int>>;

// Helpers for stating expected pixels as coordinate lists or as run lengths along a row.
class LinesPointsTest : public PictureTest {
 protected:
  // All four bounds are inclusive. Pixels come out row by row from y0, left to right, because the
  // comparison with changedPixels is between vectors and so depends on order.
  static Pixels box(int x0, int x1, int y0, int y1) {
    Pixels out;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) out.emplace_back(x, y);
    return out;
  }
  // The mode is passed straight through, so this draws strips, loops and points as well as
  // separate lines.
  static void line(GLenum mode, const std::vector<PictureVertex>& vertices) { triangles(mode, vertices); }
  // Lengths of the drawn (positive) and undrawn (negative) runs of row y.
  std::vector<int> runsOfRow(int y, int x0, int x1) {
    // The range is x0 up to but not including x1, and the first run takes its sign from pixel x0.
    // Sixteen lit pixels followed by eight dark ones give {16, -8}.
    std::vector<int> runs;
    bool on = pixel(x0, y) != 0;
    int length = 0;
    for (int x = x0; x < x1; ++x) {
      const bool now = pixel(x, y) != 0;
      // A change of state closes the run before the current pixel is counted, so that pixel
      // becomes the first of the new run.
      if (now != on) {
        runs.push_back(on ? length : -length);
        on = now;
        length = 0;
      }
      ++length;
    }
    // The last run has no change after it to close it, so it is added here.
    runs.push_back(on ? length : -length);
    return runs;
  }
  void point(float x, float y, float size) {
    // The size stays set in the context after the call, so later points drawn without this helper
    // must set their own.
    glPointSize(size);
    line(GL_POINTS, {at(x, y)});
  }
};

// Expected pixels are listed in scan order, not drawing order: the leftward line starts at x 4 but
// its list begins with x 1.
struct LineCase {
  const char* name;
  float x0, y0, x1, y1;
  Pixels expected;
};

class AliasedLineTest : public LinesPointsTest, public testing::WithParamInterface<LineCase> {};

// The pixel holding the end point is left out, so that joined segments do not draw it twice: .5 to
// 4.5 gives pixels 0 to 3, and the reverse direction gives 4 to 1. A line of no length leaves no
// diamond and draws nothing. The K rows shift one line by whole pixels, starting on pixel edges,
// and must shift the result by the same amount.
const LineCase kLines[] = {
    {"EndOnAPixelCentre", .5f, .5f, 4.5f, .5f, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
    {"ZeroLength", 2.5f, 2.5f, 2.5f, 2.5f, {}},
    {"FromPixelEdgeK0", 0, .5f, 4, .5f, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
    {"FromPixelEdgeK1", 1, .5f, 5, .5f, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
    {"FromPixelEdgeK2", 2, .5f, 6, .5f, {{2, 0}, {3, 0}, {4, 0}, {5, 0}}},
    {"FromPixelEdgeK3", 3, .5f, 7, .5f, {{3, 0}, {4, 0}, {5, 0}, {6, 0}}},
    {"DiagonalIsYMajor", .5f, .5f, 4.5f, 4.5f, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    {"Vertical", 3.5f, 1.5f, 3.5f, 4.5f, {{3, 1}, {3, 2}, {3, 3}}},
    {"LeftwardsSkipsNoStart", 4.5f, .5f, .5f, .5f, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
};

// The same coordinates are expected for both colour depths and both row orders, so neither may
// influence which pixels a line covers.
TEST_P(AliasedLineTest, DrawsThePixelsOfTheDiamondRule) {
  for (int bits : {32, 16})
    for (bool topDown : {false, true}) {
      ASSERT_TRUE(onMemoryDc(bits, 16, 8, topDown));
      fill(0);
      const LineCase& c = GetParam();
      line(GL_LINES, {at(c.x0, c.y0), at(c.x1, c.y1)});
      EXPECT_EQ(changedPixels(0), c.expected) << bits << " bits" << (topDown ? ", top-down" : "");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AliasedLineTest, testing::ValuesIn(kLines),
                         [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST_F(LinesPointsTest, AFlatLineTakesTheColourOfItsSecondVertex) {
  ASSERT_TRUE(onMemoryDc(32, 8, 4));
  fill(0);
  glShadeModel(GL_FLAT);
  line(GL_LINES, {at(.5f, .5f, 1, 0, 0), at(4.5f, .5f, 0, 1, 0)});
  for (int x = 0; x < 4; ++x) EXPECT_EQ(pixel(x, 0), 0x00FF00u) << x;
}

// The line starts on the centre of pixel 0, which therefore keeps the first vertex's black. Pixel
// x lies x/4 of the way along, so each one must be strictly brighter than the one before.
TEST_F(LinesPointsTest, ASmoothLineInterpolatesItsColourAlongTheMajorAxis) {
  ASSERT_TRUE(onMemoryDc(32, 8, 4));
  fill(0);
  line(GL_LINES, {at(.5f, .5f, 0, 0, 0), at(4.5f, .5f, 1, 1, 1)});
  uint32_t previous = 0;
  EXPECT_EQ(pixel(0, 0), 0u);
  for (int x = 1; x < 4; ++x) {
    EXPECT_GT(pixel(x, 0) & 0xFF, previous & 0xFF) << x;
    previous = pixel(x, 0);
  }
}

TEST_F(LinesPointsTest, ALineLoopDrawsItsClosingSegmentAndAOneVertexLoopNothing) {
  ASSERT_TRUE(onMemoryDc(32, 8, 4));
  fill(0);
  glEnable(GL_BLEND);
  // Additive blending makes the number of draws visible. One pass of .25 stores 0x40 and two store
  // 0x80. The first segment covers x 0 to 3 and the closing one x 4 to 1, so only the two end
  // pixels are drawn once.
  glBlendFunc(GL_ONE, GL_ONE);
  line(GL_LINE_LOOP, {at(.5f, .5f, .25f, .25f, .25f), at(4.5f, .5f, .25f, .25f, .25f)});
  EXPECT_EQ(pixel(0, 0), 0x404040u);
  for (int x = 1; x < 4; ++x) EXPECT_EQ(pixel(x, 0), 0x808080u) << x;
  EXPECT_EQ(pixel(4, 0), 0x404040u);
  fill(0);
  line(GL_LINE_LOOP, {at(.5f, 2.5f)});
  EXPECT_EQ(countChanged(0), 0);
}

TEST_F(LinesPointsTest, StippleRunsContinueAlongStripsAndRestartForEveryIndependentSegment) {
  ASSERT_TRUE(onMemoryDc(32, 80, 8));
  glEnable(GL_LINE_STIPPLE);
  // The low eight bits are on and each lasts two pixels: 16 on, then 16 off.
  glLineStipple(2, 0x00FF);
  fill(0);
  line(GL_LINES, {at(0, .5f), at(64, .5f)});
  EXPECT_EQ(runsOfRow(0, 0, 64), (std::vector<int>{16, -16, 16, -16}));

  fill(0);
  // The first segment uses 24 pixels, 16 on and 8 off. The second carries on with the remaining 8
  // off and then 16 on, so the joint cannot be seen in the runs.
  line(GL_LINE_STRIP, {at(0, 2.5f), at(24, 2.5f), at(48, 2.5f)});
  EXPECT_EQ(runsOfRow(2, 0, 48), (std::vector<int>{16, -16, 16}));

  fill(0);
  // The same geometry as separate segments starts the pattern anew at x 24, giving 16 on and 8 off
  // twice.
  line(GL_LINES, {at(0, 4.5f), at(24, 4.5f), at(24, 4.5f), at(48, 4.5f)});
  EXPECT_EQ(runsOfRow(4, 0, 48), (std::vector<int>{16, -8, 16, -8}));
}

// Row 10 holds the line, and width 3 adds one row on either side of it. The second half checks
// that the stencil is tested on each of these rows and not just on the first.
TEST_F(LinesPointsTest, AWideLineCoversLineWidthRowsAndKeepsTheStencilOnEveryRow) {
  ASSERT_TRUE(onMemoryDc(32, 16, 16));
  fill(0);
  glLineWidth(3);
  line(GL_LINES, {at(.5f, 10.5f), at(8.5f, 10.5f)});
  EXPECT_EQ(changedPixels(0), box(0, 7, 9, 11));

  // Stencil 1 where x < 4 from a first draw; the wide line then draws only there.
  fill(0);
  stencilFromZero(1, GL_KEEP, GL_REPLACE);
  // Colour writes are off while the rectangle marks the stencil; otherwise its own pixels would
  // show up in changedPixels.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  rectangle(0, 0, 4, 16, 1, 1, 1);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilFunc(GL_EQUAL, 1, 0xFF);
  // Keeps the marks unchanged while the line is tested against them.
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  line(GL_LINES, {at(.5f, 10.5f), at(8.5f, 10.5f)});
  EXPECT_EQ(changedPixels(0), box(0, 3, 9, 11));
}

// The near line has alpha 0.4 and fails the test. The far line passes it, but would be hidden
// under GL_LESS if the near one had left its depth behind, so green pixels prove that neither
// colour nor depth was written.
TEST_F(LinesPointsTest, AnAlphaTestedLineWritesNeitherColourNorDepth) {
  ASSERT_TRUE(onMemoryDc(32, 8, 4));
  fill(0);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0.5f);
  const float near = objectZ(0.2), far = objectZ(0.6);
  glBegin(GL_LINES);
  glColor4f(1, 0, 0, 0.4f);
  glVertex3f(.5f, .5f, near);
  glVertex3f(4.5f, .5f, near);
  glColor4f(0, 1, 0, 1);
  glVertex3f(.5f, .5f, far);
  glVertex3f(4.5f, .5f, far);
  glEnd();
  for (int x = 0; x < 4; ++x) EXPECT_EQ(pixel(x, 0), 0x00FF00u) << x;
}

// GL_NEVER lets the line pipeline be replaced by one that draws nothing. Going back to GL_LESS has
// to install a working one again, or the second line would stay invisible.
TEST_F(LinesPointsTest, ALineDrawnAfterDepthNeverTurnsBackToLessIsVisible) {
  ASSERT_TRUE(onMemoryDc(32, 8, 4));
  fill(0);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_NEVER);
  line(GL_LINES, {at(.5f, .5f), at(4.5f, .5f)});
  EXPECT_EQ(countChanged(0), 0);
  glDepthFunc(GL_LESS);
  line(GL_LINES, {at(.5f, .5f), at(4.5f, .5f)});
  EXPECT_EQ(countChanged(0), 4);
}

TEST_F(LinesPointsTest, TheFastAndGenericStoresGiveEqualDitheredLines) {
  ASSERT_TRUE(onWindow(16, 8, true));
  glEnable(GL_DITHER);
  line(GL_LINES, {at(.5f, 2.5f, 0, 0, 0), at(15.5f, 2.5f, .8f, .6f, .3f)});
  std::vector<uint32_t> window;
  for (int x = 0; x < 16; ++x) window.push_back(pixel(x, 2));
  // The dither pattern follows the drawable's rows: the DIB is laid out the same way.
  ASSERT_TRUE(onMemoryDc(16, 16, 8, drawableTopDown()));
  glEnable(GL_DITHER);
  fill(0);
  line(GL_LINES, {at(.5f, 2.5f, 0, 0, 0), at(15.5f, 2.5f, .8f, .6f, .3f)});
  for (int x = 0; x < 16; ++x) EXPECT_EQ(pixel(x, 2), window[size_t(x)]) << x;
}

// Expected pixels are in scan order, as for the lines.
struct PointCase {
  const char* name;
  float size;
  Pixels expected;
};

class PointSizeTest : public LinesPointsTest, public testing::WithParamInterface<PointCase> {};

// All points sit at (10.3, 20.7). Size 1.5 behaves as 2. An odd size centres on the pixel holding
// the point, so 3 covers x 9 to 11 and y 19 to 21. An even size centres on the nearest pixel
// corner, here (10, 21), so 2 covers x 9 to 10 and y 20 to 21.
const PointCase kPoints[] = {
    {"Size1", 1, {{10, 20}}},
    {"Size1_5", 1.5f, {{9, 20}, {10, 20}, {9, 21}, {10, 21}}},
    {"Size2", 2, {{9, 20}, {10, 20}, {9, 21}, {10, 21}}},
    {"Size3", 3, {{9, 19}, {10, 19}, {11, 19}, {9, 20}, {10, 20}, {11, 20}, {9, 21}, {10, 21}, {11, 21}}},
};

TEST_P(PointSizeTest, CoversTheSquareOfItsSize) {
  for (bool topDown : {false, true}) {
    ASSERT_TRUE(onMemoryDc(32, 32, 32, topDown));
    fill(0);
    point(10.3f, 20.7f, GetParam().size);
    EXPECT_EQ(changedPixels(0), GetParam().expected) << (topDown ? "top-down" : "bottom-up");
  }
}

INSTANTIATE_TEST_SUITE_P(Table, PointSizeTest, testing::ValuesIn(kPoints),
                         [](const testing::TestParamInfo<PointCase>& info) { return std::string(info.param.name); });

TEST_F(LinesPointsTest, PointsOutsideTheScissorBoxOrBehindADepthAreNotDrawn) {
  ASSERT_TRUE(onMemoryDc(32, 32, 32));
  fill(0);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 8, 8);
  point(10.5f, 10.5f, 1);
  // Size 4 takes the wide path; its square reaches down to pixel 8 at the lowest, just outside a
  // scissor box that ends at 7.
  point(10.5f, 10.5f, 4);
  EXPECT_EQ(countChanged(0), 0);
  glDisable(GL_SCISSOR_TEST);

  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Red at depth 0.2 separates the two points below: 0.5 lies behind it and is rejected, 0.1 lies
  // in front and is drawn.
  rectangle(0, 0, 32, 32, 1, 0, 0, 1, 0.2);
  glPointSize(1);
  glBegin(GL_POINTS);
  glColor3f(0, 1, 0);
  glVertex3f(5.5f, 5.5f, objectZ(0.5));
  glVertex3f(6.5f, 6.5f, objectZ(0.1));
  glEnd();
  EXPECT_EQ(pixel(5, 5), 0xFF0000u);
  EXPECT_EQ(pixel(6, 6), 0x00FF00u);
}

// Sizes far beyond the drawable must still fill just its 8 by 8 pixels, hence 64 both times. The
// line spans x 0 to 7, so its width alone has to cover all the rows.
TEST_F(LinesPointsTest, HugePointSizesAndLineWidthsDrawOnlyTheWindowsPixels) {
  ASSERT_TRUE(onMemoryDc(32, 8, 8));
  fill(0);
  point(4.5f, 4.5f, 1e6f);
  EXPECT_EQ(countChanged(0), 64);
  fill(0);
  glLineWidth(1e6f);
  line(GL_LINES, {at(.5f, 4.5f), at(8.5f, 4.5f)});
  EXPECT_EQ(countChanged(0), 64);
}

TEST_F(LinesPointsTest, AnAntialiasedPointCoversTwelveOfSixteenSamples) {
  ASSERT_TRUE(onMemoryDc(32, 32, 32));
  fill(0);
  glEnable(GL_POINT_SMOOTH);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  point(10.5f, 20.5f, 1);
  EXPECT_EQ(changedPixels(0), (Pixels{{10, 20}}));
  // White blended over black at 12/16 alpha: 255 × 0.75 = 191, which is 0xBF.
  EXPECT_EQ(pixel(10, 20), 0xBFBFBFu);
}

}  // namespace

namespace {
TEST_F(LinesPointsTest, PolygonsInLineAndPointModeDrawTheirEdgesAndVertices) {
  ASSERT_TRUE(onMemoryDc(32, 16, 16));
  fill(0);
  glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
  triangle(at(2.5f, 2.5f), at(8.5f, 2.5f), at(2.5f, 8.5f));
  // Point mode draws the three vertices and nothing between them, each at the default size of one
  // pixel.
  EXPECT_EQ(changedPixels(0), (Pixels{{2, 2}, {8, 2}, {2, 8}}));
  fill(0);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  triangle(at(2.5f, 2.5f), at(8.5f, 2.5f), at(2.5f, 8.5f));
  for (int x = 2; x < 8; ++x) EXPECT_NE(pixel(x, 2), 0u) << x;
  for (int y = 2; y < 8; ++y) EXPECT_NE(pixel(2, y), 0u) << y;
  // Pixel (4, 4) lies inside the triangle, away from the sloping edge, so black here shows that
  // the interior was not filled.
  EXPECT_EQ(pixel(4, 4), 0u);
}
}  // namespace

namespace {
// Coverage across a line of width 1 falls from full on the line to nothing one pixel away, so a
// line through the centres of row 4 leaves rows 3 and 5 black.
TEST_F(LinesPointsTest, AnAntialiasedLineIsOpaqueOnItsPixelsAndFadesAcross) {
  ASSERT_TRUE(onMemoryDc(32, 16, 8));
  fill(0);
  glEnable(GL_LINE_SMOOTH);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  line(GL_LINES, {at(2.5f, 4.5f), at(10.5f, 4.5f)});
  for (int x = 3; x < 10; ++x) {
    EXPECT_EQ(pixel(x, 4), 0xFFFFFFu) << x;
    EXPECT_EQ(pixel(x, 3), 0u) << x;
    EXPECT_EQ(pixel(x, 5), 0u) << x;
  }
  // The line ends at the end points, on the pixel centres: half of each end pixel.
  EXPECT_EQ(pixel(2, 4), 0x808080u);
  EXPECT_EQ(pixel(10, 4), 0x808080u);
  EXPECT_EQ(pixel(1, 4), 0u);
  EXPECT_EQ(pixel(11, 4), 0u);

  // Between two rows, each row is half covered.
  fill(0);
  // At y 4.0 the centres of rows 3 and 4 are each half a pixel away and get half coverage; row 2
  // is 1.5 away and gets none.
  line(GL_LINES, {at(2.5f, 4.0f), at(10.5f, 4.0f)});
  EXPECT_EQ(pixel(6, 4), 0x808080u);
  EXPECT_EQ(pixel(6, 3), 0x808080u);
  EXPECT_EQ(pixel(6, 2), 0u);

  // A stippled smooth line: a pixel covers half of each of the two pattern
  // bits around its centre, so the pattern's edges are half covered.
  ASSERT_TRUE(onMemoryDc(32, 64, 8));
  glEnable(GL_LINE_SMOOTH);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_LINE_STIPPLE);
  glLineStipple(4, 0x00FF);
  fill(0);
  // Eight bits of four pixels make the on half 32 long, measured from the start at x .5. Pixel 0
  // straddles the start and pixel 32 the change to off, so both are half covered. The line's far
  // end at 60.5 falls in the off half and leaves no trace.
  line(GL_LINES, {at(.5f, 4.5f), at(60.5f, 4.5f)});
  EXPECT_EQ(pixel(0, 4), 0x808080u);
  for (int x = 1; x < 32; ++x) EXPECT_EQ(pixel(x, 4), 0xFFFFFFu) << x;
  EXPECT_EQ(pixel(32, 4), 0x808080u);
  for (int x = 33; x < 64; ++x) EXPECT_EQ(pixel(x, 4), 0u) << x;
}
}  // namespace
