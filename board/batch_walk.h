// What the board's batch renderers share: walking an array draw batch by
// batch with the vertices a strip carries, the clip test of a whole batch,
// and giving back reserved room that was not written.
#pragma once
#include <algorithm>
#include <cstdint>
#include "gl/geometry/array_path.h"
#include "gl/geometry/vertex_path.h"

// The outside codes of the batch's vertices, read from every vertex: the
// batch transform's summary leaves out the vertices it skipped (carried
// into the batch, or marked before it).
template <class Rec>
uint32_t batchOutsideCodes(Rec rec, int32_t n) {
  uint32_t any = 0;
  for (int32_t i = 0; i < n; ++i) any |= rec(i)->vertexFlags;
  return any & kVertexOutsideMask;
}

// Gives a vertex without window coordinates its coordinates and clip codes.
inline void __glBoardProjectArrayVertex(RenderingContext* ctx, VertexRecord* v) {
  if (!(v->vertexFlags & kVertexWindowDone)) ctx->arrayVertexProc(ctx, v, __glArrayElementIndex(ctx, v));
}

// A reservation being filled. Room not written is given back by moving the
// write pointer to the cursor; a reservation the buffer could not hold
// (written to scratch and dropped) leaves the write pointer alone.
struct ChipCursor {
  uint32_t* at;
  bool inBuffer;

  ChipCursor(RenderingContext* ctx, uint32_t* reserved, uint32_t words)
      : at(reserved), inBuffer(ctx->commandBuffer.writePointer == reserved + words) {}
  void giveBackRest(RenderingContext* ctx) const {
    if (inBuffer) ctx->commandBuffer.writePointer = at;
  }
};

// The array draw of a strip-like mode whose later batches start with the
// previous batch's last kCarried vertices: `draw` (rec, vertex count,
// through an index list) once per batch. Arrays in place are drawn as
// pieces of a fetched batch's size overlapping the same way, so that no
// reservation outgrows what one command buffer holds.
template <int32_t kCarried, class Draw>
void __glWalkCarriedBatches(RenderingContext* ctx, int32_t mode, int32_t first, int32_t count,
                            const uint32_t* indices, Draw draw) {
  const int32_t batchSize = ctx->arrayBatchSize;
  if (!(ctx->arrayFlags & kArrayFetchPerBatch)) {
    for (int32_t start = 0;; ) {
      const int32_t n = std::min(batchSize + kCarried, count - start);
      auto rec = [ctx, from = first + start, indices](int32_t i) {
        return __glArrayRecord(ctx, indices ? int32_t(indices[from + i]) : from + i);
      };
      draw(rec, n, indices != nullptr);
      if (start + n >= count) return;
      start += n - kCarried;
    }
  }
  auto rec = [ctx](int32_t i) { return ctx->arrayBuffer + i; };
  ctx->arrayIndexState = {mode, first, indices, first};
  const int32_t placed = ctx->cacheCarriedVertex ? kCarried : 0;
  int32_t n = std::min(batchSize, count);
  ctx->runArrayBatches(ctx, placed, first + placed, n - placed, indices);
  int32_t vertices = n;
  draw(rec, vertices, false);
  for (int32_t next = first + n; next < first + count; next += n) {
    n = std::min(batchSize, first + count - next);
    for (int32_t k = 0; k < kCarried; ++k) {
      VertexRecord* to = &ctx->arrayBuffer[k];
      *to = ctx->arrayBuffer[vertices - kCarried + k];
      to->colorPtr = to->frontColor;
    }
    ctx->arrayIndexState.batchFirstElement = next;
    ctx->runArrayBatches(ctx, kCarried, next, n, indices);
    vertices = kCarried + n;
    draw(rec, vertices, false);
  }
}
