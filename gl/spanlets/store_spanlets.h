// The fast stores: the final stage when a logic operation, a fast blend pair,
// the alpha test or per-pixel fog asks for a store of its own and no generic
// store is needed. One member per format and StoreSpanletIndex, specialised
// completely; the member of an entry is __glStoreSpanlet<F, I> for the
// entry's reduced key (F, I).
#pragma once
#include "logic_ops.h"
#include "pixel_layouts.h"
#include "spanlet_picks.h"

namespace spanlet {

struct StoreKey {
  int32_t format;
  uint32_t index;
  bool present;
};

// The member that serves (format, index): the alpha-test entries take the
// member of the same operation without it; CLEAR, NOOP, INVERT and SET do not
// depend on the colour, so one member per pixel size serves them (format 1's
// for one byte, 4's for two, 10's for four) with or without dithering; the
// 32-bit format never dithers, its threshold shift leaving nothing.
// Colour-index logic operations other than those four have no member yet.
constexpr StoreKey reduceStoreKey(int32_t format, uint32_t index) {
  constexpr StoreKey none{0, 0, false};
  if (format == PixelFormatCi8) {
    if (index >= kStoreIndexCountCi8 || !isWholePixelOp(index & StoreIndexOpMask)) return none;
    return {PixelFormatCi8, index & StoreIndexOpMask, true};
  }
  if (format != PixelFormatRgb332 && format != PixelFormatRgb555 && format != PixelFormatRgb565 &&
      format != PixelFormatXrgb8888)
    return none;
  if (index >= kStoreIndexCount) return none;
  const uint32_t group = index & StoreIndexBlend;
  if (group == 0x20) return none;
  if (group == StoreIndexAlpha) index -= StoreIndexAlpha;
  uint32_t dither = format == PixelFormatXrgb8888 ? 0 : index & StoreIndexDither;
  uint32_t op = index & StoreIndexOpMask;
  if (group == StoreIndexBlend) {
    if (!isFastBlendPair(op)) return none;
    return {format, StoreIndexBlend | dither | op, true};
  }
  if (isWholePixelOp(op)) {
    int bytes = pixelBytesOf(format);
    return {bytes == 1 ? PixelFormatCi8 : bytes == 2 ? PixelFormatRgb555 : PixelFormatXrgb8888, op, true};
  }
  return {format, dither | op, true};
}

}  // namespace spanlet

template <int32_t Format, uint32_t Index>
void __glStoreSpanlet(uint32_t mask, SpanletRecord* record);
