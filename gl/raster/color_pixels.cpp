// One-pixel fetches and fragment stores of RGBA colour buffers, by pixel
// width. Stores round by adding 0.5, or (2 × level + 1) / 32 of the ordered
// dither, and truncate; then blend, logic operation and write mask apply.
#include "frame_buffers.h"
#include "pixel_memory.h"

namespace {
// A colour below 0 or of no number (interpolated from a vertex whose
// coordinates were no numbers) stores 0.
uint32_t channelBits(float value, float rounding, uint32_t shift) {
  // The test against 1 also turns away negative sums and NaN, for which the comparison is false,
  // and it loses nothing because sums from 0 up to 1 truncate to 0 as well. With a rounding of 0.5
  // a level of 2.6 becomes 3.1 and stores 3. The bound 16777215 keeps the conversion to int32_t
  // defined for huge values; it is not the channel's own maximum.
  const float v = value + rounding;
  return uint32_t(v >= 1.0f ? (v < 16777216.0f ? int32_t(v) : 16777215) : 0) << shift;
}

// The fragment's colour, through the blend procedure when blending is on.
const GLfloat* sourceColor(RenderingContext* ctx, ColorBuffer* b, const Fragment* f, GLfloat blended[4]) {
  // The result points either into the fragment or into the caller's array, so that array has to
  // live until the colour is packed. Without blending it stays unwritten.
  if (!(ctx->rasterModeFlags & RasterBlend) || !ctx->blendSpanProc) return f->color;
  ctx->blendSpanProc(ctx, b, f, blended);
  return blended;
}

uint32_t packSource(ColorBuffer* b, const GLfloat* c, float r, bool alpha) {
  const uint32_t* shift = b->channelShift;
  uint32_t s = channelBits(c[2], r, shift[2]) | channelBits(c[1], r, shift[1]) | channelBits(c[0], r, shift[0]);
  if (alpha) s |= channelBits(c[3], r, shift[3]);
  return s;
}

// The logic operation works on whole packed words and the masks come after it, so bits outside the
// write mask do not take its result. With keep mask 0xFF00 and write mask 0x00FF, d = 0x1234 and s
// = 0xABCD give 0x12CD.
uint32_t combine(RenderingContext* ctx, const ColorBuffer* b, uint32_t s, uint32_t d) {
  if (ctx->rasterModeFlags & RasterLogicOp) s = __glLogicOp(ctx->logicOp, s, d);
  return (d & b->pixelKeepMask) | (s & b->pixelWriteMask);
}

template <int Bytes, bool Alpha>
void fetchPixel(ColorBuffer* b, int32_t x, int32_t y, GLfloat out[4]) {
  RenderingContext* ctx = b->header.context;
  if (__glOutsideFrontClip(ctx, x, y)) {
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    return;
  }
  using Word = PixelWord<Bytes>;
  const uint32_t p = __glLoadElement<Word>(__glElementAddress(b->header.description, ctx, x, y));
  // Channels stay in the buffer's units and are not scaled to 1: with shift 10 and maximum 31, the
  // word 0x7C00 gives 31.0.
  for (int c = 0; c < 3; ++c) out[c] = float((p >> b->channelShift[c]) & b->channelMaxInt[c]);
  out[3] = Alpha ? float((p >> b->channelShift[3]) & b->alphaMaxInt) : b->alphaMax;
}

template <int Bytes, bool Alpha>
void storePixel(ColorBuffer* b, const Fragment* f) {
  RenderingContext* ctx = b->header.context;
  if (__glOutsideFrontClip(ctx, f->x, f->y)) return;
  using Word = PixelWord<Bytes>;
  uint8_t* a = __glElementAddress(b->header.description, ctx, f->x, f->y);
  GLfloat blended[4];
  // Blending comes first because it works on the unrounded float colour; the logic operation and
  // the masks need the packed integer. The rounding term depends on the pixel's position, since
  // the dither varies from pixel to pixel.
  const uint32_t s = packSource(b, sourceColor(ctx, b, f, blended), __glStoreRounding(ctx, f->x, f->y), Alpha);
  const uint32_t d = __glLoadElement<Word>(a);
  __glStoreElement<Word>(a, Word(combine(ctx, b, s, d)));
}
}  // namespace

void __glFetchPixel8(ColorBuffer* b, int32_t x, int32_t y, GLfloat out[4]) { fetchPixel<1, false>(b, x, y, out); }
void __glFetchPixel16(ColorBuffer* b, int32_t x, int32_t y, GLfloat out[4]) { fetchPixel<2, false>(b, x, y, out); }
void __glFetchPixel32(ColorBuffer* b, int32_t x, int32_t y, GLfloat out[4]) { fetchPixel<4, false>(b, x, y, out); }
void __glFetchPixel32Alpha(ColorBuffer* b, int32_t x, int32_t y, GLfloat out[4]) {
  fetchPixel<4, true>(b, x, y, out);
}

void __glFetchPixel24(ColorBuffer* b, int32_t x, int32_t y, GLfloat out[4]) {
  RenderingContext* ctx = b->header.context;
  if (__glOutsideFrontClip(ctx, x, y)) {
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    return;
  }
  const uint8_t* a = __glPixelAddress24(b->header.description, ctx, x, y);
  // The bytes lie blue, green, red in rising address order. Reading them singly avoids a 32-bit
  // load that would reach into the next pixel.
  out[0] = float(a[2]);
  out[1] = float(a[1]);
  out[2] = float(a[0]);
  out[3] = b->alphaMax;
}

void __glStorePixel8(ColorBuffer* b, const Fragment* f) { storePixel<1, false>(b, f); }
void __glStorePixel16(ColorBuffer* b, const Fragment* f) { storePixel<2, false>(b, f); }
void __glStorePixel32(ColorBuffer* b, const Fragment* f) { storePixel<4, false>(b, f); }
void __glStorePixel32Alpha(ColorBuffer* b, const Fragment* f) { storePixel<4, true>(b, f); }

// The destination is assembled from its three bytes with the shifts and the
// result written back byte by byte.
void __glStorePixel24(ColorBuffer* b, const Fragment* f) {
  RenderingContext* ctx = b->header.context;
  if (__glOutsideFrontClip(ctx, f->x, f->y)) return;
  uint8_t* a = __glPixelAddress24(b->header.description, ctx, f->x, f->y);
  const uint32_t* shift = b->channelShift;
  GLfloat blended[4];
  const uint32_t s = packSource(b, sourceColor(ctx, b, f, blended), __glStoreRounding(ctx, f->x, f->y), false);
  // Using the same shifts as the source makes the logic operation and both masks meet matching
  // channels in s and d.
  const uint32_t d = uint32_t(a[2]) << shift[0] | uint32_t(a[1]) << shift[1] | uint32_t(a[0]) << shift[2];
  const uint32_t v = combine(ctx, b, s, d);
  a[2] = uint8_t(v >> shift[0]);
  a[1] = uint8_t(v >> shift[1]);
  a[0] = uint8_t(v >> shift[2]);
}
