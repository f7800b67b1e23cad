// GL_LINES, GL_LINE_STRIP and GL_LINE_LOOP: each segment goes to
// clipLineProc, or straight to drawLineProc when a strip segment needs
// neither clipping nor completion.
#include "primitives.h"
#include "empty_procs.h"
#include "vertex_path.h"

namespace {
void clipLineInAccess(RenderingContext* ctx, VertexRecord* a, VertexRecord* b) {
  __glBeginPrimitiveAccess(ctx);
  ctx->clipLineProc(ctx, a, b);
  __glEndPrimitiveAccess(ctx);
}

// Rewinds the buffer so that the first vertex lands in record 0. The strip's first vertex and the
// loop's second replace the completion procedure set here.
void startLines(RenderingContext* ctx, VertexProc first) {
  ctx->vertexWritePointer = ctx->vertexBuffer;
  ctx->primitiveVertexProc = first;
  ctx->completePendingVertices = __glCompleteBufferedVertices;
}

// The strip vertex that starts the next segment keeps its record; the new
// vertex's record is free again once the segment is drawn.
VertexRecord* takeStripPrevious(RenderingContext* ctx, VertexRecord* v) {
  // Two records take turns in a strip: with A in record 0 and B in record 1, C goes to record 0
  // and D to record 1. The returned record is already the next write target, so it must be drawn
  // before another vertex arrives.
  VertexRecord* a = ctx->vertexHistory[0];
  ctx->vertexWritePointer = a;
  ctx->vertexHistory[0] = v;
  return a;
}
}  // namespace

void __glBeginLines(RenderingContext* ctx) { startLines(ctx, __glLinesFirstVertex); }

void __glLinesFirstVertex(RenderingContext* ctx, VertexRecord* v) {
  ctx->vertexWritePointer = v + 1;
  ctx->primitiveVertexProc = ctx->lineVertexProcs.linesSecond;
}

void __glLinesSecondVertex(RenderingContext* ctx, VertexRecord* v) {
  // Cleared for each separate segment here, but only once per strip or loop, because GL carries
  // the stipple pattern on across joined segments.
  ctx->lineStippleReset = 0;
  ctx->vertexWritePointer = ctx->vertexBuffer;
  ctx->primitiveVertexProc = __glLinesFirstVertex;
  // The first end is always record 0, since the write pointer is rewound there before each pair.
  clipLineInAccess(ctx, ctx->vertexBuffer, v);
}

void __glBeginLineStrip(RenderingContext* ctx) {
  ctx->lineStippleReset = 0;
  startLines(ctx, __glLineStripFirstVertex);
}

void __glLineStripFirstVertex(RenderingContext* ctx, VertexRecord* v) {
  ctx->vertexWritePointer = v + 1;
  ctx->primitiveVertexProc = ctx->lineVertexProcs.stripNext;
  ctx->vertexHistory[0] = v;
  ctx->completePendingVertices = __glCompletePrevVertex;
  // Completed now because __glLineStripNextVertexClip completes only the newer end before a direct
  // draw.
  if (ctx->vertexNeeds[1]) __glCompleteVertex(ctx, v, ctx->vertexNeeds[1]);
}

void __glLineStripNextVertex(RenderingContext* ctx, VertexRecord* v) {
  VertexRecord* a = takeStripPrevious(ctx, v);
  __glBeginPrimitiveAccess(ctx);
  // The direct draw completes neither end, so this procedure fits only when vertices arrive ready
  // to draw.
  if (__glOutsideCodes(a) | __glOutsideCodes(v)) ctx->clipLineProc(ctx, a, v);
  else ctx->drawLineProc(ctx, a, v);
  __glEndPrimitiveAccess(ctx);
}

void __glLineStripNextVertexClip(RenderingContext* ctx, VertexRecord* v) {
  VertexRecord* a = takeStripPrevious(ctx, v);
  // Both ends are outside the same plane, so nothing is visible. The history has already moved to
  // v, so the strip still goes on from it.
  if (a->vertexFlags & v->vertexFlags & kVertexOutsideMask) return;
  __glBeginPrimitiveAccess(ctx);
  if (__glOutsideCodes(a) | __glOutsideCodes(v)) {
    __glClipAndRenderLine(ctx, a, v);
  } else {
    // Only v needs completing: an `a` without outside codes was completed when it was the new
    // vertex.
    __glCompleteVertex(ctx, v, ctx->vertexNeeds[1]);
    ctx->drawLineProc(ctx, a, v);
  }
  __glEndPrimitiveAccess(ctx);
}

void __glBeginLineLoop(RenderingContext* ctx) {
  ctx->lineStippleReset = 0;
  startLines(ctx, __glLineLoopFirstVertex);
  ctx->endProc = ctx->lineVertexProcs.loopEnd;
  // Null means that no second vertex has come; __glEndLineLoop relies on it.
  ctx->vertexHistory[0] = nullptr;
}

void __glLineLoopFirstVertex(RenderingContext* ctx, VertexRecord* v) {
  ctx->vertexWritePointer = v + 1;
  ctx->primitiveVertexProc = ctx->lineVertexProcs.loopSecond;
}

void __glLineLoopSecondVertex(RenderingContext* ctx, VertexRecord* v) {
  // Leaves record 0 alone: from here the strip procedure alternates between records 1 and 2, and
  // the first vertex survives for the closing segment.
  ctx->vertexWritePointer = v + 1;
  ctx->vertexHistory[0] = v;
  ctx->primitiveVertexProc = ctx->lineVertexProcs.stripNext;
  // The first vertex stays pending along with the previous one, because the closing segment still
  // reads it.
  ctx->completePendingVertices = __glCompleteFirstAndPrevVertex;
  clipLineInAccess(ctx, ctx->vertexBuffer, v);
}

// Closes the loop from the last vertex back to the first.
void __glEndLineLoop(RenderingContext* ctx) {
  // A loop of one vertex draws nothing; a loop of two draws its segment a second time, backwards.
  if (ctx->vertexHistory[0]) clipLineInAccess(ctx, ctx->vertexHistory[0], ctx->vertexBuffer);
  ctx->primitiveVertexProc = __glEmptyProc;
  ctx->endProc = __glEndPoints;
}
