// The context's buffer objects, made at its first make-current, and the
// board's part of their access bracket.
#include "board_glue.h"
#include "context_hooks.h"
#include "gl/raster/frame_buffers.h"
#include "wgl_process.h"

void __wglInitContextBuffers(RenderingContext* ctx) {
  const VisualConfig::Flags& v = ctx->visualConfig.visualFlags;
  __glGetCurrentContext()->beginState = 2;
  ctx->dirtyBits |= 0x7FF;
  __glInitContextBufferObjects(ctx);
  // Without a depth buffer no polygon offset reaches the chip: a zero
  // factor keeps the offset of the emitters finite.
  const float minResolvable = v.hasDepth ? ctx->depthBuffer.minResolvable : 0.0f;
  ctx->boardPolygonOffset = minResolvable > 0.0f ? 1.0f / minResolvable : 0.0f;
  ctx->boardBeginAccess = __wglCheckBufferAccess;
  ctx->boardEndAccess = __wglEndBufferAccessCheck;
  ctx->beginHardwareAccess = __wglBeginBufferAccess;
  ctx->endHardwareAccess = __wglEndBufferAccess;
}
