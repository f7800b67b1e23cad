// The polygon offset the emitters add to every z of a primitive: the
// context's units in depth steps plus the factor times the larger depth
// slope over the primitive's x and y extents. No clamp.
#include <cmath>
#include "board/board_emitters.h"

namespace {
// Slope of z along one window axis over the extent of a, b and c; on a tie
// of a and b, b is the minimum.
float extentSlope(const VertexRecord* a, const VertexRecord* b, const VertexRecord* c, int axis) {
  const VertexRecord* low = a->winCoords[axis] < b->winCoords[axis] ? a : b;
  const VertexRecord* high = low == a ? b : a;
  if (c->winCoords[axis] < low->winCoords[axis]) low = c;
  else if (c->winCoords[axis] > high->winCoords[axis]) high = c;
  float extent = high->winCoords[axis] - low->winCoords[axis];
  return extent == 0.0f ? 0.0f : (high->winCoords[2] - low->winCoords[2]) / extent;
}

float lineSlope(const VertexRecord* a, const VertexRecord* b, int axis) {
  float extent = b->winCoords[axis] - a->winCoords[axis];
  return extent == 0.0f ? 0.0f : (b->winCoords[2] - a->winCoords[2]) / extent;
}

float offsetOfSlopes(const RenderingContext* ctx, float slopeX, float slopeY) {
  float x = std::fabs(slopeX), y = std::fabs(slopeY);
  float m = x > y ? x : y;
  return ctx->boardPolygonOffset * ctx->polygonOffsetUnits + ctx->polygonOffsetFactor * m;
}
}  // namespace

float __glTriangleDepthOffset(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  return offsetOfSlopes(ctx, extentSlope(a, b, c, 0), extentSlope(a, b, c, 1));
}

float __glLineDepthOffset(RenderingContext* ctx, VertexRecord* a, VertexRecord* b) {
  return offsetOfSlopes(ctx, lineSlope(a, b, 0), lineSlope(a, b, 1));
}
