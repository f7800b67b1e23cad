// The GL core's per-context set-up and release as a driver without those
// modules behaves. The buffer maxima come from the visual by the rules of
// the colour and depth buffers.
#include "context_hooks.h"
#include "drawables.h"
#include "wgl_process.h"

#define WEAK __attribute__((weak))

WEAK void __glGetBufferMaxima(RenderingContext* ctx, BufferMaxima* m) {
  const VisualConfig& v = ctx->visualConfig;
  auto channel = [](int32_t bits) { return bits > 0 ? static_cast<float>((1u << bits) - 1) : 0.0f; };
  if (v.visualFlags.colorIndex) {
    m->red = m->green = m->blue = m->alpha = 1.0f;
    m->indexMask = v.indexBits < 32 ? (1u << v.indexBits) - 1 : 0xFFFFFFFFu;
  } else {
    m->red = channel(v.redBits);
    m->green = channel(v.greenBits);
    m->blue = channel(v.blueBits);
    m->alpha = v.alphaBits ? channel(v.alphaBits) : 255.0f;
    m->indexMask = 0;
  }
  if (!v.visualFlags.hasDepth) m->depthMaxValue = 0x7FFFFF80u;
  else if (v.depthBits <= 16) m->depthMaxValue = 0xFFFF0000u;
  else if (v.depthBits <= 24) m->depthMaxValue = 0x7FFFFF80u;
  else m->depthMaxValue = 0xFFFFFFFFu;
}

WEAK void __glSetFrontBufferReciprocals(RenderingContext*) {}

namespace {
void takeDrawableGeometry(RenderingContext* ctx, DrawableBuffers* d) {
  DrawableGeometry g = d->getGeometry(d);
  ctx->drawableOriginX = d->offsetX;
  ctx->drawableOriginY = d->offsetY;
  ctx->windowOffsetX = d->offsetX + ctx->windowBiasX;
  ctx->windowOffsetY = d->offsetY + ctx->windowBiasY;
  ctx->windowOffsetXf = static_cast<float>(ctx->windowOffsetX);
  ctx->windowOffsetYf = static_cast<float>(ctx->windowOffsetY);
  ctx->drawableWidth = g.width;
  ctx->drawableHeight = g.height;
}

void attachColorBuffers(RenderingContext* ctx, DrawableBuffers* d) {
  ColorBuffer* buffers[2] = {ctx->frontColorBuffer, ctx->backColorBuffer};
  BufferDescription* descriptions[2] = {d ? &d->front : nullptr, d ? &d->back : nullptr};
  for (int i = 0; i < 2; ++i) {
    if (!buffers[i]) continue;
    buffers[i]->header.context = d ? ctx : nullptr;
    buffers[i]->header.description = descriptions[i];
  }
}
}  // namespace

// The colour buffer objects are tied to the drawable's descriptions.
WEAK void __glBindDrawable(RenderingContext* ctx) {
  DrawableBuffers* d = ctx->imports.getDrawable(ctx);
  ctx->drawable = d;
  attachColorBuffers(ctx, d);
  if (!d) return;
  if (d->topDown != ctx->yInverted) {
    __glGetCurrentContext()->beginState = 2;
    ctx->dirtyBits |= 0x7FF;
  }
  ctx->yInverted = d->topDown;
  ctx->yStep = d->topDown ? -1 : 1;
  __wglEnterDrawableLock(d->lock);
  takeDrawableGeometry(ctx, d);
  __wglLeaveDrawableLock(d->lock);
}

WEAK void __glUnbindDrawable(RenderingContext* ctx) {
  attachColorBuffers(ctx, nullptr);
  ctx->drawable = nullptr;
}

WEAK int __glResizeAncillaryBuffers(RenderingContext* ctx) {
  DrawableBuffers* d = ctx->drawable;
  if (!d) return TRUE;
  __wglEnterDrawableLock(d->lock);
  takeDrawableGeometry(ctx, d);
  if (ctx->updateClipBox) ctx->updateClipBox(ctx);
  __wglLeaveDrawableLock(d->lock);
  return TRUE;
}

WEAK void __glFreeAncillaryBuffers(RenderingContext*) {}
WEAK void __glFreeFrontBufferTable(RenderingContext*) {}

WEAK void __glInitEvaluators(RenderingContext*) {}
WEAK void __glFreeEvaluators(RenderingContext*) {}

WEAK void __glInitSpecularCache(RenderingContext*) {}
WEAK void __glFreeSpecularCache(RenderingContext*) {}
WEAK void __glReleaseSpecularTable(RenderingContext*, SpecularTable*) {}
WEAK void __glSetUpVertexArrayState(RenderingContext*) {}
WEAK void __glFreeArrayVertexBuffer(RenderingContext*) {}
WEAK void __glInitVertexCache(RenderingContext*) {}

WEAK void __glFreeAttribStackRecords(RenderingContext* ctx) {
  if (!ctx->attribStack) return;
  for (int i = 0; i < ctx->maxAttribStackDepth && ctx->attribStack[i]; ++i) {
    ctx->imports.freeMemory(ctx, ctx->attribStack[i]);
    ctx->attribStack[i] = nullptr;
  }
}
