// The coverage of partly covered pixels of antialiased polygons: the sample
// grid, the edge functions (one per shared edge), the moved sample point and
// the two-sample shortcut after a full pixel; and the attribute planes.
#include <gtest/gtest.h>
#include <string>
#include "gl/raster/coverage.h"

namespace {
struct Tri {
  GLfloat p[3][2];
};

// Edge i runs from vertex i to vertex i + 1, and the remaining vertex is passed as the third point
// so that the setup can tell which side is inside.
void edgesOf(const Tri& t, CoverageEdge edges[3]) {
  for (int i = 0; i < 3; ++i) __glSetupCoverageEdge(&edges[i], t.p[i], t.p[(i + 1) % 3], t.p[(i + 2) % 3]);
}

struct CoverageCase {
  const char* name;
  Tri triangle;
  GLfloat x, y;          // the pixel's centre
  bool previousFull;
  GLfloat coverage;
  // The sample point expected after the call; it equals the pixel's centre when coverage is 0 or
  // 1.
  GLfloat movedX, movedY;
};

const Tri kBig{{{0, 0}, {16, 0}, {0, 16}}};
// The bottom edge at y = 2.5 runs through the centres of pixel row 2, so only the upper half of
// the samples is covered. On the 8 x 8 grid their offsets 0.0625 to 0.4375 average 0.25, which
// gives the expected y of 2.75.
const Tri kHalfRow{{{2, 2.5f}, {10, 2.5f}, {2, 10.5f}}};
const Tri kHalfColumn{{{2.5f, 0}, {40, 0}, {2.5f, 40}}};

const CoverageCase kCases[] = {
    {"Full", kBig, 2.5f, 2.5f, false, 1.0f, 2.5f, 2.5f},
    {"None", kBig, 20.5f, 2.5f, false, 0.0f, 20.5f, 2.5f},
    {"UpperHalfMovesThePointUp", kHalfRow, 4.5f, 2.5f, false, 0.5f, 4.5f, 2.75f},
    {"RightHalfMovesThePointRight", kHalfColumn, 2.5f, 5.5f, false, 0.5f, 2.75f, 5.5f},
    {"AfterAFullPixelTheRightColumnDecides", kHalfColumn, 2.5f, 5.5f, true, 1.0f, 2.5f, 5.5f},
    {"AfterAFullPixelAPartialRightColumnTestsAll", kHalfRow, 4.5f, 2.5f, true, 0.5f, 4.5f, 2.75f},
};

class PixelCoverage : public testing::TestWithParam<std::tuple<CoverageCase, int>> {};

TEST_P(PixelCoverage, OfTheCase) {
  const auto& [c, n] = GetParam();
  CoverageEdge edges[3];
  edgesOf(c.triangle, edges);
  CoverageGrid grid;
  __glInitCoverageGrid(&grid, n);
  grid.previousFull = c.previousFull;
  // The call moves the point through these pointers, so it works on copies and the case keeps the
  // centre.
  GLfloat x = c.x, y = c.y;
  EXPECT_EQ(__glComputePixelCoverage(edges, &x, &y, &grid), c.coverage);
  EXPECT_EQ(x, c.movedX);
  EXPECT_EQ(y, c.movedY);
  // The flag is carried to the next pixel of the span, so a partial or empty pixel has to reset it
  // even when it was set on entry.
  EXPECT_EQ(grid.previousFull, c.coverage == 1.0f ? 1 : 0);
}

// Each case runs on both grids, giving names such as FullOn4x4. A half-covered pixel must yield
// exactly 0.5 on either, since 8 of 16 and 32 of 64 samples are the same fraction.
INSTANTIATE_TEST_SUITE_P(Cases, PixelCoverage, testing::Combine(testing::ValuesIn(kCases), testing::Values(4, 8)),
                         [](const testing::TestParamInfo<std::tuple<CoverageCase, int>>& info) {
                           return std::string(std::get<0>(info.param).name) + "On" +
                                  std::to_string(std::get<1>(info.param)) + "x" + std::to_string(std::get<1>(info.param));
                         });

TEST(CoverageGrid, HasTheSamplesOfTheHint) {
  CoverageGrid g;
  __glInitCoverageGrid(&g, 8);
  EXPECT_EQ(g.samples, 64);
  EXPECT_EQ(g.weight, 1.0f / 64.0f);
  // The samples sit at the centres of the 8 cells, so the first is at -0.5 + 0.5 / 8 = -0.4375.
  EXPECT_EQ(g.firstOffset, -0.4375f);
  EXPECT_EQ(g.lastOffset, 0.4375f);
}

TEST(CoverageEdge, ASharedEdgeHasOneFunctionAndEachSampleOneOwner) {
  const GLfloat a[2] = {0, 0}, b[2] = {4, 0}, c[2] = {0, 4}, d[2] = {4, 4};
  CoverageEdge lower, upper;
  __glSetupCoverageEdge(&lower, b, c, a);
  // The shared edge is passed in the opposite direction here, yet the coefficients must be
  // bit-equal; otherwise a sample near the edge could belong to both triangles or to neither.
  __glSetupCoverageEdge(&upper, c, b, d);
  EXPECT_EQ(lower.a, upper.a);
  EXPECT_EQ(lower.b, upper.b);
  EXPECT_EQ(lower.c, upper.c);
  EXPECT_NE(lower.insideSide, upper.insideSide);
  // A point on the edge passes the sign test of exactly one of the two.
  const GLfloat onEdge = lower.a * 2 + lower.b * 2 + lower.c;
  EXPECT_EQ(onEdge, 0.0f);
  EXPECT_NE((onEdge > 0.0f) == (lower.insideSide != 0), (onEdge > 0.0f) == (upper.insideSide != 0));
}

TEST(CoverageEdge, ASmallTriangleFarFromTheOriginIsCoveredAsNearIt) {
  // The coordinates are multiples of 1/8, so adding the shifts is exact in float and a difference
  // in coverage can only come from the edge functions.
  const Tri nearOrigin{{{0.25f, 0.75f}, {0.875f, 0.75f}, {0.25f, 1.625f}}};
  for (GLfloat shift : {1024.0f, 2000.0f, 4000.0f}) {
    Tri far = nearOrigin;
    for (auto& p : far.p) p[0] += shift, p[1] += shift;
    CoverageEdge nearEdges[3], farEdges[3];
    edgesOf(nearOrigin, nearEdges);
    edgesOf(far, farEdges);
    for (int j = 0; j < 2; ++j) {
      for (int n : {4, 8}) {
        CoverageGrid g;
        __glInitCoverageGrid(&g, n);
        GLfloat x = 0.5f, y = 0.5f + GLfloat(j), fx = x + shift, fy = y + shift;
        const GLfloat expected = __glComputePixelCoverage(nearEdges, &x, &y, &g);
        // The first call wrote this flag; resetting it lets the far triangle start from the same
        // state.
        g.previousFull = 0;
        EXPECT_EQ(__glComputePixelCoverage(farEdges, &fx, &fy, &g), expected) << shift << " row " << j << " n " << n;
        EXPECT_EQ(fx - shift, x);
        EXPECT_EQ(fy - shift, y);
      }
    }
  }
}

TEST(AttributePlane, GivesTheVertexValuesAndInterpolatesBetween) {
  const GLfloat p0[3] = {1, 1, 10}, p1[3] = {9, 1, 50}, p2[3] = {1, 5, -10};
  AttributePlane plane;
  __glSetupAttributePlane(&plane, p0, p1, p2);
  EXPECT_FLOAT_EQ(__glEvaluatePlane(&plane, 1, 1), 10);
  EXPECT_FLOAT_EQ(__glEvaluatePlane(&plane, 9, 1), 50);
  EXPECT_FLOAT_EQ(__glEvaluatePlane(&plane, 1, 5), -10);
  // The value rises by 5 per x and falls by 5 per y: 10 + 4 * 5 - 2 * 5 = 20.
  EXPECT_FLOAT_EQ(__glEvaluatePlane(&plane, 5, 3), 20);
  // Three collinear points span no area, so no slope can be derived from them.
  const GLfloat line[3][3] = {{0, 0, 7}, {1, 1, 8}, {2, 2, 9}};
  __glSetupAttributePlane(&plane, line[0], line[1], line[2]);
  EXPECT_EQ(__glEvaluatePlane(&plane, 5, -3), 7.0f) << "a degenerate plane keeps the first value";
}
}  // namespace
