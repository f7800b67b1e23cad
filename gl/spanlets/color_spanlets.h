// The colour stages of the RGB formats: they leave each covered position's
// fragment colour in colorBuf, as bytes, for the stages after them (alpha
// test, fog, a separate store) and always call afterColorStage with the mask
// they received. The member of an entry is __glColorSpanlet<F, I> for the
// entry's reduced key (F, I).
#pragma once
#include "ci_spanlets.h"
#include "pick_arrays.h"

namespace spanlet {

// Bytes of one texelBuf record under a texture code: the alpha-only codes
// carry one, those with the texel-alpha bit four, the others three.
constexpr int texelRecordBytes(uint32_t index) {
  const uint32_t code = index & ColorIndexTextureMask;
  return code >= 0x38 ? 1 : (index & 0x20) ? 4 : 3;
}

// Formats 7 and 10 share the members of format 10. Results that do not look
// at the shaded colour share the flat member (REPLACE without alpha, and
// REPLACE with texel alpha); the
// intensity BLEND without alpha (0x14-0x17, 0x34, 0x36) and the alpha-only
// codes without alpha are never formed and have none.
constexpr ReducedKey reduceColorKey(int32_t format, uint32_t index) {
  if (format == PixelFormatCi8) return reduceCi8ColorKey(index);
  if (format == PixelFormatRgb888) format = PixelFormatXrgb8888;
  if (!isRgbStageFormat(format) || index >= kColorIndexCount) return kNoMember;
  const uint32_t code = index & ColorIndexTextureMask;
  switch (code) {
    case 0x00: case 0x0c: case 0x10: case 0x28: case 0x2c: case 0x30: return memberKey(format, index);
    case 0x04: return memberKey(format, (index & ColorIndexAlpha) ? index : index & ~ColorIndexSmooth);
    case 0x24: return memberKey(format, index & ~ColorIndexSmooth);
    case 0x34: case 0x38: case 0x3c: return (index & ColorIndexAlpha) ? memberKey(format, index) : kNoMember;
    default: return kNoMember;
  }
}

}  // namespace spanlet

template <int32_t Format, uint32_t Index>
void __glColorSpanlet(uint32_t mask, SpanletRecord* record);
