// The colour stage family of the RGB formats and ColorSpanletPicks.
#include <bit>
#include <cstring>
#include <xmmintrin.h>
#include <emmintrin.h>
#include "ci_spanlet_members.h"
#include "color_spanlets.h"
#include "pick_arrays.h"
#include "pixel_layouts.h"
#include "spanlet_tables.h"
#include "spanlet_walk.h"
#include "unrolled.h"

namespace {

using namespace spanlet;

// Maps a table entry to its member in two steps: reduce folds entries that give the same result
// onto one key, and member is then instantiated for that key only. Index-format entries 0x04 to
// 0x07 all reduce to 0x04, for example, and so share one function. The reduction must come first,
// as __glColorSpanletCi8 rejects the dither bit at compile time.
struct ColorFamily {
  static constexpr ReducedKey reduce(int32_t format, uint32_t index) { return reduceColorKey(format, index); }
  template <int32_t Format, uint32_t Index>
  static constexpr SpanletProc member() {
    if constexpr (Format == PixelFormatCi8)
      return &__glColorSpanletCi8<Index>;
    else
      return &__glColorSpanlet<Format, Index>;
  }
};

}  // namespace

namespace {

// The byte shift of channel c: 8 + b for the colour channels, 16 for alpha.
template <int32_t Format>
constexpr int colorShift(int c) {
  // A 5-bit channel has shift 13, so its full value 31 << 16 becomes the byte 248.
  return c == 3 ? 16 : Rgb<Format>::byteShift(c);
}

// A smooth run whose channels all stay in their byte's range: each byte is
// the value shifted down, nothing held.
template <int32_t Format, int Channels>
bool smoothBytesOfRun(int n, const uint32_t value[4], const uint32_t slope[4], uint8_t (*entry)[4]) {
  // The limit is the first value whose byte would be 256; for a 5-bit channel that is 256 << 13,
  // or 32 << 16.
  const bool inRange = [&]<int... C>(std::integer_sequence<int, C...>) {
    return runsStayInRange<(256u << colorShift<Format>(C))...>(value, slope, n);
  }(std::make_integer_sequence<int, Channels>{});
  // Nothing has been written yet, so the caller can still form the whole chunk position by
  // position through colorByte.
  if (!inRange) return false;
  // Four entries at a time, each channel of the four in one vector.
  int i = 0;
  // The vector path puts channel c at bits 8 * c of a word, which is byte c of the entry only in
  // little-endian memory.
  if constexpr (std::endian::native == std::endian::little) {
    // Rows: every channel at positions 0 to 3; transposed, each channel's four.
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(value));
    // All four lanes are loaded even for three channels; the caller zeroes its arrays, so the
    // unused alpha lane is defined.
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(slope));
    const __m128i d2 = _mm_add_epi32(d, d);
    __m128 at0 = _mm_castsi128_ps(v), at1 = _mm_castsi128_ps(_mm_add_epi32(v, d));
    __m128 at2 = _mm_castsi128_ps(_mm_add_epi32(v, d2)), at3 = _mm_castsi128_ps(_mm_add_epi32(_mm_add_epi32(v, d), d2));
    _MM_TRANSPOSE4_PS(at0, at1, at2, at3);
    __m128i at[4] = {_mm_castps_si128(at0), _mm_castps_si128(at1), _mm_castps_si128(at2), _mm_castps_si128(at3)};
    const __m128i d4 = _mm_add_epi32(d2, d2);
    // Each vector repeats one channel's fourfold slope, since at[c] holds one channel at four
    // successive positions.
    const __m128i step[4] = {_mm_shuffle_epi32(d4, 0x00), _mm_shuffle_epi32(d4, 0x55), _mm_shuffle_epi32(d4, 0xAA),
                             _mm_shuffle_epi32(d4, 0xFF)};
    for (; i + 4 <= n; i += 4) {
      auto* words = reinterpret_cast<__m128i*>(entry[i]);
      // Without an alpha channel the entries keep their alpha bytes.
      __m128i word = Channels == 3 ? _mm_and_si128(_mm_loadu_si128(words), _mm_set1_epi32(int32_t(0xFF000000u)))
                                   : _mm_setzero_si128();
      forEachChannel<Channels>([&](auto c) {
        // No mask is needed after the shift: the range test keeps each result below 256, so it
        // cannot spill into the next channel's byte.
        word = _mm_or_si128(word, _mm_slli_epi32(_mm_srli_epi32(at[c], colorShift<Format>(c)), 8 * c));
        at[c] = _mm_add_epi32(at[c], step[c]);
      });
      _mm_storeu_si128(words, word);
    }
  }
  // Finishes the one to three entries left over, or the whole run on a big-endian machine. With n
  // = 10 the vectors form 0 to 7 and this loop 8 and 9, computed afresh from the starting value.
  for (; i < n; ++i)
    forEachChannel<Channels>([&](auto c) {
      entry[i][c] = static_cast<uint8_t>((value[c] + uint32_t(i) * slope[c]) >> colorShift<Format>(c));
    });
  return true;
}

// Textured: each covered position's shaded colour combined with its texel
// by the environment the code names, in byte products.
template <int32_t Format, uint32_t Index>
void texturedColors(uint32_t mask, SpanletRecord* record) {
  constexpr uint32_t kCode = Index & ColorIndexTextureMask;
  constexpr bool kAlpha = (Index & ColorIndexAlpha) != 0;
  constexpr bool kSmooth = (Index & ColorIndexSmooth) != 0;
  constexpr int kTexelBytes = texelRecordBytes(Index);
  constexpr bool kBlend = kCode == 0x10 || kCode == 0x30 || kCode == 0x34;
  using L = Rgb<Format>;
  RenderingContext* ctx = record->spanContext;
  // The fetch has to come before the walk, which reads its texels from texelBuf.
  ctx->texelFetchProc(mask, record);
  uint32_t value[4], slope[4];
  for (int c = 0; c < 4; ++c) {
    value[c] = record->colorIter[c].value;
    slope[c] = kSmooth ? record->colorIter[c].slope : 0;
  }
  int32_t env[4] = {};
  if constexpr (kBlend)
    for (int c = 0; c < 4; ++c) env[c] = ctx->texEnvColorBytes[2 * c];
  const uint8_t* texel = record->texelBuf;
  uint8_t(*entry)[4] = record->colorBuf;
  walkChunk(
      mask,
      [&](bool covered) {
        if (!covered) return;
        // Three-byte records carry no alpha and count as opaque.
        const int32_t at = kTexelBytes == 1 ? texel[0] : kTexelBytes == 4 ? texel[3] : 255;
        forEachChannel<3>([&](auto c) {
          // The channel's maximum moved to the top of a byte: 31 << 3 = 248 for five bits, 255 for
          // eight.
          const int32_t top = int32_t(L::channelMax(c) << (16 - L::byteShift(c)));
          const int32_t cf = int32_t(colorByte(value[c], colorShift<Format>(c)));
          // A one-byte record has no colour, and reading texel[c] would run into the next record;
          // the shaded colour passes through instead.
          const int32_t t = kTexelBytes == 1 ? 0 : texel[c];
          int32_t v = cf;
          if constexpr (kCode == 0x04 || kCode == 0x24) v = t < top ? t : top;
          if constexpr (kCode == 0x0c || kCode == 0x2c) v = int32_t(mulByte(t, cf));
          if constexpr (kBlend) v = int32_t(mulByte(255 - t, cf) + mulByte(t, env[c]));
          if constexpr (kCode == 0x28) {
            v = int32_t(mulByte(255 - at, cf) + mulByte(at, t));
            v = v < top ? v : top;
          }
          (*entry)[c] = uint8_t(v);
        });
        if constexpr (kAlpha) {
          const int32_t af = int32_t(colorByte(value[3], 16));
          int32_t a = af;
          // Codes not named in these three tests keep the shaded alpha.
          if constexpr (kCode == 0x24 || kCode == 0x38) a = at;
          if constexpr (kCode == 0x2c || kCode == 0x30 || kCode == 0x3c) a = int32_t(mulByte(at, af));
          if constexpr (kCode == 0x34) a = int32_t(mulByte(255 - at, af) + mulByte(at, env[3]));
          (*entry)[3] = uint8_t(a);
        }
        // Texel records are packed, one per covered position, so this advances only there, while
        // entry and the colour advance at uncovered positions too.
        texel += kTexelBytes;
      },
      [&] {
        ++entry;
        if constexpr (kSmooth) forEachChannel<4>([&](auto c) { value[c] += slope[c]; });
      });
  ctx->afterColorStage(mask, record);
}

}  // namespace

template <int32_t Format, uint32_t Index>
void __glColorSpanlet(uint32_t mask, SpanletRecord* record) {
  if constexpr ((Index & ColorIndexTextureMask) != 0) return texturedColors<Format, Index>(mask, record);
  constexpr bool kAlpha = (Index & ColorIndexAlpha) != 0;
  constexpr bool kSmooth = (Index & ColorIndexSmooth) != 0;
  constexpr int kChannels = kAlpha ? 4 : 3;

  uint32_t value[4] = {}, slope[4] = {};
  forEachChannel<kChannels>([&](auto c) {
    value[c] = record->colorIter[c].value;
    slope[c] = kSmooth ? record->colorIter[c].slope : 0;
  });
  auto bytesOf = [&](uint8_t* entry) {
    forEachChannel<kChannels>(
        [&](auto c) { entry[c] = static_cast<uint8_t>(colorByte(value[c], colorShift<Format>(c))); });
  };
  uint8_t(*entry)[4] = record->colorBuf;
  // A nonzero run must account for every covered position, because success below skips the walk
  // altogether. Flat shading takes the walk directly.
  const int run = kSmooth ? leadingRun(mask) : 0;
  if (!run || !smoothBytesOfRun<Format, kChannels>(run, value, slope, entry)) {
    uint8_t flat[4] = {};
    // A flat colour is converted once, before the walk, and then copied to each covered entry.
    if constexpr (!kSmooth) bytesOf(flat);
    walkChunk(
        mask,
        [&](bool covered) {
          if (!covered) return;
          if constexpr (kSmooth) {
            bytesOf(*entry);
          } else {
            // Only kChannels bytes are copied, so without alpha the entry's fourth byte stays as
            // it was, as in the vector path.
            forEachChannel<kChannels>([&](auto c) { (*entry)[c] = flat[c]; });
          }
        },
        [&] {
          ++entry;
          if constexpr (kSmooth) forEachChannel<kChannels>([&](auto c) { value[c] += slope[c]; });
        });
  }
  // Reached once whichever path formed the colours, with the mask unchanged.
  record->spanContext->afterColorStage(mask, record);
}

// Formats 7 and 10 share one array.
constexpr SpanletPicksByFormat ColorSpanletPicks = [] {
  SpanletPicksByFormat picks = picksByFormat<ColorFamily, kColorIndexCountCi8, kColorIndexCount>();
  // reduceColorKey already turns the first format into the second, so both need the same members.
  picks[PixelFormatRgb888] = picks[PixelFormatXrgb8888];
  return picks;
}();
