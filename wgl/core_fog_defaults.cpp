// Fog computed per vertex, until it is in the driver: __glChooseFogProcs.
// Vertex completion asks for a fog value whenever fog is on and not per
// pixel; until fog is computed, every vertex keeps its colour.
#include "gl/state/neighbour_procs.h"
#include "weak_default.h"

namespace {
// The fog factor of a fog that changes nothing.
float unfoggedVertex(RenderingContext* ctx, VertexRecord*) { return ctx->constOne; }
// A fogged colour that is the colour itself.
void unfoggedColor(RenderingContext*, float* out, const float* color, float) {
  for (int i = 0; i < 4; ++i) out[i] = color[i];
}
}  // namespace

WEAK_DEFAULT_DEFINITION(void, __glChooseFogProcs, (RenderingContext* ctx)) {
  const bool on = ctx->enables & EnableFog;
  const bool perVertex = on && ctx->hints[HintFog] != GL_NICEST;
  ctx->fogVertexProc = perVertex ? unfoggedVertex : nullptr;
  ctx->fogVertexColorProc = on ? unfoggedColor : nullptr;
}
