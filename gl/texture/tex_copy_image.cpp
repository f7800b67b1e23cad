// glCopyTexImage1D/2D and glCopyTexSubImage1D/2D: levels filled from the
// read buffer, through the pixel path, once the board has finished what it
// was drawing.
#include "gl/geometry/command_context.h"
#include "gl/state/state_command.h"
#include "tex_image_checks.h"
#include "tex_image_convert.h"
#include "texel_formats.h"
#include "texture_objects.h"

namespace {
// The context after the begin-state handling and the wait for the board.
RenderingContext* copyContext() {
  RenderingContext* ctx = __glValidatedContextOutsideBeginEnd();
  if (ctx) ctx->finishProc(ctx);
  return ctx;
}

// Reads (x, y, width × height) into the level from column x0, row y0; false
// when nothing of the rectangle lies in the drawable.
bool copyRect(RenderingContext* ctx, TextureObject* texture, GLint level, GLint x, GLint y, GLsizei width,
              GLsizei height, GLint x0, GLint y0) {
  PixelOpRecord op{};
  __glSetPixelOpFrameBufferSource(ctx, &op, x, y, width, height);
  __glSetPixelOpTexSubLevelDest(ctx, &op, texture, level, x0, y0);
  // The clip moves the destination's skips, so the layouts come after it.
  if (!__glClipReadRect(ctx, &op)) return false;
  __glComputeUnpackLayout(&op);
  __glComputePackLayout(&op);
  texture->copyImageProc(ctx, &op, texture, level);
  return true;
}

void copyTexImage(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width, GLsizei height,
                  GLint border, GLint dimension) {
  RenderingContext* ctx = copyContext();
  if (!ctx) return;
  TextureObject* texture =
      __glCheckCopyTexImageArgs(ctx, target, level, internalFormat, width, height, border, dimension);
  if (!texture) return;
  if (texture->texRefCount > 2) return __glSetError(GL_INVALID_OPERATION);
  const GLint depth = 2 * border + 1;
  if (texture->setLevelImage(ctx, texture, level, internalFormat, width, dimension == 2 ? height : depth, depth,
                             border, dimension))
    copyRect(ctx, texture, level, x, y, width, dimension == 2 ? height : 1, 0, dimension == 2 ? 0 : border);
  // The level changed its size and format even when nothing could be read,
  // so completeness and the registers are looked at again in every case.
  __glTexLevelRespecified(ctx, texture, level, dimension);
  __glMarkDirty(ctx, DirtyGeneral);
}

void copyTexSubImage(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width,
                     GLsizei height, GLint dimension) {
  RenderingContext* ctx = copyContext();
  if (!ctx) return;
  TextureObject* texture =
      __glCheckCopyTexSubImageArgs(ctx, target, level, xoffset, yoffset, 0, width, height, dimension);
  if (!texture) return;
  if (texture->texRefCount > 2) return __glSetError(GL_INVALID_OPERATION);
  const GLint b = texture->levels[level]->levelBorder;
  if (!copyRect(ctx, texture, level, x, y, width, height, xoffset + b, yoffset + b)) return;
  __glMarkDirty(ctx, DirtyLighting);
}
}  // namespace

extern "C" {
void glCopyTexImage1D(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width,
                      GLint border) {
  copyTexImage(target, level, internalFormat, x, y, width, 1, border, 1);
}
void glCopyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width,
                      GLsizei height, GLint border) {
  copyTexImage(target, level, internalFormat, x, y, width, height, border, 2);
}
void glCopyTexSubImage1D(GLenum target, GLint level, GLint xoffset, GLint x, GLint y, GLsizei width) {
  copyTexSubImage(target, level, xoffset, 0, x, y, width, 1, 1);
}
void glCopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width,
                         GLsizei height) {
  copyTexSubImage(target, level, xoffset, yoffset, x, y, width, height, 2);
}
}
