// Wrapping of integer texel coordinates, shared by both texture paths.
#pragma once
#include "rendering_context.h"

// Nearest sampling: GL_REPEAT masks with n - 1 (negative values wrap too),
// the clamping modes hold the coordinate inside [0, n - 1].
inline int32_t __glWrapNearestTexel(int32_t i, int32_t n, GLenum wrap) {
  if (wrap == GL_REPEAT) return i & (n - 1);
  return i < 0 ? 0 : i >= n ? n - 1 : i;
}

// The two texels of a linear sample under GL_CLAMP_TO_EDGE_EXT: taken as
// for GL_CLAMP, then held inside, so that the border is never read.
inline void __glHoldLinearPairInside(int32_t* i0, int32_t* i1, int32_t n) {
  *i0 = *i0 < 0 ? 0 : *i0 > n - 1 ? n - 1 : *i0;
  *i1 = *i1 < 0 ? 0 : *i1 > n - 1 ? n - 1 : *i1;
}
