// The fast blends on runs of pixels of two bytes, and of four bytes with
// 8-bit channels, eight pixels at a time: one channel of the eight to a
// vector of 16-bit lanes. Every lane's product is the product table's entry
// (half the sum of the two squares less the square of the difference, each
// square divided by 255 and truncated), so each pixel comes out as the
// table walk stores it.
#pragma once
#include <emmintrin.h>
#include <cstdint>
#include "pixel_layouts.h"
#include "spanlet_picks.h"

namespace spanlet {

// floor(v * v / 255) of each lane, v from -255 to 255: the square fits in 16
// bits unsigned, and floor(s / 255) = (s * 0x8081) >> 23 for every 16-bit s.
[[gnu::always_inline]] inline __m128i squareOver255(__m128i v) {
  return _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(v, v), _mm_set1_epi16(int16_t(0x8081))), 7);
}

// The table product of the bytes x and y, lane by lane.
[[gnu::always_inline]] inline __m128i productLanes(__m128i x, __m128i y) {
  const __m128i sums = _mm_add_epi16(squareOver255(x), squareOver255(y));
  return _mm_srli_epi16(_mm_sub_epi16(sums, squareOver255(_mm_sub_epi16(x, y))), 1);
}

// One blend pair on two pixels: source bytes in the destination's channel
// order, the source alpha in every lane of its pixel, the destination bytes.
template <uint32_t Pair>
[[gnu::always_inline]] inline __m128i blendLanes(__m128i source, __m128i alpha, __m128i dest) {
  const __m128i oneMinusAlpha = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
  if constexpr (Pair == BlendSrcSrcAlpha + BlendDstZero) {
    return productLanes(source, alpha);
  } else if constexpr (Pair == BlendSrcSrcAlpha + BlendDstOne) {
    return _mm_min_epi16(_mm_add_epi16(productLanes(source, alpha), dest), _mm_set1_epi16(255));
  } else if constexpr (Pair == BlendSrcSrcAlpha + BlendDstOneMinusSrcAlpha) {
    return _mm_add_epi16(productLanes(source, alpha), productLanes(dest, oneMinusAlpha));
  } else if constexpr (Pair == BlendSrcOneMinusSrcAlpha + BlendDstSrcAlpha) {
    return _mm_add_epi16(productLanes(source, oneMinusAlpha), productLanes(dest, alpha));
  } else {
    static_assert(Pair == BlendSrcSaturate + BlendDstOne);
    return dest;
  }
}

// Eight colour entries and the eight positions' dither words, each as two
// vectors of four.
struct EightEntries {
  __m128i color[2];
  __m128i dither[2];
};

// The runs of a layout go eight pixels at a time when its pixels have two
// bytes, or four with blue, green and red in bytes 0 to 2.
template <int32_t Format>
constexpr bool kRunsByEights =
    Rgb<Format>::kBytes == 2 || (Rgb<Format>::kBytes == 4 && Rgb<Format>::kLayout.position[0] == 16 &&
                                 Rgb<Format>::kLayout.position[1] == 8 && Rgb<Format>::kLayout.position[2] == 0);

// The byte at bit `Shift` of eight words (two vectors of four), as 16-bit
// lanes.
template <int Shift>
[[gnu::always_inline]] inline __m128i byteOfWords(const __m128i words[2]) {
  if constexpr (Shift == 24) {
    return _mm_packs_epi32(_mm_srli_epi32(words[0], 24), _mm_srli_epi32(words[1], 24));
  } else {
    const __m128i byteMask = _mm_set1_epi32(0xFF);
    return _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(words[0], Shift), byteMask),
                           _mm_and_si128(_mm_srli_epi32(words[1], Shift), byteMask));
  }
}

// One channel of eight entries, as 16-bit lanes.
template <int C>
[[gnu::always_inline]] inline __m128i entryChannel(const EightEntries& e) {
  return byteOfWords<8 * C>(e.color);
}

// The eight positions' thresholds of a byte whose channel shift is Shift.
template <int Shift>
[[gnu::always_inline]] inline __m128i thresholdLanes(const EightEntries& e) {
  return _mm_packs_epi32(_mm_srli_epi32(e.dither[0], Shift), _mm_srli_epi32(e.dither[1], Shift));
}

// Channel C blended over the stored channel bytes (the field at the top of
// its byte), the threshold added and held to 255 when dithered: the byte the
// scalar store packs.
template <int32_t Format, uint32_t Pair, bool Dither, int C>
[[gnu::always_inline]] inline __m128i blendedByte(const EightEntries& e, __m128i alpha, __m128i storedByte) {
  __m128i v = blendLanes<Pair>(entryChannel<C>(e), alpha, storedByte);
  if constexpr (Dither)
    v = _mm_min_epi16(_mm_add_epi16(v, thresholdLanes<Rgb<Format>::byteShift(C)>(e)), _mm_set1_epi16(255));
  return v;
}

// Eight stored pixels in position order: one vector of two-byte pixels, or
// two of four-byte ones.
struct EightPixels {
  __m128i word[2];
};

// Two-byte layouts: each field moved to the top of its byte, and back.
template <int32_t Format, uint32_t Pair, bool Dither, int C>
[[gnu::always_inline]] inline __m128i blendedField16(const EightEntries& e, __m128i alpha, __m128i stored) {
  using L = Rgb<Format>;
  constexpr int bits = L::kLayout.bits[C], position = L::kLayout.position[C];
  const __m128i field = _mm_and_si128(_mm_srli_epi16(stored, position), _mm_set1_epi16(int16_t(L::channelMax(C))));
  const __m128i v = blendedByte<Format, Pair, Dither, C>(e, alpha, _mm_slli_epi16(field, 8 - bits));
  return _mm_slli_epi16(_mm_srli_epi16(v, 8 - bits), position);
}

// Four-byte layouts with blue, green and red in bytes 0 to 2.
template <int32_t Format, uint32_t Pair, bool Dither, int C>
[[gnu::always_inline]] inline __m128i blendedByte32(const EightEntries& e, __m128i alpha, const EightPixels& stored) {
  return blendedByte<Format, Pair, Dither, C>(e, alpha, byteOfWords<Rgb<Format>::kLayout.position[C]>(stored.word));
}

template <int32_t Format, uint32_t Pair, bool Dither>
[[gnu::always_inline]] inline EightPixels blendEightPixels(const EightEntries& e, const EightPixels& stored) {
  using L = Rgb<Format>;
  const __m128i alpha = entryChannel<3>(e);
  if constexpr (L::kBytes == 2) {
    const __m128i red = blendedField16<Format, Pair, Dither, 0>(e, alpha, stored.word[0]);
    const __m128i green = blendedField16<Format, Pair, Dither, 1>(e, alpha, stored.word[0]);
    const __m128i blue = blendedField16<Format, Pair, Dither, 2>(e, alpha, stored.word[0]);
    return {{_mm_or_si128(_mm_or_si128(red, green), blue), _mm_setzero_si128()}};
  } else {
    static_assert(kRunsByEights<Format>);
    const __m128i red = blendedByte32<Format, Pair, Dither, 0>(e, alpha, stored);
    const __m128i green = blendedByte32<Format, Pair, Dither, 1>(e, alpha, stored);
    const __m128i blue = blendedByte32<Format, Pair, Dither, 2>(e, alpha, stored);
    const __m128i blueGreen = _mm_or_si128(blue, _mm_slli_epi16(green, 8));
    return {{_mm_unpacklo_epi16(blueGreen, red), _mm_unpackhi_epi16(blueGreen, red)}};
  }
}

// The 16-bit and the 32-bit lanes in the opposite order.
inline __m128i reversedWords(__m128i v) {
  v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3)), _MM_SHUFFLE(0, 1, 2, 3));
  return _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2));
}
inline __m128i reversedPixels32(__m128i v) { return _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3)); }

// Eight pixels from memory at p into position order (Reversed: memory holds
// the positions last to first), and back.
template <int Bytes, bool Reversed>
[[gnu::always_inline]] inline EightPixels loadEight(const uint8_t* p) {
  auto load = [](const uint8_t* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
  if constexpr (Bytes == 2) return {{Reversed ? reversedWords(load(p)) : load(p), _mm_setzero_si128()}};
  else if constexpr (Reversed) return {{reversedPixels32(load(p + 16)), reversedPixels32(load(p))}};
  else return {{load(p), load(p + 16)}};
}

template <int Bytes, bool Reversed>
[[gnu::always_inline]] inline void storeEight(uint8_t* p, const EightPixels& v) {
  auto store = [](uint8_t* q, __m128i w) { _mm_storeu_si128(reinterpret_cast<__m128i*>(q), w); };
  if constexpr (Bytes == 2) {
    store(p, Reversed ? reversedWords(v.word[0]) : v.word[0]);
  } else if constexpr (Reversed) {
    store(p, reversedPixels32(v.word[1]));
    store(p + 16, reversedPixels32(v.word[0]));
  } else {
    store(p, v.word[0]);
    store(p + 16, v.word[1]);
  }
}

template <int32_t Format, uint32_t Pair, bool Dither, bool Reversed>
inline int blendEights(uint8_t* dest, const uint8_t (*color)[4], const uint32_t* dither, int n) {
  constexpr int kBytes = Rgb<Format>::kBytes;
  auto load = [](const void* q) { return _mm_loadu_si128(static_cast<const __m128i*>(q)); };
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    EightEntries e{{load(color[i]), load(color[i + 4])}, {}};
    if constexpr (Dither) e.dither[0] = load(dither + i), e.dither[1] = load(dither + i + 4);
    // The block's lowest address: right to left that of position i + 7.
    uint8_t* p = Reversed ? dest - kBytes * (i + 7) : dest + kBytes * i;
    storeEight<kBytes, Reversed>(p, blendEightPixels<Format, Pair, Dither>(e, loadEight<kBytes, Reversed>(p)));
  }
  return i;
}

// Blends the first positions of a run, eight at a time, from dest (the run's
// first pixel) walking one pixel a position to the right or to the left;
// `dither` holds the words of the run's positions in order. Answers how many
// it did: a multiple of eight, the rest left to the caller.
template <int32_t Format, uint32_t Pair, bool Dither>
inline int blendRunByEights(uint8_t* dest, bool leftToRight, const uint8_t (*color)[4], const uint32_t* dither,
                            int n) {
  return leftToRight ? blendEights<Format, Pair, Dither, false>(dest, color, dither, n)
                     : blendEights<Format, Pair, Dither, true>(dest, color, dither, n);
}

}  // namespace spanlet
