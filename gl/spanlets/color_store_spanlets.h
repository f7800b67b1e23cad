// The colour-and-store stages: the final stage of opaque chains (no per-pixel
// fog, alpha test, logic operation or blending, no generic store). A member
// forms each covered pixel's colour, dithers it when its key says so, packs
// it and writes it; it calls nothing after. The member of an entry is
// __glColorStoreSpanlet<F, I> for the entry's reduced key (F, I).
#pragma once
#include "ci_spanlets.h"
#include "pick_arrays.h"

namespace spanlet {

// Flat undithered untextured keys (0x00 and 0x20) store flatPixel as it is:
// one member per pixel size (format 1's for a byte, 4's for two, 10's for
// four). Bit 0x20 only tells the texel size, so without texture it goes;
// REPLACE does not look at the shading; intensity BLEND (0x14) computes as
// BLEND (0x10), format 2's 0x15 and 0x35 being members of their own. Texture
// codes 0x18 and 0x1c with 0x20 store nothing. Textured keys keep 0x20, which
// sizes their texel records.
constexpr ReducedKey reduceColorStoreKey(int32_t format, uint32_t index) {
  if (format == PixelFormatCi8) return reduceCi8ColorStoreKey(index);
  if (!isRgbStageFormat(format) || index >= kColorIndexCount) return kNoMember;
  if (index >= 0x38) return kEmptyMember;
  const uint32_t code = index & 0x1C;
  if ((code == 0x08 && !(index & 0x20)) || code == 0x18 || code == 0x1C) return kNoMember;
  if ((index & 0x1F) == 0) return memberKey(formatOfPixelSize(format), 0);
  if (code == 0x00) index &= 0x03;
  if (code == 0x04) index &= ~ColorIndexSmooth;
  if (code == 0x14 && !(format == PixelFormatRgb332 && (index & 0x03) == 0x01)) index -= 0x04;
  return memberKey(format, index);
}

}  // namespace spanlet

template <int32_t Format, uint32_t Index>
void __glColorStoreSpanlet(uint32_t mask, SpanletRecord* record);
