// The colour stage family of the RGB formats and ColorSpanletPicks.
#include "ci_spanlet_members.h"
#include "color_spanlets.h"
#include "pick_arrays.h"
#include "pixel_layouts.h"
#include "spanlet_walk.h"

namespace {

using namespace spanlet;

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

template <int32_t Format, uint32_t Index>
void __glColorSpanlet(uint32_t mask, SpanletRecord* record) {
  using L = Rgb<Format>;
  constexpr bool kAlpha = (Index & ColorIndexAlpha) != 0;
  constexpr bool kSmooth = (Index & ColorIndexSmooth) != 0;
  constexpr int kChannels = kAlpha ? 4 : 3;
  static_assert((Index & ColorIndexTextureMask) == 0);

  uint32_t value[4], slope[4];
  for (int c = 0; c < kChannels; ++c) {
    value[c] = record->colorIter[c].value;
    slope[c] = kSmooth ? record->colorIter[c].slope : 0;
  }
  auto bytesOf = [&](uint8_t* entry) {
    for (int c = 0; c < 3; ++c) entry[c] = static_cast<uint8_t>(colorByte(value[c], L::byteShift(c)));
    if constexpr (kAlpha) entry[3] = static_cast<uint8_t>(colorByte(value[3], 16));
  };
  uint8_t(*entry)[4] = record->colorBuf;
  uint8_t flat[4] = {};
  if constexpr (!kSmooth) bytesOf(flat);
  walkChunk(
      mask,
      [&](bool covered) {
        if (!covered) return;
        if constexpr (kSmooth) {
          bytesOf(*entry);
        } else {
          for (int c = 0; c < kChannels; ++c) (*entry)[c] = flat[c];
        }
      },
      [&] {
        ++entry;
        if constexpr (kSmooth)
          for (int c = 0; c < kChannels; ++c) value[c] += slope[c];
      });
  record->spanContext->afterColorStage(mask, record);
}

// Formats 7 and 10 share one array.
constexpr SpanletPicksByFormat ColorSpanletPicks = [] {
  SpanletPicksByFormat picks = picksByFormat<ColorFamily, kColorIndexCountCi8, kColorIndexCount>();
  picks[PixelFormatRgb888] = picks[PixelFormatXrgb8888];
  return picks;
}();
