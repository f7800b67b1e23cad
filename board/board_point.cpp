// The board point: a square of the point's size drawn as triangles through
// the triangle emitter validation chose, from copies of the vertex that
// differ only in window x and y.
#include <cmath>
#include "board/board_emitters.h"

namespace {
void placeAt(VertexRecord* v, float x, float y) {
  v->winCoords[0] = x;
  v->winCoords[1] = y;
}
}  // namespace

void __glBoardRenderPoint(RenderingContext* ctx, VertexRecord* v) {
  // A vertex whose coordinates were no numbers passed the clip tests (every
  // comparison with them fails): such a point has no place and draws nothing.
  if (!(std::fabs(v->winCoords[0]) < 2147483520.0f) || !(std::fabs(v->winCoords[1]) < 2147483520.0f)) return;
  VertexRecord corner[4] = {*v, *v, *v, *v};
  ctx->provokingVertex = v;
  const int32_t n = ctx->pointSizeInt;
  if (n <= 1) {
    // A thin triangle whose coverage is the one pixel under the point.
    const float xi = static_cast<float>(static_cast<int32_t>(v->winCoords[0]));
    const float yi = static_cast<float>(static_cast<int32_t>(v->winCoords[1]));
    placeAt(&corner[0], xi, yi + 1.0f);
    placeAt(&corner[1], xi, yi);
    placeAt(&corner[2], xi + 2.0f, yi + 1.0f);
    ctx->boardTriangleSetup(ctx, &corner[0], &corner[1], &corner[2]);
    return;
  }
  const float h = static_cast<float>(n >> 1);
  float x0 = v->winCoords[0] - h;
  float y0 = v->winCoords[1] - h;
  if (n & 1) {
    x0 -= ctx->constHalf;
    y0 -= ctx->constHalf;
  }
  // The square never starts left of or above the window.
  if (x0 + ctx->boardWindowOffset[0] < 0.0f) x0 = -ctx->boardWindowOffset[0];
  if (y0 + ctx->boardWindowOffset[1] < 0.0f) y0 = -ctx->boardWindowOffset[1];
  const float x1 = x0 + static_cast<float>(n);
  const float y1 = y0 + static_cast<float>(n);
  placeAt(&corner[0], x0, y0);
  placeAt(&corner[1], x1, y0);
  placeAt(&corner[2], x0, y1);
  placeAt(&corner[3], x1, y1);
  ctx->boardTriangleSetup(ctx, &corner[0], &corner[1], &corner[2]);
  ctx->boardTriangleSetup(ctx, &corner[1], &corner[3], &corner[2]);
}
