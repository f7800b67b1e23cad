// A shaded pixel formed in vector lanes: the three 16.16 channel values side
// by side, stepped by the slopes side by side, each integer part held to its
// channel's range and packed, all without a branch. Every colour comes out
// as saturatedInteger gives it (the sum wrapping, shifted arithmetically,
// held to [0, top]), so runs need no range test before they are packed.
#pragma once
#include <emmintrin.h>
#include <cstdint>
#include "pixel_layouts.h"
#include "spanlet_record.h"

namespace spanlet {

template <int32_t Format>
struct ShadedLanes {
  using L = Rgb<Format>;
  // Lane 0 holds the lowest field (blue), lane 2 the highest (red), lane 3
  // stays 0.
  static_assert(L::kLayout.position[2] == 0 && L::kLayout.position[1] < L::kLayout.position[0]);
  static constexpr bool kByteChannels =
      L::kLayout.bits[0] == 8 && L::kLayout.bits[1] == 8 && L::kLayout.bits[2] == 8;

  // The values of the three colour interpolants, in lane order.
  [[gnu::always_inline]] static __m128i values(const SpanletRecord* record) {
    const __m128i red = _mm_cvtsi32_si128(int32_t(record->colorIter[0].value));
    const __m128i green = _mm_cvtsi32_si128(int32_t(record->colorIter[1].value));
    const __m128i blue = _mm_cvtsi32_si128(int32_t(record->colorIter[2].value));
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(blue, green), red);
  }

  // Values and slopes, each word read on its own: the fill has just stored
  // the values one by one, and a wider load across those stores would wait
  // for them to leave the store buffer.
  [[gnu::always_inline]] static void valuesAndSlopes(const SpanletRecord* record, __m128i& value, __m128i& slope) {
    value = values(record);
    const __m128i red = _mm_cvtsi32_si128(int32_t(record->colorIter[0].slope));
    const __m128i green = _mm_cvtsi32_si128(int32_t(record->colorIter[1].slope));
    const __m128i blue = _mm_cvtsi32_si128(int32_t(record->colorIter[2].slope));
    slope = _mm_unpacklo_epi64(_mm_unpacklo_epi32(blue, green), red);
  }

  // The pixel of colour values v (threshold added). Eight-bit channels are
  // held by the two saturating packs; narrower ones are held per lane, then
  // moved to their fields by one multiply-add and the two sums joined.
  [[gnu::always_inline]] static uint32_t pixel(__m128i v) {
    const __m128i integer = _mm_srai_epi32(v, 16);
    const __m128i halves = _mm_packs_epi32(integer, integer);
    if constexpr (kByteChannels) {
      return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(halves, halves)));
    } else {
      constexpr int16_t kTop[3] = {int16_t(L::channelMax(2)), int16_t(L::channelMax(1)), int16_t(L::channelMax(0))};
      constexpr int16_t kMove[3] = {int16_t(1 << L::kLayout.position[2]), int16_t(1 << L::kLayout.position[1]),
                                    int16_t(1 << L::kLayout.position[0])};
      const __m128i top = _mm_setr_epi16(kTop[0], kTop[1], kTop[2], 0, 0, 0, 0, 0);
      const __m128i move = _mm_setr_epi16(kMove[0], kMove[1], kMove[2], 0, 0, 0, 0, 0);
      const __m128i held = _mm_min_epi16(_mm_max_epi16(halves, _mm_setzero_si128()), top);
      const __m128i sums = _mm_madd_epi16(held, move);
      return uint32_t(_mm_cvtsi128_si32(_mm_or_si128(sums, _mm_shuffle_epi32(sums, 0x55))));
    }
  }

  // The same with dither threshold d added to every channel.
  [[gnu::always_inline]] static uint32_t pixel(__m128i v, uint32_t d) {
    return pixel(_mm_add_epi32(v, _mm_set1_epi32(int32_t(d))));
  }
};

}  // namespace spanlet
