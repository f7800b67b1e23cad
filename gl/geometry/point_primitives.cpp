// GL_POINTS: every vertex inside the view volume goes to drawPointProc.
#include "primitives.h"
#include "empty_procs.h"
#include "vertex_path.h"

// Sets up point drawing, where each vertex is tested, completed if needed and drawn at once, so no
// vertex is left pending.
void __glBeginPoints(RenderingContext* ctx) {
  ctx->primitiveVertexProc = ctx->pointVertexProc;
  ctx->vertexWritePointer = ctx->vertexBuffer;
  ctx->endProc = __glEndPoints;
  ctx->completePendingVertices = __glEmptyProc;
}

namespace {
template <bool kComplete>
void pointVertex(RenderingContext* ctx, VertexRecord* v) {
  // A point is not clipped: one outside code drops it whole, before any completion work.
  if (__glOutsideCodes(v)) return;
  if constexpr (kComplete) __glCompleteVertex(ctx, v, ctx->vertexNeeds[1] | kVertexFrontLit);
  __glBeginPrimitiveAccess(ctx);
  ctx->drawPointProc(ctx, v);
  __glEndPrimitiveAccess(ctx);
}
}  // namespace

void __glPointVertex(RenderingContext* ctx, VertexRecord* v) { pointVertex<true>(ctx, v); }
// For vertices that arrive already complete; only the completion step is left out.
void __glPointVertexComplete(RenderingContext* ctx, VertexRecord* v) { pointVertex<false>(ctx, v); }
