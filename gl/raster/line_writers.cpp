// The line writers of the common buffers (8-bit colour index, 16-bit RGB)
// without blending, logic operation or write masks: one template, by buffer
// format, colour per pixel or once, dither, and masked twin. A value is
// rounded to nearest by adding 1.5 × 2^23 as a float, after the ordered
// dither offset (level − 7.5) / 16 of the pixel's biased position.
#include "frame_buffers.h"
#include "line_span.h"
#include "line_walk.h"
#include "pixel_memory.h"

namespace {
// Writes one line's colours into an 8- or 16-bit colour buffer, packing float channels into a word
// and storing it at the place the line walk gives. The exported procedures are instantiations of
// lineStore, so format, colour source, dither and mask are settled at compile time and cost no
// test per pixel. State comes from the context: spanColorBuffer and spanColors must be set before
// a call.
uint32_t rounded(float v, float offset, uint32_t max) { return __glRoundToChannel(v + offset, max); }

struct Index8 {
  using Word = uint8_t;
  // The index wraps instead of saturating: the huge maximum leaves only the clamp at 0, and the
  // mask keeps the low eight bits, so 300.0 is stored as 44.
  static uint32_t pack(const ColorBuffer*, const float* c, float offset) { return rounded(c[0], offset, 0xFFFFFFFFu) & 0xFFu; }
};

struct Rgb16 {
  using Word = uint16_t;
  // A channel is clamped to its own maximum before the shift, because an excess would carry into
  // the neighbouring field: with a maximum of 31, 31.6 rounds to 32 and is held to 31. Alpha is
  // not read.
  static uint32_t pack(const ColorBuffer* b, const float* c, float offset) {
    const uint32_t* shift = b->channelShift;
    return rounded(c[0], offset, b->channelMaxInt[0]) << shift[0] | rounded(c[1], offset, b->channelMaxInt[1]) << shift[1] |
           rounded(c[2], offset, b->channelMaxInt[2]) << shift[2];
  }
};

// The masks repeat the table every four pixels and also hold for negative coordinates: x = 5, y =
// 2 picks entry 9, and x = -1 falls in column 3.
float ditherOffset(int32_t x, int32_t y) { return DitherOffsets4x4[(y & 3) * 4 + (x & 3)]; }

template <class Format, bool PerPixel, bool Dither, bool Masked>
int lineStore(RenderingContext* ctx) {
  ColorBuffer* b = ctx->spanColorBuffer;
  const BufferDescription* d = b->header.description;
  // Packed before the walk, so the flat undithered form stores one ready word throughout. The
  // other forms pack again per pixel, as colour or offset changes.
  const uint32_t once = Format::pack(b, ctx->spanColors[0], 0.0f);
  __glForEachLinePixel<Masked>(ctx, [&](int32_t i, int32_t x, int32_t y) {
    const float* c = ctx->spanColors[PerPixel ? i : 0];
    const uint32_t v = !PerPixel && !Dither ? once : Format::pack(b, c, Dither ? ditherOffset(x, y) : 0.0f);
    // The address step takes the window bias off x and y, which the dither lookup above still
    // needs with the bias in.
    __glStoreElement<typename Format::Word>(__glElementAddress(d, ctx, x, y), typename Format::Word(v));
  });
  return 0;
}
}  // namespace

int __glLineStoreIndex8Flat(RenderingContext* ctx) { return lineStore<Index8, false, false, false>(ctx); }
int __glLineStoreIndex8FlatMasked(RenderingContext* ctx) { return lineStore<Index8, false, false, true>(ctx); }
int __glLineStoreIndex8(RenderingContext* ctx) { return lineStore<Index8, true, false, false>(ctx); }
int __glLineStoreIndex8Masked(RenderingContext* ctx) { return lineStore<Index8, true, false, true>(ctx); }
int __glLineStoreIndex8FlatDither(RenderingContext* ctx) { return lineStore<Index8, false, true, false>(ctx); }
int __glLineStoreIndex8FlatDitherMasked(RenderingContext* ctx) { return lineStore<Index8, false, true, true>(ctx); }
int __glLineStoreIndex8Dither(RenderingContext* ctx) { return lineStore<Index8, true, true, false>(ctx); }
int __glLineStoreIndex8DitherMasked(RenderingContext* ctx) { return lineStore<Index8, true, true, true>(ctx); }
int __glLineStoreRgb16Flat(RenderingContext* ctx) { return lineStore<Rgb16, false, false, false>(ctx); }
int __glLineStoreRgb16FlatMasked(RenderingContext* ctx) { return lineStore<Rgb16, false, false, true>(ctx); }
int __glLineStoreRgb16(RenderingContext* ctx) { return lineStore<Rgb16, true, false, false>(ctx); }
int __glLineStoreRgb16Masked(RenderingContext* ctx) { return lineStore<Rgb16, true, false, true>(ctx); }
int __glLineStoreRgb16Dither(RenderingContext* ctx) { return lineStore<Rgb16, true, true, false>(ctx); }
int __glLineStoreRgb16DitherMasked(RenderingContext* ctx) { return lineStore<Rgb16, true, true, true>(ctx); }
