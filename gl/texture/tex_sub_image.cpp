// glTexSubImage1D and glTexSubImage2D with their display-list bodies.
#include "gl/geometry/command_context.h"
#include "gl/state/state_command.h"
#include "tex_from_list.h"
#include "tex_image_checks.h"
#include "tex_image_convert.h"
#include "texel_formats.h"
#include "texture_objects.h"

namespace {
// Replaces part of an existing texture level with a client image. The entry points, direct and
// from a display list, gather their arguments in one aggregate; the bodies then check them and add
// the border to the offsets to get storage columns and rows. The 2D body tries a direct conversion
// first and falls back to the pixel path, while the 1D body uses the pixel path alone. Null pixels
// store nothing, but the steps that follow a store still run.
struct SubImage {
  GLenum target;
  GLint level;
  GLint xoffset, yoffset;
  GLsizei width, height;
  GLenum format, type;
  const void* pixels;
  // Set by the list bodies: it rules out the direct conversion and is passed on as the plain
  // argument when the unpack state is loaded.
  bool fromList;
};

// The client image into the rectangle at column x0, row y0 (border
// included) of the level, through the pixel path.
void prepareRect(RenderingContext* ctx, PixelOpRecord* op, TextureObject* texture, const SubImage& s, GLint x0,
                 GLint y0) {
  __glSetPixelOpClientSource(ctx, op, s.width, s.height, 1, s.format, s.type, s.pixels, s.fromList);
  __glSetPixelOpTexSubLevelDest(ctx, op, texture, s.level, x0, y0);
  __glComputeUnpackLayout(op);
  __glComputePackLayout(op);
}

void texSubImage2D(RenderingContext* ctx, const SubImage& s) {
  TextureObject* texture = __glCheckTexSubImage2DArgs(ctx, s.target, s.level, s.xoffset, s.yoffset, s.width,
                                                      s.height, s.format, s.type);
  if (!texture) return;
  // Comes after the checks, so an empty rectangle still reports bad arguments but changes nothing.
  if (s.width == 0 || s.height == 0) return;
  TextureLevel* l = texture->levels[s.level];
  // Offsets count from the image inside the border: with a border of 1, xoffset -1 is column 0.
  const GLint x0 = s.xoffset + l->levelBorder, y0 = s.yoffset + l->levelBorder;
  // The tests run left to right and stop at the first failure, so the conversion is tried only for
  // direct calls with pixels and an unpack state that allows it. If it returns false, the pixel
  // path stores the whole rectangle.
  const bool fast = !s.fromList && s.pixels && __glTexImageFastAllowed(ctx, s.width, s.format, s.type) &&
                    __glConvertTexSubImageFast(l, s.pixels, x0, y0, s.width, s.height,
                                               __glTexImageLayoutCode(s.format, s.type, l->levelBaseFormat,
                                                                      l->levelFormat->bitsPerTexel));
  if (!fast && s.pixels) {
    PixelOpRecord op{};
    prepareRect(ctx, &op, texture, s, x0, y0);
    ctx->imageStoreProc(ctx, &op, 1);
  }
  __glStoreTexSubImage2D(ctx, texture, s.level, s.xoffset, s.yoffset, s.width, s.height);
}

void texSubImage1D(RenderingContext* ctx, const SubImage& s) {
  TextureObject* texture =
      __glCheckTexSubImage1DArgs(ctx, s.target, s.level, s.xoffset, s.width, s.format, s.type);
  if (!texture) return;
  TextureLevel* l = texture->levels[s.level];
  // A 1D level's image is the middle row of its 2 × border + 1.
  if (s.pixels) {
    PixelOpRecord op{};
    prepareRect(ctx, &op, texture, s, s.xoffset + l->levelBorder, l->levelBorder);
    texture->storeImageProc(ctx, &op, texture, s.level);
  }
  texture->texObjectProcs.unload(ctx, texture);
  __glMarkDirty(ctx, DirtyGeneral);
}

}  // namespace

extern "C" void glTexSubImage1D(GLenum target, GLint level, GLint xoffset, GLsizei width, GLenum format, GLenum type,
                                const GLvoid* pixels) {
  // The missing row arguments become yoffset 0 and height 1. The braces fill SubImage by position,
  // so its field order must match each call.
  if (RenderingContext* ctx = __glValidatedContextOutsideBeginEnd())
    texSubImage1D(ctx, {target, level, xoffset, 0, width, 1, format, type, pixels, false});
}

extern "C" void glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                                GLsizei height, GLenum format, GLenum type, const GLvoid* pixels) {
  if (RenderingContext* ctx = __glValidatedContextOutsideBeginEnd())
    texSubImage2D(ctx, {target, level, xoffset, yoffset, width, height, format, type, pixels, false});
}

void __glTexSubImage1DFromList(RenderingContext* ctx, GLenum target, GLint level, GLint xoffset, GLsizei width,
                               GLenum format, GLenum type, const GLvoid* pixels) {
  if (__glValidatedListContext(ctx)) texSubImage1D(ctx, {target, level, xoffset, 0, width, 1, format, type, pixels, true});
}

void __glTexSubImage2DFromList(RenderingContext* ctx, GLenum target, GLint level, GLint xoffset, GLint yoffset,
                               GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid* pixels) {
  if (__glValidatedListContext(ctx))
    texSubImage2D(ctx, {target, level, xoffset, yoffset, width, height, format, type, pixels, true});
}
