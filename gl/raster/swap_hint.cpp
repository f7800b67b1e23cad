// glAddSwapHintRectWIN: a rectangle of the next swap, clamped to the drawable.
#include "frame_buffers.h"
#include "gl_error.h"
#include "wgl_process.h"

namespace {
// Takes 64 bits because the sum of position and size can exceed 32.
int32_t clampTo(int64_t v, int32_t limit) { return v < 0 ? 0 : (v > limit ? limit : int32_t(v)); }
}  // namespace

extern "C" void __glAddSwapHintRectWIN(GLint x, GLint y, GLsizei width, GLsizei height) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (ctx->beginState == 1) return __glSetError(GL_INVALID_OPERATION);
  if (width < 0 || height < 0) return __glSetError(GL_INVALID_VALUE);
  DrawableBuffers* d = ctx->drawable;
  // Without a double-buffered drawable that takes hints, the call is ignored without an error.
  if (!d || !ctx->visualConfig.visualFlags.doubleBuffer || !d->addSwapHint) return;
  // The corners are clamped, not the size: x of -10 with width 30 becomes 0 to 20.
  const int32_t x0 = clampTo(x, ctx->drawableWidth), x1 = clampTo(int64_t(x) + width, ctx->drawableWidth);
  const int32_t y0 = clampTo(y, ctx->drawableHeight), y1 = clampTo(int64_t(y) + height, ctx->drawableHeight);
  if (!d->addSwapHint(d, x0, y0, x1 - x0, y1 - y0)) __glSetError(GL_OUT_OF_MEMORY);
}

// Swap hints are not recorded into display lists.
extern "C" void __glCompileAddSwapHintRectWIN(GLint x, GLint y, GLsizei width, GLsizei height) {
  // Runs at once, even while a list is being compiled.
  __glAddSwapHintRectWIN(x, y, width, height);
}
