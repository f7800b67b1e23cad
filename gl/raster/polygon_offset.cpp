// Polygon offset of the span fills: the offset start z of a half and the
// runs after which z leaves the depth range. The bounds follow the sign of
// the per-pixel slope zSlopeX, which also decides the runs, so that a
// shallow slope (|zSlopeX| < 1, zSlope 0) still clamps at the side it
// moves toward. While a 24-bit buffer's compare direction is flipped its
// depth range is mirrored, and so is the offset: it still pushes away from
// the viewer the user's way.
#include <cmath>
#include "span_procs.h"

GLfloat __glPolygonOffsetOfSlopes(const RenderingContext* ctx) {
  const GLfloat m = std::fmax(std::fabs(ctx->zSlopeX), std::fabs(ctx->zSlopeY));
  const GLfloat offset = m * ctx->polygonOffsetFactor + ctx->polygonOffsetUnits * ctx->depthBuffer.minResolvable;
  const DepthClearState* clear = ctx->depthBuffer.clearState;
  return clear && clear->flipped ? -offset : offset;
}

uint32_t __glComputePolygonOffset(RenderingContext* ctx, GLfloat vertexZ, GLfloat dxFirst, GLfloat dyFirst) {
  const GLfloat offset = __glPolygonOffsetOfSlopes(ctx);
  ctx->offsetZ = dxFirst * ctx->zSlopeX + dyFirst * ctx->zSlopeY + vertexZ + offset;
  const uint32_t max = ctx->depthBuffer.maxValue;
  const double d = max, z = ctx->offsetZ, slope = ctx->zSlopeX;
  const bool falling = slope < 0.0;
  ctx->zBoundAway = falling ? max : 0u;
  ctx->zBoundToward = falling ? 0u : max;
  if (slope > 0.0) {
    ctx->zRunLength = GLfloat((d - z) / slope);
    ctx->zRunFull = GLfloat(d / slope);
  } else if (falling) {
    ctx->zRunLength = GLfloat(-z / slope);
    ctx->zRunFull = GLfloat(-d / slope);
  } else {
    ctx->zRunLength = GLfloat((d - z) * (1.0 / 0.00001));
    ctx->zRunFull = GLfloat(d * (1.0 / 0.00001));
  }
  return __glSaturateToUnsigned(z);
}
