// Attribute stacks, until they are in the driver: __glFreeAttribStackRecords,
// which frees the plain records of the stack.
#include "context_hooks.h"
#include "weak_default.h"
#include "wgl_process.h"

WEAK_DEFAULT_DEFINITION(void, __glFreeAttribStackRecords, (RenderingContext* ctx)) {
  if (!ctx->attribStack) return;
  for (int i = 0; i < ctx->maxAttribStackDepth && ctx->attribStack[i]; ++i) {
    ctx->imports.freeMemory(ctx, ctx->attribStack[i]);
    ctx->attribStack[i] = nullptr;
  }
}
