// What the depth stages of spans and lines share: the compare, the stored
// value of a fragment z ((z >> valueShift) + epoch, in 32-bit unsigned
// arithmetic) and the stencil update by the depth result.
#pragma once
#include "rendering_context.h"

struct DepthWalk {
  DepthCompareProc compare;
  uint32_t shift, epoch;
  int32_t bytes;
  uint8_t* depth;
  uint8_t* stencil;
  const uint8_t* passTable;
  const uint8_t* failTable;

  uint32_t valueOf(uint32_t z) const { return (z >> shift) + epoch; }
};

inline DepthWalk __glDepthWalkOf(const RenderingContext* ctx) {
  const DepthClearState* s = ctx->depthBuffer.clearState;
  const StencilBuffer& st = ctx->stencilBuffer;
  return {ctx->depthCompareProc, s->valueShift, s->epoch, ctx->depthBuffer.header.description->bytesPerElement,
          ctx->spanDepthPtr, ctx->spanStencilPtr, st.depthPassTable, st.depthFailTable};
}

// One pixel: the compare of the element at `depth`, and with StencilOps the
// stencil byte at `stencil` by the result.
template <bool StencilOps>
bool __glDepthPixel(const DepthWalk& w, DepthCompareProc compare, uint8_t* depth, uint8_t* stencil, uint32_t value) {
  const bool pass = compare(value, depth) != 0;
  if constexpr (StencilOps) *stencil = (pass ? w.passTable : w.failTable)[*stencil];
  return pass;
}
