// State machines of GL_QUADS and GL_QUAD_STRIP: each quad is drawn as two
// triangles sharing a diagonal whose edge is never outlined.
#include "primitives.h"

namespace {
void drawTriangle(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  ctx->drawTriangleProc(ctx, a, b, c);
}

// Rejects the quad, or hands it to the polygon clipper; true when it is
// wholly inside and the caller draws it.
bool quadInside(RenderingContext* ctx, VertexRecord* q0, VertexRecord* q1, VertexRecord* q2, VertexRecord* q3) {
  uint32_t any = __glOutsideCodes(q0) | __glOutsideCodes(q1) | __glOutsideCodes(q2) | __glOutsideCodes(q3);
  if (!any) return true;
  if (q0->vertexFlags & q1->vertexFlags & q2->vertexFlags & q3->vertexFlags & kVertexOutsideMask) return false;
  VertexRecord* quad[4] = {q0, q1, q2, q3};
  __glBeginPrimitiveAccess(ctx);
  __glClipPolygonVertices(ctx, quad, 4, any);
  __glEndPrimitiveAccess(ctx);
  return false;
}
}  // namespace

void __glQuadVertex1(RenderingContext* ctx, VertexRecord* v) {
  __glUserEdge(ctx, v);
  __glKeepVertex(ctx, v, __glQuadVertex2);
}

void __glQuadVertex2(RenderingContext* ctx, VertexRecord* v) {
  __glUserEdge(ctx, v);
  __glKeepVertex(ctx, v, __glQuadVertex3);
}

void __glQuadVertex3(RenderingContext* ctx, VertexRecord* v) {
  __glUserEdge(ctx, v);
  __glKeepVertex(ctx, v, ctx->triangleVertexProcs.quads);
}

// Quad (q0, q1, q2, q3) as (q3, q0, q1) and (q3, q1, q2): diagonal q1-q3.
void __glEmitQuad(RenderingContext* ctx, VertexRecord* v) {
  __glUserEdge(ctx, v);
  ctx->lineStippleReset = 0;
  ctx->provokingVertex = v;
  ctx->vertexWritePointer = ctx->vertexBuffer;
  ctx->primitiveVertexProc = __glQuadVertex1;
  VertexRecord *q0 = &ctx->vertexBuffer[0], *q1 = &ctx->vertexBuffer[1], *q2 = &ctx->vertexBuffer[2], *q3 = v;
  if (!quadInside(ctx, q0, q1, q2, q3)) return;
  __glBeginPrimitiveAccess(ctx);
  uint32_t q1Edge = q1->vertexFlags & kVertexEdgeFlag;
  q1->vertexFlags &= ~uint32_t(kVertexEdgeFlag);
  drawTriangle(ctx, q3, q0, q1);
  q1->vertexFlags |= q1Edge;
  q3->vertexFlags &= ~uint32_t(kVertexEdgeFlag);
  drawTriangle(ctx, q3, q1, q2);
  __glEndPrimitiveAccess(ctx);
}

void __glQuadStripVertex1(RenderingContext* ctx, VertexRecord* v) {
  __glEdgeOn(v);
  ctx->vertexHistory[2] = v;
  __glKeepVertex(ctx, v, __glQuadStripVertex2);
}

void __glQuadStripVertex2(RenderingContext* ctx, VertexRecord* v) {
  __glEdgeOn(v);
  ctx->vertexHistory[1] = v;
  __glKeepVertex(ctx, v, __glQuadStripVertex3);
}

void __glQuadStripVertex3(RenderingContext* ctx, VertexRecord* v) {
  __glEdgeOn(v);
  ctx->vertexHistory[0] = v;
  __glKeepVertex(ctx, v, ctx->triangleVertexProcs.quadStrip);
  ctx->completePendingVertices = __glCompletePrev3Vertices;
}

// Quad (p2, p1, v, p0) with diagonal p1-p0; after the first quad the four
// records cycle and the next vertex lands in the record of p2.
void __glEmitQuadStrip(RenderingContext* ctx, VertexRecord* v) {
  __glEdgeOn(v);
  ctx->lineStippleReset = 0;
  VertexRecord *p2 = ctx->vertexHistory[2], *p1 = ctx->vertexHistory[1], *p0 = ctx->vertexHistory[0];
  ctx->provokingVertex = v;
  ctx->vertexWritePointer = p2;
  ctx->vertexHistory[1] = v;
  ctx->vertexHistory[2] = p0;
  ctx->primitiveVertexProc = __glQuadStripVertex3;
  ctx->completePendingVertices = __glCompletePrev23Vertices;
  if (!quadInside(ctx, p2, p1, v, p0)) return;
  __glBeginPrimitiveAccess(ctx);
  p1->vertexFlags &= ~uint32_t(kVertexEdgeFlag);
  drawTriangle(ctx, p0, p2, p1);
  p0->vertexFlags &= ~uint32_t(kVertexEdgeFlag);
  p1->vertexFlags |= kVertexEdgeFlag;
  drawTriangle(ctx, p0, p1, v);
  p0->vertexFlags |= kVertexEdgeFlag;
  __glEndPrimitiveAccess(ctx);
}
