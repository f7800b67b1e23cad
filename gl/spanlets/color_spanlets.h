// The colour stages of the RGB formats: they leave each covered position's
// fragment colour in colorBuf, as bytes, for the stages after them (alpha
// test, fog, a separate store) and always call afterColorStage with the mask
// they received. The member of an entry is __glColorSpanlet<F, I> for the
// entry's reduced key (F, I).
#pragma once
#include "ci_spanlets.h"
#include "pick_arrays.h"

namespace spanlet {

// Formats 7 and 10 share the members of format 10. Of the texture codes only
// "no texture" has members so far; the textured ones come with texturing.
constexpr ReducedKey reduceColorKey(int32_t format, uint32_t index) {
  if (format == PixelFormatCi8) return reduceCi8ColorKey(index);
  if (format == PixelFormatRgb888) format = PixelFormatXrgb8888;
  if (!isRgbStageFormat(format) || index >= kColorIndexCount || (index & ColorIndexTextureMask) != 0)
    return kNoMember;
  return memberKey(format, index);
}

}  // namespace spanlet

template <int32_t Format, uint32_t Index>
void __glColorSpanlet(uint32_t mask, SpanletRecord* record);
