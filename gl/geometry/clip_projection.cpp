// The window transform of clip-made vertices, with the same operations in
// the same order as the vertex path's for vertices inside the volume.
#include <cmath>
#include "clip_planes.h"

namespace {
// NaN goes to an end of the span.
float clampTo(float v, float lo, float hi) { return std::fmax(lo, std::fmin(v, hi)); }
}  // namespace

void __glProjectClipMadeVertex(RenderingContext* ctx, VertexRecord* v, bool clamp, int units) {
  const float* t = ctx->viewportTransform;
  const float* c = v->clipCoords;
  const float invW = c[3] == 0.0f ? 0.0f : ctx->constOne / c[3];
  v->invW = invW;
  float x = (c[0] * t[kViewXScale]) * invW + t[kViewXOffset];
  float y = (c[1] * t[kViewYScale]) * invW + t[kViewYOffset];
  if (clamp) {
    const float xs = std::fabs(t[kViewXScale]), ys = std::fabs(t[kViewYScale]);
    x = clampTo(x, t[kViewXOffset] - xs, t[kViewXOffset] + xs);
    y = clampTo(y, t[kViewYOffset] - ys, t[kViewYOffset] + ys);
  }
  v->winCoords[0] = x;
  v->winCoords[1] = y;
  v->winCoords[2] = (c[2] * t[kViewZScale]) * invW + t[kViewZOffset];
  if (!(ctx->rasterModeFlags & RasterTexCoordsDivided)) return;
  for (int unit = 0; unit < units; ++unit) {
    float* s = v->texCoords[unit];
    s[0] *= invW;
    s[1] *= invW;
    s[3] *= invW;
  }
}
