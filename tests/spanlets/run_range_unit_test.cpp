// The run range check decides whether a run of colours is packed as it is or
// held position by position: it must accept exactly the runs whose every
// position lies in [0, limit), however large the step, and nothing else.
#include <gtest/gtest.h>
#include <cstdint>
#include "gl/spanlets/spanlet_walk.h"

namespace {

struct RangeCase {
  const char* name;
  uint32_t value, slope;
  int n;
  bool inside;
};

constexpr uint32_t kPow2 = 1u << 24;              // an 8-bit channel in 16.16
constexpr uint32_t kOther = (32u << 16) - 0xF000;  // a dithered 5-bit channel

// Every position checked one by one, in exact integers.
bool everyPositionInside(const RangeCase& c, uint32_t limit) {
  for (int i = 0; i < c.n; ++i) {
    const int64_t v = int64_t(c.value) + int64_t(int32_t(c.slope)) * i;
    if (v < 0 || v >= int64_t(limit)) return false;
  }
  return true;
}

class RunRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RunRange, AcceptsExactlyTheRunsThatStayInside) {
  const RangeCase& c = GetParam();
  for (uint32_t limit : {kPow2, kOther}) {
    const uint32_t value = c.value == ~0u ? limit - 1 : c.value;
    RangeCase scaled = c;
    scaled.value = value;
    const bool expected = everyPositionInside(scaled, limit);
    const bool answer = limit == kPow2 ? spanlet::runOutside<kPow2>(value, c.slope, c.n) == 0
                                       : spanlet::runOutside<kOther>(value, c.slope, c.n) == 0;
    EXPECT_EQ(answer, expected) << "limit " << limit;
    if (limit == kPow2) {
      EXPECT_EQ(answer, c.inside);
    }
  }
}

// value ~0u stands for limit - 1.
const RangeCase kRangeCases[] = {
    {"Zero", 0, 0, 32, true},
    {"TopStays", ~0u, 0, 32, true},
    {"LastReachesTop", 0, (kPow2 - 1) / 31, 32, true},
    {"LastReachesLimit", 31, (kPow2 - 31) / 31 + 1, 32, false},
    {"FallsBelowZero", 5, uint32_t(-1), 7, false},
    {"FallsToZero", 6, uint32_t(-1), 7, true},
    {"StartsNegative", uint32_t(-1), 1, 2, false},
    {"HugeStepOnePosition", 100, 0x7FFFFFFFu, 1, true},
    {"HugeStepTwoPositions", 100, 0x7FFFFFFFu, 2, false},
    {"StepWrapsBackInside", 100, 0x80000000u, 3, false},
    {"WholeChunkDownToZero", ~0u, uint32_t(-int32_t((kPow2 - 1) / 31)), 32, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, RunRange, ::testing::ValuesIn(kRangeCases),
                         [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

TEST(RunRange, ChannelsFoldIntoOneAnswer) {
  const uint32_t value[3] = {0, kPow2 - 1, 1000};
  const uint32_t slope[3] = {1000, uint32_t(-1), 0};
  EXPECT_TRUE((spanlet::runsStayInRange<kPow2, kPow2, kPow2>(value, slope, 32)));
  const uint32_t tooFar[3] = {1000, uint32_t(-1), 0x10000};
  EXPECT_FALSE((spanlet::runsStayInRange<kPow2, kPow2, 2000u>(value, tooFar, 32)));
  EXPECT_FALSE((spanlet::runsStayInRange<kPow2, kPow2 - 1, kPow2>(value, slope, 1)));
}

}  // namespace
