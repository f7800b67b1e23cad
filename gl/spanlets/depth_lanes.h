// The depth test of a whole chunk on a 16-bit depth buffer, eight positions
// to a vector: the keys z >> 16 formed from the running z, compared with the
// stored words as unsigned numbers, the passing keys written.
#pragma once
#include <emmintrin.h>
#include <cstdint>
#include <GL/gl.h>
#include "chunk_patterns.h"

namespace spanlet {

// Where comparison Func holds, all ones, on words biased by 0x8000 so that
// the signed compares order them as unsigned ones.
template <uint32_t Func>
[[gnu::always_inline]] inline __m128i holdsBiased(__m128i key, __m128i stored) {
  const __m128i ones = _mm_set1_epi16(-1);
  switch (GL_NEVER + Func) {
    case GL_NEVER: return _mm_setzero_si128();
    case GL_LESS: return _mm_cmplt_epi16(key, stored);
    case GL_EQUAL: return _mm_cmpeq_epi16(key, stored);
    case GL_LEQUAL: return _mm_xor_si128(_mm_cmpgt_epi16(key, stored), ones);
    case GL_GREATER: return _mm_cmpgt_epi16(key, stored);
    case GL_NOTEQUAL: return _mm_xor_si128(_mm_cmpeq_epi16(key, stored), ones);
    case GL_GEQUAL: return _mm_xor_si128(_mm_cmplt_epi16(key, stored), ones);
    default: return ones;
  }
}

// The 32 positions of a chunk from depth (its position 0), to the right or
// to the left; answers the positions that failed, position 0 in bit 31.
template <uint32_t Func, bool Write>
inline uint32_t wholeChunk16Lanes(uint32_t z, uint32_t dz, uint8_t* depth, bool leftToRight) {
  // In memory order: right to left the lowest address is position 31's.
  uint8_t* first = leftToRight ? depth : depth - 31 * 2;
  const uint32_t start = leftToRight ? z : z + 31 * dz;
  const uint32_t step = leftToRight ? dz : 0u - dz;
  __m128i at = _mm_setr_epi32(int32_t(start), int32_t(start + step), int32_t(start + 2 * step),
                              int32_t(start + 3 * step));
  const __m128i step4 = _mm_set1_epi32(int32_t(4 * step));
  const __m128i sign32 = _mm_set1_epi32(int32_t(0x80000000u));
  const __m128i sign16 = _mm_set1_epi16(int16_t(0x8000));
  // The key of each of four positions, biased: (z ^ 2^31) >> 16 arithmetic
  // is z >> 16 less 0x8000, which the signed pack keeps exactly.
  auto nextKeys = [&] {
    const __m128i keys = _mm_srai_epi32(_mm_xor_si128(at, sign32), 16);
    at = _mm_add_epi32(at, step4);
    return keys;
  };
  uint32_t failedInMemoryOrder = 0;
  for (int block = 0; block < 4; ++block) {
    auto* words = reinterpret_cast<__m128i*>(first + 16 * block);
    const __m128i low = nextKeys();
    const __m128i key = _mm_packs_epi32(low, nextKeys());
    const __m128i stored = _mm_xor_si128(_mm_loadu_si128(words), sign16);
    const __m128i holds = holdsBiased<Func>(key, stored);
    if constexpr (Write)
      _mm_storeu_si128(words, _mm_xor_si128(_mm_or_si128(_mm_and_si128(holds, key), _mm_andnot_si128(holds, stored)),
                                            sign16));
    const uint32_t failed = uint32_t(_mm_movemask_epi8(_mm_packs_epi16(holds, holds))) ^ 0xFFFFu;
    failedInMemoryOrder |= (failed & 0xFFu) << (8 * block);
  }
  // Left to right memory position m is position m, which goes in bit 31 - m;
  // right to left it is position 31 - m, which goes in bit m.
  if (!leftToRight || failedInMemoryOrder == 0) return failedInMemoryOrder;
  return reverseBits(failedInMemoryOrder);
}

}  // namespace spanlet
