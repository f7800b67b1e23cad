#include "board/clip_code_frustum.h"
#include <cstring>

namespace {
uint32_t bitsOf(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Low bit of an axis for a negative coordinate, high bit for a positive one.
uint32_t axisBitOfSign(uint32_t coordBits, uint32_t lowBit) { return (coordBits & 0x80000000u) ? lowBit : lowBit << 1; }
}  // namespace

uint32_t __glClipCodeFrustum(RenderingContext* ctx, VertexRecord* v) {
  const float* c = v->clipCoords;
  const float w = c[3];
  const uint32_t wBits = bitsOf(w);
  const uint32_t wMagnitude = wBits & 0x7FFFFFFFu;
  static constexpr uint32_t kAxisLowBit[3] = {kVertexClipLeft, kVertexClipBottom, kVertexClipNear};
  uint32_t code = 0;
  if (int32_t(wBits) > 0) {
    v->invW = w == 1.0f ? w : 1.0f / w;
    // Magnitudes compare as integers; |c| = w is inside.
    for (int axis = 0; axis < 3; ++axis) {
      uint32_t bits = bitsOf(c[axis]);
      if ((bits & 0x7FFFFFFFu) > wMagnitude) code |= axisBitOfSign(bits, kAxisLowBit[axis]);
    }
  } else {
    // w = 0 is the eye: no finite 1/w, and 0 keeps it out of every product.
    v->invW = w == -1.0f ? w : w == 0.0f ? 0.0f : 1.0f / w;
    for (int axis = 0; axis < 3; ++axis) {
      uint32_t bits = bitsOf(c[axis]);
      if ((bits & 0x7FFFFFFFu) <= wMagnitude) code |= kAxisLowBit[axis] | kAxisLowBit[axis] << 1;
      else code |= axisBitOfSign(bits, kAxisLowBit[axis]);
    }
  }
  v->vertexFlags |= kVertexWindowDone;
  if (code == 0) {
    const float* t = ctx->viewportTransform;
    v->winCoords[0] = (c[0] * t[0]) * v->invW + t[1];
    v->winCoords[1] = (c[1] * t[2]) * v->invW + t[3];
    v->winCoords[2] = (c[2] * t[4]) * v->invW + t[5];
  }
  return code;
}
