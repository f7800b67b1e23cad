// The modelview (with its composite and inverse), projection and texture
// matrix stacks.
#include <initializer_list>
#include "matrix.h"
#include "board/empty_procs.h"
#include "gl/geometry/viewport.h"
#include "gl_error.h"

namespace {
// Three stacks are kept as arrays with a pointer to the current entry, and modelview entries also
// cache an inverse and a product with the projection. Serials tell whether that product is
// current: each projection change takes a new number, and a modelview entry whose compositeSerial
// differs from the projection top's is rebuilt when a pop exposes the mismatch. Changes that
// affect the composite end in matrixChangedProc, which sets its type and picks the vertex
// procedures. Allocation must succeed before the tops are set, and freeing clears both blocks and
// tops.
void chooseAll(RenderingContext* ctx, MatrixStackEntry* e) {
  ctx->chooseMatrixTransforms(ctx, &e->matrix);
  ctx->chooseInverseTransforms(ctx, &e->inverse);
}

// The last usable entry is base + depth - 1. With a depth of 2, one push succeeds and the next
// reports overflow, leaving top where it was.
bool pushEntry(MatrixStackEntry*& top, MatrixStackEntry* base, int32_t depth) {
  if (top >= base + depth - 1) {
    __glSetError(GL_STACK_OVERFLOW);
    return false;
  }
  ++top;
  return true;
}

// The base entry can't be popped, so top keeps pointing at a valid matrix after an underflow.
bool popEntry(MatrixStackEntry*& top, MatrixStackEntry* base) {
  if (top <= base) {
    __glSetError(GL_STACK_UNDERFLOW);
    return false;
  }
  --top;
  return true;
}

void refreshCompositeIfStale(RenderingContext* ctx) {
  if (ctx->modelviewTop->compositeSerial != ctx->projectionTop->compositeSerial) __glRebuildComposite(ctx);
  // Runs even when the serials agree: the entry now on top may have another type than the one just
  // left, and the vertex procedures must follow it.
  ctx->matrixChangedProc(ctx, &ctx->modelviewTop->composite);
}
}  // namespace

// The whole entry is copied, with its inverse, stale flag, composite and serial, so the new top is
// as current as the old one and nothing is recomputed.
void __glPushModelView(RenderingContext* ctx) {
  MatrixStackEntry* below = ctx->modelviewTop;
  if (pushEntry(ctx->modelviewTop, ctx->modelviewStack, ctx->maxModelviewStackDepth)) *ctx->modelviewTop = *below;
}

void __glPushProjection(RenderingContext* ctx) {
  MatrixStackEntry* below = ctx->projectionTop;
  if (!pushEntry(ctx->projectionTop, ctx->projectionStack, ctx->maxProjectionStackDepth)) return;
  ctx->projectionTop->matrix = below->matrix;
  // The same matrix keeps the same serial, so a push leaves composites current. If serial 5 is
  // pushed and a load makes the copy 6, the pop brings back 5, which no longer matches the
  // modelview top's 6, and the composite is rebuilt.
  ctx->projectionTop->compositeSerial = below->compositeSerial;
}

void __glPushTexture(RenderingContext* ctx) {
  MatrixStackEntry* below = ctx->textureMatrixTop;
  if (pushEntry(ctx->textureMatrixTop, ctx->textureMatrixStack, ctx->maxTextureStackDepth))
    ctx->textureMatrixTop->matrix = below->matrix;
}

void __glPopModelView(RenderingContext* ctx) {
  // Reset before the bounds check, so it happens on an underflow as well.
  ctx->vertexCacheKey = -1;
  if (!popEntry(ctx->modelviewTop, ctx->modelviewStack)) return;
  refreshCompositeIfStale(ctx);
  ctx->beginState = 2;
  ctx->dirtyBits |= 0x400;
}

void __glPopProjection(RenderingContext* ctx) {
  ctx->vertexCacheKey = -1;
  if (!popEntry(ctx->projectionTop, ctx->projectionStack)) return;
  refreshCompositeIfStale(ctx);
}

// The texture matrix has no part in the composite, so there is nothing to refresh after the pop.
void __glPopTexture(RenderingContext* ctx) {
  ctx->vertexCacheKey = -1;
  popEntry(ctx->textureMatrixTop, ctx->textureMatrixStack);
}

// Loads the identity. Its inverse transpose is also the identity, so the inverse is written
// directly and marked current instead of stale.
void __glLoadModelView(RenderingContext* ctx) {
  MatrixStackEntry* mv = ctx->modelviewTop;
  ctx->makeIdentity(&mv->matrix);
  ctx->makeIdentity(&mv->inverse);
  chooseAll(ctx, mv);
  mv->inverseStale = 0;
  ctx->beginState = 2;
  ctx->dirtyBits |= 0x400;
  __glRebuildComposite(ctx);
  ctx->matrixChangedProc(ctx, &mv->composite);
}

void __glLoadProjection(RenderingContext* ctx) {
  TransformMatrix* p = &ctx->projectionTop->matrix;
  ctx->makeIdentity(p);
  ctx->chooseMatrixTransforms(ctx, p);
  // The new serial must exist before the rebuild, which records it in the modelview top.
  __glBumpProjectionSerial(ctx);
  __glRebuildComposite(ctx);
  ctx->matrixChangedProc(ctx, &ctx->modelviewTop->composite);
}

void __glLoadTexture(RenderingContext* ctx) {
  TransformMatrix* t = &ctx->textureMatrixTop->matrix;
  ctx->makeIdentity(t);
  ctx->chooseMatrixTransforms(ctx, t);
}

void __glBumpProjectionSerial(RenderingContext* ctx) {
  // Zero is kept out of the projection serials because renumbering gives it to the modelview
  // entries. On a wrap the renumbering also numbers the projection top.
  if (++ctx->projectionSerial == 0) __glRenumberMatrixSerials(ctx);
  else ctx->projectionTop->compositeSerial = ctx->projectionSerial;
}

// The serial wrapped: every modelview composite is rebuilt on its next use.
void __glRenumberMatrixSerials(RenderingContext* ctx) {
  // Modelview entries get 0 and projection entries 1 upwards, so no pair matches. With a
  // projection depth of 4 the entries become 1 to 4 and the counter 5; the next change takes 6 and
  // can't collide with them.
  for (int32_t i = 0; i < ctx->maxModelviewStackDepth; ++i) ctx->modelviewStack[i].compositeSerial = 0;
  for (int32_t i = 0; i < ctx->maxProjectionStackDepth; ++i)
    ctx->projectionStack[i].compositeSerial = uint32_t(i + 1);
  ctx->projectionSerial = uint32_t(ctx->maxProjectionStackDepth + 1);
}

// The flag is cleared whatever the inversion did. With __glInvertMatrix, a singular matrix leaves
// the previous inverse values in place, and they stay until the matrix changes again.
void __glUpdateInverse(RenderingContext* ctx, MatrixStackEntry* entry) {
  ctx->invertMatrix(&entry->inverse, &entry->matrix);
  ctx->chooseInverseTransforms(ctx, &entry->inverse);
  entry->inverseStale = 0;
}

// matrixChangedProc: the composite follows the two matrices' types, and the
// clip-code procedures follow the composite at once.
void __glUpdateMatrixType(RenderingContext* ctx, TransformMatrix* composite) {
  // The types are taken from the two stack tops, so composite must belong to the modelview top. An
  // affine modelview under a general projection gives a general composite.
  composite->matrixType =
      __glCombineMatrixTypes(ctx->modelviewTop->matrix.matrixType, ctx->projectionTop->matrix.matrixType);
  ctx->chooseMatrixTransforms(ctx, composite);
  ctx->chooseVertexProcs(ctx);
}

// The stacks and the clip scratch records are made with the context, so that
// a failed allocation fails its creation; true when all of them exist.
int __glAllocMatrixStacks(RenderingContext* ctx) {
  auto allocate = [ctx](size_t count, size_t size) { return ctx->imports.allocZeroed(ctx, count, size); };
  // Each block is requested only while its pointer is null, so a repeated call after a failure
  // retries just the missing ones. Blocks already obtained are kept for __glFreeMatrixStacks.
  if (!ctx->modelviewStack)
    ctx->modelviewStack =
        static_cast<MatrixStackEntry*>(allocate(size_t(ctx->maxModelviewStackDepth), sizeof(MatrixStackEntry)));
  if (!ctx->projectionStack)
    ctx->projectionStack =
        static_cast<MatrixStackEntry*>(allocate(size_t(ctx->maxProjectionStackDepth), sizeof(MatrixStackEntry)));
  if (!ctx->textureMatrixStack)
    ctx->textureMatrixStack =
        static_cast<MatrixStackEntry*>(allocate(size_t(ctx->maxTextureStackDepth), sizeof(MatrixStackEntry)));
  // Clipping makes at most two new vertices per plane: two for each user plane and 2 × 6 = 12 for
  // the view volume. Six user planes need 24 records.
  const size_t scratchCount = size_t(2 * ctx->maxClipPlanes + 12);
  if (!ctx->scratchVertices) {
    ctx->scratchVertices = static_cast<VertexRecord*>(allocate(scratchCount, sizeof(VertexRecord)));
    if (ctx->scratchVertices)
      for (size_t i = 0; i < scratchCount; ++i) {
        ctx->scratchVertices[i].vertexFlags = kVertexCoords4;
        // The pointer must refer to the record's own colour array, so it is set record by record.
        ctx->scratchVertices[i].colorPtr = ctx->scratchVertices[i].frontColor;
      }
  }
  return ctx->modelviewStack && ctx->projectionStack && ctx->textureMatrixStack && ctx->scratchVertices;
}

void __glInitMatrixStacks(RenderingContext* ctx) {
  if (!__glAllocMatrixStacks(ctx)) return;
  ctx->scratchVertexNext = ctx->scratchVertices;

  // The completion procedures call these; they start in their feature-off
  // forms until the lighting, texture-generation and fog pickers replace them.
  ctx->lightVertexProc = __glNoOp1;
  ctx->texGenProc = ctx->texGenPlainProc = __glNoOp1;
  ctx->fogVertexProc = nullptr;

  ctx->matrixMode = GL_MODELVIEW;
  __glSetDepthRange(ctx, 0.0, 1.0);

  // The projection top comes before the modelview setup, which copies its serial and calls
  // matrixChangedProc, a reader of both tops.
  ctx->projectionTop = ctx->projectionStack;
  ctx->makeIdentity(&ctx->projectionTop->matrix);
  ctx->chooseMatrixTransforms(ctx, &ctx->projectionTop->matrix);

  MatrixStackEntry* mv = ctx->modelviewTop = ctx->modelviewStack;
  ctx->makeIdentity(&mv->matrix);
  ctx->makeIdentity(&mv->inverse);
  // Identity times identity is the identity, so the first composite needs no multiplication;
  // copying the serial below marks it current.
  ctx->makeIdentity(&mv->composite);
  chooseAll(ctx, mv);
  ctx->chooseMatrixTransforms(ctx, &mv->composite);
  mv->inverseStale = 0;
  mv->compositeSerial = ctx->projectionTop->compositeSerial;
  ctx->beginState = 2;
  ctx->dirtyBits |= 0x400;
  ctx->matrixChangedProc(ctx, &mv->composite);

  ctx->textureMatrixTop = ctx->textureMatrixStack;
  ctx->makeIdentity(&ctx->textureMatrixTop->matrix);
  ctx->chooseMatrixTransforms(ctx, &ctx->textureMatrixTop->matrix);

  // Only the z components are written here; the others keep the values the context already holds.
  ctx->cullVertexEyePosition[2] = 1.0f;
  ctx->cullVertexObjectPosition[2] = 1.0f;
  ctx->cullVertexUsesObject = 0;
  ctx->currentNormal[2] = 1.0f;
}

// Brings the cull position into object space. An object position is copied as it is; an eye
// position goes through the modelview top, whose inverse is refreshed first if stale.
void __glUpdateCullVertexPosition(RenderingContext* ctx) {
  if (!(ctx->enables & EnableCullVertex)) return;
  if (ctx->cullVertexUsesObject) {
    for (int i = 0; i < 4; ++i) ctx->cullVertexDerived[i] = ctx->cullVertexObjectPosition[i];
    return;
  }
  MatrixStackEntry* mv = ctx->modelviewTop;
  if (mv->inverseStale) ctx->updateInverseMatrix(ctx, mv);
  if (ctx->cullVertexEyePosition[3] != 0.0f) {
    // The stored inverse is transposed and __glXformPlane4 multiplies by rows, so together they
    // apply the plain inverse. With a modelview translation of -5 in z, the eye point (0, 0, 0, 1)
    // becomes (0, 0, 5, 1).
    __glXformPlane4(ctx->cullVertexDerived, ctx->cullVertexEyePosition, &mv->inverse);
  } else {
    __glXformPlane4(ctx->cullVertexDerived, ctx->cullVertexEyePosition, &mv->matrix);
    // With w = 0 the position is a direction. The product with the translation row means nothing
    // for it, so w is put back to 0.
    ctx->cullVertexDerived[3] = 0.0f;
  }
}

void __glFreeMatrixStacks(RenderingContext* ctx) {
  for (void** block : {reinterpret_cast<void**>(&ctx->modelviewStack), reinterpret_cast<void**>(&ctx->projectionStack),
                       reinterpret_cast<void**>(&ctx->textureMatrixStack),
                       reinterpret_cast<void**>(&ctx->scratchVertices)}) {
    if (*block) ctx->imports.freeMemory(ctx, *block);
    *block = nullptr;
  }
  // The tops and the scratch pointer point into the freed blocks, so they are cleared with them.
  // The null block pointers let __glAllocMatrixStacks allocate again.
  ctx->modelviewTop = ctx->projectionTop = ctx->textureMatrixTop = nullptr;
  ctx->scratchVertexNext = nullptr;
}
