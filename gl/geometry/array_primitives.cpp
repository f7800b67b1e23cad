// The array draw procedures of the eight modes the core assembles itself
// (fans and polygons are the board's): batches of arrayBatchSize elements,
// the records a mode carries into the next batch, and per primitive the
// reject mask: draw, clip or drop.
#include <algorithm>
#include "array_path.h"
#include "board/fan_polygon_batches.h"
#include "primitives.h"
#include "vertex_path.h"

namespace {
constexpr uint32_t kEdge = kVertexEdgeFlag;

// Minimum count, records carried into the next batch, and the position from
// which a record of a later batch is a new element (ArrayCarryTable).
struct ModeCarry {
  int32_t minimum, carry, threshold, cacheCarry;
};
constexpr ModeCarry kCarry[10] = {
    {1, 0, 0, 0}, {2, 0, 0, 0}, {2, 2, 1, 1}, {2, 1, 0, 1}, {3, 0, 0, 0},
    {3, 2, 0, 2}, {3, 2, 1, 2}, {4, 0, 0, 0}, {4, 2, 0, 2}, {3, 2, 1, 2},
};

void copyRecord(VertexRecord* dst, const VertexRecord* src) {
  *dst = *src;
  dst->colorPtr = dst->frontColor;
}

void reprocessIfNeeded(RenderingContext* ctx, VertexRecord* v) {
  if (!(v->vertexFlags & kVertexWindowDone)) ctx->arrayVertexProc(ctx, v, __glArrayElementIndex(ctx, v));
}

void drawLine(RenderingContext* ctx, VertexRecord* a, VertexRecord* b) {
  ctx->provokingVertex = b;
  const uint32_t any = (a->vertexFlags | b->vertexFlags) & kVertexOutsideMask;
  // Inside the volume the line procedure completes both ends and draws.
  if (!any) return ctx->clipLineProc(ctx, a, b);
  if (!(a->vertexFlags & b->vertexFlags & kVertexOutsideMask)) __glArrayLine(ctx, a, b);
}

void drawTriangle(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c,
                  VertexRecord* provoking) {
  ctx->provokingVertex = provoking;
  ctx->lineStippleReset = 0;
  const uint32_t any = (a->vertexFlags | b->vertexFlags | c->vertexFlags) & kVertexOutsideMask;
  if (!any) return ctx->drawTriangleProc(ctx, a, b, c);
  if (!(a->vertexFlags & b->vertexFlags & c->vertexFlags & kVertexOutsideMask)) __glArrayTriangle(ctx, a, b, c);
}

// Draws (x, y, z) with `cleared`'s edge flag off for the call.
void drawWithEdgeOff(RenderingContext* ctx, VertexRecord* x, VertexRecord* y, VertexRecord* z,
                     VertexRecord* cleared, VertexRecord* provoking) {
  const uint32_t edge = cleared->vertexFlags & kEdge;
  cleared->vertexFlags &= ~kEdge;
  drawTriangle(ctx, x, y, z, provoking);
  cleared->vertexFlags |= edge;
}

// The quad a, b, c, d in polygon order, split along b-d with the diagonal's
// flags cleared; both triangles take the quad's last vertex as provoking.
void drawQuad(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c, VertexRecord* d,
              bool strip) {
  const uint32_t outside = kVertexOutsideMask;
  const uint32_t any = (a->vertexFlags | b->vertexFlags | c->vertexFlags | d->vertexFlags) & outside;
  if (any) {
    ctx->provokingVertex = strip ? c : d;
    if (!(a->vertexFlags & b->vertexFlags & c->vertexFlags & d->vertexFlags & outside)) __glArrayQuad(ctx, a, b, c, d);
    return;
  }
  if (strip) {
    // Of the pairs (a, b), (d, c): (a, b, d) and (d, b, c), c given last.
    drawWithEdgeOff(ctx, a, b, d, b, c);
    drawWithEdgeOff(ctx, d, b, c, d, c);
  } else {
    drawWithEdgeOff(ctx, a, b, d, b, d);
    drawWithEdgeOff(ctx, b, c, d, d, d);
  }
}

// The running state of one draw call across its batches.
struct Walk {
  int32_t drawn = 0;     // primitives (or strip triangles) drawn so far
};

// Assembles the records at rec(0) .. rec(n - 1) of one batch.
template <int32_t kMode, class Rec>
void assemble(RenderingContext* ctx, Rec rec, int32_t n, bool firstBatch, bool lastBatch, Walk& walk) {
  if constexpr (kMode == GL_POINTS) {
    for (int32_t i = 0; i < n; ++i) {
      VertexRecord* v = rec(i);
      if (__glOutsideCodes(v)) continue;
      ctx->provokingVertex = v;
      if (ctx->vertexNeeds[1]) __glCompleteVertex(ctx, v, ctx->vertexNeeds[1] | kVertexFrontLit);
      ctx->drawPointProc(ctx, v);
    }
  } else if constexpr (kMode == GL_LINES) {
    for (int32_t i = 0; i + 1 < n; i += 2) {
      ctx->lineStippleReset = 0;
      drawLine(ctx, rec(i), rec(i + 1));
    }
  } else if constexpr (kMode == GL_LINE_STRIP || kMode == GL_LINE_LOOP) {
    // A later loop batch starts at record 1; record 0 keeps the first element.
    const int32_t start = kMode == GL_LINE_LOOP && !firstBatch ? 1 : 0;
    for (int32_t i = start; i + 1 < n; ++i) {
      if (walk.drawn++ == 0 && !ctx->cacheStippleContinues) ctx->lineStippleReset = 0;
      drawLine(ctx, rec(i), rec(i + 1));
    }
    if (kMode == GL_LINE_LOOP && lastBatch) drawLine(ctx, rec(n - 1), rec(0));
  } else if constexpr (kMode == GL_TRIANGLES) {
    for (int32_t i = 0; i + 2 < n; i += 3) drawTriangle(ctx, rec(i), rec(i + 1), rec(i + 2), rec(i + 2));
  } else if constexpr (kMode == GL_TRIANGLE_STRIP) {
    for (int32_t i = 0; i < n; ++i) rec(i)->vertexFlags |= kEdge;
    for (int32_t i = 0; i + 2 < n; ++i) {
      VertexRecord* a = rec(i);
      VertexRecord* b = rec(i + 1);
      if (walk.drawn++ & 1) std::swap(a, b);
      drawTriangle(ctx, a, b, rec(i + 2), rec(i + 2));
    }
  } else if constexpr (kMode == GL_QUADS) {
    for (int32_t i = 0; i + 3 < n; i += 4) drawQuad(ctx, rec(i), rec(i + 1), rec(i + 2), rec(i + 3), false);
  } else if constexpr (kMode == GL_QUAD_STRIP) {
    for (int32_t i = 0; i < n; ++i) rec(i)->vertexFlags |= kEdge;
    for (int32_t i = 0; i + 3 < n; i += 2) drawQuad(ctx, rec(i), rec(i + 1), rec(i + 3), rec(i + 2), true);
  }
}

template <int32_t kMode>
void drawArrayMode(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices) {
  const ModeCarry& m = kCarry[kMode];
  if (count < m.minimum) return;
  Walk walk;
  if (!(ctx->arrayFlags & kArrayFetchPerBatch)) {
    // One batch: the records are already in the buffer, in element order
    // when there is neither an index list nor a held range (the cache's run).
    if (!indices && !(ctx->arrayFlags & kArrayRangeHeld)) {
      auto inOrder = [ctx, first](int32_t i) { return ctx->arrayBuffer + (first + i); };
      return assemble<kMode>(ctx, inOrder, count, true, true, walk);
    }
    auto rec = [ctx, first, indices](int32_t i) {
      return __glArrayRecord(ctx, indices ? int32_t(indices[first + i]) : first + i);
    };
    return assemble<kMode>(ctx, rec, count, true, true, walk);
  }
  auto rec = [ctx](int32_t i) { return ctx->arrayBuffer + i; };
  const int32_t batchSize = ctx->arrayBatchSize;
  ctx->arrayIndexState = {kMode, first, indices, first};
  const int32_t placed = ctx->cacheCarriedVertex ? m.cacheCarry : 0;
  int32_t n = std::min(batchSize, count);
  ctx->runArrayBatches(ctx, placed, first + placed, n - placed, indices);
  int32_t records = n;
  assemble<kMode>(ctx, rec, records, true, n == count, walk);
  for (int32_t next = first + n; next < first + count; next += n) {
    n = std::min(batchSize, first + count - next);
    if constexpr (kMode == GL_LINE_LOOP) {
      copyRecord(&ctx->arrayBuffer[1], &ctx->arrayBuffer[records - 1]);
    } else {
      // Copy front to back: the carried records never overlap their copies.
      for (int32_t k = 0; k < m.carry; ++k)
        copyRecord(&ctx->arrayBuffer[k], &ctx->arrayBuffer[records - m.carry + k]);
    }
    ctx->arrayIndexState.batchFirstElement = next;
    ctx->runArrayBatches(ctx, m.carry, next, n, indices);
    records = m.carry + n;
    assemble<kMode>(ctx, rec, records, false, next + n == first + count, walk);
  }
}
}  // namespace

void __glArrayPoints(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices) {
  drawArrayMode<GL_POINTS>(ctx, first, count, indices);
}
void __glArrayLines(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices) {
  drawArrayMode<GL_LINES>(ctx, first, count, indices);
}
void __glArrayLineLoop(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices) {
  drawArrayMode<GL_LINE_LOOP>(ctx, first, count, indices);
}
void __glArrayLineStrip(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices) {
  drawArrayMode<GL_LINE_STRIP>(ctx, first, count, indices);
}
void __glArrayTriangles(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices) {
  drawArrayMode<GL_TRIANGLES>(ctx, first, count, indices);
}
void __glArrayTriangleStrip(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices) {
  drawArrayMode<GL_TRIANGLE_STRIP>(ctx, first, count, indices);
}
void __glArrayQuads(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices) {
  drawArrayMode<GL_QUADS>(ctx, first, count, indices);
}
void __glArrayQuadStrip(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices) {
  drawArrayMode<GL_QUAD_STRIP>(ctx, first, count, indices);
}

const ArrayDrawProc ArrayDrawProcTable[10] = {
    __glArrayPoints,    __glArrayLines,         __glArrayLineLoop,         __glArrayLineStrip, __glArrayTriangles,
    __glArrayTriangleStrip, __glDrawArraysTriangleFan, __glArrayQuads, __glArrayQuadStrip, __glDrawArraysPolygon,
};

void __glArrayLine(RenderingContext* ctx, VertexRecord* a, VertexRecord* b) {
  reprocessIfNeeded(ctx, a);
  reprocessIfNeeded(ctx, b);
  __glClipAndRenderLine(ctx, a, b);
}

void __glArrayTriangle(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  reprocessIfNeeded(ctx, a);
  reprocessIfNeeded(ctx, b);
  reprocessIfNeeded(ctx, c);
  ctx->clipTriangleProc(ctx, a, b, c, (a->vertexFlags | b->vertexFlags | c->vertexFlags) & kVertexOutsideMask);
}

void __glArrayQuad(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c, VertexRecord* d) {
  VertexRecord* quad[4] = {a, b, c, d};
  uint32_t any = 0;
  for (VertexRecord* v : quad) {
    reprocessIfNeeded(ctx, v);
    any |= v->vertexFlags;
  }
  ctx->lineStippleReset = 0;
  __glClipPolygonVertices(ctx, quad, 4, any & kVertexOutsideMask);
}

int32_t __glArrayElementIndex(RenderingContext* ctx, const VertexRecord* v) {
  const int32_t r = int32_t(v - ctx->arrayBuffer);
  if (!(ctx->arrayFlags & kArrayFetchPerBatch))
    return r + ((ctx->arrayFlags & kArrayRangeHeld) ? ctx->lockFirst : 0);
  const ArrayIndexState& s = ctx->arrayIndexState;
  const ModeCarry& m = kCarry[s.mode];
  int32_t element = r >= m.threshold && s.batchFirstElement != s.firstElement ? r + s.batchFirstElement - m.carry
                                                                              : r + s.firstElement;
  return s.indexList ? int32_t(s.indexList[element]) : element;
}
