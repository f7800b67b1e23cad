// Sample coverage of antialiased points and its colour-index form.
#include <gtest/gtest.h>
#include "gl/raster/point_coverage.h"

namespace {

struct CoverageCase {
  const char* name;
  GLfloat dx, dy, r2, expected;
};

// The counts are sixteenths and agree with a 4 by 4 grid of samples at 1/8 and 3/8 from the pixel
// centre. With r2 = 0.25 a corner sample lies at 9/64 + 9/64 = 0.28, outside, which leaves 12.
const CoverageCase kCoverage[] = {
    {"CentredUnitPointMissesTheFourCorners", 0, 0, 0.25f, 12.0f / 16},
    {"CentredLargePointCoversAll", 0, 0, 1.0f, 1.0f},
    {"OnePixelAwayCoversNone", 1, 0, 0.25f, 0.0f},
    {"HalfAPixelAwayCoversSixSamples", 0.5f, 0, 0.25f, 6.0f / 16},
    {"ZeroRadiusCoversNone", 0, 0, 0.0f, 0.0f},
};

class PointCoverage : public testing::TestWithParam<CoverageCase> {};

TEST_P(PointCoverage, CountsTheSamplesWithinTheRadius) {
  const CoverageCase& c = GetParam();
  EXPECT_EQ(__glComputePointCoverage(c.dx, c.dy, c.r2), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, PointCoverage, testing::ValuesIn(kCoverage),
                         [](const testing::TestParamInfo<CoverageCase>& info) { return std::string(info.param.name); });

TEST(FoldCoverageIntoIndex, TheLowFourBitsCarryTheCoverageTimesFifteenRounded) {
  // 37 & ~15 is 32, and 0.5 * 15 = 7.5 rounds up to 8, so the result is 40; the index's own low
  // bits are lost.
  EXPECT_EQ(__glFoldCoverageIntoIndex(37.0f, 0.5f), GLfloat((37 & ~15) | 8));
  EXPECT_EQ(__glFoldCoverageIntoIndex(37.9f, 1.0f), GLfloat(32 | 15));
  EXPECT_EQ(__glFoldCoverageIntoIndex(47.0f, 0.0f), 32.0f);
  EXPECT_EQ(__glFoldCoverageIntoIndex(16.0f, 1.0f / 16), GLfloat(16 | 1));
}

}  // namespace
