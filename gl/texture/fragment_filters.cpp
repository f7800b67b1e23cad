// Filters of the per-fragment path: level 0 nearest or linear, and the four
// mipmap filters, which choose one level or blend two by lambda.
#include <bit>
#include <cmath>
#include "formed_bytes.h"
#include "fragment_sampling.h"
#include "gl/state/float_conversion.h"

namespace {
// 0.49995 in single precision: lambda just above 1.5 rounds to level 2.
constexpr GLfloat kLevelRounding = std::bit_cast<GLfloat>(uint32_t(0x3EFFF972));

// k is not checked here: callers pass 0 or a level already held to maxLevel.
const TextureLevel* levelAt(const TextureObject* texture, int32_t k) { return texture->levels[k]; }

template <bool Linear>
void sampleLevel(const TextureObject* texture, const TextureLevel* level, GLfloat s, GLfloat t, uint8_t* texel) {
  (Linear ? texture->texLinearSampleProc : texture->texNearestSampleProc)(texture, level, s, t, texel);
}

// Normalised coordinates on level k.
template <bool Linear>
void sampleScaled(const TextureObject* texture, int32_t k, GLfloat s, GLfloat t, uint8_t* texel) {
  const TextureLevel* level = levelAt(texture, k);
  // Each level scales by its own size, so one coordinate names the same place in all of them: s =
  // 0.25 is texel 16 at width 64 and texel 8 at width 32.
  sampleLevel<Linear>(texture, level, s * level->innerWidthF, t * level->innerHeightF, texel);
}

int32_t clampLevel(const TextureObject* texture, int32_t d) { return __glClampRange(d, 0, texture->maxLevel); }

template <bool Linear>
void mipmapNearest(const TextureObject* texture, uint8_t* texel, GLfloat lambda, GLfloat s, GLfloat t) {
  sampleScaled<Linear>(texture, __glMipmapNearestLevel(texture, lambda), s, t, texel);
}

// Blends two neighbouring levels byte by byte. Only the bytes the base format forms are written,
// so the others keep what the caller put in texel.
template <bool Linear>
void mipmapLinear(const TextureObject* texture, uint8_t* texel, GLfloat lambda, GLfloat s, GLfloat t) {
  const MipmapBlend m = __glMipmapLinearLevels(texture, lambda);
  // Equal levels mean the last level was reached; the sampler then writes straight into texel with
  // no blend.
  if (m.coarse == m.fine) {
    sampleScaled<Linear>(texture, m.fine, s, t, texel);
    return;
  }
  uint8_t coarse[4] = {}, fine[4] = {};
  sampleScaled<Linear>(texture, m.coarse, s, t, coarse);
  sampleScaled<Linear>(texture, m.fine, s, t, fine);
  const GLfloat f = m.fraction, notF = 1.0f - f;
  const FormedBytes formed = __glFormedBytes(texture->baseFormat);
  for (int k = 0; k < formed.count; ++k) {
    const int c = formed.index[k];
    // The sum is truncated, not rounded. With f = 0.25, a fine byte of 100 and a coarse byte of
    // 200 give 75 + 50 = 125.
    texel[c] = uint8_t(int32_t(GLfloat(fine[c]) * notF + GLfloat(coarse[c]) * f));
  }
}
}  // namespace

int32_t __glMipmapNearestLevel(const TextureObject* texture, GLfloat lambda) {
  if (!(lambda > 0.5f)) return 0;   // NaN included
  // The constant lies just under one half, so a tie goes to the finer level: lambda 1.5 gives
  // 1.99995 and level 1, while 1.6 gives level 2 if maxLevel allows it.
  return clampLevel(texture, __glTruncateToInt(lambda + kLevelRounding));
}

MipmapBlend __glMipmapLinearLevels(const TextureObject* texture, GLfloat lambda) {
  // Below level 0 (negative, minus infinity or no number) level 0 is read alone.
  if (!(lambda > 0.0f)) lambda = 0.0f;
  const int32_t d = clampLevel(texture, __glTruncateToInt(lambda));
  // The last level has no coarser neighbour, so d + 1 must not be formed: with maxLevel 5, lambda
  // 5.3 gives level 5 alone.
  if (d >= texture->maxLevel) return {texture->maxLevel, texture->maxLevel, 0.0f};
  // Lambda 2.25 gives levels 2 and 3 with fraction 0.25, the weight of level 3.
  return {d, d + 1, lambda - std::floor(lambda)};
}

void __glFilterNearest(const TextureObject* texture, uint8_t* texel, GLfloat, GLfloat s, GLfloat t) {
  sampleLevel<false>(texture, levelAt(texture, 0), s, t, texel);
}
void __glFilterLinear(const TextureObject* texture, uint8_t* texel, GLfloat, GLfloat s, GLfloat t) {
  sampleLevel<true>(texture, levelAt(texture, 0), s, t, texel);
}
void __glFilterNearestScaled(const TextureObject* texture, uint8_t* texel, GLfloat, GLfloat s, GLfloat t) {
  sampleScaled<false>(texture, 0, s, t, texel);
}
void __glFilterLinearScaled(const TextureObject* texture, uint8_t* texel, GLfloat, GLfloat s, GLfloat t) {
  sampleScaled<true>(texture, 0, s, t, texel);
}
// In the names, the word before Mipmap sets the filter within a level (the linear argument), and
// the word after it tells whether one level is read or two are blended (the form argument).
#define MIPMAP_FILTER(name, form, linear)                                                            \
  void name(const TextureObject* texture, uint8_t* texel, GLfloat lambda, GLfloat s, GLfloat t) {    \
    form<linear>(texture, texel, lambda, s, t);                                                      \
  }
MIPMAP_FILTER(__glFilterNearestMipmapNearest, mipmapNearest, false)
MIPMAP_FILTER(__glFilterLinearMipmapNearest, mipmapNearest, true)
MIPMAP_FILTER(__glFilterNearestMipmapLinear, mipmapLinear, false)
MIPMAP_FILTER(__glFilterLinearMipmapLinear, mipmapLinear, true)
#undef MIPMAP_FILTER
