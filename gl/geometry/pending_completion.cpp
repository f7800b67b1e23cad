// Completion of the vertices a primitive has buffered but not yet drawn, run
// before lighting inputs change inside glBegin/glEnd.
#include "primitives.h"
#include "vertex_path.h"

namespace {
// Every procedure finishes its vertices through this one call with the needs in vertexNeeds[3];
// they differ only in which records are still waiting, either in the buffer or in vertexHistory.
void completePending(RenderingContext* ctx, VertexRecord* v) { __glCompleteVertex(ctx, v, ctx->vertexNeeds[3]); }
}  // namespace

void __glCompleteBufferedVertices(RenderingContext* ctx) {
  // The write pointer is one past the last buffered vertex, so an empty buffer completes nothing.
  for (VertexRecord* v = ctx->vertexBuffer; v < ctx->vertexWritePointer; ++v) completePending(ctx, v);
}

void __glCompleteFirstAndPrevVertex(RenderingContext* ctx) {
  completePending(ctx, &ctx->vertexBuffer[0]);
  completePending(ctx, ctx->vertexHistory[0]);
}

void __glCompletePrevVertex(RenderingContext* ctx) { completePending(ctx, ctx->vertexHistory[0]); }

void __glCompletePrev2Vertices(RenderingContext* ctx) {
  completePending(ctx, ctx->vertexHistory[0]);
  completePending(ctx, ctx->vertexHistory[1]);
}

void __glCompletePrev3Vertices(RenderingContext* ctx) {
  completePending(ctx, ctx->vertexHistory[0]);
  completePending(ctx, ctx->vertexHistory[1]);
  completePending(ctx, ctx->vertexHistory[2]);
}

// Leaves out vertexHistory[0] and completes only the two entries behind it.
void __glCompletePrev23Vertices(RenderingContext* ctx) {
  completePending(ctx, ctx->vertexHistory[1]);
  completePending(ctx, ctx->vertexHistory[2]);
}
