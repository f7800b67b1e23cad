/*
 * Converts four-component colours by handing a small per-channel operation to one shared loop,
 * which supplies that channel's maximum and its reciprocal. The public functions differ in whether
 * they scale, clamp or do both, and in whether the limit is the channel maximum or constOne. They
 * read the context and write only to the output array, so they need no order of calls beyond
 * having the colour maxima set first.
 */
#include "color_helpers.h"
#include <cstring>
#include "gl/state/float_conversion.h"
#include "current_color.h"

// The alignment is required: scaleColor reads this with _mm_load_ps, which faults on an address
// that is not a multiple of 16.
alignas(16) const float __glUnitFloats[4] = {1.0f, 1.0f, 1.0f, 1.0f};

namespace {
// Indexing colorMax by the channel number itself would give green the blue maximum and blue the
// green one.
constexpr ColorConstantIndex kChannelConstant[4] = {ConstRed, ConstGreen, ConstBlue, ConstAlpha};

// out[c] = op(in[c], maximum of channel c, its reciprocal).
template <class Out, class In, class Op>
void eachChannel(const RenderingContext* ctx, Out out[4], const In in[4], Op op) {
  // Each component is read before its own slot is written, so out may be the same array as in.
  for (int c = 0; c < 4; ++c)
    out[c] = op(in[c], ctx->colorMax[kChannelConstant[c]], ctx->colorMaxInverse[kChannelConstant[c]]);
}

// The conversion to float comes before the doubling, so large values cannot overflow an integer.
// Zero gives uintMaxInverse, not 0.
float intToUnit(const RenderingContext* ctx, GLint i) { return (2.0f * float(i) + 1.0f) * ctx->uintMaxInverse; }

int32_t bitsOf(float f) {
  int32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}
}  // namespace

// No clamp: with a maximum of 255, 0.5 gives 127.5 and 2.0 gives 510.
void __glScaleColor(RenderingContext* ctx, GLfloat out[4], const GLfloat in[4]) {
  eachChannel(ctx, out, in, [](float v, float max, float) { return v * max; });
}

void __glScaleClampColor(RenderingContext* ctx, GLfloat out[4], const GLfloat in[4]) {
  eachChannel(ctx, out, in, [](float v, float max, float) { return __glClampRange(v * max, 0.0f, max); });
}

// Clamps to [0, constOne] and does not multiply by the maximum, so the result stays in GL units.
void __glClampScaleColor(RenderingContext* ctx, GLfloat out[4], const GLfloat in[4]) {
  const float one = ctx->constOne;
  eachChannel(ctx, out, in, [one](float v, float, float) { return __glClampRange(v, 0.0f, one); });
}

void __glClampColorBits(RenderingContext* ctx, GLfloat out[4], const GLfloat in[4]) {
  eachChannel(ctx, out, in, [](float v, float max, float) {
    // Non-negative floats sort like their bit patterns, and a set sign bit makes the integer
    // negative, so negative zero also ends here. A NaN with a clear sign lies above any finite
    // maximum and becomes max.
    if (bitsOf(v) <= 0) return 0.0f;
    return bitsOf(v) >= bitsOf(max) ? max : v;
  });
}

// The input is already in colour units: with a maximum of 255, 300 becomes 255 and 100 stays 100.
void __glClampUnitColor(RenderingContext* ctx, GLfloat out[4], const GLfloat in[4]) {
  eachChannel(ctx, out, in, [](float v, float max, float) { return __glClampRange(v, 0.0f, max); });
}

void __glScaleIntColor(RenderingContext* ctx, GLfloat out[4], const GLint in[4]) {
  eachChannel(ctx, out, in, [ctx](GLint i, float max, float) { return intToUnit(ctx, i) * max; });
}

void __glScaleClampIntColor(RenderingContext* ctx, GLfloat out[4], const GLint in[4]) {
  eachChannel(ctx, out, in,
              [ctx](GLint i, float max, float) { return __glClampRange(intToUnit(ctx, i) * max, 0.0f, max); });
}

void __glScaleUintColor(RenderingContext* ctx, GLfloat out[4], const GLint in[4]) {
  const float one = ctx->constOne;
  eachChannel(ctx, out, in,
              [ctx, one](GLint i, float, float) { return __glClampRange(intToUnit(ctx, i), 0.0f, one); });
}

void __glUnscaleColor(RenderingContext* ctx, GLfloat out[4], const GLfloat in[4]) {
  eachChannel(ctx, out, in, [](float v, float, float inverse) { return v * inverse; });
}

void __glUnscaleColorToInt(RenderingContext* ctx, GLint out[4], const GLfloat in[4]) {
  // A channel at half its maximum becomes 0.5 × half, a quarter of uintMax.
  const float half = ctx->uintMax * 0.5f;
  eachChannel(ctx, out, in, [half](float v, float, float inverse) { return __glFloorToInt(v * inverse * half); });
}
