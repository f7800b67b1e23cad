// The board's clip-and-project of one vertex whose clip coordinates are
// known. Magnitudes compare as integer bit patterns; window coordinates are
// made only for a vertex inside the view volume.
#include <cstring>
#include "board/board_emitters.h"

namespace {
constexpr uint32_t kMagnitude = 0x7FFFFFFFu;
constexpr uint32_t kOneBits = 0x3F800000u;
constexpr uint32_t kAxisCodes[3] = {kVertexClipLeft, kVertexClipBottom, kVertexClipNear};

uint32_t patternOf(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// The code of the side a coordinate beyond the limit lies on; both codes of
// its axis for one within it when `insideIsOutside` (w not positive).
uint32_t axisCode(uint32_t coord, uint32_t limit, uint32_t lowCode, bool insideIsOutside) {
  if ((coord & kMagnitude) > limit) return (coord >> 31) ? lowCode : lowCode << 1;
  return insideIsOutside ? lowCode * 3 : 0;
}
}  // namespace

uint32_t __glBoardTransformVertex(RenderingContext* ctx, VertexRecord* v) {
  const float* clip = v->clipCoords;
  const uint32_t w = patternOf(clip[3]);
  v->invW = (w & kMagnitude) == kOneBits ? clip[3] : 1.0f / clip[3];
  v->vertexFlags |= kVertexWindowDone;
  const bool wNotPositive = static_cast<int32_t>(w) <= 0;
  uint32_t codes = 0;
  for (int axis = 0; axis < 3; ++axis)
    codes |= axisCode(patternOf(clip[axis]), w & kMagnitude, kAxisCodes[axis], wNotPositive);
  if (codes || wNotPositive) return codes;
  const float* t = ctx->viewportTransform;
  v->winCoords[0] = clip[0] * t[0] * v->invW + t[1];
  v->winCoords[1] = clip[1] * t[2] * v->invW + t[3];
  v->winCoords[2] = clip[2] * t[4] * v->invW + t[5];
  return codes;
}
