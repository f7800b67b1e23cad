// The colour conversions between GL units and colour units, on a 5:6:5
// visual with an 8-bit alpha maximum, so each channel meets its own maximum.
#include <gtest/gtest.h>
#include <climits>
#include <cmath>
#include <vector>
#include "context_stand_in.h"
#include "gl/geometry/color_helpers.h"

namespace {
class ColorHelpers : public ::testing::Test {
 protected:
  ContextStandIn standIn;
  RenderingContext* ctx = standIn.ctx;
  void SetUp() override {
    const float maxima[4] = {31.0f, 31.0f, 63.0f, 255.0f};   // red, blue, green, alpha
    for (int i = 0; i < 4; ++i) ctx->colorMax[i] = maxima[i], ctx->colorMaxInverse[i] = 1.0f / maxima[i];
    ctx->constOne = 1.0f;
    ctx->uintMax = 4294964992.0f;
    ctx->uintMaxInverse = 1.0f / 4294964992.0f;
  }
  template <class In>
  std::vector<float> run(void (*helper)(RenderingContext*, GLfloat*, const In*), std::vector<In> in) {
    // The fill of -99 is a value no test expects, so a channel the helper leaves unwritten shows
    // up.
    std::vector<float> out(4, -99.0f);
    helper(ctx, out.data(), in.data());
    return out;
  }
};

TEST_F(ColorHelpers, FloatColoursPairEachChannelWithItsMaximum) {
  const float nan = std::nanf("");
  EXPECT_EQ(run(__glScaleColor, {1, 1, 1, 0.5f}), (std::vector<float>{31, 63, 31, 127.5f}));
  EXPECT_EQ(run(__glScaleClampColor, {2, 0.5f, -1, nan}), (std::vector<float>{31, 31.5f, 0, 0}));
  EXPECT_EQ(run(__glClampScaleColor, {2, 0.5f, -1, nan}), (std::vector<float>{1, 0.5f, 0, 0}));
  // The limits are the maxima here: 40 is cut to 31 in red but stays under 63 in green.
  EXPECT_EQ(run(__glClampUnitColor, {40, 40, -0.0f, 100}), (std::vector<float>{31, 40, 0, 100}));
  EXPECT_EQ(run(__glClampColorBits, {-0.0f, 70, 3.5f, 255}), (std::vector<float>{0, 63, 3.5f, 255}));
  EXPECT_EQ(run(__glUnscaleColor, {31, 63, 0, 255}), (std::vector<float>{1, 1, 0, 1}));
}

TEST_F(ColorHelpers, IntegerColoursMapTheFullRange) {
  const float k = 1.0f / 4294964992.0f;
  // Signed values map by 2i + 1, so 0 becomes a tiny positive number and INT_MAX lands slightly
  // above 1, which the clamping helper cuts to the exact maximum.
  auto unit = [k](float i) { return (2.0f * i + 1.0f) * k; };
  EXPECT_EQ(run(__glScaleIntColor, {INT_MAX, INT_MIN, -1, 0}),
            (std::vector<float>{unit(2147483647.0f) * 31, unit(-2147483648.0f) * 63, unit(-1) * 31, unit(0) * 255}));
  EXPECT_EQ(run(__glScaleClampIntColor, {INT_MAX, INT_MIN, 0, INT_MAX}),
            (std::vector<float>{31, 0, unit(0) * 31, 255}));
  EXPECT_EQ(run(__glScaleUintColor, {INT_MAX, INT_MIN, 0, INT_MAX}),
            (std::vector<float>{1, 0, unit(0), 1}));
}

TEST_F(ColorHelpers, UnscaleToIntegersSaturates) {
  GLint out[4];
  // Green 31.5 is half of 63, so its result is half of red's.
  const float in[4] = {31, 31.5f, 0, 1e30f};
  __glUnscaleColorToInt(ctx, out, in);
  EXPECT_EQ(out[0], 2147482496);
  EXPECT_EQ(out[1], 1073741248);   // half the green maximum
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(out[3], INT_MAX);
}
}  // namespace
