// glClear: each requested buffer goes to its buffer object's clear: colour
// (front, then back), accumulation, stencil, depth.
#include "frame_buffers.h"
#include "gl_error.h"
#include "redispatch.h"

namespace {
constexpr GLbitfield kClearableBits =
    GL_COLOR_BUFFER_BIT | GL_ACCUM_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;

void clearColor(RenderingContext* ctx) {
  const bool doubleBuffered = ctx->visualConfig.visualFlags.doubleBuffer;
  ColorBuffer* front = ctx->frontColorBuffer;
  ColorBuffer* back = doubleBuffered ? ctx->backColorBuffer : nullptr;
  switch (ctx->drawBuffer) {
    case GL_FRONT:
      if (front) front->clearProc(front);
      break;
    case GL_BACK:
      if (back) back->clearProc(back);
      break;
    case GL_FRONT_AND_BACK:
      if (front) front->clearProc(front);
      if (back) back->clearProc(back);
      break;
    default: break;
  }
}
}  // namespace

// A refused clear changes nothing, not even the pending validation.
extern "C" void glClear(GLbitfield mask) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (ctx->beginState == 1) return __glSetError(GL_INVALID_OPERATION);
  if (ctx->beginState == 2) {
    ctx->validateProc(ctx);
    ctx->beginState = 0;
    return __glRedispatchClear(mask);
  }
  if (ctx->flushProc) ctx->flushProc(ctx);
  if (mask & ~kClearableBits) return __glSetError(GL_INVALID_VALUE);
  if (ctx->renderMode == GL_RENDER) {
    // Under the drawable lock, which first takes a resize the window left
    // for the context: the clip box then fits the buffers being written
    // (the board's access check alone does not take the lock).
    DrawableBuffers* d = ctx->drawable;
    if (d) d->lockProc(d, ctx);
    const VisualConfig::Flags& f = ctx->visualConfig.visualFlags;
    if (mask & GL_COLOR_BUFFER_BIT) clearColor(ctx);
    if ((mask & GL_ACCUM_BUFFER_BIT) && f.hasAccum) ctx->accumBuffer.clearProc(&ctx->accumBuffer);
    if ((mask & GL_STENCIL_BUFFER_BIT) && f.hasStencil) ctx->stencilBuffer.clearProc(&ctx->stencilBuffer);
    if ((mask & GL_DEPTH_BUFFER_BIT) && f.hasDepth) ctx->depthBuffer.clearProc(&ctx->depthBuffer);
    if (d) d->unlockProc(d);
  }
  // A depth clear may have flipped the depth function.
  ctx->beginState = 2;
  ctx->dirtyBits |= DirtyGeneral;
}
