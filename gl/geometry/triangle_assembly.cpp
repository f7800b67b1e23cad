// State machines of GL_TRIANGLES, GL_TRIANGLE_STRIP and GL_TRIANGLE_FAN.
// Each procedure replaces itself in primitiveVertexProc as vertices arrive;
// strip and fan records are reused as soon as no later triangle needs them.
#include "primitives.h"

void __glEmitTriangle(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  ctx->lineStippleReset = 0;
  uint32_t any = __glOutsideCodes(a) | __glOutsideCodes(b) | __glOutsideCodes(c);
  if (!any) {
    __glBeginPrimitiveAccess(ctx);
    ctx->drawTriangleProc(ctx, a, b, c);
    __glEndPrimitiveAccess(ctx);
  } else if (!(a->vertexFlags & b->vertexFlags & c->vertexFlags & kVertexOutsideMask)) {
    __glBeginPrimitiveAccess(ctx);
    ctx->clipTriangleProc(ctx, a, b, c, any);
    __glEndPrimitiveAccess(ctx);
  }
}

void __glTriangleVertex1(RenderingContext* ctx, VertexRecord* v) {
  __glUserEdge(ctx, v);
  __glKeepVertex(ctx, v, __glTriangleVertex2);
}

void __glTriangleVertex2(RenderingContext* ctx, VertexRecord* v) {
  __glUserEdge(ctx, v);
  __glKeepVertex(ctx, v, ctx->triangleVertexProcs.triangles);
}

// (v, record 0, record 1) is a rotation of the triangle's own order.
void __glTriangleVertex3(RenderingContext* ctx, VertexRecord* v) {
  __glUserEdge(ctx, v);
  ctx->provokingVertex = v;
  ctx->vertexWritePointer = ctx->vertexBuffer;
  ctx->primitiveVertexProc = __glTriangleVertex1;
  __glEmitTriangle(ctx, v, &ctx->vertexBuffer[0], &ctx->vertexBuffer[1]);
}

void __glTriangleStripVertex1(RenderingContext* ctx, VertexRecord* v) {
  __glEdgeOn(v);
  ctx->vertexHistory[1] = v;
  __glKeepVertex(ctx, v, __glTriangleStripVertex2);
}

void __glTriangleStripVertex2(RenderingContext* ctx, VertexRecord* v) {
  __glEdgeOn(v);
  ctx->vertexHistory[0] = v;
  __glKeepVertex(ctx, v, ctx->triangleVertexProcs.stripOdd);
  ctx->completePendingVertices = __glCompletePrev2Vertices;
}

namespace {
// The two strip emitters alternate so that every triangle keeps the strip's winding.
template <bool kOdd>
void emitStripTriangle(RenderingContext* ctx, VertexRecord* v) {
  __glEdgeOn(v);
  VertexRecord* old = ctx->vertexHistory[1];
  VertexRecord* prev = ctx->vertexHistory[0];
  ctx->provokingVertex = v;
  ctx->vertexWritePointer = old;
  ctx->vertexHistory[0] = v;
  ctx->vertexHistory[1] = prev;
  if constexpr (kOdd) {
    ctx->primitiveVertexProc = ctx->triangleVertexProcs.stripEven;
    __glEmitTriangle(ctx, v, old, prev);
  } else {
    ctx->primitiveVertexProc = ctx->triangleVertexProcs.stripOdd;
    __glEmitTriangle(ctx, v, prev, old);
  }
}
}  // namespace

void __glEmitTriangleStripOdd(RenderingContext* ctx, VertexRecord* v) { emitStripTriangle<true>(ctx, v); }
void __glEmitTriangleStripEven(RenderingContext* ctx, VertexRecord* v) { emitStripTriangle<false>(ctx, v); }

void __glFanVertex1(RenderingContext* ctx, VertexRecord* v) {
  __glEdgeOn(v);
  __glKeepVertex(ctx, v, __glFanVertex2);
}

void __glFanVertex2(RenderingContext* ctx, VertexRecord* v) {
  __glEdgeOn(v);
  ctx->vertexHistory[0] = v;
  __glKeepVertex(ctx, v, ctx->triangleVertexProcs.fan);
  ctx->completePendingVertices = __glCompleteFirstAndPrevVertex;
}

// The fan keeps record 0, its first vertex, for the whole primitive.
void __glEmitTriangleFan(RenderingContext* ctx, VertexRecord* v) {
  __glEdgeOn(v);
  VertexRecord* prev = ctx->vertexHistory[0];
  ctx->provokingVertex = v;
  ctx->vertexWritePointer = prev;
  ctx->vertexHistory[0] = v;
  __glEmitTriangle(ctx, v, &ctx->vertexBuffer[0], prev);
}
