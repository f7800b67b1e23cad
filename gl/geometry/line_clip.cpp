// clipLineProc: a segment inside the view volume is completed and drawn;
// one wholly outside a plane is dropped; the rest goes to the line clipper.
#include "primitives.h"
#include "vertex_path.h"

namespace {
template <bool kFlat>
void clipAndDraw(RenderingContext* ctx, VertexRecord* a, VertexRecord* b) {
  if (((a->vertexFlags | b->vertexFlags) & kVertexClipCodes) == 0) {
    const uint32_t every = ctx->vertexNeeds[0];
    // The second vertex gives a flat line its colour.
    __glCompleteVertex(ctx, a, kFlat ? every : every | kVertexFrontLit);
    __glCompleteVertex(ctx, b, every | kVertexFrontLit);
    ctx->drawLineProc(ctx, a, b);
    return;
  }
  if (a->vertexFlags & b->vertexFlags & kVertexClipCodes) return;
  __glClipAndRenderLine(ctx, a, b);
}
}  // namespace

void __glRenderLineSmoothShaded(RenderingContext* ctx, VertexRecord* a, VertexRecord* b) {
  clipAndDraw<false>(ctx, a, b);
}

void __glRenderLineFlatShaded(RenderingContext* ctx, VertexRecord* a, VertexRecord* b) {
  clipAndDraw<true>(ctx, a, b);
}

// Clipping against the user planes and the view volume arrives with clip
// interpolation; until then a segment that needs it is dropped.
void __glClipAndRenderLine(RenderingContext*, VertexRecord*, VertexRecord*) {}
