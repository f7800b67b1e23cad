// Which pixels a triangle covers: the fill rule, both windings, shared edges
// and spans around the 32-pixel chunk size, on memory DCs and windows.
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include "picture_fixture.h"

namespace {

// Where a picture is drawn and read back.
struct Target {
  const char* name;
  Drawable kind;
  int bits;
  bool doubleBuffered;   // windows: drawn to the back buffer, else the front
};
const Target kTargets[] = {
    {"MemoryDcXrgb", Drawable::MemoryDc, 32, false},
    {"MemoryDc565", Drawable::MemoryDc, 16, false},
    {"WindowBack565", Drawable::Window, 16, true},
    {"WindowFront565", Drawable::Window, 16, false},
    {"WindowBackXrgb", Drawable::Window, 32, true},
};

class CoverageTest : public PictureTest, public testing::WithParamInterface<Target> {
 protected:
  bool open(int w, int h) {
    const Target& t = GetParam();
    return t.kind == Drawable::MemoryDc ? onMemoryDc(t.bits, w, h) : onWindow(w, h, t.doubleBuffered, t.bits);
  }
  uint32_t white() const { return GetParam().bits == 16 ? 0xFFFFu : 0xFFFFFFu; }
  std::set<std::pair<int, int>> covered() const {
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x)
        if (pixel(x, y)) s.insert({x, y});
    return s;
  }
  std::set<std::pair<int, int>> coverageOf(const PictureVertex& a, const PictureVertex& b, const PictureVertex& c) {
    fill(0);
    triangle(a, b, c);
    return covered();
  }
};

std::set<std::pair<int, int>> cornerPixels(int n, int dx, int dy) {
  std::set<std::pair<int, int>> s;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n - j; ++i) s.insert({i + dx, j + dy});
  return s;
}

}  // namespace

TEST_P(CoverageTest, TheCornerTriangleCoversFourThreeTwoAndOnePixelsFromTheOrigin) {
  ASSERT_TRUE(open(16, 16));
  fill(0);
  triangle(at(0, 0), at(4, 0), at(0, 4));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(pixel(x, y), y < 4 && x < 4 - y ? white() : 0u) << x << "," << y;
}

TEST_P(CoverageTest, PixelCentresOnTheLeftAndBottomEdgesAreLeftOut) {
  ASSERT_TRUE(open(16, 16));
  EXPECT_EQ(coverageOf(at(0.5f, 0.5f), at(4.5f, 0.5f), at(0.5f, 4.5f)), cornerPixels(3, 1, 1));
}

TEST_P(CoverageTest, AClockwiseTriangleCoversThePixelsOfItsCounterClockwiseTwin) {
  ASSERT_TRUE(open(32, 32));
  const PictureVertex cases[][3] = {
      {at(0, 0), at(4, 0), at(0, 4)},
      {at(0.5f, 0.5f), at(4.5f, 0.5f), at(0.5f, 4.5f)},
      {at(3.3f, 1.1f), at(27.9f, 9.6f), at(11.2f, 30.4f)},
      {at(30.7f, 2.2f), at(29.1f, 28.8f), at(1.4f, 15.3f)},
  };
  for (const auto& t : cases) {
    const auto ccw = coverageOf(t[0], t[1], t[2]);
    EXPECT_FALSE(ccw.empty());
    EXPECT_EQ(coverageOf(t[0], t[2], t[1]), ccw);
    EXPECT_EQ(coverageOf(t[1], t[0], t[2]), ccw);
  }
}

// Blending adds each covering once: a pixel drawn twice would read 0x80 in
// the 8-bit channels of these targets.
namespace {
class AddedCoverageTest : public CoverageTest {};
const Target kAddedTargets[] = {kTargets[0], kTargets[4]};
}  // namespace

TEST_P(AddedCoverageTest, TheTwoTrianglesOfASquareCoverEachPixelOnce) {
  ASSERT_TRUE(open(16, 16));
  fill(0);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  rectangle(4, 4, 12, 12, 0.25f, 0.25f, 0.25f);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool inside = x >= 4 && x < 12 && y >= 4 && y < 12;
      ASSERT_EQ(pixel(x, y), inside ? 0x404040u : 0u) << x << "," << y;
    }
}

// A triangle with a vertical edge and its apex h columns across, the slanted
// edges moving one column per row: rows r and 2h - r hold spans of r pixels,
// every length from 1 to h (past one 32-pixel chunk); mirrored, the spans run
// right to left. The slanted edges cross every row centre on a column
// boundary, half a pixel from the nearest pixel centres, so the 1/16 snap,
// which moves these vertices by almost a sixteenth of a row on drawables
// stored top-down and not at all on the others, changes no span.
TEST_P(CoverageTest, SpansAroundTheChunkSizeCoverExactlyTheirPixels) {
  constexpr int h = 34, x0 = 40;
  ASSERT_TRUE(open(128, 2 * h + 2));
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "right to left" : "left to right");
    const float edge = mirrored ? x0 + h : x0, apex = mirrored ? x0 : x0 + h, y0 = 0.5f;
    std::set<std::pair<int, int>> expected;
    for (int r = 0; r <= 2 * h; ++r)
      for (int i = 0; i < std::min(r, 2 * h - r); ++i) expected.insert({mirrored ? x0 + h - 1 - i : x0 + i, r});
    EXPECT_EQ(coverageOf(at(edge, y0), at(apex, y0 + h), at(edge, y0 + 2 * h)), expected);
  }
}

// 64 triangles round one centre, added up: no pixel twice, no hole.
TEST_P(AddedCoverageTest, AFanOfSixtyFourTrianglesTouchesNoPixelTwiceAndLeavesNoHole) {
  ASSERT_TRUE(open(64, 64));
  fill(0);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  std::vector<PictureVertex> fan = {at(32.3f, 31.7f, 0.25f, 0.25f, 0.25f)};
  for (int i = 0; i <= 64; ++i) {
    const double angle = 2.0 * M_PI * (i % 64) / 64.0;
    fan.push_back(at(float(32.3 + 30.0 * std::cos(angle)), float(31.7 + 30.0 * std::sin(angle)), 0.25f, 0.25f, 0.25f));
  }
  triangles(GL_TRIANGLE_FAN, fan);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const uint32_t p = pixel(x, y);
      ASSERT_TRUE(p == 0 || p == 0x404040u) << x << "," << y << ": " << std::hex << p;
      const double r = std::hypot(x + 0.5 - 32.3, y + 0.5 - 31.7);
      if (r < 29.5) {
        ASSERT_EQ(p, 0x404040u) << x << "," << y;
      }
      if (r > 30.5) {
        ASSERT_EQ(p, 0u) << x << "," << y;
      }
    }
}

// The largest viewport is 2048 pixels wide and high: its far edges lie at
// buffer position 2048, and the last column and row are covered like every
// other, in both windings (spans from either end).
namespace {
struct LargestDrawable {
  const char* name;
  int bits, width, height;
  bool topDown;
};
const LargestDrawable kLargestDrawables[] = {
    {"Xrgb2048Wide", 32, 2048, 4, false},
    {"Rgb565_2048Wide", 16, 2048, 4, false},
    {"Xrgb2048High", 32, 4, 2048, false},
    {"TopDownXrgb2048High", 32, 4, 2048, true},
};
void PrintTo(const LargestDrawable& d, std::ostream* os) { *os << d.name; }
class LargestDrawableTest : public PictureTest, public testing::WithParamInterface<LargestDrawable> {};
}  // namespace

TEST_P(LargestDrawableTest, AQuadOverTheViewportCoversEveryPixel) {
  const LargestDrawable& d = GetParam();
  ASSERT_TRUE(onMemoryDc(d.bits, d.width, d.height, d.topDown));
  const float w = float(d.width), h = float(d.height);
  for (bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
    fill(0);
    if (clockwise)
      triangles(GL_QUADS, {at(0, 0), at(0, h), at(w, h), at(w, 0)});
    else
      triangles(GL_QUADS, {at(0, 0), at(w, 0), at(w, h), at(0, h)});
    EXPECT_EQ(countChanged(0), d.width * d.height);
    for (int y = 0; y < d.height; ++y) ASSERT_NE(pixel(d.width - 1, y), 0u) << "last column, row " << y;
    for (int x = 0; x < d.width; ++x) ASSERT_NE(pixel(x, d.height - 1), 0u) << "last row, column " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(Drawables, LargestDrawableTest, testing::ValuesIn(kLargestDrawables),
                         [](const testing::TestParamInfo<LargestDrawable>& info) {
                           return std::string(info.param.name);
                         });

namespace {
std::string targetName(const testing::TestParamInfo<Target>& info) { return info.param.name; }
}  // namespace
INSTANTIATE_TEST_SUITE_P(Targets, CoverageTest, testing::ValuesIn(kTargets), targetName);
INSTANTIATE_TEST_SUITE_P(Targets, AddedCoverageTest, testing::ValuesIn(kAddedTargets), targetName);
