// glDrawPixels, glReadPixels and glCopyPixels up to the proc that moves the
// rows, and their argument checks.
#include "pixel_op.h"
#include "gl/geometry/feedback.h"
#include "gl/state/state_command.h"
#include "redispatch.h"

namespace {
// The range test relies on GL numbering the formats from GL_RED to GL_LUMINANCE_ALPHA without a
// gap. GL_COLOR_INDEX, GL_STENCIL_INDEX and GL_DEPTH_COMPONENT lie just below it, so they are not
// colours here; the three EXT orders lie elsewhere and are named one by one.
bool isColorFormat(GLenum f) {
  return (f >= GL_RED && f <= GL_LUMINANCE_ALPHA) || f == GL_ABGR_EXT || f == GL_BGR_EXT || f == GL_BGRA_EXT;
}

enum class PixelSide { Draw, Read };

// Size, then format, then type; the first failure is reported.
bool checkPixelArgs(RenderingContext* ctx, PixelSide side, GLsizei width, GLsizei height, GLenum format,
                    GLenum type) {
  // The comma expression records the error and then yields false, which the callers take as the
  // sign to stop. A width or height of zero passes.
  if (width < 0 || height < 0) return __glSetError(GL_INVALID_VALUE), false;
  const VisualConfig::Flags& visual = ctx->visualConfig.visualFlags;
  switch (format) {
    case GL_COLOR_INDEX:
      // Only a read of indices from an RGBA buffer is refused; indices may be drawn into one,
      // since the pixel maps turn them into colours.
      if (side == PixelSide::Read && visual.rgba) return __glSetError(GL_INVALID_OPERATION), false;
      break;
    case GL_STENCIL_INDEX:
      // Stencil needs its buffer in both directions, whereas depth below is refused only for
      // reads.
      if (!visual.hasStencil) return __glSetError(GL_INVALID_OPERATION), false;
      break;
    case GL_DEPTH_COMPONENT:
      if (side == PixelSide::Read && !visual.hasDepth) return __glSetError(GL_INVALID_OPERATION), false;
      break;
    default:
      if (!isColorFormat(format)) return __glSetError(GL_INVALID_ENUM), false;
      // The mirror of the index case: colours cannot be drawn into a colour-index buffer, but the
      // read passes this check.
      if (side == PixelSide::Draw && !visual.rgba) return __glSetError(GL_INVALID_OPERATION), false;
      break;
  }
  // Reached only with an accepted format, so a bad format hides a bad type.
  switch (__glPixelTypeFit(format, type)) {
    case PixelTypeFit::Fits: return true;
    case PixelTypeFit::BitmapOfColours:
      // The same mismatch gives two errors: GL_RGBA with GL_BITMAP is GL_INVALID_ENUM for a draw
      // and GL_INVALID_OPERATION for a read.
      return __glSetError(side == PixelSide::Draw ? GL_INVALID_ENUM : GL_INVALID_OPERATION), false;
    case PixelTypeFit::PackedMismatch: return __glSetError(GL_INVALID_OPERATION), false;
    default: return __glSetError(GL_INVALID_ENUM), false;
  }
}
}  // namespace

bool __glCheckDrawPixelsArgs(RenderingContext* ctx, GLsizei width, GLsizei height, GLenum format, GLenum type) {
  return checkPixelArgs(ctx, PixelSide::Draw, width, height, format, type);
}

bool __glCheckReadPixelsArgs(RenderingContext* ctx, GLsizei width, GLsizei height, GLenum format, GLenum type) {
  return checkPixelArgs(ctx, PixelSide::Read, width, height, format, type);
}

extern "C" void glDrawPixels(GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid* pixels) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (ctx->beginState == 1) return __glSetError(GL_INVALID_OPERATION);
  // State 2 means validation is pending. The state is cleared before the call is issued again, or
  // a call arriving back here would validate once more. No argument has been checked yet at this
  // point.
  if (ctx->beginState == 2) {
    ctx->validateProc(ctx);
    ctx->beginState = 0;
    return __glRedispatchDrawPixels(width, height, format, type, pixels);
  }
  // Arguments come before the raster position, so a bad call reports its error even when nothing
  // would be drawn.
  if (!__glCheckDrawPixelsArgs(ctx, width, height, format, type)) return;
  // An invalid raster position drops the draw silently, with no GL error.
  if (!ctx->rasterPosValid) return;
  if (ctx->renderMode == GL_FEEDBACK) return __glFeedbackDrawPixels(ctx, &ctx->rasterPos);
  // Feedback has returned above, so this stops selection mode, where a draw leaves no pixels.
  if (ctx->renderMode != GL_RENDER) return;
  if (ctx->finishProc) ctx->finishProc(ctx);
  if (ctx->drawPixelsProc) ctx->drawPixelsProc(ctx, width, height, format, type, pixels, 0);
}

extern "C" void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                             GLvoid* pixels) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (ctx->beginState == 1) return __glSetError(GL_INVALID_OPERATION);
  if (ctx->beginState == 2) {
    ctx->validateProc(ctx);
    ctx->beginState = 0;
    return __glRedispatchReadPixels(x, y, width, height, format, type, pixels);
  }
  // Unlike the draw and the copy, a read tests neither raster position nor render mode, so it also
  // works in feedback and selection.
  if (!__glCheckReadPixelsArgs(ctx, width, height, format, type)) return;
  if (ctx->finishProc) ctx->finishProc(ctx);
  if (ctx->readPixelsProc) ctx->readPixelsProc(ctx, x, y, width, height, format, type, pixels);
}

// Reads run at once while a list is compiled.
extern "C" void __glCompileReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                                      GLvoid* pixels) __attribute__((alias("glReadPixels")));

extern "C" void glCopyPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum type) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (ctx->beginState == 1) return __glSetError(GL_INVALID_OPERATION);
  if (ctx->beginState == 2) {
    ctx->validateProc(ctx);
    ctx->beginState = 0;
    return __glRedispatchCopyPixels(x, y, width, height, type);
  }
  if (width < 0 || height < 0) return __glSetError(GL_INVALID_VALUE);
  const VisualConfig::Flags& visual = ctx->visualConfig.visualFlags;
  // A copy names a buffer, not a format; the switch derives the format that copyPixelsProc takes,
  // and each path that leaves it unset returns.
  GLenum format;
  switch (type) {
    // The colour buffer is copied in its own kind, so no visual is refused here.
    case GL_COLOR: format = visual.rgba ? GL_RGBA : GL_COLOR_INDEX; break;
    case GL_DEPTH:
      if (!visual.hasDepth) return __glSetError(GL_INVALID_OPERATION);
      format = GL_DEPTH_COMPONENT;
      break;
    case GL_STENCIL:
      if (!visual.hasStencil) return __glSetError(GL_INVALID_OPERATION);
      format = GL_STENCIL_INDEX;
      break;
    default: return __glSetError(GL_INVALID_ENUM);
  }
  if (!ctx->rasterPosValid) return;
  if (ctx->renderMode == GL_FEEDBACK) return __glFeedbackCopyPixels(ctx, &ctx->rasterPos);
  if (ctx->renderMode != GL_RENDER) return;
  if (ctx->finishProc) ctx->finishProc(ctx);
  if (ctx->copyPixelsProc) ctx->copyPixelsProc(ctx, x, y, width, height, format);
}
