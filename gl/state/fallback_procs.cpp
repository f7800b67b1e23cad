// Weak stand-ins for procedures that other parts of the driver define. A
// stand-in gives the outcome of its feature being off (nothing textured,
// lighting off, nothing to lock, primitives dropped) and fills every slot its
// picker owns, so no later call reaches an empty slot. The real definitions
// replace them at link time.
#include "dispatch.h"
#include "empty_procs.h"
#include "neighbour_procs.h"

#define WEAK __attribute__((weak))

WEAK uint32_t flipChainActive = 0;

WEAK void __glSelectCurrentTexture(RenderingContext* ctx) {
  ctx->currentTexture[0] = ctx->currentTexture[1] = nullptr;
  ctx->textureActive[0] = ctx->textureActive[1] = 0;
  ctx->anyTextureActive = 0;
  ctx->bothTexturesActive = 0;
}
WEAK void __glChooseTextureProcs(RenderingContext*) {}
WEAK void __glChooseTexGenProcs(RenderingContext*) {}
WEAK void __glTexGenNeedsNormal(RenderingContext*) {}
WEAK void __glChoosePixelProcs(RenderingContext*) {}

WEAK void __glRetransformLights(RenderingContext*) {}
WEAK void __glChooseArrayProcs(RenderingContext*) {}
WEAK void __glChooseArrayBatchProcs(RenderingContext*) {}
WEAK void __glChooseClipInterpTable(RenderingContext*) {}

WEAK void __glPrepareLighting(RenderingContext* ctx) {
  ctx->lightVertexProc = ctx->lightVertexInnerProc = ctx->lightVertexPlainProc = __glNoOp<int32_t, VertexRecord*>;
}

WEAK void __glChooseFragmentProcs(RenderingContext*) {}

