/*
 * Draws vertex arrays as fans and polygons by cutting them into triangles that share the first
 * vertex. The draw procedures either render the whole range in place or fetch it in batches into
 * the array buffer, then call the context's batch renderer. Between batches the centre stays in
 * slot 0 and the last vertex moves to slot 1, so the triangles continue without a gap. The
 * renderers set edge flags and send each triangle to be drawn, clipped or dropped; the two kinds
 * differ in their edge flags and in who sets the provoking vertex.
 */
#include "board/fan_polygon_batches.h"
#include <algorithm>
#include "gl/geometry/array_path.h"

namespace {
constexpr int32_t kFanMode = 6;
constexpr int32_t kPolygonMode = 9;
// When this bit of arrayFlags is clear, the vertices already sit in the buffer and no batches are
// fetched.
constexpr uint32_t kFetchPerBatch = 0x2;

VertexRecord* batchVertex(RenderingContext* ctx, int32_t firstSlot, const uint32_t* indices, int32_t i) {
  int32_t slot = firstSlot + i;
  return __glArrayRecord(ctx, indices ? int32_t(indices[slot]) : slot);
}

// Draws the triangle unless it lies wholly outside one plane; a triangle
// partly outside goes through the array clipping path.
void drawArrayTriangle(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  // With outside bits 1, 1 and 3 the AND is 1 and nothing is drawn; with 1, 2 and 0 it is 0, so
  // the triangle is clipped.
  uint32_t any = (a->vertexFlags | b->vertexFlags | c->vertexFlags) & kVertexOutsideMask;
  if (!any) return ctx->drawTriangleProc(ctx, a, b, c);
  if ((a->vertexFlags & b->vertexFlags & c->vertexFlags & kVertexOutsideMask) == 0) __glArrayTriangle(ctx, a, b, c);
}

// Element number of batch position i (i >= 2), for the polygon's first and
// last triangles.
int32_t elementOf(RenderingContext* ctx, int32_t firstSlot, int32_t i, int32_t rangeFirst) {
  // Later batches hold the centre and the previous vertex in positions 0 and 1, so position 2 is
  // the batch's first new element. For range 10 to 16 in batches of 4, the second batch starts at
  // 14 and its position 4 is element 16, the last one.
  if (!(ctx->arrayFlags & kFetchPerBatch)) return firstSlot + i;
  const int32_t batchFirst = ctx->arrayIndexState.batchFirstElement;
  return batchFirst == rangeFirst ? rangeFirst + i : batchFirst + i - 2;
}

void copyCarried(VertexRecord* dst, const VertexRecord* src) {
  *dst = *src;
  // The plain copy brings along the source's colorPtr, which may point into a slot that the next
  // fetch overwrites.
  dst->colorPtr = dst->frontColor;
}

template <int32_t kMode>
void drawFanLike(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices) {
  if (count < 3) return;
  BatchRenderProc render = kMode == kFanMode ? ctx->renderFanBatch : ctx->renderPolygonBatch;
  // The polygon renderer never sets the provoking vertex itself, so it is set to the centre before
  // each batch; the fan renderer sets it for each triangle.
  auto startBatch = [ctx] {
    if constexpr (kMode == kPolygonMode) {
      ctx->lineStippleReset = 0;
      ctx->provokingVertex = &ctx->arrayBuffer[0];
    }
  };
  if (!(ctx->arrayFlags & kFetchPerBatch)) {
    // The locked range already sits in the buffer at its element numbers.
    const int32_t centre = indices ? int32_t(indices[first]) : first;
    if constexpr (kMode == kPolygonMode) {
      ctx->lineStippleReset = 0;
      ctx->provokingVertex = __glArrayRecord(ctx, centre);
    }
    return render(ctx, first, centre, count, indices, first, first + count);
  }
  const int32_t batchSize = ctx->arrayBatchSize;
  ctx->arrayIndexState = {kMode, first, indices, first};
  int32_t n = std::min(batchSize, count);
  // With a carried vertex the first fetch starts at slot 2 and element first + 2, so slots 0 and 1
  // must already hold the first two vertices.
  const int32_t carried = ctx->cacheCarriedVertex ? 2 : 0;
  ctx->runArrayBatches(ctx, carried, first + carried, n - carried, indices);
  startBatch();
  render(ctx, 0, 0, n, nullptr, first, first + count);
  int32_t vertices = n;
  // Ten vertices in batches of 4 are fetched as 4, 4 and 2. The renderer sees 4, 6 and 4 vertices
  // and draws 2 + 4 + 2 = 8 triangles. The buffer therefore needs room for two records more than
  // the batch size.
  for (int32_t next = first + n; next < first + count; next += n) {
    n = std::min(batchSize, first + count - next);
    copyCarried(&ctx->arrayBuffer[1], &ctx->arrayBuffer[vertices - 1]);
    // Must be set before rendering: elementOf reads it to find the polygon's first and last
    // triangles.
    ctx->arrayIndexState.batchFirstElement = next;
    ctx->runArrayBatches(ctx, 2, next, n, indices);
    vertices = n + 2;
    startBatch();
    render(ctx, 0, 0, vertices, nullptr, first, first + count);
  }
}
}  // namespace

void __glDrawArraysTriangleFan(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices) {
  drawFanLike<kFanMode>(ctx, first, count, indices);
}

void __glDrawArraysPolygon(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices) {
  drawFanLike<kPolygonMode>(ctx, first, count, indices);
}

void __glRenderFanBatch(RenderingContext* ctx, int32_t firstSlot, int32_t centre, int32_t count,
                        const uint32_t* indices, int32_t, int32_t) {
  VertexRecord* c = __glArrayRecord(ctx, centre);
  // All vertices of a fan get the edge flag, so every side of each triangle counts as an edge.
  c->vertexFlags |= kVertexEdgeFlag;
  VertexRecord* prev = batchVertex(ctx, firstSlot, indices, 1);
  prev->vertexFlags |= kVertexEdgeFlag;
  for (int32_t i = 2; i < count; ++i) {
    VertexRecord* v = batchVertex(ctx, firstSlot, indices, i);
    v->vertexFlags |= kVertexEdgeFlag;
    ctx->lineStippleReset = 0;
    ctx->provokingVertex = v;
    drawArrayTriangle(ctx, c, prev, v);
    prev = v;
  }
}

// Only the polygon's own edges keep their edge flags: the centre's edge for
// the first triangle, the closing edge for the last one, the outer edges
// always.
void __glRenderPolygonBatch(RenderingContext* ctx, int32_t firstSlot, int32_t centre, int32_t count,
                            const uint32_t* indices, int32_t rangeFirst, int32_t rangeEnd) {
  VertexRecord* c = __glArrayRecord(ctx, centre);
  VertexRecord* prev = batchVertex(ctx, firstSlot, indices, 1);
  for (int32_t i = 2; i < count; ++i) {
    VertexRecord* v = batchVertex(ctx, firstSlot, indices, i);
    const int32_t element = elementOf(ctx, firstSlot, i, rangeFirst);
    // For a quad of elements 0 to 3, triangle 0 1 2 clears the flag of 2 and triangle 0 2 3 clears
    // that of 0, which hides the diagonal from both sides.
    const uint32_t cFlags = c->vertexFlags, vFlags = v->vertexFlags;
    if (element != rangeFirst + 2) c->vertexFlags &= ~uint32_t(kVertexEdgeFlag);
    if (element != rangeEnd - 1) v->vertexFlags &= ~uint32_t(kVertexEdgeFlag);
    ctx->lineStippleReset = 0;
    drawArrayTriangle(ctx, c, prev, v);
    // Only the edge bit is put back, so other flag changes made while drawing survive. v must have
    // its own flag again before it becomes prev, whose edge is an outer one.
    c->vertexFlags = (c->vertexFlags & ~uint32_t(kVertexEdgeFlag)) | (cFlags & kVertexEdgeFlag);
    v->vertexFlags = (v->vertexFlags & ~uint32_t(kVertexEdgeFlag)) | (vFlags & kVertexEdgeFlag);
    prev = v;
  }
}
