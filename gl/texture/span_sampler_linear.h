// The arithmetic of a bilinear span sample, shared by the general sampler
// and the samplers specialised by layout and wrap modes: which two columns
// (or rows) blend, and how four texels blend into one.
#pragma once
#include <emmintrin.h>
#include <bit>
#include <cstring>
#include "rendering_context.h"
#include "texel_wrap.h"

// 1/65535 in single precision: a fraction of 0xFFFF weighs as 1.0.
inline constexpr float kSpanFractionScale = std::bit_cast<float>(uint32_t(0x37800080));

// The two columns (or rows) a linear sample blends and the 16.16 position
// whose fraction weighs them.
struct LinearPair {
  int32_t i0, i1;
  int32_t position;
};

inline LinearPair __glLinearPair(int32_t s, int32_t n, GLenum wrap) {
  if (wrap == GL_REPEAT) {
    const int32_t p = int32_t(uint32_t(s) - 0x8000u);
    const int32_t i0 = (p >> 16) & (n - 1);
    return {i0, (i0 + 1) & (n - 1), p};
  }
  const int32_t limit = int32_t(uint32_t(n) << 16);
  const int32_t clamped = s < 0 ? 0 : s > limit ? limit : s;
  const int32_t p = clamped - 0x8000;
  LinearPair pair{p >> 16, (p >> 16) + 1, p};
  // Edge clamping never reaches the border: both texels stay inside.
  if (wrap == GL_CLAMP_TO_EDGE_EXT) __glHoldLinearPairInside(&pair.i0, &pair.i1, n);
  return pair;
}

// A texel's four bytes as one word, red in the low byte.
inline uint32_t __glTexelWord(const uint8_t* texel) {
  uint32_t word;
  std::memcpy(&word, texel, 4);
  return word;
}

// Texels a (i0, j0), b (i1, j0), c (i0, j1), d (i1, j1), as words, weighed
// by the fractions of the two positions in float, each channel
// (((a wA + c wC) + b wB) + d wD) × 255 truncated and held to 255; a byte
// reads as byte × (1/255 as a float), the very values of kTexelByteToFloat.
// The four channels go side by side in the lanes of one register.
[[gnu::always_inline]] inline void __glBlendLinear(uint32_t a, uint32_t b, uint32_t c, uint32_t d, int32_t sPosition,
                                                   int32_t tPosition, uint8_t* texel) {
  const float fa = float(sPosition & 0xFFFF) * kSpanFractionScale;
  const float fb = float(tPosition & 0xFFFF) * kSpanFractionScale;
  // Weights wA (1 - fa)(1 - fb), wB fa (1 - fb), wC (1 - fa) fb, wD fa fb.
  const __m128 weights = _mm_mul_ps(_mm_setr_ps(1.0f - fa, fa, 1.0f - fa, fa), _mm_setr_ps(1.0f - fb, 1.0f - fb, fb, fb));
  const __m128 wA = _mm_shuffle_ps(weights, weights, 0x00), wB = _mm_shuffle_ps(weights, weights, 0x55);
  const __m128 wC = _mm_shuffle_ps(weights, weights, 0xAA), wD = _mm_shuffle_ps(weights, weights, 0xFF);
  const __m128i zero = _mm_setzero_si128();
  const __m128i words = _mm_setr_epi32(int32_t(a), int32_t(b), int32_t(c), int32_t(d));
  const __m128i ab = _mm_unpacklo_epi8(words, zero), cd = _mm_unpackhi_epi8(words, zero);
  const __m128 toFloat = _mm_set1_ps(1.0f / 255.0f);
  auto lanes = [&](__m128i channels) { return _mm_mul_ps(_mm_cvtepi32_ps(channels), toFloat); };
  const __m128 fA = lanes(_mm_unpacklo_epi16(ab, zero)), fB = lanes(_mm_unpackhi_epi16(ab, zero));
  const __m128 fC = lanes(_mm_unpacklo_epi16(cd, zero)), fD = lanes(_mm_unpackhi_epi16(cd, zero));
  __m128 v = _mm_add_ps(_mm_mul_ps(fA, wA), _mm_mul_ps(fC, wC));
  v = _mm_add_ps(v, _mm_mul_ps(fB, wB));
  v = _mm_add_ps(v, _mm_mul_ps(fD, wD));
  v = _mm_mul_ps(v, _mm_set1_ps(255.0f));
  // Never negative: the saturating packs hold the bytes to 255.
  const __m128i halves = _mm_packs_epi32(_mm_cvttps_epi32(v), zero);
  const int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(halves, halves));
  std::memcpy(texel, &bytes, 4);
}
