// The fast stores: the final stage when a logic operation, a fast blend pair,
// the alpha test or per-pixel fog asks for a store of its own and no generic
// store is needed. One member per format and StoreSpanletIndex, specialised
// completely; the member of an entry is __glStoreSpanlet<F, I> for the
// entry's reduced key (F, I).
#pragma once
#include "ci_spanlets.h"
#include "logic_ops.h"
#include "pick_arrays.h"
#include "pixel_layouts.h"

namespace spanlet {

// The member that serves (format, index): the alpha-test entries take the
// member of the same operation without it; CLEAR, NOOP, INVERT and SET do not
// depend on the colour, so one member per pixel size serves them (format 1's
// for one byte, 4's for two, 10's for four) with or without dithering; the
// 32-bit format never dithers, its threshold shift leaving nothing.
constexpr ReducedKey reduceStoreKey(int32_t format, uint32_t index) {
  if (format == PixelFormatCi8) return reduceCi8StoreKey(index);
  if (!isRgbStageFormat(format) || index >= kStoreIndexCount) return kNoMember;
  const uint32_t group = index & StoreIndexBlend;
  if (group == 0x20) return kNoMember;
  if (group == StoreIndexAlpha) index -= StoreIndexAlpha;
  uint32_t dither = format == PixelFormatXrgb8888 ? 0 : index & StoreIndexDither;
  uint32_t op = index & StoreIndexOpMask;
  if (group == StoreIndexBlend) {
    if (!isFastBlendPair(op)) return kNoMember;
    return memberKey(format, StoreIndexBlend | dither | op);
  }
  if (isWholePixelOp(op)) return memberKey(formatOfPixelSize(format), op);
  return memberKey(format, dither | op);
}

}  // namespace spanlet

template <int32_t Format, uint32_t Index>
void __glStoreSpanlet(uint32_t mask, SpanletRecord* record);
