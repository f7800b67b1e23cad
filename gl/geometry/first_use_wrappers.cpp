// First-use wrappers: the first software primitive of a kind after
// validation, or after a primitive the board drew, re-arms the wrappers of
// the other kinds, takes its own slot for its target and (synchronising
// forms) first waits until the board is idle.
#include "pickers.h"

namespace {
// Keeps five drawing slots in step so that a change of primitive kind is noticed without a test on
// each primitive. A wrapper sets the other four slots back to their first-use procedures, puts the
// real target in its own slot and then draws through it. Further primitives of that kind go
// straight to the target until another kind's wrapper re-arms the slot. For point, point, line,
// point, the wrappers run for the first point, the line and the last point.
enum class Kind { Point, Line, Triangle, ArrayLineStrip, ArrayTriangleStrip };

// These are the values of GL_LINE_STRIP and GL_TRIANGLE_STRIP, used as indexes into
// arrayDrawProcs.
constexpr int kLineStripMode = 3;
constexpr int kTriangleStripMode = 5;

// Leaves out the caller's own kind, whose slot is about to receive its target.
template <Kind kOwn>
void rearmOthers(RenderingContext* ctx) {
  if constexpr (kOwn != Kind::Point) ctx->drawPointProc = ctx->firstUsePoint;
  if constexpr (kOwn != Kind::Line) ctx->drawLineProc = ctx->firstUseLine;
  if constexpr (kOwn != Kind::Triangle) ctx->drawTriangleProc = ctx->firstUseTriangle;
  // savedArrayDrawProcs holds pairs: entries 0 and 2 are the first-use procedures of line and
  // triangle strips, entries 1 and 3 their targets.
  if constexpr (kOwn != Kind::ArrayLineStrip) ctx->arrayDrawProcs[kLineStripMode] = ctx->savedArrayDrawProcs[0];
  if constexpr (kOwn != Kind::ArrayTriangleStrip)
    ctx->arrayDrawProcs[kTriangleStripMode] = ctx->savedArrayDrawProcs[2];
}

template <bool kSync>
void pointWrapper(RenderingContext* ctx, VertexRecord* v) {
  // The wait comes before anything is drawn, so that the software primitive cannot overtake work
  // the board still has in hand.
  if constexpr (kSync) ctx->finishProc(ctx);
  rearmOthers<Kind::Point>(ctx);
  // The slot is replaced before the call, so the next point already bypasses this wrapper.
  ctx->drawPointProc = ctx->firstUsePointTarget;
  ctx->drawPointProc(ctx, v);
}

template <bool kSync>
void lineWrapper(RenderingContext* ctx, VertexRecord* a, VertexRecord* b) {
  if constexpr (kSync) ctx->finishProc(ctx);
  rearmOthers<Kind::Line>(ctx);
  ctx->drawLineProc = ctx->firstUseLineTarget;
  ctx->drawLineProc(ctx, a, b);
}

template <bool kSync>
void triangleWrapper(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  if constexpr (kSync) ctx->finishProc(ctx);
  rearmOthers<Kind::Triangle>(ctx);
  ctx->drawTriangleProc = ctx->firstUseTriangleTarget;
  ctx->drawTriangleProc(ctx, a, b, c);
}
}  // namespace

void __glSyncRestoreProcsThenPoint(RenderingContext* ctx, VertexRecord* v) { pointWrapper<true>(ctx, v); }
void __glRestoreProcsThenPoint(RenderingContext* ctx, VertexRecord* v) { pointWrapper<false>(ctx, v); }

void __glSyncRestoreProcsThenLine(RenderingContext* ctx, VertexRecord* a, VertexRecord* b) {
  lineWrapper<true>(ctx, a, b);
}
void __glRestoreProcsThenLine(RenderingContext* ctx, VertexRecord* a, VertexRecord* b) {
  lineWrapper<false>(ctx, a, b);
}

void __glSyncRestoreProcsThenTriangle(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  triangleWrapper<true>(ctx, a, b, c);
}
void __glRestoreProcsThenTriangle(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  triangleWrapper<false>(ctx, a, b, c);
}

void __glRestoreProcsThenArrayLineStrip(RenderingContext* ctx, int32_t first, int32_t count,
                                        const uint32_t* indices) {
  // The array strips have no synchronising form: this one re-arms and draws without waiting for
  // the board.
  rearmOthers<Kind::ArrayLineStrip>(ctx);
  ctx->arrayDrawProcs[kLineStripMode] = ctx->savedArrayDrawProcs[1];
  ctx->arrayDrawProcs[kLineStripMode](ctx, first, count, indices);
}

void __glRestoreProcsThenArrayTriangleStrip(RenderingContext* ctx, int32_t first, int32_t count,
                                            const uint32_t* indices) {
  rearmOthers<Kind::ArrayTriangleStrip>(ctx);
  ctx->arrayDrawProcs[kTriangleStripMode] = ctx->savedArrayDrawProcs[3];
  ctx->arrayDrawProcs[kTriangleStripMode](ctx, first, count, indices);
}
