/*
 * Clamps point sizes and line widths to the context's limits, snaps them to granularity steps, and
 * rounds them to whole numbers of at least 1.
 */
#include "size_quantization.h"
#include "float_conversion.h"

namespace {
GLfloat quantize(const SizeLimits& limits, GLfloat size) {
  if (size <= limits.minimum) return limits.minimum;
  if (size >= limits.maximum) return limits.maximum;
  // With minimum 0.5 and granularity 0.125, size 1.3 gives 6.9, so 6 steps and 1.25.
  GLint steps = __glTruncateToInt((size - limits.minimum) / limits.granularity + 0.5f);
  return limits.minimum + static_cast<GLfloat>(steps) * limits.granularity;
}
}  // namespace

GLint __glRoundSize(GLfloat size) { return size < 1.0f ? 1 : __glTruncateToInt(size + 0.5f); }

GLfloat __glQuantizePointSize(RenderingContext* ctx, GLfloat size) { return quantize(ctx->pointSizeLimits, size); }

GLfloat __glQuantizeLineWidth(RenderingContext* ctx, GLfloat width) { return quantize(ctx->lineWidthLimits, width); }
