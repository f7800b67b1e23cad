// Fog applied to a vertex colour, alone while lighting is off or after the
// lighting procedure behind the wrapper.
#include "lighting.h"

namespace {
float* faceColor(VertexRecord* v, int32_t face) { return face ? v->backColor : v->frontColor; }
}  // namespace

void __glFogVertexRgb(RenderingContext* ctx, int32_t face, VertexRecord* v) {
  if (ctx->boardFogState) return;
  float* c = faceColor(v, face);
  const float f = v->fogValue;
  for (int i = 0; i < 3; ++i) c[i] = f * c[i] + (1.0f - f) * ctx->fogColor[i];
}

void __glFogVertexIndex(RenderingContext* ctx, int32_t face, VertexRecord* v) {
  if (ctx->boardFogState) return;
  float* c = faceColor(v, face);
  const int32_t bits = ctx->visualConfig.indexBits;
  const float limit = bits >= 32 ? 4294967295.0f : float((1ull << bits) - 1);
  const float index = c[0] + (1.0f - v->fogValue) * ctx->fogIndex;
  c[0] = index > limit ? limit : index;
}

void __glLightFogVertexRgb(RenderingContext* ctx, int32_t face, VertexRecord* v) {
  ctx->lightVertexInnerProc(ctx, face, v);
  __glFogVertexRgb(ctx, face, v);
}

void __glLightFogVertexIndex(RenderingContext* ctx, int32_t face, VertexRecord* v) {
  ctx->lightVertexInnerProc(ctx, face, v);
  __glFogVertexIndex(ctx, face, v);
}
