// Depths of the tests as the rasterizer hands them to the depth buffer.
#pragma once
#include "rendering_context.h"

namespace raster_test {
// Fragment z of a normalized device depth (0 near, 1 far) through the
// context's depth-range transform and depthScale.
inline uint32_t fragmentDepth(const RenderingContext* ctx, double depth) {
  const float* t = ctx->viewportTransform;
  const float window = float(2.0 * depth - 1.0) * t[kViewZScale] + t[kViewZOffset];
  double z = double(window) * double(ctx->depthScale);
  const double maximum = double(ctx->depthBuffer.maxValue);
  return uint32_t(z < 0.0 ? 0.0 : (z > maximum ? maximum : z));
}

// The value a fetch gives for a cleared word of a 17- to 24-bit buffer with
// clear value 1.0: the far end in the buffer's compare direction.
inline uint32_t clearedDepth24(const RenderingContext* ctx) {
  return ctx->depthBuffer.clearState->flipped ? 0u : ctx->depthBuffer.maxValue;
}
}  // namespace raster_test
