// The colour-index buffer object: masks from the visual's index bits, the
// one-pixel fetches and stores by storage width (ordered dither, the index
// logic operation and the index write mask), span stores and clears.
#include "index_buffer.h"
#include <cmath>
#include "color_clear_value.h"
#include "frame_buffers.h"
#include "gl/state/float_conversion.h"
#include "pixel_memory.h"

namespace {

uint32_t indexMaskOf(int32_t bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u; }

template <int Bytes>
void fetchIndex(ColorBuffer* b, int32_t x, int32_t y, GLfloat out[4]) {
  RenderingContext* ctx = b->header.context;
  if (__glOutsideFrontClip(ctx, x, y)) {
    out[0] = 0.0f;
    return;
  }
  using Word = PixelWord<Bytes>;
  out[0] = float(__glLoadElement<Word>(__glElementAddress(b->header.description, ctx, x, y)));
}

template <int Bytes>
void storeIndex(ColorBuffer* b, const Fragment* f) {
  RenderingContext* ctx = b->header.context;
  if (__glOutsideFrontClip(ctx, f->x, f->y)) return;
  using Word = PixelWord<Bytes>;
  uint8_t* a = __glElementAddress(b->header.description, ctx, f->x, f->y);
  uint32_t s = __glIndexBits(double(f->color[0]) + double(__glStoreRounding(ctx, f->x, f->y)));
  const uint32_t d = __glLoadElement<Word>(a);
  if (ctx->rasterModeFlags & RasterLogicOp) s = __glLogicOp(ctx->logicOp, s, d);
  __glStoreElement<Word>(a, Word((d & b->pixelKeepMask) | (s & b->pixelWriteMask)));
}

uint32_t clearValue(const ColorBuffer* b) {
  return __glIndexBits(double(b->header.context->clearIndex)) & b->channelMaxInt[0];
}

bool hasValueFill(const ColorBuffer* b) {
  const BufferDescription* d = b->header.description;
  return d && d->fillProc && !d->fillIgnoresValue;
}

template <int Bytes>
void clearMasked(ColorBuffer* b, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t v) {
  using Word = PixelWord<Bytes>;
  RenderingContext* ctx = b->header.context;
  const uint32_t keep = b->pixelKeepMask, write = b->pixelWriteMask;
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) {
      uint8_t* a = __glElementAddress(b->header.description, ctx, x, y);
      __glStoreElement<Word>(a, Word((__glLoadElement<Word>(a) & keep) | (v & write)));
    }
}

}  // namespace

uint32_t __glIndexBits(double index) {
  const double v = __glClampRange(std::floor(index), -2147483648.0, 4294967295.0);
  return uint32_t(int64_t(v));
}

void __glInitIndexBuffer(ColorBuffer* b, RenderingContext* ctx) {
  __glInitBufferObject(&b->header);
  b->spanColorOps = 0;
  b->fetchSpan = b->fetchSpanMasked = __glFetchSpanDestColors;
  b->fetchRun = __glFetchPixelRun;
  b->storeAccumRun = __glStoreAccumRun;
  b->clearProc = __glClearIndexBufferByFill;
  b->clearRectProc = __glClearIndexRect;
  b->validateProc = __glChooseIndexBufferProcs;
  b->storeSpan = __glStoreIndexSpan;
  b->storeSpanMasked = __glStoreIndexSpanMasked;

  const int32_t bits = ctx->visualConfig.colorBits;
  const uint32_t mask = indexMaskOf(bits);
  b->channelMaxInt[0] = mask;
  b->channelMaxInt[1] = b->channelMaxInt[2] = 0;
  b->pixelWriteMask = mask;
  b->pixelKeepMask = 0;
  for (int c = 0; c < 3; ++c) {
    b->channelMax[c] = 1.0f;
    b->quantizeMax[c] = 0;
  }
  for (uint32_t& s : b->channelShift) s = 0;
  b->alphaMax = 1.0f;
  b->alphaMaxInt = 0;

  PixelFetchProc fetch;
  if (bits > 16) {
    b->storePixel = __glStoreIndex32;
    fetch = __glFetchIndex32;
  } else if (bits > 8) {
    b->storePixel = __glStoreIndex16;
    fetch = __glFetchIndex16;
  } else {
    b->storePixel = __glStoreIndex8;
    fetch = __glFetchIndex8;
  }
  b->fetchPixel = b->fetchPixelForRun = fetch;
  __glClassifyPixelFormat(ctx, b);
}

void __glChooseIndexBufferProcs(RenderingContext* ctx, ColorBuffer* b) {
  const uint32_t mask = b->channelMaxInt[0];
  if (ctx->drawBuffer == GL_NONE) {
    b->pixelWriteMask = 0;
    b->pixelKeepMask = mask;
  } else {
    b->pixelWriteMask = mask & ctx->indexWriteMask;
    b->pixelKeepMask = mask & ~ctx->indexWriteMask;
  }
  b->clearProc = __glClearIndexBuffer;
  // A buffer without a fill of its own is cleared through the memory fills.
  b->clearRectProc = __glClearIndexRect;
}

void __glFetchIndex8(ColorBuffer* b, int32_t x, int32_t y, GLfloat out[4]) { fetchIndex<1>(b, x, y, out); }
void __glFetchIndex16(ColorBuffer* b, int32_t x, int32_t y, GLfloat out[4]) { fetchIndex<2>(b, x, y, out); }
void __glFetchIndex32(ColorBuffer* b, int32_t x, int32_t y, GLfloat out[4]) { fetchIndex<4>(b, x, y, out); }
void __glStoreIndex8(ColorBuffer* b, const Fragment* f) { storeIndex<1>(b, f); }
void __glStoreIndex16(ColorBuffer* b, const Fragment* f) { storeIndex<2>(b, f); }
void __glStoreIndex32(ColorBuffer* b, const Fragment* f) { storeIndex<4>(b, f); }

// The span fragments carry the index in their first float, as the RGBA
// fragments carry red: the same span walks serve.
int __glStoreIndexSpan(RenderingContext* ctx) { return __glStoreColorSpan(ctx); }
int __glStoreIndexSpanMasked(RenderingContext* ctx) { return __glStoreColorSpanMasked(ctx); }

// The description's own fill when it writes the value given and every index
// bit is written; the memory fills over the clip rectangles or the clip box
// otherwise (synthetic and memory drawables have no fill of their own).
void __glClearIndexBuffer(ColorBuffer* b) {
  if (hasValueFill(b) && b->pixelWriteMask == b->channelMaxInt[0]) {
    __glClearBufferThroughDevice(b, clearValue(b));
    return;
  }
  __glClearIndexBufferByFill(b);
}

void __glClearIndexBufferByFill(ColorBuffer* b) {
  __glClearColorBuffer(b);
}

// The clear index, without dithering or logic operation, through the index
// write mask.
void __glClearIndexRect(ColorBuffer* b, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const int32_t w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0 || !b->pixelWriteMask) return;
  RenderingContext* ctx = b->header.context;
  const BufferDescription* d = b->header.description;
  const int32_t bytes = d->bytesPerElement;
  const uint32_t v = clearValue(b);
  if (b->pixelWriteMask != b->channelMaxInt[0]) {
    if (bytes == 1) clearMasked<1>(b, x0, y0, x1, y1, v);
    else if (bytes == 2) clearMasked<2>(b, x0, y0, x1, y1, v);
    else clearMasked<4>(b, x0, y0, x1, y1, v);
    return;
  }
  __glMemoryFillFor(bytes)(ctx, __glElementAddress(d, ctx, x0, y0), w, h, (d->pitchElements - w) * bytes, v);
}
