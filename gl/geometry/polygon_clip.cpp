// Entries of the polygon clipper: reject, draw directly, or clip. Clipping
// against the user planes and the view volume arrives with clip
// interpolation; until then a polygon that needs it is dropped.
#include "primitives.h"

void __glClipAndRenderTriangle(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c,
                               uint32_t codes) {
  VertexRecord* triangle[3] = {a, b, c};
  __glClipPolygonVertices(ctx, triangle, 3, codes);
}

void __glClipAndRenderPolygon(RenderingContext* ctx, VertexRecord* first, int32_t count) {
  ctx->provokingVertex = first;
  VertexRecord* vertices[kVertexBufferRecords];
  uint32_t all = ~0u, any = 0;
  for (int32_t i = 0; i < count; ++i) {
    vertices[i] = first + i;
    all &= first[i].vertexFlags;
    any |= first[i].vertexFlags;
  }
  if (all & kVertexClipCodes) return;
  __glClipPolygonVertices(ctx, vertices, count, any & kVertexClipCodes);
}

// A fan around p0; interior edges lose their edge flag for the call.
void __glRenderPolygonAsFan(RenderingContext* ctx, TriangleProc draw, VertexRecord** p, int32_t count) {
  VertexRecord* p0 = p[0];
  const uint32_t p0Edge = p0->vertexFlags & kVertexEdgeFlag;
  for (int32_t i = 0; i + 2 < count; ++i) {
    VertexRecord* c = p[i + 2];
    const bool firstTriangle = i == 0, lastTriangle = i + 3 == count;
    const uint32_t cEdge = c->vertexFlags & kVertexEdgeFlag;
    if (!lastTriangle) c->vertexFlags &= ~uint32_t(kVertexEdgeFlag);
    if (!firstTriangle) p0->vertexFlags &= ~uint32_t(kVertexEdgeFlag);
    draw(ctx, p0, p[i + 1], c);
    c->vertexFlags |= cEdge;
    p0->vertexFlags |= p0Edge;
  }
}

void __glClipPolygonVertices(RenderingContext* ctx, VertexRecord** vertices, int32_t count, uint32_t codes) {
  ctx->scratchVertexNext = ctx->scratchVertices;
  if (codes & kVertexClipCodes) return;
  if (count == 3) return ctx->drawTriangleProc(ctx, vertices[0], vertices[1], vertices[2]);
  if (ctx->renderClippedPolygon(ctx, vertices, count)) return;
  __glRenderPolygonAsFan(ctx, ctx->drawTriangleProc, vertices, count);
}
