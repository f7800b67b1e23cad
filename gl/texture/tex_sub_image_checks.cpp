// The checks of glTexSubImage and of the copy commands.
#include "tex_image_checks.h"
#include "gl_error.h"
#include "texture_objects.h"

// Validates sub-image and copy commands before they touch storage. For sub-images the shared check
// resolves the bound object and tests target, format, type and level; a second step requires the
// level to hold texels, and the range check then tests each axis. A copy of a whole image goes
// through the glTexImage checks instead, with extra limits on format and size. A failed step
// yields null or false and the later ones are skipped, so a caller only needs to test for null.
TextureObject* __glCheckTexSubImageArgs(RenderingContext* ctx, GLenum target, GLint level, GLenum format,
                                        GLenum type, GLint dimension) {
  auto fail = [](GLenum e) -> TextureObject* {
    __glSetError(e);
    return nullptr;
  };
  TextureObject* texture = __glGetBoundTexture(ctx, target, ctx->activeTexture);
  if (!texture) return fail(GL_INVALID_ENUM);
  // A proxy has no image that could be changed.
  if (target == GL_PROXY_TEXTURE_1D || target == GL_PROXY_TEXTURE_2D) return fail(GL_INVALID_ENUM);
  if (texture->texDimension != dimension) return fail(GL_INVALID_ENUM);
  if (GLenum e = __glTexImageFormatTypeError(format, type); e != GL_NO_ERROR) return fail(e);
  if (level < 0 || level >= ctx->maxTextureLevels) return fail(GL_INVALID_VALUE);
  return texture;
}

// offset + size > n - b is compared as offset > n - b - size, so a large
// offset cannot wrap past the test.
bool __glCheckTexSubRange(RenderingContext*, const TextureLevel* level, GLint offset, GLsizei size,
                          GLint levelSize) {
  // The level size includes both borders, so a 66-wide level with border 1 takes offsets from -1,
  // and a size of 64 allows at most 66 - 1 - 64 = 1. The 64-bit arithmetic keeps the subtraction
  // from overflowing.
  const int64_t b = level->levelBorder;
  if (size < 0 || int64_t(offset) < -b || int64_t(offset) > int64_t(levelSize) - b - int64_t(size)) {
    __glSetError(GL_INVALID_VALUE);
    return false;
  }
  return true;
}

namespace {
// The object and its level when the level holds an image; records
// GL_INVALID_OPERATION otherwise.
TextureObject* withImage(TextureObject* texture, GLint level, TextureLevel** out) {
  // The check that returned null has already recorded its error, so none is added here.
  if (!texture) return nullptr;
  TextureLevel* l = texture->levels[level];
  if (!l->texels) {
    __glSetError(GL_INVALID_OPERATION);
    return nullptr;
  }
  *out = l;
  return texture;
}
}  // namespace

TextureObject* __glCheckTexSubImage1DArgs(RenderingContext* ctx, GLenum target, GLint level, GLint xoffset,
                                          GLsizei width, GLenum format, GLenum type) {
  TextureLevel* l = nullptr;
  TextureObject* t = withImage(__glCheckTexSubImageArgs(ctx, target, level, format, type, 1), level, &l);
  // The level pointer is still null when the object is, so the test of t must come first.
  return t && __glCheckTexSubRange(ctx, l, xoffset, width, l->levelSize[0]) ? t : nullptr;
}

TextureObject* __glCheckTexSubImage2DArgs(RenderingContext* ctx, GLenum target, GLint level, GLint xoffset,
                                          GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLenum type) {
  TextureLevel* l = nullptr;
  TextureObject* t = withImage(__glCheckTexSubImageArgs(ctx, target, level, format, type, 2), level, &l);
  return t && __glCheckTexSubRange(ctx, l, xoffset, width, l->levelSize[0]) &&
                 __glCheckTexSubRange(ctx, l, yoffset, height, l->levelSize[1])
             ? t
             : nullptr;
}

TextureObject* __glCheckCopyTexImageArgs(RenderingContext* ctx, GLenum target, GLint level, GLenum internalFormat,
                                         GLsizei width, GLsizei height, GLint border, GLint dimension) {
  // A copy has no client format or type; GL_RGBA with GL_FLOAT is passed as a fixed pair so the
  // glTexImage check can be reused.
  TextureObject* t =
      __glCheckTexImageArgs(ctx, target, level, GLint(internalFormat), border, GL_RGBA, GL_FLOAT, dimension);
  if (!t) return nullptr;
  // The component counts 1 to 4 are valid internal formats for glTexImage but not for the copy
  // commands.
  if (target == GL_PROXY_TEXTURE_1D || target == GL_PROXY_TEXTURE_2D || (internalFormat >= 1 && internalFormat <= 4)) {
    __glSetError(GL_INVALID_ENUM);
    return nullptr;
  }
  if (!__glCheckTexSizePow2(ctx, width, border)) return nullptr;
  if (dimension == 2 && !__glCheckTexSizePow2(ctx, height, border)) return nullptr;
  return t;
}

// A copy writes a single slice, so the third axis is checked with a size of 1 at zoffset.
TextureObject* __glCheckCopyTexSubImageArgs(RenderingContext* ctx, GLenum target, GLint level, GLint xoffset,
                                            GLint yoffset, GLint zoffset, GLsizei width, GLsizei height,
                                            GLint dimension) {
  TextureLevel* l = nullptr;
  TextureObject* t = withImage(__glCheckTexSubImageArgs(ctx, target, level, GL_RGBA, GL_FLOAT, dimension), level, &l);
  return t && __glCheckTexSubRange(ctx, l, xoffset, width, l->levelSize[0]) &&
                 __glCheckTexSubRange(ctx, l, yoffset, height, l->levelSize[1]) &&
                 __glCheckTexSubRange(ctx, l, zoffset, 1, l->levelSize[2])
             ? t
             : nullptr;
}
