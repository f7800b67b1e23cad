// The context's buffer objects, made at its first make-current, and the
// board's part of their access bracket.
#include "board_glue.h"
#include "wgl_process.h"
#include "context_hooks.h"

// Initialisers of the buffer objects; a driver without them keeps the
// records as creation left them.
void __glInitColorBuffer(ColorBuffer* buffer, RenderingContext* ctx) __attribute__((weak));
void __glInitIndexBuffer(ColorBuffer* buffer, RenderingContext* ctx) __attribute__((weak));
void __glInitAccumBuffer(AccumBuffer* buffer, RenderingContext* ctx) __attribute__((weak));
void __glInitStencilBuffer(StencilBuffer* buffer) __attribute__((weak));

// The depth buffer object, initialised by the visual's depth bits, or
// without a depth buffer given its largest value 0x7FFFFF80; answers the
// minimum resolvable difference (0 without a depth buffer). The weak form
// answers what the depth buffers set.
__attribute__((weak)) float __glInitContextDepthBuffer(RenderingContext* ctx) {
  return ctx->visualConfig.visualFlags.hasDepth ? 4096.0f : 0.0f;
}

namespace {
void initColor(ColorBuffer* buffer, RenderingContext* ctx) {
  auto init = ctx->visualConfig.visualFlags.colorIndex ? __glInitIndexBuffer : __glInitColorBuffer;
  if (init) init(buffer, ctx);
}
}  // namespace

void __wglInitContextBuffers(RenderingContext* ctx) {
  const VisualConfig::Flags& v = ctx->visualConfig.visualFlags;
  __glGetCurrentContext()->beginState = 2;
  ctx->dirtyBits |= 0x7FF;
  ctx->frontColorBuffer = &ctx->frontBuffer;
  initColor(ctx->frontColorBuffer, ctx);
  if (v.doubleBuffer) {
    ctx->backColorBuffer = &ctx->backBuffer;
    initColor(ctx->backColorBuffer, ctx);
  }
  if (v.hasAccum && __glInitAccumBuffer) __glInitAccumBuffer(&ctx->accumBuffer, ctx);
  // Without a depth buffer no polygon offset reaches the chip: a zero
  // factor keeps the offset of the emitters finite.
  const float minResolvable = __glInitContextDepthBuffer(ctx);
  ctx->boardPolygonOffset = v.hasDepth && minResolvable > 0.0f ? 1.0f / minResolvable : 0.0f;
  if (v.hasStencil && __glInitStencilBuffer) __glInitStencilBuffer(&ctx->stencilBuffer);
  ctx->boardBeginAccess = __wglCheckBufferAccess;
  ctx->boardEndAccess = __wglEndBufferAccessCheck;
  ctx->beginHardwareAccess = __wglBeginBufferAccess;
  ctx->endHardwareAccess = __wglEndBufferAccess;
}
