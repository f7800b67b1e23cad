// What tests through the loader read of the fast path's choice for the
// current context.
#include "driver_export.h"
#include "gl/fills/rgba_triangle_fill.h"
#include "gl/raster/spanlet_triangle_fill.h"
#include "fast_path_picker.h"
#include "wgl_process.h"

// The key of the specialised fill in triangleFill; 0x100 for the generic
// fill; -1 for anything else or without a context.
DRIVER_EXPORT int32_t __glTestInstalledFillKey() {
  RenderingContext* ctx = __glGetCurrentContext();
  if (!ctx || ctx == NullContext || !ctx->triangleFill) return -1;
  if (ctx->triangleFill == __glFillTriangleGeneric) return 0x100;
  for (uint32_t key = 0; key < kTriangleFillKeyCount; ++key)
    if (RgbaTriangleFillPicks[key] && ctx->triangleFill == RgbaTriangleFillPicks[key]) return int32_t(key);
  return -1;
}

// The stored element of the depth (0x20) or stencil (0x40) buffer under
// pixel (x, y) of the drawable, row 0 at the bottom; 0 without the buffer.
DRIVER_EXPORT uint32_t __glTestStoredElement(uint32_t bit, int32_t x, int32_t y) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (!ctx || ctx == NullContext) return 0;
  const BufferDescription* d = bit == BufferDepth     ? ctx->depthBuffer.header.description
                               : bit == BufferStencil ? ctx->stencilBuffer.header.description
                                                      : nullptr;
  if (!d || !d->bufferBase || x < 0 || y < 0 || x >= d->width || y >= d->height) return 0;
  const int32_t row = ctx->yInverted ? ctx->drawableHeight - 1 - y : y;
  const uint8_t* p = d->bufferBase + ptrdiff_t(row) * d->pitchBytes + ptrdiff_t(x) * d->bytesPerElement;
  switch (d->bytesPerElement) {
    case 1: return p[0];
    case 2: return uint32_t(p[0] | p[1] << 8);
    default: return uint32_t(p[0] | p[1] << 8 | p[2] << 16) | uint32_t(p[3]) << 24;
  }
}

// 1 when the bound drawable is stored top-down (row 0 of memory is the top
// of the picture), else 0; -1 without a context.
DRIVER_EXPORT int32_t __glTestDrawableTopDown() {
  RenderingContext* ctx = __glGetCurrentContext();
  if (!ctx || ctx == NullContext) return -1;
  return ctx->yInverted;
}

// The rasterizer switches as read: bit 0 __GL_DISABLE_FASTPATH, 1
// __GL_NULL_TRIANGLE_RENDER, 2 __GL_NULL_TRIANGLE_FILL, 3 __GL_NULL_SPANLETS,
// 4 __GL_GENERIC_STORE, 5 __GL_GENERIC_SETUP.
DRIVER_EXPORT uint32_t __glTestFastPathSwitches() {
  const FastPathSwitches& s = __glFastPathSwitches();
  return uint32_t(s.disableFastPath) | uint32_t(s.nullTriangleRender) << 1 | uint32_t(s.nullTriangleFill) << 2 |
         uint32_t(s.nullSpanlets) << 3 | uint32_t(s.genericStore) << 4 | uint32_t(s.genericSetup) << 5;
}
