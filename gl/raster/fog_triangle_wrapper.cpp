#include "fog_triangle_wrapper.h"

void __glFogTriangleWrapper(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  VertexRecord* const corners[3] = {a, b, c};
  // The provoking vertex's colour pointer may be one of the three: read the
  // flat colour before any pointer moves.
  const float* flat = ctx->provokingVertex->colorPtr;
  float fogged[3][4];
  for (int i = 0; i < 3; ++i) ctx->fogVertexColorProc(ctx, fogged[i], flat, corners[i]->fogValue);
  float* saved[3];
  for (int i = 0; i < 3; ++i) {
    saved[i] = corners[i]->colorPtr;
    corners[i]->colorPtr = fogged[i];
  }
  ctx->savedTriangleFill(ctx, a, b, c);
  for (int i = 0; i < 3; ++i) corners[i]->colorPtr = saved[i];
}
