// Walking addresses of the colour, depth and stencil buffers of a fill. They
// follow the long edge in real buffer columns, so the row advances keep their
// sign for right-to-left spans while the per-element step turns negative.
// Addresses of columns and rows outside the buffer are formed as they are
// (the scissor stage drops those pixels), in address arithmetic that wraps.
#pragma once
#include <cstdint>
#include "buffer_description.h"
#include "spanlet_record.h"
#include "triangle_setup.h"

inline uint8_t* offsetAddress(uint8_t* p, intptr_t bytes) {
  return reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(p) + static_cast<uintptr_t>(bytes));
}

// The element of the span's first pixel on scanline `row`, and the advances
// for the long edge's two column steps.
inline void setUpCursor(PixelCursor& c, const BufferDescription* d, int32_t row, const FillEdge& longEdge) {
  int32_t shift = d->bytesPerElementLog2;
  c.rowPtr = offsetAddress(d->bufferBase, static_cast<intptr_t>(row) * d->pitchBytes +
                                              static_cast<intptr_t>(longEdge.x << shift));
  c.step = d->bytesPerElement;
  c.rowAdvance[0] = (longEdge.step[0] << shift) + d->pitchBytes;
  c.rowAdvance[1] = (longEdge.step[1] << shift) + d->pitchBytes;
}

inline void finishCursor(PixelCursor& c, bool rightToLeft) {
  if (rightToLeft) c.step = -c.step;
  c.chunkStep = c.step << 5;
}

inline void startSpan(PixelCursor& c) { c.ptr = c.rowPtr; }
inline void nextChunk(PixelCursor& c) { c.ptr = offsetAddress(c.ptr, c.chunkStep); }
inline void nextRow(PixelCursor& c, uint32_t carry) { c.rowPtr = offsetAddress(c.rowPtr, c.rowAdvance[carry]); }

// The same with the chunk address stepped from row to row and wound back
// after a span of several chunks.
inline void startWalk(PixelCursor& c) { c.ptr = c.rowPtr; }
inline void startRowSpan(PixelCursor&) {}
inline void rewindChunks(PixelCursor& c, uint32_t chunks) {
  c.ptr = offsetAddress(c.ptr, -static_cast<intptr_t>(chunks) * c.chunkStep);
}
inline void advanceRow(PixelCursor& c, uint32_t carry) { c.ptr = offsetAddress(c.ptr, c.rowAdvance[carry]); }
