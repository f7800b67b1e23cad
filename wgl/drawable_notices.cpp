// What a context does at its next drawable lock after its drawable changed,
// was destroyed or swapped, and after viewport and scissor changes.
#include "board/command_buffer.h"
#include "board/hardware_access.h"
#include "board_glue.h"
#include "wgl_process.h"
#include "context_hooks.h"
#include "gl/geometry/viewport.h"

namespace {
bool insideViewport(const RenderingContext* ctx) {
  const ViewportRect& vp = ctx->viewport;
  // In 64 bits: a viewport may lie anywhere in the int range.
  const int64_t left = int64_t(vp.x) + ctx->windowOffsetX, bottom = int64_t(vp.y) + ctx->windowOffsetY;
  const int64_t right = left + vp.width, top = bottom + vp.height;
  const int32_t* box = ctx->clipBox;
  return left >= box[0] && bottom >= box[1] && right <= box[2] && top <= box[3];
}

// Under the drawable lock: the window's thread may be replacing the buffers
// whose layout the registers take.
int rebind(RenderingContext* ctx) {
  DrawableBuffers* drawable = ctx->drawable;
  if (drawable) __wglEnterDrawableLock(drawable->lock);
  if (drawable && drawable->refreshClipList) drawable->refreshClipList(drawable);
  const int ok = __glResizeAncillaryBuffers(ctx);
  if (ok) {
    __glApplyViewport(ctx);
    __wglUpdateWindowClip(ctx);
  }
  if (drawable) __wglLeaveDrawableLock(drawable->lock);
  return ok;
}
}  // namespace

// The packets written for the old buffers are dropped: their addresses are
// gone with the change.
void __wglOnDrawableChanged(RenderingContext* ctx, uint32_t notifyFlags) {
  __wglRewindCommandBuffer(ctx);
  if (hardwareInterface) hardwareInterface->wait();
  ctx->boardFlags |= 0x3;
  // A lone move keeps the buffers; a move that came with a resize does not,
  // or the clip box would keep the old size over buffers resized smaller.
  const bool loneMove = (notifyFlags & kNotifyMoved) && !(notifyFlags & kNotifyResized);
  if (!loneMove && !__glResizeAncillaryBuffers(ctx)) return;
  if (DrawableBuffers* drawable = ctx->drawable) {
    DrawableGeometry g = drawable->getGeometry(drawable);
    ctx->drawableWidth = g.width;
    ctx->drawableHeight = g.height;
  }
  __glApplyViewport(ctx);
  __wglUpdateWindowClip(ctx);
  __wglSetBufferConfig(ctx);
  __wglSetBufferAddressRegisters(ctx);
  __wglSetColorBufferRegisters(ctx);
}

void __wglOnWindowDestroyed(RenderingContext* ctx, uint32_t notifyFlags) { __wglOnDrawableChanged(ctx, notifyFlags); }

void __wglOnSwapped(RenderingContext* ctx, uint32_t) {
  __wglTakeFlipExchange(ctx);
  if (ctx->flushProc) ctx->flushProc(ctx);
}

int __wglRebindDrawBuffers(RenderingContext* ctx) { return rebind(ctx); }

int __wglFlushAndRebindDrawBuffers(RenderingContext* ctx) {
  if (ctx->flushProc) ctx->flushProc(ctx);
  return rebind(ctx);
}

void __wglUpdateWindowClip(RenderingContext* ctx) {
  const uint8_t inside = insideViewport(ctx) ? 1 : 0;
  if (inside != ctx->noScissorStage) {
    ctx->noScissorStage = inside;
    if (ctx->beginState == 1) {
      ctx->beginState = 2;
      ctx->dirtyBits |= 0x1;
      if (ctx->validateProc) ctx->validateProc(ctx);
      ctx->beginState = 1;
    } else {
      ctx->beginState = 2;
      ctx->dirtyBits |= 0x1;
    }
  }
  __wglSetWindowRegisters(ctx);
}

void __wglFinishBeforeSwap(RenderingContext* ctx) {
  if (ctx->finishProc) ctx->finishProc(ctx);
}
