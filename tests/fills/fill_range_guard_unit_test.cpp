// Window coordinates beyond the range of the fill tricks (buffer positions
// outside -2048.5 to 2048): the triangle is cut to the range and drawn with
// the same rule; positions that are not finite draw nothing.
#include <algorithm>
#include <cmath>
#include <limits>
#include "fill_harness.h"
#include "gl/fills/triangle_setup.h"

namespace {

struct Point {
  double x, y;
};

// Signed distance of (px, py) inside the triangle's edges (> 0 inside).
double insideDistance(const Point (&t)[3], double px, double py) {
  double area = (t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y);
  double sign = area > 0 ? 1.0 : -1.0, distance = 1e30;
  for (int i = 0; i < 3; ++i) {
    const Point& p = t[i];
    const Point& q = t[(i + 1) % 3];
    double ex = q.x - p.x, ey = q.y - p.y;
    distance = std::min(distance, sign * (ex * (py - p.y) - ey * (px - p.x)) / std::hypot(ex, ey));
  }
  return distance;
}

void expectCoverage(FillHarness& h, const Point (&t)[3]) {
  int inside = 0;
  for (int y = 0; y < h.height; ++y)
    for (int x = 0; x < h.width; ++x) {
      double d = insideDistance(t, x + 0.5, y + 0.5);
      if (d > 0.1) {
        ASSERT_EQ(h.at(x, y).hits, 1) << x << ", " << y;
        ++inside;
      } else if (d < -0.1) {
        ASSERT_EQ(h.at(x, y).hits, 0) << x << ", " << y;
      }
    }
  EXPECT_GT(inside, 100);
}

void expectCallsInRange(const FillHarness& h) {
  for (const SpanletCall& c : h.calls) {
    int first = c.pixelStep > 0 ? c.spanX : -c.spanX;
    int last = c.pixelStep > 0 ? first + 31 : first - 31;
    EXPECT_GE(c.spanY, -2048);
    EXPECT_LE(c.spanY, 2047);
    EXPECT_GE(std::min(first, last), -2048 - 31);
    EXPECT_LE(std::max(first, last), 2047 + 31);
  }
}

// The set-up takes every buffer position from -2048.5 up to 2048, the far
// edge of a 2048-pixel drawable, in x and in y; a sixteenth beyond either end
// is left to the cut.
TEST(FillRangeGuard, TheSetUpTakesBufferPositionsFromMinus2048AndAHalfTo2048) {
  struct Reach {
    float position;
    FillSetUp expected;
  };
  const Reach reaches[] = {{2048.0f, FillSetUp::Draw},
                           {2048.0625f, FillSetUp::OutOfRange},
                           {-2048.5f, FillSetUp::Draw},
                           {-2048.5625f, FillSetUp::OutOfRange}};
  for (const Reach& r : reaches)
    for (int axis = 0; axis < 2; ++axis) {
      SCOPED_TRACE(testing::Message() << r.position << (axis ? " in y" : " in x"));
      TestVertex a = fillVertex(0, 0), b = fillVertex(10, 3), c = fillVertex(4, 12);
      b.winCoords[axis] = r.position + 6144.0f;
      FillTriangle tri;
      EXPECT_EQ(__glSetUpFillTriangle(&tri, &a, &b, &c), r.expected);
    }
}

// Past 8192 a shifted coordinate has one fraction bit less; it still snaps
// to the 1/16 grid and finds its column and row.
TEST(FillRangeGuard, TheLastHalfPixelSnapsAndFindsItsColumnAndRow) {
  struct Corner {
    float position;   // buffer position of the bottom corner in x and y
    float snapped;    // its shifted, snapped, biased x
    int32_t row;
  };
  const Corner corners[] = {{2047.46875f, 8191.9375f, 2047},
                            {2047.5f, 8192.0f, 2048},
                            {2047.96875f, 8192.4375f, 2048},
                            {2048.0f, 8192.5f, 2048}};
  for (const Corner& k : corners) {
    SCOPED_TRACE(k.position);
    TestVertex top = fillVertex(k.position, 2000), bottom = fillVertex(k.position, k.position),
               side = fillVertex(2000, 2020);
    FillTriangle tri;
    ASSERT_EQ(__glSetUpFillTriangle(&tri, &top, &bottom, &side), FillSetUp::Draw);
    EXPECT_EQ(tri.topX, k.snapped);
    EXPECT_EQ(tri.endY, k.row);
    EXPECT_EQ(tri.longEdge.x, k.row - (tri.pixelStep < 0 ? 1 : 0));
  }
}

TEST(FillRangeGuard, TriangleReachingFarLeftIsCutToTheRange) {
  const Point corners[][3] = {{{-3000, 10}, {40, 5}, {30, 50}},
                              {{-3000, 10}, {30, 50}, {40, 5}},
                              {{20, -5000}, {60, 60}, {2, 40}},
                              {{-9000, -9000}, {9000, 30}, {20, 9000}}};
  for (const auto& t : corners)
    for (uint32_t key : {0x00u, 0x12u, 0x13u, 0x36u}) {
      FillHarness h;
      TestVertex v[3];
      for (int i = 0; i < 3; ++i)
        v[i] = fillVertex(static_cast<float>(t[i].x), static_cast<float>(t[i].y), 0.5f, 0.5f, 0.5f, 0.5f);
      h.draw(key, &v[0], &v[1], &v[2]);
      expectCoverage(h, t);
      expectCallsInRange(h);
      EXPECT_EQ(h.addressErrors, 0);
      EXPECT_EQ(h.ctx->bufferAccessDepth, 0);
    }
}

// Two triangles sharing an edge that leaves the range: every pixel once.
TEST(FillRangeGuard, SharedEdgesStayWatertight) {
  FillHarness h(10, 64, 64);
  TestVertex a = fillVertex(-3000, -2500), b = fillVertex(3100, -2900), c = fillVertex(2900, 3300),
             d = fillVertex(-3300, 2700);
  h.draw(0x12, &a, &b, &c);
  h.draw(0x12, &a, &c, &d);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(h.at(x, y).hits, 1) << x << ", " << y;
}

// The planes over a cut triangle are the planes of the whole one.
TEST(FillRangeGuard, PlanesSurviveTheCut) {
  FillHarness h(10, 64, 64, 32);
  auto red = [](double x, double y) { return 0.3 + 0.0001 * x + 0.002 * y; };
  auto depth = [](double x, double y) { return 0.5 + 0.00005 * x + 0.001 * y; };
  const Point t[3] = {{-3000, 4}, {60, 2}, {30, 60}};
  TestVertex v[3];
  for (int i = 0; i < 3; ++i)
    v[i] = fillVertex(static_cast<float>(t[i].x), static_cast<float>(t[i].y), static_cast<float>(depth(t[i].x, t[i].y)),
                      static_cast<float>(red(t[i].x, t[i].y)));
  h.draw(0x12, &v[0], &v[1], &v[2]);
  expectCoverage(h, t);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const PixelSample& p = h.at(x, y);
      if (!p.hits) continue;
      ASSERT_NEAR(static_cast<int32_t>(p.color[0]) / 65536.0 - 0.5, red(x + 0.5, y + 0.5) * 255.0, 0.05);
      ASSERT_NEAR(static_cast<double>(p.z), depth(x + 0.5, y + 0.5) * 4294967296.0, 4294967296.0 * 1e-5);
    }
}

TEST(FillRangeGuard, NothingInTheRangeDrawsNothing) {
  FillHarness h;
  TestVertex a = fillVertex(3000, 10), b = fillVertex(3100, 5), c = fillVertex(3050, 50);
  h.draw(0x13, &a, &b, &c);
  TestVertex d = fillVertex(-1e7f, 10), e = fillVertex(-1e7f, 50), f = fillVertex(-3e6f, 30);
  h.draw(0x13, &d, &e, &f);
  EXPECT_TRUE(h.calls.empty());
}

TEST(FillRangeGuard, PositionsThatAreNotFiniteDrawNothing) {
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()};
  for (float value : bad)
    for (int coordinate = 0; coordinate < 2; ++coordinate) {
      FillHarness h;
      TestVertex a = fillVertex(1, 1), b = fillVertex(60, 7), c = fillVertex(9, 58);
      b.winCoords[coordinate] = value;
      h.watch({&a, &b, &c});
      h.draw(0x13, &a, &b, &c);
      EXPECT_TRUE(h.calls.empty());
      EXPECT_EQ(h.beginCalls, 0);
      EXPECT_TRUE(h.watchedUnchanged());
    }
}

}  // namespace
