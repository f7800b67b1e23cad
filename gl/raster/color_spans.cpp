// Span stores (the last stage of the span pipeline) and run fetches of the
// RGBA colour buffers. The span is spanLength pixels from (spanStartX,
// spanStartY) with the colours of spanColors.
#include "frame_buffers.h"
#include "pixel_memory.h"

namespace {
Fragment spanFragment(const RenderingContext* ctx, int32_t i) {
  const float* c = ctx->spanColors[i];
  return Fragment{ctx->spanStartX + i, ctx->spanStartY, 0, {c[0], c[1], c[2], c[3]}};
}

// The clip rectangles are searched only while RasterFrontBuffer is set; otherwise the first
// operand settles the test.
bool frontClipped(RenderingContext* ctx, int32_t x, int32_t y) {
  return (ctx->rasterModeFlags & RasterFrontBuffer) && !__glPointInClipRects(ctx, x, y);
}

// The 16-bit span stores without blend, logic operation or write mask: each
// channel plus its offset, rounded to nearest and held to its range.
template <bool Dithered>
int storeSpan16(RenderingContext* ctx) {
  ColorBuffer* b = ctx->spanColorBuffer;
  const uint32_t* shift = b->channelShift;
  const int32_t y = ctx->spanStartY;
  for (int32_t i = 0; i < ctx->spanLength; ++i) {
    const int32_t x = ctx->spanStartX + i;
    if (frontClipped(ctx, x, y)) continue;
    // The offset is indexed by window position and not by i, so neighbouring spans continue one
    // pattern: x = 5, y = 6 reads entry 2 * 4 + 1 = 9.
    const float o = Dithered ? DitherOffsets4x4[(y & 3) * 4 + (x & 3)] : 0.0f;
    const float* c = ctx->spanColors[i];
    const uint32_t p = __glRoundToChannel(c[0] + o, b->channelMaxInt[0]) << shift[0] |
                       __glRoundToChannel(c[1] + o, b->channelMaxInt[1]) << shift[1] |
                       __glRoundToChannel(c[2] + o, b->channelMaxInt[2]) << shift[2];
    // The destination is not read first, so the whole element is replaced, including bits that
    // belong to no channel.
    __glStoreElement<uint16_t>(__glElementAddress(b->header.description, ctx, x, y), uint16_t(p));
  }
  return 0;
}
}  // namespace

// Clipping, blending and masking are left to the buffer's storePixel procedure, so this loop holds
// for whatever pixel width that procedure serves.
int __glStoreColorSpan(RenderingContext* ctx) {
  ColorBuffer* b = ctx->spanColorBuffer;
  for (int32_t i = 0; i < ctx->spanLength; ++i) {
    const Fragment f = spanFragment(ctx, i);
    b->storePixel(b, &f);
  }
  return 0;
}

int __glStoreColorSpanMasked(RenderingContext* ctx) {
  ColorBuffer* b = ctx->spanColorBuffer;
  for (int32_t start = 0; start < ctx->spanLength; start += 32) {
    // One mask bit stands for one pixel, highest bit first: pixel 35 is bit 0x10000000 of word 1.
    uint32_t word = ctx->spanMask[start >> 5];
    // The loop needs no bound at start + 32, because 32 shifts empty the word. It also ends early
    // once no set bits are left.
    for (int32_t i = start; word && i < ctx->spanLength; ++i, word <<= 1) {
      if (!(word & 0x80000000u)) continue;
      const Fragment f = spanFragment(ctx, i);
      b->storePixel(b, &f);
    }
  }
  return 0;
}

int __glStoreColorSpan24(RenderingContext* ctx) {
  ColorBuffer* b = ctx->spanColorBuffer;
  const int32_t y = ctx->spanStartY;
  for (int32_t i = 0; i < ctx->spanLength; ++i) {
    const int32_t x = ctx->spanStartX + i;
    if (frontClipped(ctx, x, y)) continue;
    uint8_t* a = __glPixelAddress24(b->header.description, ctx, x, y);
    const float* c = ctx->spanColors[i];
    // The cast keeps the low byte, so colours have to round into 0 to 255 before they get here.
    a[2] = uint8_t(__glRoundToNearest(c[0]));
    a[1] = uint8_t(__glRoundToNearest(c[1]));
    a[0] = uint8_t(__glRoundToNearest(c[2]));
  }
  return 0;
}

// This variant keeps blending, logic operation and write mask by calling the 16-bit fragment store
// directly, whatever storePixel is set to.
int __glStoreColorSpan16Generic(RenderingContext* ctx) {
  ColorBuffer* b = ctx->spanColorBuffer;
  for (int32_t i = 0; i < ctx->spanLength; ++i) {
    const Fragment f = spanFragment(ctx, i);
    __glStorePixel16(b, &f);
  }
  return 0;
}

int __glStoreColorSpan16(RenderingContext* ctx) { return storeSpan16<false>(ctx); }
int __glStoreColorSpan16Dithered(RenderingContext* ctx) { return storeSpan16<true>(ctx); }

int __glFetchPixelRun(ColorBuffer* b, int32_t x, int32_t y, GLfloat (*colors)[4], int32_t count) {
  for (int32_t i = 0; i < count; ++i) b->fetchPixelForRun(b, x + i, y, colors[i]);
  return 0;
}

int __glFetchSpanDestColors(RenderingContext* ctx) {
  ColorBuffer* b = ctx->spanColorBuffer;
  // Start and length are those the span stores use, so entry i of spanDestColors belongs to the
  // same pixel as spanColors[i]. The fetch has to precede the store if the old colours are wanted.
  b->fetchRun(b, ctx->spanStartX, ctx->spanStartY, ctx->spanDestColors, ctx->spanLength);
  return 0;
}
