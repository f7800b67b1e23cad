// Flushing the vertex cache: the cached run is transformed in place and
// drawn by the array procedures; a primitive that goes on past a full cache
// keeps the records the next run needs.
#include <algorithm>
#include <limits>
#include "array_path.h"
#include "gl/raster/clip_rect_triangles.h"
#include "gl/raster/frame_buffers.h"
#include "vertex_cache_procs.h"

namespace {
// The array state the flush borrows; the array draws get theirs back.
struct ArrayProcs {
  PointTransformProc transform;
  ClipCodeProc clip;
  VertexCompletionProc completion;
  uint32_t batchMode;
  ArrayBatchProc batch;
  ArrayVertexProc vertex;
};

ArrayProcs saveArrayProcs(const RenderingContext* ctx) {
  return {ctx->arrayTransformProc, ctx->arrayClipVertexProc, ctx->arrayCompletionProc,
          ctx->arrayBatchMode,     ctx->arrayBatchProc,      ctx->arrayVertexProc};
}

void restoreArrayProcs(RenderingContext* ctx, const ArrayProcs& p) {
  ctx->arrayTransformProc = p.transform;
  ctx->arrayClipVertexProc = p.clip;
  ctx->arrayCompletionProc = p.completion;
  ctx->arrayBatchMode = p.batchMode;
  ctx->arrayBatchProc = p.batch;
  ctx->arrayVertexProc = p.vertex;
}

// The transforms of the largest vertex size cached. Chosen at the first
// flush of each glBegin and when a larger size is cached: the composite
// matrix and the state they follow change only outside glBegin and glEnd.
void chooseCacheTransforms(RenderingContext* ctx) {
  const uint32_t f = ctx->vertexCacheFlags;
  if (ctx->vertexCacheKey == int32_t(f)) {
    ctx->arrayTransformProc = ctx->cacheTransformProc;
    ctx->arrayClipVertexProc = ctx->cacheClipVertexProc;
    ctx->arrayCompletionProc = ctx->cacheCompletionProc;
    ctx->arrayBatchMode = ctx->cacheBatchMode;
    ctx->arrayBatchProc = ctx->cacheBatchProc;
    return;
  }
  const int32_t size = (f & 4) ? 4 : (f & 2) ? 3 : 2;
  __glSetArrayTransforms(ctx, size);
  ArrayBatchProc chosen = nullptr;
  if (size == 3) __glChooseBatchTransform(ctx, &chosen);
  else __glChooseGenericBatchTransform(ctx, &chosen);
  ctx->cacheTransformProc = ctx->arrayTransformProc;
  ctx->cacheClipVertexProc = ctx->arrayClipVertexProc;
  ctx->cacheCompletionProc = ctx->arrayCompletionProc;
  ctx->cacheBatchMode = ctx->arrayBatchMode;
  ctx->cacheBatchProc = chosen;
  ctx->vertexCacheKey = int32_t(f);
}

VertexRecord* cached(RenderingContext* ctx, int32_t i) { return ctx->vertexCache + i; }

void copyRecord(RenderingContext* ctx, int32_t to, int32_t from) {
  *cached(ctx, to) = *cached(ctx, from);
  cached(ctx, to)->colorPtr = cached(ctx, to)->frontColor;
}

void draw(RenderingContext* ctx, GLenum mode, int32_t first, int32_t count) {
  ctx->arrayDrawProcs[mode](ctx, first, count, nullptr);
}

void restart(RenderingContext* ctx, int32_t kept) {
  ctx->vertexCacheCount = kept;
  ctx->vertexCacheFlushState = kept;
}

template <GLenum kMode, int32_t kMinimum>
void flushWhole(RenderingContext* ctx, int32_t) {
  if (ctx->vertexCacheCount >= kMinimum) draw(ctx, kMode, 0, ctx->vertexCacheCount);
  restart(ctx, 0);
}

// A run of separate triangles the drawable's lone clip rectangle holds: the
// batch transform placed every record inside the view volume, so each
// triangle goes straight to the triangle procedure, past the outside test
// and the clip-rectangle wrapper, as the array procedure would send it.
void drawTrianglesInside(RenderingContext* ctx, int32_t count) {
  VertexRecord* v = ctx->arrayBuffer;
  for (const VertexRecord* end = v + count - 2; v < end; v += 3) {
    ctx->provokingVertex = v + 2;
    ctx->lineStippleReset = 0;
    // Read for each triangle: a first-use wrapper puts its target back.
    const TriangleProc proc = ctx->drawTriangleProc, saved = ctx->savedDrawTriangleProc;
    (proc == __glRenderTriangleClipRects ? saved : proc)(ctx, v, v + 1, v + 2);
  }
}

void flushTriangles(RenderingContext* ctx, int32_t) {
  const int32_t n = ctx->vertexCacheCount;
  if (ctx->batchInsideLoneClipRect && ctx->arrayDrawProcs[GL_TRIANGLES] == __glArrayTriangles) drawTrianglesInside(ctx, n);
  else if (n >= 3) draw(ctx, GL_TRIANGLES, 0, n);
  restart(ctx, 0);
}

void flushLineStrip(RenderingContext* ctx, int32_t reason) {
  const int32_t n = ctx->vertexCacheCount;
  if (n >= 2) draw(ctx, GL_LINE_STRIP, 0, n);
  ctx->cacheStippleContinues = reason == kCacheFlushFull;
  if (reason != kCacheFlushFull) return restart(ctx, 0);
  copyRecord(ctx, 0, n - 1);
  restart(ctx, 1);
}

// Strips keep their last two records; the fan keeps its centre and its last.
template <GLenum kMode, int32_t kMinimum>
void flushKeepingTwo(RenderingContext* ctx, int32_t reason) {
  const int32_t n = ctx->vertexCacheCount;
  if (n >= kMinimum) draw(ctx, kMode, 0, n);
  if (reason != kCacheFlushFull) return restart(ctx, 0);
  if constexpr (kMode != GL_TRIANGLE_FAN) copyRecord(ctx, 0, n - 2);
  copyRecord(ctx, 1, n - 1);
  ctx->cacheCarriedVertex = 1;
  restart(ctx, 2);
}

// Record 0 keeps the loop's first vertex; later runs start at record 1.
void flushLineLoop(RenderingContext* ctx, int32_t reason) {
  const int32_t n = ctx->vertexCacheCount;
  const bool continued = ctx->vertexCacheCarry & 1;
  if (reason == kCacheFlushFull) {
    if (continued) draw(ctx, GL_LINE_STRIP, 1, n - 1);
    else draw(ctx, GL_LINE_STRIP, 0, n);
    ctx->vertexCacheCarry |= 1;
    ctx->cacheStippleContinues = 1;
    copyRecord(ctx, 1, n - 1);
    return restart(ctx, 2);
  }
  if (!continued) {
    if (n >= 2) draw(ctx, GL_LINE_LOOP, 0, n);
  } else {
    copyRecord(ctx, n, 0);
    draw(ctx, GL_LINE_STRIP, 1, n);
    ctx->vertexCacheCarry &= ~1u;
  }
  ctx->cacheStippleContinues = 0;
  restart(ctx, 0);
}

void flushPolygon(RenderingContext* ctx, int32_t reason) {
  const int32_t n = ctx->vertexCacheCount;
  if (reason != kCacheFlushFull) {
    ctx->vertexCacheCarry &= ~2u;
    if (n >= 3) draw(ctx, GL_POLYGON, 0, n);
    return restart(ctx, 0);
  }
  // The last record's edge would close the partial polygon: off for this
  // run, its own again when it starts the next one.
  VertexRecord* last = cached(ctx, n - 1);
  const uint32_t lastEdge = last->vertexFlags & kVertexEdgeFlag;
  last->vertexFlags &= ~uint32_t(kVertexEdgeFlag);
  ctx->vertexCacheCarry |= 2;
  draw(ctx, GL_POLYGON, 0, n);
  copyRecord(ctx, 1, n - 1);
  cached(ctx, 0)->vertexFlags &= ~uint32_t(kVertexEdgeFlag);
  cached(ctx, 1)->vertexFlags |= lastEdge;
  ctx->cacheCarriedVertex = 1;
  restart(ctx, 2);
}
}  // namespace

const CacheFlushProc VertexCacheFlushTable[10] = {
    flushWhole<GL_POINTS, 1>,
    flushWhole<GL_LINES, 2>,
    flushLineLoop,
    flushLineStrip,
    flushTriangles,
    flushKeepingTwo<GL_TRIANGLE_STRIP, 3>,
    flushKeepingTwo<GL_TRIANGLE_FAN, 3>,
    flushWhole<GL_QUADS, 4>,
    flushKeepingTwo<GL_QUAD_STRIP, 4>,
    flushPolygon,
};

void __glFlushVertexCacheGeneric(RenderingContext* ctx, int32_t reason) {
  const int32_t count = ctx->vertexCacheCount;
  if (count == 0) return;
  __glOpenBufferAccess(ctx);
  ctx->boardTransformKey = -1;
  const ArrayProcs arrays = saveArrayProcs(ctx);
  chooseCacheTransforms(ctx);
  // The cache is the element buffer's allocation: a held range is lost.
  ctx->arrayFlags &= ~uint32_t(kArrayRangeHeld);
  ctx->arrayBuffer = ctx->vertexCache;
  ctx->arrayVertexProc = __glXformArrayVertex;
  ctx->arrayBatchProc = ctx->cacheBatchProc;
  // Transforms that leave no box of their own leave none at all.
  std::fill_n(ctx->boardBatchWindowBox, 2, -std::numeric_limits<float>::infinity());
  ctx->cacheBatchProc(ctx, 0, 0, count);
  __glMarkBatchInsideLoneClipRect(ctx);
  ctx->cacheFlushProcs[ctx->vertexCachePrimitive](ctx, reason);
  ctx->batchInsideLoneClipRect = 0;
  ctx->boardCachedPrimitive = ctx->vertexCachePrimitive;
  restoreArrayProcs(ctx, arrays);
  ctx->arrayFlags |= kArrayFetchPerBatch;
  __glCloseBufferAccess(ctx);
}
