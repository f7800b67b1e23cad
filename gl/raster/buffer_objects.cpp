// The five buffer objects of a context and their binding to the drawable:
// set-up at the first make-current, attach and detach, geometry changes and
// release.
#include "context_hooks.h"
#include "frame_buffers.h"
#include "index_buffer.h"
#include "wgl_process.h"

namespace {
// The buffer objects of the visual with their bits, in binding order.
struct BoundBuffer {
  BufferHeader* header;
  BufferDescription* description;
  uint32_t bit;
};

// Fills only the first n entries and leaves the rest unset, so callers must stop at the returned
// count. The front buffer is always there; a double-buffered visual with depth alone gives 3:
// front, back, depth.
int boundBuffers(RenderingContext* ctx, DrawableBuffers* d, BoundBuffer out[5]) {
  const VisualConfig::Flags& f = ctx->visualConfig.visualFlags;
  int n = 0;
  out[n++] = {&ctx->frontBuffer.header, &d->front, BufferFront};
  if (f.doubleBuffer) out[n++] = {&ctx->backBuffer.header, &d->back, BufferBack};
  if (f.hasAccum) out[n++] = {&ctx->accumBuffer.header, &d->accum, BufferAccum};
  if (f.hasDepth) out[n++] = {&ctx->depthBuffer.header, &d->depth, BufferDepth};
  if (f.hasStencil) out[n++] = {&ctx->stencilBuffer.header, &d->stencil, BufferStencil};
  return n;
}

void initColorBuffer(ColorBuffer* buffer, RenderingContext* ctx) {
  if (ctx->visualConfig.visualFlags.colorIndex) __glInitIndexBuffer(buffer, ctx);
  else __glInitColorBuffer(buffer, ctx);
}
}  // namespace

// Null resizeProc and freeProc are valid states: the resize and free loops test for them and pass
// the buffer over.
void __glInitBufferObject(BufferHeader* buffer) {
  buffer->context = nullptr;
  buffer->description = nullptr;
  buffer->resizeProc = nullptr;
  buffer->attachProc = __glAttachBuffer;
  buffer->detachProc = __glDetachBuffer;
  buffer->freeProc = nullptr;
}

void __glAttachBuffer(BufferHeader* buffer, BufferDescription* description, RenderingContext* ctx) {
  buffer->description = description;
  buffer->context = ctx;
}

// Only breaks the links to drawable and context; no storage is released here.
void __glDetachBuffer(BufferHeader* buffer, RenderingContext*) {
  buffer->description = nullptr;
  buffer->context = nullptr;
}

void __glInitContextBufferObjects(RenderingContext* ctx) {
  const VisualConfig::Flags& f = ctx->visualConfig.visualFlags;
  ctx->frontColorBuffer = &ctx->frontBuffer;
  initColorBuffer(&ctx->frontBuffer, ctx);
  if (f.doubleBuffer) {
    ctx->backColorBuffer = &ctx->backBuffer;
    initColorBuffer(&ctx->backBuffer, ctx);
  }
  if (f.hasAccum) __glInitAccumBuffer(&ctx->accumBuffer, ctx);
  // Without a depth buffer maxValue still needs a value, because __glGetBufferMaxima reports it
  // regardless of the visual.
  if (f.hasDepth) __glInitDepthBuffer(&ctx->depthBuffer, ctx);
  else ctx->depthBuffer.maxValue = 0x7FFFFF80u;
  if (f.hasStencil) __glInitStencilBuffer(&ctx->stencilBuffer);
  ctx->beginPixelAccess = __glBeginBufferAccessMask;
  ctx->endPixelAccess = __glEndBufferAccessMask;
}

void __glGetBufferMaxima(RenderingContext* ctx, BufferMaxima* m) {
  const ColorBuffer& front = ctx->frontBuffer;
  m->red = front.channelMax[0];
  m->green = front.channelMax[1];
  m->blue = front.channelMax[2];
  m->alpha = front.alphaMax;
  m->indexMask = ctx->visualConfig.visualFlags.colorIndex ? front.channelMaxInt[0] : 0;
  m->depthMaxValue = ctx->depthBuffer.maxValue;
}

// The channel maxima and alphaMax must be set and nonzero before this runs. The blend factors
// scale by these values, so they have to be recomputed whenever a maximum changes.
void __glSetFrontBufferReciprocals(RenderingContext* ctx) {
  ColorBuffer& front = ctx->frontBuffer;
  for (int c = 0; c < 3; ++c) front.channelReciprocal[c] = 1.0f / front.channelMax[c];
  front.channelReciprocal[3] = 1.0f / front.alphaMax;
}

void __glBindDrawable(RenderingContext* ctx) {
  DrawableBuffers* d = ctx->imports.getDrawable(ctx);
  ctx->drawable = d;
  // With no drawable the context keeps a null pointer, and its previous size and orientation stay
  // as they were.
  if (!d) return;
  d->releaseHook = __glReleaseDrawableBuffers;
  // Tested before yInverted is overwritten below. A flipped orientation invalidates derived state,
  // hence DirtyAll and the begin state 2, which glClear answers by running validateProc first.
  if (d->topDown != ctx->yInverted) {
    __glGetCurrentContext()->beginState = 2;
    ctx->dirtyBits |= DirtyAll;
  }
  ctx->yInverted = d->topDown ? 1 : 0;
  ctx->yStep = d->topDown ? -1 : 1;
  // Size and descriptions are taken under one lock, so a resize made under that lock cannot fall
  // between them.
  __wglEnterDrawableLock(d->lock);
  DrawableGeometry g = d->getGeometry(d);
  ctx->drawableWidth = g.width;
  ctx->drawableHeight = g.height;
  ctx->boardReachableBuffers = d->reachableBuffers;
  BoundBuffer buffers[5];
  for (int i = 0, n = boundBuffers(ctx, d, buffers); i < n; ++i)
    buffers[i].header->attachProc(buffers[i].header, buffers[i].description, ctx);
  __wglLeaveDrawableLock(d->lock);
}

void __glUnbindDrawable(RenderingContext* ctx) {
  DrawableBuffers* d = ctx->drawable;
  if (!d) return;
  __wglEnterDrawableLock(d->lock);
  BoundBuffer buffers[5];
  for (int i = 0, n = boundBuffers(ctx, d, buffers); i < n; ++i)
    buffers[i].header->detachProc(buffers[i].header, ctx);
  // Cleared while the lock is still held; the local d remains to name the lock being left.
  ctx->drawable = nullptr;
  __wglLeaveDrawableLock(d->lock);
}

// Brings the context in line with the drawable's present offset and size. No drawable counts as
// success; FALSE means at least one buffer's resize failed.
int __glResizeAncillaryBuffers(RenderingContext* ctx) {
  DrawableBuffers* d = ctx->drawable;
  if (!d) return TRUE;
  __wglEnterDrawableLock(d->lock);
  DrawableGeometry g = d->getGeometry(d);
  float* raster = ctx->rasterPos.winCoords;
  // Swaps the old origin for the new one so the raster position stays put relative to the window:
  // x 110 with the origin moving from 100 to 300 becomes 310. This must precede the origin update
  // below.
  raster[0] = raster[0] - float(ctx->drawableOriginX) + float(d->offsetX);
  raster[1] = raster[1] - float(ctx->drawableOriginY) + float(d->offsetY);
  ctx->boardReachableBuffers = d->reachableBuffers;
  ctx->drawableOriginX = d->offsetX;
  ctx->drawableOriginY = d->offsetY;
  ctx->windowOffsetX = d->offsetX + ctx->windowBiasX;
  ctx->windowOffsetY = d->offsetY + ctx->windowBiasY;
  ctx->windowOffsetXf = float(ctx->windowOffsetX);
  ctx->windowOffsetYf = float(ctx->windowOffsetY);
  int ok = TRUE;
  BoundBuffer buffers[5];
  for (int i = 0, n = boundBuffers(ctx, d, buffers); i < n; ++i) {
    BufferHeader* h = buffers[i].header;
    // A failure is remembered but does not stop the loop, so the remaining buffers still get the
    // new geometry.
    if (h->resizeProc && !h->resizeProc(h, g.x, g.y, g.width, g.height, buffers[i].bit)) ok = FALSE;
  }
  if (g.width != ctx->drawableWidth || g.height != ctx->drawableHeight) {
    // In a top-down drawable the raster position keeps its distance from the bottom edge: growing
    // from 200 to 260 rows moves y 150 to 210. The old height is needed here, so it is stored only
    // afterwards.
    if (ctx->yInverted && g.height != ctx->drawableHeight) raster[1] += float(g.height - ctx->drawableHeight);
    ctx->drawableWidth = g.width;
    ctx->drawableHeight = g.height;
  }
  // Runs last, once the new offsets and size are in the context.
  if (ctx->updateClipBox) ctx->updateClipBox(ctx);
  __wglLeaveDrawableLock(d->lock);
  return ok;
}

// Front, back, stencil, depth, accumulation.
void __glFreeAncillaryBuffers(RenderingContext* ctx) {
  BufferHeader* order[5] = {&ctx->frontBuffer.header, &ctx->backBuffer.header, &ctx->stencilBuffer.header,
                            &ctx->depthBuffer.header, &ctx->accumBuffer.header};
  for (BufferHeader* h : order)
    if (h->freeProc) h->freeProc(h, ctx);
}

// __glBindDrawable installs this as the drawable's releaseHook. It works from the descriptions
// alone and needs no context.
void __glReleaseDrawableBuffers(DrawableBuffers* d) {
  BufferDescription* order[5] = {&d->front, &d->back, &d->accum, &d->depth, &d->stencil};
  for (BufferDescription* b : order)
    if (b->ownerStorage.release) b->ownerStorage.release(b, d);
}

void __glFreeFrontBufferTable(RenderingContext* ctx) {
  if (ctx->frontBuffer.alphaTestTable) ctx->imports.freeMemory(ctx, ctx->frontBuffer.alphaTestTable);
  // Clearing the pointer makes a repeated call harmless.
  ctx->frontBuffer.alphaTestTable = nullptr;
}
