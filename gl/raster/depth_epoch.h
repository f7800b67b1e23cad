// What the depth clear asks of the epoch bookkeeping.
#pragma once
#include "rendering_context.h"

// Steps of the clear epoch: counting down or up by one in the top byte.
constexpr uint32_t kDepthEpochCountDown = 0xFF000000u;
constexpr uint32_t kDepthEpochCountUp = 0x01000000u;

// The function the buffer compares with: the user's, mirrored while flipped.
GLenum __glDepthFunctionInUse(GLenum depthFunc, uint8_t flipped);
// Whether words of older epochs still compare as cleared under `testFunc`.
bool __glDepthDirectionAgrees(const DepthClearState* state, GLenum testFunc);
// Whether the user's function orders depths (GL_LESS, GL_LEQUAL, GL_GREATER, GL_GEQUAL).
inline bool __glDepthFunctionOrders(GLenum f) {
  return f == GL_LESS || f == GL_LEQUAL || f == GL_GREATER || f == GL_GEQUAL;
}
// Whether the clear value lies at the far end of the user's depth function.
bool __glDepthClearAtFarEnd(const RenderingContext* ctx);
