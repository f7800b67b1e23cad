// The stores of the pixel path's float spans: RGBA, index and depth values
// become fragments through pixelFragmentProc, stencil values are written to
// the stencil buffer, on every destination row and column the zoom asks for.
#include "frame_span_procs.h"
#include "frame_store_rows.h"
#include "span_access.h"

using namespace pixel_frame;

namespace {
template <bool Zoomed>
void renderRgba(RenderingContext* ctx, PixelOpRecord* op, void* span) {
  const GLfloat* in = __glFloatSpan(static_cast<const void*>(span));
  const uint32_t z = op->fragmentZ;
  storeSpan<Zoomed>(op, [&](int32_t k, int32_t x, int32_t y) { emitFragment(ctx, x, y, z, in + size_t(k) * 4); });
}

template <bool Zoomed>
void renderIndex(RenderingContext* ctx, PixelOpRecord* op, void* span) {
  // The span may be the client's own row: it is read, never written.
  const GLfloat* in = __glFloatSpan(static_cast<const void*>(span));
  const uint32_t mask = indexMask(ctx);
  const uint32_t z = op->fragmentZ;
  storeSpan<Zoomed>(op, [&](int32_t k, int32_t x, int32_t y) {
    emitIndex(ctx, x, y, z, GLfloat(uint32_t(__glTruncateToInt(in[k])) & mask));
  });
}

template <bool Zoomed>
void renderDepth(RenderingContext* ctx, PixelOpRecord* op, void* span) {
  const GLfloat* in = __glFloatSpan(static_cast<const void*>(span));
  GLfloat color[4];
  depthFragmentColor(ctx, color);
  storeSpan<Zoomed>(op, [&](int32_t k, int32_t x, int32_t y) {
    emitFragment(ctx, x, y, depthFromFraction(ctx, double(in[k])), color);
  });
}

template <bool Zoomed>
void storeStencil(RenderingContext* ctx, PixelOpRecord* op, void* span) {
  const GLfloat* in = __glFloatSpan(static_cast<const void*>(span));
  StencilBuffer* s = &ctx->stencilBuffer;
  const uint32_t mask = stencilMask(ctx);
  storeSpan<Zoomed>(op, [&](int32_t k, int32_t x, int32_t y) {
    s->storeProc(s, x, y, uint32_t(__glTruncateToInt(in[k])) & mask);
  });
}
}  // namespace

KORVEL_FRAME_PROC(__glPixelRenderRgba) { renderRgba<false>(ctx, op, span); }
KORVEL_FRAME_PROC(__glPixelRenderRgbaZoomed) { renderRgba<true>(ctx, op, span); }
KORVEL_FRAME_PROC(__glPixelRenderIndex) { renderIndex<false>(ctx, op, span); }
KORVEL_FRAME_PROC(__glPixelRenderIndexZoomed) { renderIndex<true>(ctx, op, span); }
KORVEL_FRAME_PROC(__glPixelRenderDepth) { renderDepth<false>(ctx, op, span); }
KORVEL_FRAME_PROC(__glPixelRenderDepthZoomed) { renderDepth<true>(ctx, op, span); }
KORVEL_FRAME_PROC(__glPixelStoreStencil) { storeStencil<false>(ctx, op, span); }
KORVEL_FRAME_PROC(__glPixelStoreStencilZoomed) { storeStencil<true>(ctx, op, span); }
