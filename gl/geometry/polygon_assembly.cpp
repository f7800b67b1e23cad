// GL_POLYGON: vertices collect in the VertexBuffer; a full buffer is drawn as
// a partial polygon and the polygon goes on from its first vertex.
#include "primitives.h"
#include "empty_procs.h"

namespace {
void drawPolygon(RenderingContext* ctx, int32_t count) {
  __glBeginPrimitiveAccess(ctx);
  ctx->clipPolygonProc(ctx, ctx->vertexBuffer, count);
  __glEndPrimitiveAccess(ctx);
}

void copyRecord(VertexRecord* dst, const VertexRecord* src) {
  *dst = *src;
  // The copy's colour pointer must point into the copy itself.
  dst->colorPtr = src->colorPtr == src->backColor ? dst->backColor : dst->frontColor;
}
}  // namespace

void __glPolygonVertex(RenderingContext* ctx, VertexRecord* v) {
  v->vertexFlags |= ctx->currentEdgeFlag;
  VertexRecord* last = &ctx->vertexBuffer[kVertexBufferRecords - 1];
  if (v != last) {
    ctx->vertexWritePointer = v + 1;
    return;
  }
  VertexRecord* closing = last - 1;
  // The partial polygon closes from record 14 back to record 0: not an edge
  // of the polygon.
  uint32_t closingEdge = closing->vertexFlags & kVertexEdgeFlag;
  closing->vertexFlags &= ~uint32_t(kVertexEdgeFlag);
  drawPolygon(ctx, kVertexBufferRecords - 1);
  closing->vertexFlags |= closingEdge;
  copyRecord(&ctx->vertexBuffer[1], closing);
  copyRecord(&ctx->vertexBuffer[2], last);
  ctx->vertexWritePointer = &ctx->vertexBuffer[3];
  // Record 0 now runs to the copy of record 14, inside the polygon.
  ctx->vertexBuffer[0].vertexFlags &= ~uint32_t(kVertexEdgeFlag);
}

void __glEndPolygon(RenderingContext* ctx) {
  int32_t n = int32_t(ctx->vertexWritePointer - ctx->vertexBuffer);
  if (n >= 3) drawPolygon(ctx, n);
  ctx->primitiveVertexProc = __glEmptyProc;
  ctx->endProc = __glEndPoints;
}
