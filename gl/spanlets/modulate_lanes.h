// The textured MODULATE colour-and-store on runs of two-byte and XRGB
// pixels, eight positions at a time, one channel of the eight to a vector:
// the shaded colour's byte and the texel's multiplied as the product table
// does, the threshold added and held, the channel's top bits moved to its
// field exactly as the one-position store packs them.
#pragma once
#include <emmintrin.h>
#include <cstdint>
#include <cstring>
#include "blend_lanes.h"

namespace spanlet {

// The texels of eight positions as words, red in byte 0: records of four
// bytes as they lie, of three read a word at a time (the buffer holds room
// behind its last record).
template <int TexelBytes>
[[gnu::always_inline]] inline void loadTexelWords(const uint8_t* texel, __m128i words[2]) {
  if constexpr (TexelBytes == 4) {
    words[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texel));
    words[1] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texel + 16));
  } else {
    static_assert(TexelBytes == 3);
    int32_t w[8];
    for (int k = 0; k < 8; ++k) std::memcpy(&w[k], texel + 3 * k, 4);
    words[0] = _mm_setr_epi32(w[0], w[1], w[2], w[3]);
    words[1] = _mm_setr_epi32(w[4], w[5], w[6], w[7]);
  }
}

// One channel's 16.16 values at eight positions, stepped eight at a time.
struct ChannelRamp {
  __m128i at[2];
  __m128i step;

  ChannelRamp(uint32_t value, uint32_t slope) {
    at[0] = _mm_setr_epi32(int32_t(value), int32_t(value + slope), int32_t(value + 2 * slope),
                           int32_t(value + 3 * slope));
    at[1] = _mm_add_epi32(at[0], _mm_set1_epi32(int32_t(4 * slope)));
    step = _mm_set1_epi32(int32_t(8 * slope));
  }
  // colorByte of the eight values: below 0 gives 0, above 255 gives 255.
  [[gnu::always_inline]] __m128i bytes(int shift) const {
    const __m128i s = _mm_cvtsi32_si128(shift);
    const __m128i v = _mm_packs_epi32(_mm_sra_epi32(at[0], s), _mm_sra_epi32(at[1], s));
    return _mm_min_epi16(_mm_max_epi16(v, _mm_setzero_si128()), _mm_set1_epi16(255));
  }
  void advance() {
    at[0] = _mm_add_epi32(at[0], step);
    at[1] = _mm_add_epi32(at[1], step);
  }
};

// Channel C's value at eight positions: (texel x colour byte + threshold)
// shifted down to the channel's bits, held to its top when dithered.
template <int32_t Format, bool Dither, int C>
[[gnu::always_inline]] inline __m128i modulatedChannel(const EightEntries& texels, const ChannelRamp& colour) {
  using L = Rgb<Format>;
  constexpr int shift = L::byteShift(C);
  const __m128i v = productLanes(entryChannel<C>(texels), colour.bytes(shift));
  if constexpr (Dither)
    return _mm_min_epi16(_mm_srli_epi16(_mm_add_epi16(v, thresholdLanes<shift>(texels)), 8 - L::kLayout.bits[C]),
                         _mm_set1_epi16(int16_t(L::channelMax(C))));
  return _mm_srli_epi16(v, 8 - L::kLayout.bits[C]);
}

template <int32_t Format, bool Dither>
[[gnu::always_inline]] inline EightPixels modulatedPixels(const EightEntries& texels, const ChannelRamp colour[3]) {
  using L = Rgb<Format>;
  const __m128i red = modulatedChannel<Format, Dither, 0>(texels, colour[0]);
  const __m128i green = modulatedChannel<Format, Dither, 1>(texels, colour[1]);
  const __m128i blue = modulatedChannel<Format, Dither, 2>(texels, colour[2]);
  if constexpr (L::kBytes == 2) {
    const __m128i pixels = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(red, L::kLayout.position[0]),
                                                     _mm_slli_epi16(green, L::kLayout.position[1])),
                                        _mm_slli_epi16(blue, L::kLayout.position[2]));
    return {{pixels, _mm_setzero_si128()}};
  } else {
    // 8-bit channels get no threshold: every value is a byte.
    static_assert(kRunsByEights<Format>);
    const __m128i blueGreen = _mm_or_si128(blue, _mm_slli_epi16(green, 8));
    return {{_mm_unpacklo_epi16(blueGreen, red), _mm_unpackhi_epi16(blueGreen, red)}};
  }
}

template <int32_t Format, bool Dither, int TexelBytes, bool Reversed>
inline int modulateEights(uint8_t* dest, const uint8_t* texel, const uint32_t value[3], const uint32_t slope[3],
                          const uint32_t* dither, int n) {
  constexpr int kBytes = Rgb<Format>::kBytes;
  ChannelRamp colour[3] = {{value[0], slope[0]}, {value[1], slope[1]}, {value[2], slope[2]}};
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    EightEntries e;
    loadTexelWords<TexelBytes>(texel + TexelBytes * i, e.color);
    if constexpr (Dither) {
      e.dither[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dither + i));
      e.dither[1] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dither + i + 4));
    }
    uint8_t* p = Reversed ? dest - kBytes * (i + 7) : dest + kBytes * i;
    storeEight<kBytes, Reversed>(p, modulatedPixels<Format, Dither>(e, colour));
    for (ChannelRamp& c : colour) c.advance();
  }
  return i;
}

// The first positions of a run, eight at a time, from dest (the run's first
// pixel) one pixel a position to the right or to the left; texel, dither
// and the channel values those of the run's position 0. Answers how many it
// did: a multiple of eight, the rest left to the caller.
template <int32_t Format, bool Dither, int TexelBytes>
inline int modulateRunByEights(uint8_t* dest, bool leftToRight, const uint8_t* texel, const uint32_t value[3],
                               const uint32_t slope[3], const uint32_t* dither, int n) {
  return leftToRight ? modulateEights<Format, Dither, TexelBytes, false>(dest, texel, value, slope, dither, n)
                     : modulateEights<Format, Dither, TexelBytes, true>(dest, texel, value, slope, dither, n);
}

}  // namespace spanlet
