// The number tricks of fill_arithmetic.h four lanes at a time: each lane
// gives the word the scalar helper gives for the same pattern.
#pragma once
#include <emmintrin.h>
#include <cstdint>
#include "fill_arithmetic.h"

inline __m128i splatWord(uint32_t v) { return _mm_set1_epi32(static_cast<int32_t>(v)); }

// a < b as unsigned words: all ones where true.
inline __m128i lessUnsigned(__m128i a, __m128i b) {
  const __m128i sign = splatWord(0x80000000u);
  return _mm_cmplt_epi32(_mm_xor_si128(a, sign), _mm_xor_si128(b, sign));
}

// snapToSixteenth of each lane.
inline __m128i snapToSixteenth4(__m128i bits) {
  const __m128i below = lessUnsigned(bits, splatWord(kShiftedNextExponent));
  const __m128i cleared = _mm_or_si128(splatWord(0x3fu), _mm_and_si128(below, splatWord(0x40u)));
  return _mm_andnot_si128(cleared, bits);
}

// snapToSixteenth of each lane that biasedInRange takes: a positive pattern,
// which a signed compare orders as an unsigned one. A lane the range test
// refuses may come out otherwise.
inline __m128i snapToSixteenthInRange4(__m128i bits) {
  const __m128i below = _mm_cmplt_epi32(bits, splatWord(kShiftedNextExponent));
  const __m128i cleared = _mm_or_si128(splatWord(0x3fu), _mm_and_si128(below, splatWord(0x40u)));
  return _mm_andnot_si128(cleared, bits);
}

// All ones in the lanes that biasedInRange refuses.
inline __m128i biasedOutOfRange4(__m128i bits) {
  const __m128i offset = _mm_sub_epi32(bits, splatWord(kShiftedLowest));
  return lessUnsigned(splatWord(kShiftedHighest - kShiftedLowest), offset);
}

// biasedFloor of each lane.
inline __m128i biasedFloor4(__m128i bits) {
  const __m128i mantissa = _mm_and_si128(bits, splatWord(0x7fffffu));
  const __m128i low = _mm_srai_epi32(_mm_sub_epi32(mantissa, splatWord(0x400000u)), 11);
  const __m128i high = _mm_add_epi32(_mm_srli_epi32(mantissa, 10), splatWord(2048u));
  const __m128i below = lessUnsigned(bits, splatWord(kShiftedNextExponent));
  return _mm_or_si128(_mm_and_si128(below, low), _mm_andnot_si128(below, high));
}

// biasedFloor of each lane holding a float in [4096, 16384), from the float
// itself: truncation floors a positive value.
inline __m128i biasedFloorOfPositive4(__m128 v) { return _mm_sub_epi32(_mm_cvttps_epi32(v), splatWord(6144u)); }

// fractionOfThreePlus of each lane.
inline __m128i fractionOfThreePlus4(__m128 threePlusFraction) {
  return _mm_slli_epi32(_mm_xor_si128(_mm_castps_si128(threePlusFraction), splatWord(0xffc00000u)), 9);
}
