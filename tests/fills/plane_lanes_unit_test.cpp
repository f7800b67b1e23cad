// The colour planes set up four lanes at a time give every word the plane
// set up alone gives: lane order, carry direction, wrap-around and rounding.
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include "gl/fills/plane_setup.h"

namespace {

// One set of terms serves four planes: top[i], mid[i] and bottom[i] are the values of lane i. The
// arrays hold four floats because _mm_loadu_ps reads four, also where only three planes are set
// up.
struct LanesCase {
  const char* name;
  PlaneTerms terms;
  float top[4], mid[4], bottom[4];
  double bias;
};

// The values go into PlaneTerms by position, so their order here must stay that of its members; a
// swap of two floats would still compile.
PlaneTerms termsOf(float ex, float ey, float fx, float fy, double dxc, float dyTop, int32_t longStep0,
                   bool negative) {
  return {ex, ey, fx, fy, dxc, dyTop, longStep0, negative};
}

// Within a case no two lanes have the same top, mid and bottom, so a result stored in the wrong
// lane shows up as a difference.
const LanesCase kCases[] = {
    {"WorkedRamp", termsOf(0.0f, 0.005f, 0.05f, 0.0025f, 0.5, 0.5f, 0, false),
     {0, 0, 0, 0}, {255, 0, 0, 128}, {0, 255, 7, 0}, 0.5},
    {"NegativeSlopeDithered", termsOf(-0.013f, 0.0071f, 0.021f, -0.0042f, 0.75, 0.3125f, -3, true),
     {12.5f, 200.0f, 3.0f, 255.0f}, {99.0f, 0.25f, 31.0f, 1.0f}, {0.0f, 63.0f, 17.5f, 100.0f}, 0.03125},
    {"SteepPositiveSlope", termsOf(0.25f, -0.002f, -0.125f, 0.0625f, -0.4375, 0.9375f, 7, false),
     {1.0f, 2.0f, 4.0f, 8.0f}, {255.0f, 128.0f, 64.0f, 32.0f}, {31.0f, 63.0f, 15.0f, 0.0f}, 0.5},
    // Values far outside the channel range wrap modulo 2^32 in every word.
    {"WrappingValues", termsOf(3.0e-3f, -7.0e-4f, 1.1e-3f, 2.0e-2f, 1.5, 0.0625f, -1, true),
     {-4.0e5f, 3.0e5f, 0.0f, -1.0f}, {5.0e5f, -6.0e5f, 1.0e4f, 2.0e5f}, {1.0f, 9.0e5f, -3.0e5f, 7.0f}, 0.0},
};

class ColourPlaneLanes : public ::testing::TestWithParam<LanesCase> {};

// The words are compared as exact integers, without a tolerance, because a rounding or carry
// difference of one is what the tests look for. EXPECT rather than ASSERT lets one run show which
// of the six words differ.
void expectSameWords(const Interpolant16& lanes, const Interpolant16& alone, int lane) {
  EXPECT_EQ(lanes.value, alone.value) << "lane " << lane;
  EXPECT_EQ(lanes.rowValue, alone.rowValue) << "lane " << lane;
  EXPECT_EQ(lanes.slope, alone.slope) << "lane " << lane;
  EXPECT_EQ(lanes.chunkSlope, alone.chunkSlope) << "lane " << lane;
  EXPECT_EQ(lanes.rowStep[0], alone.rowStep[0]) << "lane " << lane;
  EXPECT_EQ(lanes.rowStep[1], alone.rowStep[1]) << "lane " << lane;
}

// The vector set-up leaves its planes finished and started for the span
// direction: as a plane set up alone, then finished and started.
void finishAlone(Interpolant16& p, bool rightToLeft) {
  finishPlane(p, rightToLeft);
  startWalk(p);
}

// The direction as a mask: -1 sets every bit of the four lanes, 0 clears them, so the lanes of one
// call share one direction.
__m128i flipFor(bool rightToLeft) { return _mm_set1_epi32(rightToLeft ? -1 : 0); }

TEST_P(ColourPlaneLanes, EveryLaneAsThePlaneAlone) {
  const LanesCase& k = GetParam();
  for (bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
    // Both sides start from zeroed planes, so the comparison never reads indeterminate memory,
    // even for a word the set-up leaves unwritten.
    Interpolant16 alone[4] = {};
    for (int i = 0; i < 4; ++i) {
      setUpFixed16Plane(alone[i], k.terms, k.top[i], k.mid[i], k.bottom[i], k.bias);
      finishAlone(alone[i], rightToLeft);
    }

    Interpolant16 four[4] = {};
    // The unaligned load is needed: the float arrays of a case have no guarantee of 16-byte
    // alignment.
    setUpFixed16Planes<4>(four, k.terms, _mm_loadu_ps(k.top), _mm_loadu_ps(k.mid), _mm_loadu_ps(k.bottom), k.bias,
                          flipFor(rightToLeft));
    for (int i = 0; i < 4; ++i) expectSameWords(four[i], alone[i], i);

    // Three planes leave the word after them alone.
    Interpolant16 three[4] = {};
    // A guard plane with a different number in each of its six words. A store four lanes wide
    // would overwrite one of them, and the number that fails tells which word was hit.
    three[3] = {1, 2, 3, 4, {5, 6}};
    // The load still brings in the fourth value of the case; the three-plane form must not let its
    // result reach three[3].
    setUpFixed16Planes<3>(three, k.terms, _mm_loadu_ps(k.top), _mm_loadu_ps(k.mid), _mm_loadu_ps(k.bottom), k.bias,
                          flipFor(rightToLeft));
    for (int i = 0; i < 3; ++i) expectSameWords(three[i], alone[i], i);
    EXPECT_EQ(three[3].value, 1u);
    EXPECT_EQ(three[3].rowValue, 2u);
    EXPECT_EQ(three[3].slope, 3u);
    EXPECT_EQ(three[3].chunkSlope, 4u);
    EXPECT_EQ(three[3].rowStep[0], 5u);
    EXPECT_EQ(three[3].rowStep[1], 6u);
  }
}

// The case name becomes part of the test name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ColourPlaneLanes, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LanesCase>& info) { return std::string(info.param.name); });

// Depth in lane 0 beside three colour lanes: lane 0 as the depth plane set
// up alone, start held to 0 and 2^32 - 1 (and 0 when not a number).
struct DepthLaneCase {
  const char* name;
  PlaneTerms terms;
  // Index 0 holds depths, on a scale up to 2^32; indices 1 to 3 hold colours within 0 to 255.
  float top[4], mid[4], bottom[4];
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Only lane 0 leaves its range. 4294967296.0f is 2^32, one more than a 32-bit word can hold; 2^32
// - 1 itself has no float and would round to the same value. The NaN stands in top alone, beside
// ordinary mid and bottom values.
const DepthLaneCase kDepthLaneCases[] = {
    {"InRange", termsOf(0.01f, 0.02f, -0.03f, 0.015f, 0.5, 0.5f, 1, false),
     {1.5e9f, 10.0f, 20.0f, 30.0f}, {2.0e9f, 200.0f, 0.0f, 7.0f}, {3.0e8f, 0.0f, 255.0f, 99.0f}},
    {"BelowZero", termsOf(-0.013f, 0.0071f, 0.021f, -0.0042f, 0.75, 0.3125f, -3, true),
     {-4.0e4f, 1.0f, 2.0f, 3.0f}, {3.0e4f, 4.0f, 5.0f, 6.0f}, {-9.0e4f, 7.0f, 8.0f, 9.0f}},
    {"AboveTheRange", termsOf(0.25f, -0.002f, -0.125f, 0.0625f, -0.4375, 0.9375f, 7, false),
     {4294967296.0f, 1.0f, 2.0f, 4.0f}, {4.2e9f, 255.0f, 128.0f, 64.0f}, {4294967296.0f, 31.0f, 63.0f, 15.0f}},
    {"NotANumber", termsOf(3.0e-3f, -7.0e-4f, 1.1e-3f, 2.0e-2f, 1.5, 0.0625f, -1, true),
     {kNaN, 1.0f, 2.0f, 3.0f}, {5.0e5f, 6.0f, 7.0f, 8.0f}, {1.0f, 9.0f, 10.0f, 11.0f}},
};

class DepthInLaneZero : public ::testing::TestWithParam<DepthLaneCase> {};

TEST_P(DepthInLaneZero, EveryLaneAsThePlaneAlone) {
  const DepthLaneCase& k = GetParam();
  // The bias concerns the colour lanes only: setUpDepthPlane takes none, so lane 0 has to give the
  // same words under both values.
  for (double bias : {0.5, 0.03125}) {
    // The direction is tied to the bias to cover both in two passes: 0.5 runs right to left,
    // 0.03125 left to right.
    const bool rightToLeft = bias == 0.5;
    Interpolant16 alone[4] = {};
    setUpDepthPlane(alone[0], k.terms, k.top[0], k.mid[0], k.bottom[0]);
    for (int i = 1; i < 4; ++i) setUpFixed16Plane(alone[i], k.terms, k.top[i], k.mid[i], k.bottom[i], bias);
    // The depth plane goes through the same finishing steps as the colours, since the vector call
    // finishes its four lanes together.
    for (Interpolant16& p : alone) finishAlone(p, rightToLeft);
    Interpolant16 four[4] = {};
    // The second template argument makes lane 0 a depth plane. The bias is still passed for the
    // whole call and must not show in that lane.
    setUpFixed16Planes<4, true>(four, k.terms, _mm_loadu_ps(k.top), _mm_loadu_ps(k.mid), _mm_loadu_ps(k.bottom),
                                bias, flipFor(rightToLeft));
    for (int i = 0; i < 4; ++i) expectSameWords(four[i], alone[i], i);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DepthInLaneZero, ::testing::ValuesIn(kDepthLaneCases),
                         [](const ::testing::TestParamInfo<DepthLaneCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
