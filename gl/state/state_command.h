// The shape every state command shares: refuse inside glBegin/glEnd, store,
// then mark validation pending with the command's groups.
#pragma once
#include "gl_error.h"
#include "wgl_process.h"

// True (after reporting GL_INVALID_OPERATION) inside glBegin/glEnd.
inline bool __glInsideBegin(RenderingContext* ctx) {
  if (ctx->beginState == 1) {
    __glSetError(GL_INVALID_OPERATION);
    return true;
  }
  return false;
}

inline void __glMarkDirty(RenderingContext* ctx, uint32_t bits, uint32_t bits2 = 0) {
  ctx->beginState = 2;
  ctx->dirtyBits |= bits;
  ctx->dirtyBits2 |= bits2;
}

// All index bits of the colour-index buffer set; 0 on an RGBA visual.
inline GLuint __glIndexMaximum(const RenderingContext* ctx) {
  int32_t bits = ctx->visualConfig.visualFlags.rgba ? 0 : ctx->visualConfig.indexBits;
  return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}

// 2^S - 1 for the visual's stencil bits S.
inline GLuint __glStencilMaximum(const RenderingContext* ctx) {
  int32_t bits = ctx->visualConfig.stencilBits;
  return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}
