// The colour-and-store family and ColorStoreSpanletPicks.
#include "ci_spanlet_members.h"
#include "color_spanlets.h"
#include "color_store_spanlets.h"
#include "pick_arrays.h"
#include "pixel_layouts.h"
#include "spanlet_tables.h"
#include "spanlet_walk.h"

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

// A run of covered positions whose colours, thresholds added, all lie in
// their channels' ranges: the integer parts are packed as they are.
template <int32_t Format, uint32_t Index>
bool storeShadedRun(int n, const uint32_t value[3], const uint32_t slope[3], SpanletRecord* record) {
  using L = Rgb<Format>;
  constexpr bool kDither = (Index & ColorIndexDither) != 0;
  constexpr uint32_t kHeadroom = kDither ? kDitherThresholdMax : 0;
  bool inRange = true;
  forEachChannel<3>([&](auto c) {
    inRange = inRange && runStaysInRange(value[c], slope[c], n, ((L::channelMax(c) + 1) << 16) - kHeadroom);
  });
  if (!inRange) return false;
  uint8_t* dest = record->destPtr.ptr;
  const uint32_t* dither = record->ditherPtr;
  auto pixelAt = [&](int i) {
    const uint32_t d = kDither ? dither[i] : 0;
    uint32_t pixel = 0;
    forEachChannel<3>([&](auto c) {
      pixel |= L::template fieldOfFixed16<decltype(c)::value>(value[c] + uint32_t(i) * slope[c] + d);
    });
    return pixel;
  };
  if constexpr (kDither) record->ditherPtr += n;
  if constexpr (L::kBytes != 3) {
    // A whole chunk is formed in memory order in a local block, then copied
    // as one: a loop the compiler can carry out several pixels at a time.
    if (n == 32) {
      typename PixelWord<L::kBytes>::Type block[32];
      using Word = typename PixelWord<L::kBytes>::Type;
      if (record->pixelStep > 0) {
        for (int k = 0; k < 32; ++k) block[k] = static_cast<Word>(pixelAt(k));
        std::memcpy(dest, block, sizeof block);
      } else {
        for (int k = 0; k < 32; ++k) block[k] = static_cast<Word>(pixelAt(31 - k));
        std::memcpy(offsetBy(dest, -31 * L::kBytes), block, sizeof block);
      }
      return true;
    }
  }
  const intptr_t step = intptr_t(record->pixelStep) * L::kBytes;
  walkRun(n, [&](int i) { storePixel<L::kBytes>(offsetBy(dest, i * step), pixelAt(i)); });
  return true;
}

// Untextured: each channel's integer part of the colour plus the threshold,
// held to the channel's range, packed.
template <int32_t Format, uint32_t Index>
void storeShadedColor(uint32_t mask, SpanletRecord* record) {
  using L = Rgb<Format>;
  constexpr bool kDither = (Index & ColorIndexDither) != 0;
  constexpr bool kSmooth = (Index & ColorIndexSmooth) != 0;
  uint32_t value[3], slope[3];
  for (int c = 0; c < 3; ++c) {
    value[c] = record->colorIter[c].value;
    slope[c] = kSmooth ? record->colorIter[c].slope : 0;
  }
  if (int run = leadingRun(mask); run && storeShadedRun<Format, Index>(run, value, slope, record)) return;
  uint8_t* dest = record->destPtr.ptr;
  const intptr_t step = intptr_t(record->pixelStep) * L::kBytes;
  const uint32_t* dither = record->ditherPtr;
  int visited = walkChunk(
      mask,
      [&](bool covered) {
        if (!covered) return;
        const uint32_t d = kDither ? *dither : 0;
        uint32_t channel[3];
        forEachChannel<3>([&](auto c) { channel[c] = saturatedInteger(value[c] + d, L::channelMax(c)); });
        storePixel<L::kBytes>(dest, L::packValues(channel));
      },
      [&] {
        dest = offsetBy(dest, step);
        if constexpr (kSmooth) forEachChannel<3>([&](auto c) { value[c] += slope[c]; });
        if constexpr (kDither) ++dither;
      });
  if constexpr (kDither) record->ditherPtr += visited;
}

// Textured: each channel of n bits from the texel and the colour as 8-bit
// numbers, the dither added in that scale, then the top n bits; only the
// dithered REPLACE and DECAL can leave the channel and are held to it.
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
          } else if constexpr (kCode == 0x10 || kCode == 0x14) {
            v = (mulByte(t, env[c]) + mulByte(255 - t, cf) + delta) >> (8 - n);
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
