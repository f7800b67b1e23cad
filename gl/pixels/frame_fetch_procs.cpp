// The fetches of the pixel path: one row of colours, indices, depth or
// stencil values at (trunc(readX), trunc(readY)) into a span, every pixel of
// the row, or for a shrinking x zoom the one pixel each destination column
// shows.
#include "frame_span_procs.h"
#include "frame_store_rows.h"
#include "span_access.h"

using namespace pixel_frame;

namespace {
struct RowStart {
  int32_t x, y;
};
RowStart rowStart(const PixelOpRecord* op) {
  return {__glTruncateToInt(op->readX), __glTruncateToInt(op->readY)};
}

// Calls `fetch(column, k)` for every span pixel k: columns x, x + 1, ... or,
// zoomed, the columns the zoom runs lead to.
template <bool Zoomed, class Fetch>
void eachColumn(const PixelOpRecord* op, int32_t x, Fetch fetch) {
  if constexpr (Zoomed) {
    __glWalkZoomedRow(op, [&](size_t at, size_t k) { fetch(x + int32_t(at), k); });
  } else {
    for (int32_t k = 0; k < op->width; ++k) fetch(x + k, size_t(k));
  }
}

template <bool Zoomed>
void fetchRgba(RenderingContext* ctx, PixelOpRecord* op, void* span) {
  ColorBuffer* b = ctx->readColorBuffer;
  const RowStart at = rowStart(op);
  auto* out = reinterpret_cast<GLfloat(*)[4]>(span);
  if constexpr (!Zoomed) {
    if (b->fetchRun) {
      b->fetchRun(b, at.x, at.y, out, op->width);
      return;
    }
  }
  eachColumn<Zoomed>(op, at.x, [&](int32_t x, size_t k) { b->fetchPixel(b, x, at.y, out[k]); });
}

template <bool Zoomed>
void fetchIndex(RenderingContext* ctx, PixelOpRecord* op, void* span) {
  ColorBuffer* b = ctx->readColorBuffer;
  const RowStart at = rowStart(op);
  GLfloat* out = __glFloatSpan(span);
  eachColumn<Zoomed>(op, at.x, [&](int32_t x, size_t k) {
    GLfloat pixel[4];
    b->fetchPixel(b, x, at.y, pixel);
    out[k] = pixel[0];
  });
}

// The stored b-bit value v as v / (2^b − 1).
template <bool Zoomed>
void fetchDepth(RenderingContext* ctx, PixelOpRecord* op, void* span) {
  DepthBuffer* d = &ctx->depthBuffer;
  const DepthLayout layout = depthLayout(ctx);
  const double scale = 1.0 / double((uint64_t(1) << layout.bits) - 1);
  const RowStart at = rowStart(op);
  GLfloat* out = __glFloatSpan(span);
  eachColumn<Zoomed>(op, at.x, [&](int32_t x, size_t k) {
    out[k] = GLfloat(double(d->fetchProc(d, x, at.y) >> layout.fetchShift) * scale);
  });
}

template <bool Zoomed>
void fetchStencil(RenderingContext* ctx, PixelOpRecord* op, void* span) {
  StencilBuffer* s = &ctx->stencilBuffer;
  const RowStart at = rowStart(op);
  GLfloat* out = __glFloatSpan(span);
  eachColumn<Zoomed>(op, at.x, [&](int32_t x, size_t k) { out[k] = GLfloat(s->fetchProc(s, x, at.y)); });
}
}  // namespace

KORVEL_FRAME_PROC(__glPixelFetchRgba) { fetchRgba<false>(ctx, op, span); }
KORVEL_FRAME_PROC(__glPixelFetchRgbaZoomed) { fetchRgba<true>(ctx, op, span); }
KORVEL_FRAME_PROC(__glPixelFetchIndex) { fetchIndex<false>(ctx, op, span); }
KORVEL_FRAME_PROC(__glPixelFetchIndexZoomed) { fetchIndex<true>(ctx, op, span); }
KORVEL_FRAME_PROC(__glPixelFetchDepth) { fetchDepth<false>(ctx, op, span); }
KORVEL_FRAME_PROC(__glPixelFetchDepthZoomed) { fetchDepth<true>(ctx, op, span); }
KORVEL_FRAME_PROC(__glPixelFetch) { fetchStencil<false>(ctx, op, span); }
KORVEL_FRAME_PROC(__glPixelFetchZoomed) { fetchStencil<true>(ctx, op, span); }

// Straight into client memory: the stored bits at the top of a 32-bit word.
KORVEL_FRAME_PROC(__glPixelFetchDepthRaw) {
  DepthBuffer* d = &ctx->depthBuffer;
  const DepthLayout layout = depthLayout(ctx);
  const RowStart at = rowStart(op);
  for (int32_t k = 0; k < op->width; ++k) {
    const uint64_t stored = d->fetchProc(d, at.x + k, at.y) >> layout.fetchShift;
    __glStoreElement<uint32_t>(span, size_t(k), uint32_t(stored << (32 - layout.bits)));
  }
}
