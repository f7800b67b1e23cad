// Samplers of the span path, in 16.16 fixed point and byte arithmetic.
#include "span_samplers.h"
#include "gl/spanlets/spanlet_tables.h"
#include "span_sampler_linear.h"

namespace {
// k is not checked here; the mipmap samplers bring it into range before calling.
const TextureLevel* levelOf(const TextureObject* texture, int32_t k) { return texture->levels[k]; }

// A texel with every byte defined: bytes the format leaves alone read as
// opaque black, and an intensity texel's alpha is its intensity.
void fetchWhole(const TextureLevel* level, const TextureObject* texture, int32_t row, int32_t column,
                uint8_t* texel) {
  // The defaults must be set before the fetch, which may write only some of the bytes.
  texel[0] = texel[1] = texel[2] = 0;
  texel[3] = 255;
  level->texelFetch(level, texture, row, column, texel);
  if (texture->baseFormat == GL_INTENSITY) texel[3] = texel[0];
}

int32_t wrapNearest(int32_t i, int32_t n, GLenum wrap) { return __glWrapNearestTexel(i, n, wrap); }

// Shifting as unsigned lets high bits drop off without signed overflow.
uint32_t shiftedBy(int32_t v, int32_t log2) { return uint32_t(v) << log2; }

template <bool Linear>
void sampleLevel(const TextureObject* texture, int32_t k, int32_t s, int32_t t, uint8_t* texel) {
  if constexpr (Linear)
    __glSampleTexelLinear(texture, k, s, t, texel);
  else
    __glSampleTexelNearest(texture, k, s, t, texel);
}

// Turns normalised coordinates into texel units of level k: s = 0.25 (0x4000) on a level 8 wide
// shifts by 3 to 0x20000, texel 2.
template <bool Linear>
void sampleScaled(const TextureObject* texture, int32_t k, int32_t s, int32_t t, uint8_t* texel) {
  const TextureLevel* level = levelOf(texture, k);
  sampleLevel<Linear>(texture, k, int32_t(shiftedBy(s, level->log2Width)), int32_t(shiftedBy(t, level->log2Height)),
                      texel);
}

// The unsigned comparison sends a negative d to maxLevel, not to level 0.
int32_t clampLevel(int32_t d, const TextureObject* texture) {
  return uint32_t(d) > uint32_t(texture->maxLevel) ? texture->maxLevel : d;
}

// Adding a half before the shift rounds the LOD to the nearest level: 1.5 (0x18000) picks level 2,
// and 0x17FFF picks level 1.
template <bool Linear>
void mipmapNearest(const TextureObject* texture, int32_t lod, int32_t s, int32_t t, uint8_t* texel) {
  sampleScaled<Linear>(texture, clampLevel(int32_t(uint32_t(lod) + 0x8000u) >> 16, texture), s, t, texel);
}

// Blends the levels on either side of the LOD. For 1.25 (0x14000), d1 is 2 and f is 64, so level 2
// weighs 64 and level 1 weighs 191.
template <bool Linear>
void mipmapLinear(const TextureObject* texture, int32_t lod, int32_t s, int32_t t, uint8_t* texel) {
  const int32_t d1 = int32_t(uint32_t(lod) + 0x10000u) >> 16;
  // From maxLevel upward there is no coarser level to blend with, so the last one is sampled
  // alone: with maxLevel 3, an LOD of 3.0 gives d1 = 4.
  if (uint32_t(d1) > uint32_t(texture->maxLevel)) {
    sampleScaled<Linear>(texture, texture->maxLevel, s, t, texel);
    return;
  }
  uint8_t coarse[4] = {0, 0, 0, 255}, fine[4] = {0, 0, 0, 255};
  sampleScaled<Linear>(texture, d1, s, t, coarse);
  sampleScaled<Linear>(texture, d1 - 1, s, t, fine);
  const int32_t f = (lod >> 8) & 255;
  for (int c = 0; c < 4; ++c) texel[c] = uint8_t(mulByte(coarse[c], f) + mulByte(fine[c], 255 - f));
}
}  // namespace

// The arithmetic shift rounds down, so -0.5 becomes column -1 before the wrap mode is applied.
void __glSampleTexelNearest(const TextureObject* texture, int32_t k, int32_t s, int32_t t, uint8_t* texel) {
  const TextureLevel* level = levelOf(texture, k);
  const int32_t i = wrapNearest(s >> 16, level->innerWidth, texture->texParams.wrapS);
  // A 1D texture has one row.
  const int32_t j = texture->texDimension == 1 ? 0 : wrapNearest(t >> 16, level->innerHeight, texture->texParams.wrapT);
  fetchWhole(level, texture, j, i, texel);
}

// The pair is taken half a texel back, since texel centres lie at halves: s = 2.25 under GL_REPEAT
// blends columns 1 and 2 with fraction 0.75.
void __glSampleTexelLinear(const TextureObject* texture, int32_t k, int32_t s, int32_t t, uint8_t* texel) {
  const TextureLevel* level = levelOf(texture, k);
  const LinearPair ps = __glLinearPair(s, level->innerWidth, texture->texParams.wrapS);
  LinearPair pt = __glLinearPair(t, level->innerHeight, texture->texParams.wrapT);
  // Row 0 twice with a zero fraction gives c and d no weight, so t has no effect on a 1D texture.
  if (texture->texDimension == 1) pt = {0, 0, 0};
  uint8_t a[4], b[4], c[4], d[4];
  // The order matters to __glBlendLinear: a and b share the first row, c and d the second.
  fetchWhole(level, texture, pt.i0, ps.i0, a);
  fetchWhole(level, texture, pt.i0, ps.i1, b);
  fetchWhole(level, texture, pt.i1, ps.i0, c);
  fetchWhole(level, texture, pt.i1, ps.i1, d);
  __glBlendLinear(__glTexelWord(a), __glTexelWord(b), __glTexelWord(c), __glTexelWord(d), ps.position, pt.position, texel);
}

// The level argument is ignored; it keeps the signature shared with the mipmap samplers. The
// specialised samplers also fall back on this and the linear form.
void __glSampleTexelNearestScaled(const TextureObject* texture, int32_t, int32_t s, int32_t t, uint8_t* texel) {
  sampleScaled<false>(texture, 0, s, t, texel);
}
void __glSampleTexelLinearScaled(const TextureObject* texture, int32_t, int32_t s, int32_t t, uint8_t* texel) {
  sampleScaled<true>(texture, 0, s, t, texel);
}
void __glSampleNearestMipmapNearest(const TextureObject* texture, int32_t lod, int32_t s, int32_t t, uint8_t* texel) {
  mipmapNearest<false>(texture, lod, s, t, texel);
}
// One level, four texels blended.
void __glSampleLinearMipmapNearest(const TextureObject* texture, int32_t lod, int32_t s, int32_t t, uint8_t* texel) {
  mipmapNearest<true>(texture, lod, s, t, texel);
}
// One texel from each of two levels.
void __glSampleNearestMipmapLinear(const TextureObject* texture, int32_t lod, int32_t s, int32_t t, uint8_t* texel) {
  mipmapLinear<false>(texture, lod, s, t, texel);
}
// The costliest filter: four texels from each of two levels, or four in all once the LOD reaches
// maxLevel.
void __glSampleLinearMipmapLinear(const TextureObject* texture, int32_t lod, int32_t s, int32_t t, uint8_t* texel) {
  mipmapLinear<true>(texture, lod, s, t, texel);
}
