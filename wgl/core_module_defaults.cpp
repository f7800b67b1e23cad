// The GL core's per-context set-up and release as a driver without those
// modules behaves. The buffer maxima come from the visual by the rules of
// the colour and depth buffers.
#include "context_hooks.h"
#include "drawables.h"
#include "wgl_process.h"

#define WEAK __attribute__((weak))

WEAK void __glInitEvaluators(RenderingContext*) {}
WEAK void __glFreeEvaluators(RenderingContext*) {}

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
