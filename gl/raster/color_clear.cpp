// The colour clear: per front clip rectangle or over the clip box through the
// buffer's rectangle fill, or through the description's own fill.
#include "color_clear_value.h"
#include "frame_buffers.h"
#include "wgl_process.h"

namespace {
// Clears the colour buffer along one of two paths. The first takes the drawable lock, the
// description's lock and hardware access in that order, then runs the rectangle fill over the clip
// box or, for the front buffer, over each clip rectangle's overlap with it. The second hands the
// packed pixel and the clip box to the description's own fill.
int32_t maxOf(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t minOf(int32_t a, int32_t b) { return a < b ? a : b; }
}  // namespace

void __glClearColorBuffer(ColorBuffer* b) {
  RenderingContext* ctx = b->header.context;
  BufferDescription* desc = b->header.description;
  DrawableBuffers* d = ctx ? ctx->drawable : nullptr;
  if (!d || !desc || !b->clearRectProc) return;
  d->lockProc(d, ctx);
  // A refused description lock skips both the fill and its unlock; only the drawable lock is then
  // released.
  if (!desc->lockProc || desc->lockProc(desc, d)) {
    if (ctx->beginHardwareAccess) ctx->beginHardwareAccess(ctx);
    if (ctx->rasterModeFlags & RasterFrontBuffer) {
      __glClearColorBufferRects(b, b->clearRectProc);
    } else {
      const int32_t* box = ctx->clipBox;
      b->clearRectProc(b, box[0], box[1], box[2], box[3]);
    }
    if (ctx->endHardwareAccess) ctx->endHardwareAccess(ctx);
    if (desc->unlockProc) desc->unlockProc(desc, d);
  }
  d->unlockProc(d);
}

// The visible part of the window, within the clip box.
void __glClearColorBufferRects(ColorBuffer* b, ColorRectClearProc fill) {
  RenderingContext* ctx = b->header.context;
  DrawableBuffers* d = ctx->drawable;
  const WglDrawableRecord* record = drawableOf(d);
  if (!record) return;
  __wglEnterDrawableLock(d->lock);
  const int32_t* box = ctx->clipBox;
  for (int32_t i = 0; i < record->clipRectCount; ++i) {
    const SwapHintRect& r = record->clipRects[i];
    // Clip rectangles are moved into the clip box's biased coordinates before intersecting. Left
    // 10 and right 100 with offset 1000 give 1010 to 1100; a box from 1050 to 1200 leaves 1050 to
    // 1100.
    const int32_t x0 = maxOf(r.left + ctx->windowOffsetX, box[0]);
    const int32_t y0 = maxOf(r.top + ctx->windowOffsetY, box[1]);
    const int32_t x1 = minOf(r.right + ctx->windowOffsetX, box[2]);
    const int32_t y1 = minOf(r.bottom + ctx->windowOffsetY, box[3]);
    // Ends are exclusive, so rectangles that merely touch the box give x0 == x1 and are skipped.
    if (x0 < x1 && y0 < y1) fill(b, x0, y0, x1, y1);
  }
  __wglLeaveDrawableLock(d->lock);
}

void __glClearColorBufferDevice(ColorBuffer* b) { __glClearBufferThroughDevice(b, __glClearPixel(b)); }

// The front buffer's fill takes drawable coordinates, the others buffer
// coordinates.
void __glClearBufferThroughDevice(ColorBuffer* b, uint32_t value) {
  RenderingContext* ctx = b->header.context;
  BufferDescription* desc = b->header.description;
  DrawableBuffers* d = ctx ? ctx->drawable : nullptr;
  if (!d || !desc || !desc->fillProc) return;
  d->lockProc(d, ctx);
  const int32_t* box = ctx->clipBox;
  const int32_t w = box[2] - box[0], h = box[3] - box[1];
  // An empty or inverted box draws nothing but still reaches the unlock below.
  if (w > 0 && h > 0) {
    const bool front = b == ctx->frontColorBuffer;
    // Undoes the bias: box[0] = 1050 with an offset of 1000 becomes x = 50. Width and height are
    // differences, so they need no correction.
    const int32_t x = box[0] - (front ? ctx->windowOffsetX : ctx->windowBiasX);
    const int32_t y = box[1] - (front ? ctx->windowOffsetY : ctx->windowBiasY);
    desc->fillProc(desc, d, x, y, w, h, value);
  }
  d->unlockProc(d);
}
