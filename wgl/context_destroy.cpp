// Destruction of a RenderingContext and of everything it owns.
#include "context_hooks.h"
#include "context_lifecycle.h"

namespace {
// Takes the pointer by reference and clears it, so a block that was never allocated or is already
// freed is skipped.
template <class T>
void freeBlock(RenderingContext* ctx, T*& block) {
  if (block) ctx->imports.freeMemory(ctx, block);
  block = nullptr;
}
}  // namespace

// The context goes last, because the steps before it read its fields and free memory through its
// imports. The ancillary buffers are freed before the record's blocks, the staging surface after
// them.
int __wglBoardDestroyContext(RenderingContext* ctx) {
  __wglReleaseCommandBuffer(ctx);
  __glFreeAncillaryBuffers(ctx);
  __wglDestroyContextRecord(ctx);
  __wglReleaseStagingSurface(ctx);
  ctx->imports.freeMemory(ctx, ctx);
  return TRUE;
}

// Tolerates a context whose early initialisation stopped half-way.
void __wglDestroyContextRecord(RenderingContext* ctx) {
  __glFreeAttribStackRecords(ctx);
  freeBlock(ctx, ctx->attribStack);
  freeBlock(ctx, ctx->clientAttribStack);
  // The spot tables are released before the array that holds the references to them. The loop may
  // use maxLights because __wglPrepareContext sized the array with it; a null array means that
  // allocation failed.
  if (ctx->lightDerived)
    for (int i = 0; i < ctx->maxLights; ++i) {
      __glReleaseSpecularTable(ctx, ctx->lightDerived[i].spotTable);
      ctx->lightDerived[i].spotTable = nullptr;
    }
  freeBlock(ctx, ctx->lights);
  freeBlock(ctx, ctx->lightDerived);
  freeBlock(ctx, ctx->nameStack);
  ctx->nameStackPointer = nullptr;
  freeBlock(ctx, ctx->clipPlanes);
  __glFreeMatrixStacks(ctx);
  freeBlock(ctx, ctx->spanColors);
  freeBlock(ctx, ctx->spanDestColors);
  freeBlock(ctx, ctx->spanMask);
  __glFreeFrontBufferTable(ctx);
  __glFreeEvaluators(ctx);
  __glReleasePixelState(ctx);
  __glFreeArrayVertexBuffer(ctx);
  // Either pointer alone is enough, since set-up may have stopped between the two.
  if (ctx->listShared || ctx->listNames) __glReleaseListNameSpace(ctx);
  if (ctx->textureNames || ctx->textureManager) __glReleaseTextureState(ctx);
  __glReleaseSpecularTable(ctx, ctx->frontMaterialDerived.specularTableRef);
  __glReleaseSpecularTable(ctx, ctx->backMaterialDerived.specularTableRef);
  ctx->frontMaterialDerived.specularTableRef = ctx->backMaterialDerived.specularTableRef = nullptr;
  __glFreeSpecularCache(ctx);
}
