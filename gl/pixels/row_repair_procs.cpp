// Rows that cannot be read where they lie: byte swaps, copies of unaligned
// elements, and the picks of a shrinking x zoom.
#include "span_procs.h"
#include "span_access.h"

namespace {
// Copies the elements of a row into a buffer of their own, reversing their bytes or leaving them
// in order. The exported procs choose the element size, the swap, and whether the whole row or
// just the pixels kept by a shrinking x zoom are taken. Unpack and pack versions differ in which
// side's component count sets the length. All access is by bytes, so neither row needs to be
// aligned.
template <size_t N>
void reverseElement(const uint8_t* from, uint8_t* to) {
  // Bytes 11 22 33 44 come out as 44 33 22 11. The two elements must not overlap: in place, the
  // second half would read bytes already overwritten.
  for (size_t b = 0; b < N; ++b) to[b] = from[N - 1 - b];
}

template <size_t N>
void copyElement(const uint8_t* from, uint8_t* to) {
  std::memcpy(to, from, N);
}

template <size_t N, bool Swap>
void repairElements(const void* in, void* out, size_t count) {
  const uint8_t* from = static_cast<const uint8_t*>(in);
  uint8_t* to = static_cast<uint8_t*>(out);
  for (size_t e = 0; e < count; ++e, from += N, to += N) {
    // The choice is made at compile time, so the loop carries no test per element.
    if constexpr (Swap) reverseElement<N>(from, to);
    else copyElement<N>(from, to);
  }
}

// A kept pixel of `elements` elements of N bytes; the source advances by
// whole source pixels.
template <size_t N, bool Swap>
void repairZoomed(const PixelOpRecord* op, const void* in, void* out) {
  const uint8_t* row = static_cast<const uint8_t*>(in);
  uint8_t* to = static_cast<uint8_t*>(out);
  const size_t elements = size_t(op->source.components);
  const size_t stride = size_t(op->source.pixelBytes);
  __glWalkZoomedRow(op, [&](size_t pixel, size_t kept) {
    // Kept pixels are packed together in the output. With three shorts per pixel, a 6-byte stride
    // and a first run of 3, the second kept pixel is read from byte 18 and written at byte 6.
    repairElements<N, Swap>(row + pixel * stride, to + kept * elements * N, elements);
  });
}

// A kept pixel of Bytes bytes; the source advances by Bytes per run unit.
template <size_t Bytes>
void pickFixed(const PixelOpRecord* op, const void* in, void* out) {
  const uint8_t* row = static_cast<const uint8_t*>(in);
  uint8_t* to = static_cast<uint8_t*>(out);
  // Here the pixel size is a constant, so the op's component count and pixel size are not
  // consulted.
  __glWalkZoomedRow(op, [&](size_t pixel, size_t kept) { std::memcpy(to + kept * Bytes, row + pixel * Bytes, Bytes); });
}
}  // namespace

// Takes every element of the span, spanWidth times the source components, and so expects a row
// that needs no zoom.
void __glSwapShortsUnpack(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  repairElements<2, true>(in, out, __glSourceElements(op));
}
void __glSwapWordsUnpack(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  repairElements<4, true>(in, out, __glSourceElements(op));
}
// Swaps and picks in one pass, so that dropped pixels are not swapped for nothing.
void __glSwapShortsZoomed(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  repairZoomed<2, true>(op, in, out);
}
void __glSwapWordsZoomed(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  repairZoomed<4, true>(op, in, out);
}
// On the pack side the row is already in the client's layout, so the destination's components give
// the count.
void __glSwapShortsPack(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  repairElements<2, true>(in, out, __glDestElements(op));
}
void __glSwapWordsPack(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  repairElements<4, true>(in, out, __glDestElements(op));
}
// No bytes change order; the copy exists to move elements to a buffer where they can be read as
// whole shorts.
void __glAlignShortsUnpack(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  repairElements<2, false>(in, out, __glSourceElements(op));
}
void __glAlignWordsUnpack(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  repairElements<4, false>(in, out, __glSourceElements(op));
}
void __glAlignShortsZoomed(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  repairZoomed<2, false>(op, in, out);
}
void __glAlignWordsZoomed(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  repairZoomed<4, false>(op, in, out);
}
void __glAlignShortsPack(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  repairElements<2, false>(in, out, __glDestElements(op));
}
void __glAlignWordsPack(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  repairElements<4, false>(in, out, __glDestElements(op));
}
// The fixed sizes serve pixels of 1, 3 or 4 bytes; other sizes need the versions below, which read
// the pixel's make-up from the op.
void __glPickZoomed1Byte(RenderingContext*, PixelOpRecord* op, const void* in, void* out) { pickFixed<1>(op, in, out); }
void __glPickZoomed3Bytes(RenderingContext*, PixelOpRecord* op, const void* in, void* out) { pickFixed<3>(op, in, out); }
void __glPickZoomed4Bytes(RenderingContext*, PixelOpRecord* op, const void* in, void* out) { pickFixed<4>(op, in, out); }
// Copies as many bytes per kept pixel as the source has components, stepping by its pixel size.
void __glPickZoomedBytes(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  repairZoomed<1, false>(op, in, out);
}
void __glPickZoomedShorts(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  repairZoomed<2, false>(op, in, out);
}
void __glPickZoomedWords(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  repairZoomed<4, false>(op, in, out);
}
