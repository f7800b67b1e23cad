// The colour-index members of the three spanlet families of the 8-bit index
// buffer (pixel format 1): colour stages, colour-and-store stages and stores.
// The fragment colour is a 16.16 index (colorIter red), optionally replaced by
// or added to a texel index, dithered by the 4×4 thresholds and written or
// combined with the stored index by a logic operation. Indices wrap at 8 bits.
// No member applies a write mask: a partial index write mask takes the
// generic store.
#pragma once
#include "logic_ops.h"
#include "pick_arrays.h"
#include "spanlet_record.h"

namespace spanlet {

// ColorSpanletIndex of format 1: 0x01 dithering (colour-and-store stages
// only), 0x02 smooth, 0x04-0x07 the texel replaces the index, 0x08 index plus
// texel; 0x0C-0x0F (GL_MODULATE) have no member.
constexpr uint32_t kCiTextureField = 0x0C;
constexpr uint32_t kCiTexelReplaces = 0x04;
constexpr uint32_t kCiTexelAdded = 0x08;

// Colour stages do not dither: the dither bit goes; the texel replacing the
// index ignores the shading too.
constexpr ReducedKey reduceCi8ColorKey(uint32_t index) {
  if (index >= kColorIndexCountCi8 || (index & kCiTextureField) == kCiTextureField) return kNoMember;
  if ((index & kCiTextureField) == kCiTexelReplaces) return memberKey(PixelFormatCi8, kCiTexelReplaces);
  return memberKey(PixelFormatCi8, index & ~ColorIndexDither);
}

// Entry 0x00 is the flat store of one-byte pixels that 3:3:2 shares.
constexpr ReducedKey reduceCi8ColorStoreKey(uint32_t index) {
  if (index >= kColorIndexCountCi8 || (index & kCiTextureField) == kCiTextureField) return kNoMember;
  if ((index & kCiTextureField) == kCiTexelReplaces) return memberKey(PixelFormatCi8, kCiTexelReplaces);
  return memberKey(PixelFormatCi8, index);
}

// The logic operation GL_CLEAR + i at i, dithered at 0x10 + i; CLEAR, NOOP,
// INVERT and SET do not look at the index, so their undithered members
// (shared with 3:3:2) serve both.
constexpr ReducedKey reduceCi8StoreKey(uint32_t index) {
  if (index >= kStoreIndexCountCi8) return kNoMember;
  const uint32_t op = index & StoreIndexOpMask;
  return memberKey(PixelFormatCi8, isWholePixelOp(op) ? op : index);
}

// The landed one-byte members that 3:3:2 shares; every other reduced key of
// format 1 has a colour-index member.
constexpr bool isSharedByteColorStore(uint32_t index) { return index == 0; }
constexpr bool isSharedByteStore(uint32_t index) { return isWholePixelOp(index & StoreIndexOpMask); }

}  // namespace spanlet

template <uint32_t Index>
void __glColorSpanletCi8(uint32_t mask, SpanletRecord* record);
template <uint32_t Index>
void __glColorStoreSpanletCi8(uint32_t mask, SpanletRecord* record);
template <uint32_t Index>
void __glStoreSpanletCi8(uint32_t mask, SpanletRecord* record);
