// glTexImage1D and glTexImage2D with their display-list bodies, the argument
// checks the copy commands share, and texture completeness.
#include <cstdint>
#include "gl/geometry/command_context.h"
#include "gl/state/state_command.h"
#include "tex_from_list.h"
#include "tex_image_checks.h"
#include "tex_image_convert.h"
#include "texel_formats.h"
#include "texture_objects.h"

namespace {
// Specifies 1D and 2D texture images and judges whether a texture is complete. Immediate and list
// commands both pack their arguments into a TexImage; texImage checks them, and specify gives the
// level its new description, stores the pixels by a direct conversion or the pixel path, and for a
// texture that is no proxy resets the completeness mark and unloads it. The __glCheck functions
// record the GL error themselves, so a caller just stops on null. __glIsTextureComplete keeps a
// passed walk over the mipmap levels in the board record until a level is specified again.
bool isPackedType(GLenum type) {
  return type == GL_UNSIGNED_BYTE_3_3_2_EXT || type == GL_UNSIGNED_SHORT_4_4_4_4_EXT ||
         type == GL_UNSIGNED_SHORT_5_5_5_1_EXT || type == GL_UNSIGNED_INT_8_8_8_8_EXT ||
         type == GL_UNSIGNED_INT_10_10_10_2_EXT;
}

// The error of a client type against its format, or GL_NO_ERROR.
GLenum typeError(GLenum format, GLenum type) {
  // Tested before the other packed types because isPackedType accepts this one too, and the test
  // below would then ask it for a four-component format.
  if (type == GL_UNSIGNED_BYTE_3_3_2_EXT)
    return format == GL_RGB || format == GL_BGR_EXT ? GL_NO_ERROR : GL_INVALID_OPERATION;
  if (isPackedType(type))
    return format == GL_RGBA || format == GL_BGRA_EXT || format == GL_ABGR_EXT ? GL_NO_ERROR : GL_INVALID_OPERATION;
  if (type == GL_BITMAP) return format == GL_COLOR_INDEX ? GL_NO_ERROR : GL_INVALID_ENUM;
  // GL_BYTE to GL_FLOAT are consecutive values: the signed and unsigned byte, short and int types,
  // then float.
  return type >= GL_BYTE && type <= GL_FLOAT ? GL_NO_ERROR : GL_INVALID_ENUM;
}

bool isImageFormat(GLenum format) {
  switch (format) {
    case GL_COLOR_INDEX: case GL_RED: case GL_GREEN: case GL_BLUE: case GL_ALPHA: case GL_RGB: case GL_RGBA:
    case GL_LUMINANCE: case GL_LUMINANCE_ALPHA: case GL_ABGR_EXT: case GL_BGR_EXT: case GL_BGRA_EXT:
      return true;
    default:
      return false;
  }
}

bool isPalettedFormat(GLenum f) { return f >= GL_COLOR_INDEX1_EXT && f <= GL_COLOR_INDEX16_EXT; }

bool isInternalFormat(GLenum f) {
  // The values 1 to 4 are the old way to name an internal format, by its number of components.
  if (f >= 1 && f <= 4) return true;
  switch (f) {
    case GL_ALPHA: case GL_RGB: case GL_RGBA: case GL_LUMINANCE: case GL_LUMINANCE_ALPHA:
      return true;
    default:
      // GL_ALPHA4 .. GL_INTENSITY16, GL_R3_G3_B2, GL_RGB4 .. GL_RGBA16, without GL_RGB2_EXT.
      return (f >= GL_ALPHA4 && f <= GL_INTENSITY16) || f == GL_R3_G3_B2 || (f >= GL_RGB4 && f <= GL_RGBA16);
  }
}

// Narrower than the range in typeError: GL_FLOAT is left out, so float indices are refused for a
// paletted texture.
bool isIntegerType(GLenum type) { return type >= GL_BYTE && type <= GL_UNSIGNED_INT; }
}  // namespace

GLenum __glTexImageFormatTypeError(GLenum format, GLenum type) {
  // The type is judged first, which decides the error when both are bad: an unknown format with a
  // packed type gives GL_INVALID_OPERATION, with GL_UNSIGNED_BYTE it gives GL_INVALID_ENUM.
  if (GLenum e = typeError(format, type); e != GL_NO_ERROR) return e;
  return isImageFormat(format) ? GLenum(GL_NO_ERROR) : GLenum(GL_INVALID_ENUM);
}

// The order of the tests decides which error is recorded when several arguments are bad, since the
// first failure returns.
TextureObject* __glCheckTexImageArgs(RenderingContext* ctx, GLenum target, GLint level, GLint internalFormat,
                                     GLint border, GLenum format, GLenum type, GLint dimension) {
  auto fail = [](GLenum e) -> TextureObject* {
    __glSetError(e);
    return nullptr;
  };
  TextureObject* texture = __glGetBoundTexture(ctx, target, ctx->activeTexture);
  // The dimension test keeps a 1D target out of the 2D commands and the reverse.
  if (!texture || texture->texDimension != dimension) return fail(GL_INVALID_ENUM);
  if (GLenum e = __glTexImageFormatTypeError(format, type); e != GL_NO_ERROR) return fail(e);
  if (level < 0 || level >= ctx->maxTextureLevels) return fail(GL_INVALID_VALUE);
  const GLenum f = GLenum(internalFormat);
  if (isPalettedFormat(f)) {
    // A paletted level holds indices, so the client image must be color indices of an integer
    // type.
    if (format != GL_COLOR_INDEX || !isIntegerType(type)) return fail(GL_INVALID_VALUE);
  } else if (internalFormat <= 0 || !isInternalFormat(f)) {
    return fail(GL_INVALID_ENUM);
  }
  if (border != 0 && border != 1) return fail(GL_INVALID_VALUE);
  return texture;
}

bool __glCheckTexSizePow2(RenderingContext*, GLint size, GLint border) {
  const int64_t n = int64_t(size) - 2 * int64_t(border);   // the most negative size must not wrap
  // A power of two has one bit set, so n & (n - 1) is zero: size 66 with border 1 gives 64 and
  // passes, size 65 gives 63 and fails. Zero passes as an empty image, so size 2 with border 1 is
  // accepted; size 1 with border 1 gives -1 and fails.
  if (n < 0 || (n & (n - 1)) != 0) {
    __glSetError(GL_INVALID_VALUE);
    return false;
  }
  return true;
}

TextureObject* __glCheckTexImage1DArgs(RenderingContext* ctx, GLenum target, GLint level, GLint internalFormat,
                                       GLsizei width, GLint border, GLenum format, GLenum type) {
  TextureObject* t = __glCheckTexImageArgs(ctx, target, level, internalFormat, border, format, type, 1);
  return t && __glCheckTexSizePow2(ctx, width, border) ? t : nullptr;
}

TextureObject* __glCheckTexImage2DArgs(RenderingContext* ctx, GLenum target, GLint level, GLint internalFormat,
                                       GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type) {
  TextureObject* t = __glCheckTexImageArgs(ctx, target, level, internalFormat, border, format, type, 2);
  // The && chain stops at the first failure, so one bad call records one error even if both width
  // and height are wrong.
  return t && __glCheckTexSizePow2(ctx, width, border) && __glCheckTexSizePow2(ctx, height, border) ? t : nullptr;
}

void __glTexLevelRespecified(RenderingContext* ctx, TextureObject* texture, GLint level, GLint dimension) {
  BoardTextureRecord* board = texture->boardRecord;
  if (level == 0) {
    if (dimension == 2) {
      __glRebuildLevelZeroRegisters(ctx, texture);
    } else {
      const GLint* s = texture->levels[0]->levelSize;
      // A zero in one of the three sizes means an empty level 0, which __glIsTextureComplete then
      // rejects at once.
      board->hasImage = s[0] != 0 && s[1] != 0 && s[2] != 0;
    }
  }
  // Cleared for every level, not just level 0, because a change to a single level can break the
  // mipmap chain.
  board->completeChecked = 0;
  // A texture in use may come back with another format, size or layout: the
  // procedures chosen for it are chosen again.
  if (texture == ctx->currentTexture[0] || texture == ctx->currentTexture[1]) __glMarkDirty(ctx, DirtyGeneral);
}

namespace {
struct TexImage {
  GLenum target;
  GLint level;
  GLint internalFormat;
  GLsizei width, height;   // a 1D image has height 1
  GLint border;
  GLenum format, type;
  const void* pixels;
  int dimension;
  bool fromList;   // the image lies packed in a display list
};

// The part both dimensions and both sources share, after the checks.
void specify(RenderingContext* ctx, TextureObject* texture, const TexImage& im) {
  const bool proxy = texture->targetIndex >= 2;
  // The dimensions an image does not have are one texel plus its borders: 1 without a border, 3
  // with one. Taking the borders off again gives an inner size of 1, which is what holdsImage and
  // the completeness walk count on.
  const GLint depth = 2 * im.border + 1;
  const GLint levelHeight = im.dimension == 2 ? im.height : depth;
  uint8_t* texels = texture->setLevelImage(ctx, texture, im.level, GLenum(im.internalFormat), im.width, levelHeight,
                                           depth, im.border, im.dimension);
  // The level is read after setLevelImage because the layout code below depends on the format the
  // level has now.
  TextureLevel* level = texture->levels[im.level];
  // Null pixels are allowed: the level gets its size and format, and no texels are stored.
  if (im.pixels && texels) {
    // The direct conversion is for immediate 2D images only; __glTexImageFastAllowed judges the
    // client's unpack state, which does not describe an image packed in a list. When the
    // conversion returns false it has written nothing, so the pixel path below can store the whole
    // image.
    const bool fast = im.dimension == 2 && !im.fromList && __glTexImageFastAllowed(ctx, im.width, im.format, im.type) &&
                      __glConvertTexImageFast(level, im.pixels, im.width, im.height,
                                              __glTexImageLayoutCode(im.format, im.type, level->levelBaseFormat,
                                                                     level->levelFormat->bitsPerTexel));
    if (!fast) {
      PixelOpRecord op{};
      __glSetPixelOpClientSource(ctx, &op, im.width, im.height, 1, im.format, im.type, im.pixels, im.fromList);
      __glSetPixelOpTexLevelDest(ctx, &op, texture, im.level);
      // Both sides of op must be set before this, since the layouts are computed from op alone.
      __glComputeUnpackLayout(&op);
      __glComputePackLayout(&op);
      texture->storeImageProc(ctx, &op, texture, im.level);
    }
  }
  // A proxy only answers whether the image would be accepted, so nothing is marked or unloaded for
  // it.
  if (proxy) return;
  __glTexLevelRespecified(ctx, texture, im.level, im.dimension);
  // Done here for all cases, because storeImageProc runs neither after a direct conversion nor
  // when there are no pixels.
  texture->texObjectProcs.unload(ctx, texture);
}

void texImage(RenderingContext* ctx, const TexImage& im) {
  TextureObject* texture =
      im.dimension == 2 ? __glCheckTexImage2DArgs(ctx, im.target, im.level, im.internalFormat, im.width, im.height,
                                                  im.border, im.format, im.type)
                        : __glCheckTexImage1DArgs(ctx, im.target, im.level, im.internalFormat, im.width, im.border,
                                                  im.format, im.type);
  if (!texture) return;
  // Tested before specify, so a refused call leaves the level as it was.
  if (texture->texRefCount > 2) return __glSetError(GL_INVALID_OPERATION);
  specify(ctx, texture, im);
  // Comes on top of the DirtyGeneral that __glTexLevelRespecified marks for a texture in use.
  __glMarkDirty(ctx, im.dimension == 2 && !im.fromList ? DirtyTexture : DirtyGeneral);
}

}  // namespace

extern "C" void glTexImage1D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLint border,
                             GLenum format, GLenum type, const GLvoid* pixels) {
  if (RenderingContext* ctx = __glValidatedContextOutsideBeginEnd())
    texImage(ctx, {target, level, internalFormat, width, 1, border, format, type, pixels, 1, false});
}

extern "C" void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                             GLint border, GLenum format, GLenum type, const GLvoid* pixels) {
  if (RenderingContext* ctx = __glValidatedContextOutsideBeginEnd())
    texImage(ctx, {target, level, internalFormat, width, height, border, format, type, pixels, 2, false});
}

void __glTexImage1DFromList(RenderingContext* ctx, GLenum target, GLint level, GLint internalFormat, GLsizei width,
                            GLint border, GLenum format, GLenum type, const GLvoid* pixels) {
  // Inside glBegin/glEnd the error is already recorded when this returns null, and the image is
  // dropped.
  if (__glValidatedListContext(ctx))
    texImage(ctx, {target, level, internalFormat, width, 1, border, format, type, pixels, 1, true});
}

void __glTexImage2DFromList(RenderingContext* ctx, GLenum target, GLint level, GLint internalFormat, GLsizei width,
                            GLsizei height, GLint border, GLenum format, GLenum type, const GLvoid* pixels) {
  if (__glValidatedListContext(ctx))
    texImage(ctx, {target, level, internalFormat, width, height, border, format, type, pixels, 2, true});
}

namespace {
// Level 0 and every level a walk reaches must hold texels of at least one
// texel inside the border.
bool holdsImage(const TextureLevel* l) { return l->texels && l->innerWidth >= 1 && l->innerHeight >= 1; }

// The environment modes split by visual: GL_ADD needs a color index visual, GL_DECAL, GL_MODULATE
// and GL_BLEND need RGBA, and GL_REPLACE works with both. An unknown mode makes the texture
// incomplete.
bool environmentFits(const RenderingContext* ctx, GLenum mode, GLenum base) {
  const bool rgba = ctx->visualConfig.visualFlags.rgba;
  switch (mode) {
    case GL_DECAL: return rgba && (base == GL_RGB || base == GL_RGBA);
    case GL_MODULATE: case GL_BLEND: return rgba;
    case GL_ADD: return !rgba;
    case GL_REPLACE: return true;
    default: return false;
  }
}
}  // namespace

bool __glIsTextureComplete(RenderingContext* ctx, TextureObject* texture, GLuint unit) {
  BoardTextureRecord* b = texture->boardRecord;
  const TextureLevel* base = texture->levels[0];
  if (!b->hasImage || !holdsImage(base)) return false;
  const TextureUnitState* u = __glTextureUnit(ctx, unit);
  // Tested on each call, ahead of the remembered result, because the environment can change
  // without a level being specified again.
  if (!u->env || !environmentFits(ctx, u->env[0].mode, base->levelBaseFormat)) return false;
  const GLenum minFilter = texture->texParams.minFilter;
  // GL_NEAREST and GL_LINEAR read level 0 alone, so the other levels need not match.
  if (minFilter == GL_NEAREST || minFilter == GL_LINEAR || b->completeChecked) return true;
  const GLint border = base->levelBorder;
  const GLenum requested = base->requestedFormat;
  GLint w = base->innerWidth, h = base->innerHeight, d = base->levelSize[2] - 2 * border;
  for (GLint i = 1; i < ctx->maxTextureLevels; ++i) {
    // The walk ends once 1 x 1 has been checked. An 8 x 2 base needs levels of 4 x 1, 2 x 1 and 1
    // x 1; with border 1 the first of them must measure 6 x 3.
    if (w == 1 && h == 1) break;
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
    d = d > 1 ? d / 2 : 1;
    const TextureLevel* l = texture->levels[i];
    // Border and requested format must equal those of level 0, and each size must be the halved
    // inner size with the borders added back.
    if (l->levelBorder != border || l->requestedFormat != requested || l->levelSize[0] != w + 2 * border ||
        l->levelSize[1] != h + 2 * border || l->levelSize[2] != d + 2 * border || !holdsImage(l))
      return false;
  }
  // Only success is remembered; an incomplete chain is walked again on the next call.
  b->completeChecked = 1;
  return true;
}
