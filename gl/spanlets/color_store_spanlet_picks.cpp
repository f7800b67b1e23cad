// The colour-and-store family and ColorStoreSpanletPicks.
#include "ci_spanlet_members.h"
#include "color_store_spanlets.h"
#include "pick_arrays.h"
#include "pixel_layouts.h"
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
  uint8_t* dest = record->destPtr.ptr;
  const intptr_t step = intptr_t(record->pixelStep) * L::kBytes;
  const uint32_t* dither = record->ditherPtr;
  int visited = walkChunk(
      mask,
      [&](bool covered) {
        if (!covered) return;
        const uint32_t d = kDither ? *dither : 0;
        uint32_t channel[3];
        for (int c = 0; c < 3; ++c) channel[c] = saturatedInteger(value[c] + d, L::channelMax(c));
        storePixel<L::kBytes>(dest, L::packValues(channel));
      },
      [&] {
        dest = offsetBy(dest, step);
        if constexpr (kSmooth)
          for (int c = 0; c < 3; ++c) value[c] += slope[c];
        if constexpr (kDither) ++dither;
      });
  if constexpr (kDither) record->ditherPtr += visited;
}

}  // namespace

template <int32_t Format, uint32_t Index>
void __glColorStoreSpanlet(uint32_t mask, SpanletRecord* record) {
  static_assert((Index & ColorIndexTextureMask) == 0);
  if constexpr (Index == 0)
    storeFlatPixel<pixelBytesOf(Format)>(mask, record);
  else
    storeShadedColor<Format, Index>(mask, record);
}

constexpr SpanletPicksByFormat ColorStoreSpanletPicks =
    picksByFormat<ColorStoreFamily, kColorIndexCountCi8, kColorIndexCount>();
