// Level samplers of the per-fragment path: one texel of one level at float
// coordinates in texel units, nearest (truncated) or linear, in one or two
// dimensions, with repeat, clamp and edge-clamp wrapping.
#include <cmath>
#include "formed_bytes.h"
#include "fragment_sampling.h"
#include "gl/state/float_conversion.h"
#include "texel_wrap.h"

namespace {
// The two texels a linear sample blends in one direction and the weight a
// of the second.
struct LinearTaps {
  int32_t i0, i1;
  GLfloat a;
};

LinearTaps linearTaps(GLfloat s, int32_t n, GLenum wrap) {
  if (wrap == GL_REPEAT) {
    GLfloat p = s - 0.5f;
    // A coordinate without a position (NaN, infinite) reads column 0 alone.
    if (!std::isfinite(p)) p = 0.0f;
    const GLfloat f = std::floor(p);
    const int32_t i0 = __glTruncateToInt(f) & (n - 1);
    return {i0, (i0 + 1) & (n - 1), p - f};
  }
  // NaN clamps to 0 like a coordinate below the texture.
  const GLfloat p = __glClampRange(s, 0.0f, GLfloat(n)) - 0.5f;
  const GLfloat f = std::floor(p);
  LinearTaps taps{int32_t(f), int32_t(f) + 1, p - f};
  // Edge clamping never reaches the border: both texels stay inside.
  if (wrap == GL_CLAMP_TO_EDGE_EXT) __glHoldLinearPairInside(&taps.i0, &taps.i1, n);
  return taps;
}

template <int Dimension>
void sampleNearest(const TextureObject* texture, const TextureLevel* level, GLfloat s, GLfloat t, uint8_t* texel) {
  const int32_t i = __glWrapNearestTexel(__glTruncateToInt(s), level->innerWidth, texture->texParams.wrapS);
  int32_t j = 0;
  if constexpr (Dimension == 2) j = __glWrapNearestTexel(__glTruncateToInt(t), level->innerHeight, texture->texParams.wrapT);
  level->texelFetch(level, texture, j, i, texel);
}

template <int Dimension>
void sampleLinear(const TextureObject* texture, const TextureLevel* level, GLfloat s, GLfloat t, uint8_t* texel) {
  const FormedBytes formed = __glFormedBytes(texture->baseFormat);
  const LinearTaps ts = linearTaps(s, level->innerWidth, texture->texParams.wrapS);
  const GLfloat a = ts.a, notA = 1.0f - a;
  if constexpr (Dimension == 1) {
    uint8_t t0[4] = {}, t1[4] = {};
    level->texelFetch(level, texture, 0, ts.i0, t0);
    level->texelFetch(level, texture, 0, ts.i1, t1);
    for (int k = 0; k < formed.count; ++k) {
      const int c = formed.index[k];
      texel[c] = uint8_t(int32_t(GLfloat(t0[c]) * notA + GLfloat(t1[c]) * a));
    }
  } else {
    const LinearTaps tt = linearTaps(t, level->innerHeight, texture->texParams.wrapT);
    const GLfloat b = tt.a, notB = 1.0f - b;
    uint8_t A[4] = {}, B[4] = {}, C[4] = {}, D[4] = {};
    level->texelFetch(level, texture, tt.i0, ts.i0, A);
    level->texelFetch(level, texture, tt.i0, ts.i1, B);
    level->texelFetch(level, texture, tt.i1, ts.i0, C);
    level->texelFetch(level, texture, tt.i1, ts.i1, D);
    const GLfloat wD = a * b, wC = notA * b, wB = a * notB, wA = notA * notB;
    for (int k = 0; k < formed.count; ++k) {
      const int c = formed.index[k];
      const GLfloat v = ((GLfloat(D[c]) * wD + GLfloat(C[c]) * wC) + GLfloat(B[c]) * wB) + GLfloat(A[c]) * wA;
      texel[c] = uint8_t(int32_t(v));
    }
  }
}
}  // namespace

void __glSampleNearest1D(const TextureObject* texture, const TextureLevel* level, GLfloat s, GLfloat t, uint8_t* texel) {
  sampleNearest<1>(texture, level, s, t, texel);
}
void __glSampleNearest2D(const TextureObject* texture, const TextureLevel* level, GLfloat s, GLfloat t, uint8_t* texel) {
  sampleNearest<2>(texture, level, s, t, texel);
}
void __glSampleLinear1D(const TextureObject* texture, const TextureLevel* level, GLfloat s, GLfloat t, uint8_t* texel) {
  sampleLinear<1>(texture, level, s, t, texel);
}
void __glSampleLinear2D(const TextureObject* texture, const TextureLevel* level, GLfloat s, GLfloat t, uint8_t* texel) {
  sampleLinear<2>(texture, level, s, t, texel);
}
