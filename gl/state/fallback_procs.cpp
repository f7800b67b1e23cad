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
namespace {
// The fog factor of a fog that changes nothing.
float unfoggedVertex(RenderingContext* ctx, VertexRecord*) { return ctx->constOne; }
}  // namespace

// Vertex completion asks for a fog value whenever fog is on and not per
// pixel; until fog is computed, every vertex keeps its colour.
WEAK void __glChooseFogProcs(RenderingContext* ctx) {
  const bool perVertex = (ctx->enables & EnableFog) && ctx->hints[HintFog] != GL_NICEST;
  ctx->fogVertexProc = perVertex ? unfoggedVertex : nullptr;
}

WEAK void __glRetransformLights(RenderingContext*) {}
WEAK void __glChooseArrayProcs(RenderingContext*) {}
WEAK void __glChooseArrayBatchProcs(RenderingContext*) {}
WEAK void __glChooseClipInterpTable(RenderingContext*) {}

WEAK void __glPrepareLighting(RenderingContext* ctx) {
  ctx->lightVertexProc = ctx->lightVertexInnerProc = ctx->lightVertexPlainProc = __glNoOp<int32_t, VertexRecord*>;
}

WEAK void __glChooseSpanProcs(RenderingContext*) {}
WEAK void __glChooseFragmentProcs(RenderingContext*) {}
WEAK void __glChooseBlendProcs(RenderingContext*) {}

