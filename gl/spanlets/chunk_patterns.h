// Patterns fixed to window columns (the clip box, the polygon stipple) are
// built for the leftmost pixel of a chunk, bit 31 standing for it; in a
// right-to-left chunk position 0 is the rightmost pixel, so the pattern is
// reversed there before it meets the mask.
#pragma once
#include <cstdint>
#include "spanlet_record.h"

namespace spanlet {

// Window column of the chunk's leftmost pixel.
inline int32_t leftmostColumn(const SpanletRecord* record) {
  return record->pixelStep < 0 ? -31 - record->spanX : record->spanX;
}

inline uint32_t reverseBits(uint32_t v) {
  v = ((v >> 1) & 0x55555555u) | ((v & 0x55555555u) << 1);
  v = ((v >> 2) & 0x33333333u) | ((v & 0x33333333u) << 2);
  v = ((v >> 4) & 0x0F0F0F0Fu) | ((v & 0x0F0F0F0Fu) << 4);
  v = ((v >> 8) & 0x00FF00FFu) | ((v & 0x00FF00FFu) << 8);
  return (v >> 16) | (v << 16);
}

// The pattern in position order.
inline uint32_t inWalkingOrder(const SpanletRecord* record, uint32_t leftToRight) {
  return record->pixelStep < 0 ? reverseBits(leftToRight) : leftToRight;
}

}  // namespace spanlet
