// The colour-and-store family and ColorStoreSpanletPicks.
#include <type_traits>
#include "ci_spanlet_members.h"
#include "color_spanlets.h"
#include "color_store_spanlets.h"
#include "modulate_lanes.h"
#include "pick_arrays.h"
#include "pixel_layouts.h"
#include "shaded_lanes.h"
#include "spanlet_tables.h"
#include "spanlet_walk.h"
#include "unrolled.h"

namespace {

using namespace spanlet;

struct ColorStoreFamily {
  static constexpr ReducedKey reduce(int32_t format, uint32_t index) { return reduceColorStoreKey(format, index); }
  template <int32_t Format, uint32_t Index>
  static constexpr SpanletProc member() {
    if constexpr (Format == PixelFormatCi8 && !isSharedByteColorStore(Index))
      return &__glColorStoreSpanletCi8<Index>;
    else
      return &__glColorStoreSpanlet<Format, Index>;
  }
};

// The prepacked flat colour, one pixel of Bytes bytes per covered position.
template <int Bytes>
void storeFlatPixel(uint32_t mask, SpanletRecord* record) {
  const uint32_t pixel = record->flatPixel;
  uint8_t* dest = record->destPtr.ptr;
  const intptr_t step = intptr_t(record->pixelStep) * Bytes;
  walkChunk(
      mask, [&](bool covered) { if (covered) storePixel<Bytes>(dest, pixel); },
      [&] { dest = offsetBy(dest, step); });
}

// The colour of position 0 and its step, none when flat.
template <bool Smooth>
inline void shadingOf(const SpanletRecord* record, uint32_t value[3], uint32_t slope[3]) {
  forEachChannel<3>([&](auto c) {
    value[c] = record->colorIter[c].value;
    slope[c] = Smooth ? record->colorIter[c].slope : 0;
  });
}

// The same in lanes.
template <int32_t Format, bool Smooth>
inline void shadingOf(const SpanletRecord* record, __m128i& value, __m128i& slope) {
  if constexpr (Smooth) {
    ShadedLanes<Format>::valuesAndSlopes(record, value, slope);
  } else {
    value = ShadedLanes<Format>::values(record);
    slope = _mm_setzero_si128();
  }
}

// The range a channel's 16.16 value must stay below so that, its threshold
// added, the integer part is within the channel's range.
template <int32_t Format, uint32_t Index>
constexpr uint32_t shadedLimit(int c) {
  constexpr uint32_t kHeadroom = (Index & ColorIndexDither) != 0 ? kDitherThresholdMax : 0;
  return ((Rgb<Format>::channelMax(c) + 1) << 16) - kHeadroom;
}

// The pixel of the colour value, threshold d added, every channel in range.
template <int32_t Format>
[[gnu::always_inline]] inline uint32_t shadedPixel(const uint32_t value[3], uint32_t d) {
  uint32_t pixel = 0;
  forEachChannel<3>(
      [&](auto c) { pixel |= Rgb<Format>::template fieldOfFixed16<decltype(c)::value>(value[c] + d); });
  return pixel;
}

// Each covered position's channels held to their ranges, packed in lanes.
template <int32_t Format, uint32_t Index>
[[gnu::noinline]] void storeSaturatedColors(uint32_t mask, SpanletRecord* record) {
  using L = Rgb<Format>;
  using Lanes = ShadedLanes<Format>;
  constexpr bool kDither = (Index & ColorIndexDither) != 0;
  constexpr bool kSmooth = (Index & ColorIndexSmooth) != 0;
  __m128i value, slope;
  shadingOf<Format, kSmooth>(record, value, slope);
  uint8_t* dest = record->destPtr.ptr;
  const intptr_t step = intptr_t(record->pixelStep) * L::kBytes;
  const uint32_t* dither = record->ditherPtr;
  int visited = walkChunk(
      mask,
      [&](bool covered) {
        if (covered) storePixel<L::kBytes>(dest, kDither ? Lanes::pixel(value, *dither) : Lanes::pixel(value));
      },
      [&] {
        dest = offsetBy(dest, step);
        if constexpr (kSmooth) value = _mm_add_epi32(value, slope);
        if constexpr (kDither) ++dither;
      });
  if constexpr (kDither) record->ditherPtr += visited;
}

// A whole chunk in range, formed in memory order in a local block, then
// copied as one: a loop the compiler can carry out several pixels at a time.
// Out of line, so that short runs do not pay for its registers and frame.
template <int32_t Format, uint32_t Index>
[[gnu::noinline]] void storeShadedChunk(SpanletRecord* record) {
  using L = Rgb<Format>;
  using Word = typename PixelWord<L::kBytes>::Type;
  constexpr bool kDither = (Index & ColorIndexDither) != 0;
  constexpr bool kSmooth = (Index & ColorIndexSmooth) != 0;
  uint32_t value[3], slope[3];
  shadingOf<kSmooth>(record, value, slope);
  const uint32_t* dither = record->ditherPtr;
  if constexpr (kDither) record->ditherPtr += 32;
  // The colours step as running sums (a vector of them in the compiled
  // loop); a right-to-left chunk's block is filled from its end, memory order
  // being the reverse of the positions there.
  auto formBlock = [&](Word block[32], auto forward) {
    uint32_t at[3] = {value[0], value[1], value[2]};
    for (int i = 0; i < 32; ++i) {
      block[forward ? i : 31 - i] = static_cast<Word>(shadedPixel<Format>(at, kDither ? dither[i] : 0));
      forEachChannel<3>([&](auto c) { at[c] += slope[c]; });
    }
  };
  Word block[32];
  uint8_t* dest = record->destPtr.ptr;
  if (record->pixelStep > 0) {
    formBlock(block, std::true_type{});
    std::memcpy(dest, block, sizeof block);
  } else {
    formBlock(block, std::false_type{});
    std::memcpy(offsetBy(dest, -31 * L::kBytes), block, sizeof block);
  }
}

// A whole chunk: packed as it is when every channel stays in range, else
// held position by position.
template <int32_t Format, uint32_t Index>
[[gnu::noinline]] void storeWholeChunk(SpanletRecord* record) {
  constexpr bool kSmooth = (Index & ColorIndexSmooth) != 0;
  uint32_t value[3], slope[3];
  shadingOf<kSmooth>(record, value, slope);
  if (runsStayInRange<shadedLimit<Format, Index>(0), shadedLimit<Format, Index>(1), shadedLimit<Format, Index>(2)>(
          value, slope, 32))
    return storeShadedChunk<Format, Index>(record);
  storeSaturatedColors<Format, Index>(~0u, record);
}

// Untextured: each channel's integer part of the colour plus the threshold,
// held to the channel's range, packed. A run of covered positions from
// position 0 shorter than a chunk (a span's chunk that no stage before has
// thinned) is formed in lanes right here, without a range test.
template <int32_t Format, uint32_t Index>
void storeShadedColor(uint32_t mask, SpanletRecord* record) {
  using L = Rgb<Format>;
  using Lanes = ShadedLanes<Format>;
  constexpr bool kDither = (Index & ColorIndexDither) != 0;
  constexpr bool kSmooth = (Index & ColorIndexSmooth) != 0;
  if constexpr (L::kBytes != 3)
    if (mask == ~0u) return storeWholeChunk<Format, Index>(record);
  if (!isLeadingRun(mask)) return storeSaturatedColors<Format, Index>(mask, record);
  uint8_t* dest = record->destPtr.ptr;
  const uint32_t* dither = record->ditherPtr;
  if (mask == kFirstPosition) {
    // One pixel: no slope.
    const __m128i value = Lanes::values(record);
    storePixel<L::kBytes>(dest, kDither ? Lanes::pixel(value, *dither) : Lanes::pixel(value));
    if constexpr (kDither) record->ditherPtr = dither + 1;
    return;
  }
  __m128i value, slope;
  shadingOf<Format, kSmooth>(record, value, slope);
  const intptr_t step = record->destPtr.step;
  // The run's positions shift out of the mask's top one by one: the loop
  // ends when the mask is empty.
  do {
    storePixel<L::kBytes>(dest, kDither ? Lanes::pixel(value, *dither++) : Lanes::pixel(value));
    dest = offsetBy(dest, step);
    if constexpr (kSmooth) value = _mm_add_epi32(value, slope);
  } while (mask <<= 1);
  if constexpr (kDither) record->ditherPtr = dither;
}

// Textured: each channel of n bits from the texel and the colour as 8-bit
// numbers, the dither added in that scale, then the top n bits, held to the
// channel when dithered (a colour byte held at 255, a sliver's overshoot,
// plus the threshold would leave it).
template <int32_t Format, uint32_t Index>
void storeTexturedColor(uint32_t mask, SpanletRecord* record) {
  using L = Rgb<Format>;
  constexpr uint32_t kCode = Index & 0x1C;
  constexpr bool kDither = (Index & ColorIndexDither) != 0;
  constexpr bool kSmooth = (Index & ColorIndexSmooth) != 0;
  constexpr int kTexelBytes = texelRecordBytes(Index);
  RenderingContext* ctx = record->spanContext;
  ctx->texelFetchProc(mask, record);
  uint32_t value[3], slope[3];
  int32_t env[3];
  for (int c = 0; c < 3; ++c) {
    value[c] = record->colorIter[c].value;
    slope[c] = kSmooth ? record->colorIter[c].slope : 0;
    env[c] = ctx->texEnvColorBytes[2 * c];
  }
  const uint8_t* texel = record->texelBuf;
  uint8_t* dest = record->destPtr.ptr;
  const intptr_t step = intptr_t(record->pixelStep) * L::kBytes;
  const uint32_t* dither = record->ditherPtr;
  constexpr bool kModulatesByEights = kCode == 0x0c && kTexelBytes >= 3 && kRunsByEights<Format>;
  if constexpr (kModulatesByEights) {
    // A run's first eights in vectors; the walk below goes on from there.
    if (const int run = leadingRun(mask); run >= 8) {
      const int done =
          modulateRunByEights<Format, kDither, kTexelBytes>(dest, step > 0, texel, value, slope, dither, run);
      texel += kTexelBytes * done;
      dest = offsetBy(dest, done * step);
      if constexpr (kSmooth) forEachChannel<3>([&](auto c) { value[c] += uint32_t(done) * slope[c]; });
      if constexpr (kDither) dither += done, record->ditherPtr += done;
      mask = done == 32 ? 0u : mask << done;
    }
  }
  const int visited = walkChunk(
      mask,
      [&](bool covered) {
        if (!covered) return;
        const uint32_t d = kDither ? *dither : 0;
        const int32_t alpha = kTexelBytes == 4 ? texel[3] : 255;
        uint32_t channel[3];
        forEachChannel<3>([&](auto c) {
          const int n = L::byteShift(c) - 8;
          const uint32_t top = L::channelMax(c);
          const int32_t t = texel[c];
          const int32_t cf = int32_t(colorByte(value[c], 8 + n));
          const uint32_t delta = d >> (8 + n);
          uint32_t v;
          if constexpr (kCode == 0x04) {
            if constexpr (kDither) {
              v = ((uint32_t(t) << (8 + n)) + d) >> 16;
              v = v > top ? top : v;
            } else {
              v = uint32_t(t) >> (8 - n);
            }
          } else if constexpr (kCode == 0x0c) {
            v = (mulByte(t, cf) + delta) >> (8 - n);
            if constexpr (kDither) v = v > top ? top : v;
          } else if constexpr (kCode == 0x10 || kCode == 0x14) {
            v = (mulByte(t, env[c]) + mulByte(255 - t, cf) + delta) >> (8 - n);
            if constexpr (kDither) v = v > top ? top : v;
          } else {
            const uint32_t sum = mulByte(t, alpha) + mulByte(255 - alpha, cf);
            const uint32_t held = top << (8 - n);
            v = (kDither ? (sum + delta < held ? sum + delta : held) : sum) >> (8 - n);
          }
          channel[c] = v;
        });
        storePixel<L::kBytes>(dest, L::packValues(channel));
        texel += kTexelBytes;
      },
      [&] {
        dest = offsetBy(dest, step);
        if constexpr (kSmooth) forEachChannel<3>([&](auto c) { value[c] += slope[c]; });
        if constexpr (kDither) ++dither;
      });
  if constexpr (kDither) record->ditherPtr += visited;
}

}  // namespace

template <int32_t Format, uint32_t Index>
void __glColorStoreSpanlet(uint32_t mask, SpanletRecord* record) {
  if constexpr ((Index & ColorIndexTextureMask) != 0)
    storeTexturedColor<Format, Index>(mask, record);
  else if constexpr (Index == 0)
    storeFlatPixel<pixelBytesOf(Format)>(mask, record);
  else
    storeShadedColor<Format, Index>(mask, record);
}

constexpr SpanletPicksByFormat ColorStoreSpanletPicks =
    picksByFormat<ColorStoreFamily, kColorIndexCountCi8, kColorIndexCount>();
