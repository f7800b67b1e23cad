// The recorded commands that carry a client image: the image is packed into
// the op under the unpack state of the moment of compiling, and replayed
// with the instruction to read it packed, so the unpack state of the moment
// of playing never applies a second time. The images lie inside the
// payloads: these ops own nothing outside the list.
#include <cstring>
#include "client_image.h"
#include "compile_arena.h"
#include "dispatch.h"
#include "gl/geometry/feedback.h"
#include "gl/pixels/pixel_op.h"
#include "gl/raster/bitmap_render.h"
#include "gl/state/state_command.h"
#include "gl/texture/color_tables.h"
#include "gl/texture/tex_from_list.h"
#include "gl/texture/tex_image_checks.h"
#include "list_executors.h"
#include "list_image_ops.h"

namespace {
// The fixed fields of each payload, in payload order; the packed image
// follows, imageBytes long (a multiple of 4).
struct BitmapFields {
  GLsizei width, height;
  GLfloat xorig, yorig, xmove, ymove;
  uint32_t imageBytes, unused;
};
struct DrawPixelsFields {
  GLsizei width, height;
  GLenum format, type;
};
struct TexImage1DFields {
  GLenum target;
  GLint level, internalFormat;
  GLsizei width;
  GLint border;
  GLenum format, type;
  uint32_t imageBytes;
};
struct TexImage2DFields {
  GLenum target;
  GLint level, internalFormat;
  GLsizei width, height;
  GLint border;
  GLenum format, type;
  uint32_t imageBytes;
};
struct TexSubImage1DFields {
  GLenum target;
  GLint level, xoffset;
  GLsizei width;
  GLenum format, type;
  uint32_t imageBytes;
};
struct TexSubImage2DFields {
  GLenum target;
  GLint level, xoffset, yoffset;
  GLsizei width, height;
  GLenum format, type;
  uint32_t imageBytes;
};
struct ColorTableFields {
  GLenum target, internalFormat;
  GLsizei width;
  GLenum format, type;
  uint32_t imageBytes;
};
struct ColorSubTableFields {
  GLenum target;
  GLsizei start, count;
  GLenum format, type;
  uint32_t imageBytes;
};
static_assert(sizeof(BitmapFields) == 32 && sizeof(DrawPixelsFields) == 16 && sizeof(TexImage1DFields) == 32 &&
              sizeof(TexImage2DFields) == 36 && sizeof(TexSubImage1DFields) == 28 &&
              sizeof(TexSubImage2DFields) == 36 && sizeof(ColorTableFields) == 24 &&
              sizeof(ColorSubTableFields) == 24);

// The client image an op packs; none (width 0) for a proxy colour table.
struct ClientImage {
  GLsizei width, height;
  GLenum format, type;
  const GLvoid* pixels;
};

// A texture image given as null is recorded without texels and replayed as
// null, so the level gets what the immediate command gives it.
ClientImage texels(GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid* pixels) {
  return {pixels ? width : 0, height, format, type, pixels};
}

uint64_t roundedUp4(uint64_t bytes) { return (bytes + 3) & ~uint64_t(3); }

// Allocates the op, stores the fields and packs the image after them. An
// image too large to be held gives GL_OUT_OF_MEMORY at once and no op.
template <class Fields>
void recordImageOp(RenderingContext* ctx, int16_t opcode, ListExecutorProc executor, Fields fields,
                   const ClientImage& image) {
  const uint64_t exact = __glImageByteSize(image.width, image.height, image.format, image.type);
  if (exact > 0xFFFFFFFFull) return __glSetError(GL_OUT_OF_MEMORY);
  const uint64_t bytes = roundedUp4(exact);
  ListOp* op = __glAllocListOp(ctx, sizeof(Fields) + bytes);
  if (!op) return;
  op->listOpcode = opcode;
  if constexpr (requires { fields.imageBytes; }) fields.imageBytes = uint32_t(bytes);
  std::memcpy(op->payload, &fields, sizeof fields);
  uint8_t* at = op->payload + sizeof fields;
  __glUnpackClientImage2D(ctx, image.width, image.height, image.format, image.type, image.pixels, at);
  std::memset(at + exact, 0, size_t(bytes - exact));
  __glAppendListOp(ctx, op, executor);
}

template <class Fields>
Fields fieldsOf(const void* payload) {
  Fields f;
  std::memcpy(&f, payload, sizeof f);
  return f;
}
template <class Fields>
const uint8_t* imageOf(const void* payload) {
  return static_cast<const uint8_t*>(payload) + sizeof(Fields);
}

// Replays an op whose fields count their image: `play` gets the image, or
// null when none was recorded.
template <class Fields, class Play>
const void* playWithImage(const void* payload, Play play) {
  const auto f = fieldsOf<Fields>(payload);
  const uint8_t* image = imageOf<Fields>(payload);
  play(__glGetCurrentContext(), f, f.imageBytes ? image : nullptr);
  return image + f.imageBytes;
}

bool isImageFormat(GLenum format) {
  return (format >= GL_COLOR_INDEX && format <= GL_LUMINANCE_ALPHA) || format == GL_ABGR_EXT ||
         format == GL_BGR_EXT || format == GL_BGRA_EXT;
}

bool isProxyTarget(GLenum target) { return target == GL_PROXY_TEXTURE_1D || target == GL_PROXY_TEXTURE_2D; }

// A texture edge the largest level cannot hold is refused without reading
// the image (the immediate commands refuse it too).
bool texEdgeFits(const RenderingContext* ctx, GLsizei size, GLint border) {
  return size >= 0 && int64_t(size) <= int64_t(ctx->maxTextureSize) + 2 * int64_t(border);
}

// The format and type checks of the pixel and texture images, in order: a
// packed type with a format it cannot hold is refused at once and leaves no
// op; other failures are recorded. False when nothing is to be recorded.
bool recordableImage(RenderingContext* ctx, GLenum format, GLenum type, bool depthAndStencil) {
  const bool indexOnly = format == GL_STENCIL_INDEX || format == GL_DEPTH_COMPONENT;
  if (!isImageFormat(format) || (indexOnly && !depthAndStencil)) return __glRecordInvalidEnum(ctx), false;
  switch (__glPixelTypeFit(format, type)) {
    case PixelTypeFit::Fits: return true;
    case PixelTypeFit::PackedMismatch: return __glSetError(GL_INVALID_OPERATION), false;
    default: return __glRecordInvalidEnum(ctx), false;
  }
}
}  // namespace

void __glApplyPolygonStipple(RenderingContext* ctx, const uint8_t* stipple) {
  if (ctx->beginState == 1) return __glSetError(GL_INVALID_OPERATION);
  std::memcpy(ctx->polygonStipple, stipple, sizeof ctx->polygonStipple);
  if (ctx->convertStipple) ctx->convertStipple(ctx);
  __glMarkDirty(ctx, DirtyPolygons);
}

const void* __glPlayBitmap(const void* payload) {
  return playWithImage<BitmapFields>(payload, [](RenderingContext* ctx, const auto& f, const void* bits) {
    if (ctx->finishProc) ctx->finishProc(ctx);
    if (!__glValidatedListContext(ctx)) return;
    const BitmapImage image{f.width,  f.height, f.xorig, f.yorig,
                            f.xmove, f.ymove,  static_cast<const uint8_t*>(bits)};
    ctx->bitmapSpanProc(ctx, &image);
  });
}

const void* __glPlayPolygonStipple(const void* payload) {
  __glApplyPolygonStipple(__glGetCurrentContext(), static_cast<const uint8_t*>(payload));
  return static_cast<const uint8_t*>(payload) + 128;
}

const void* __glPlayDrawPixels(const void* payload) {
  RenderingContext* ctx = __glGetCurrentContext();
  const auto f = fieldsOf<DrawPixelsFields>(payload);
  const uint8_t* pixels = imageOf<DrawPixelsFields>(payload);
  if (ctx->finishProc) ctx->finishProc(ctx);
  const uint8_t* next = pixels + roundedUp4(__glImageByteSize(f.width, f.height, f.format, f.type));
  // The refusals that depend on the visual are the immediate command's.
  if (!__glValidatedListContext(ctx) || !__glCheckDrawPixelsArgs(ctx, f.width, f.height, f.format, f.type) ||
      !ctx->rasterPosValid)
    return next;
  if (ctx->renderMode == GL_FEEDBACK) __glFeedbackDrawPixels(ctx, &ctx->rasterPos);
  else if (ctx->renderMode == GL_RENDER && ctx->drawPixelsProc)
    ctx->drawPixelsProc(ctx, f.width, f.height, f.format, f.type, pixels, 1);
  return next;
}

const void* __glPlayTexImage1D(const void* payload) {
  return playWithImage<TexImage1DFields>(payload, [](RenderingContext* ctx, const auto& f, const void* image) {
    __glTexImage1DFromList(ctx, f.target, f.level, f.internalFormat, f.width, f.border, f.format, f.type, image);
  });
}

const void* __glPlayTexImage2D(const void* payload) {
  return playWithImage<TexImage2DFields>(payload, [](RenderingContext* ctx, const auto& f, const void* image) {
    __glTexImage2DFromList(ctx, f.target, f.level, f.internalFormat, f.width, f.height, f.border, f.format, f.type,
                           image);
  });
}

const void* __glPlayTexSubImage1D(const void* payload) {
  return playWithImage<TexSubImage1DFields>(payload, [](RenderingContext* ctx, const auto& f, const void* image) {
    __glTexSubImage1DFromList(ctx, f.target, f.level, f.xoffset, f.width, f.format, f.type, image);
  });
}

const void* __glPlayTexSubImage2D(const void* payload) {
  return playWithImage<TexSubImage2DFields>(payload, [](RenderingContext* ctx, const auto& f, const void* image) {
    __glTexSubImage2DFromList(ctx, f.target, f.level, f.xoffset, f.yoffset, f.width, f.height, f.format, f.type,
                              image);
  });
}

// A proxy's table was recorded without entries: it is replayed with none.
const void* __glPlayColorTableEXT(const void* payload) {
  return playWithImage<ColorTableFields>(payload, [](RenderingContext* ctx, const auto& f, const void* table) {
    if (!__glValidatedListContext(ctx)) return;
    ctx->setColorTable(ctx, f.target, f.internalFormat, f.width, f.format, f.type, table, 1);
    __glMarkDirty(ctx, DirtyGeneral | DirtyPixels);
  });
}

const void* __glPlayColorSubTableEXT(const void* payload) {
  return playWithImage<ColorSubTableFields>(payload, [](RenderingContext* ctx, const auto& f, const void* data) {
    if (!__glValidatedListContext(ctx)) return;
    ctx->setColorSubTable(ctx, f.target, f.start, f.count, f.format, f.type, data, 1);
    __glMarkDirty(ctx, DirtyGeneral | DirtyPixels);
  });
}

extern "C" {
void __glCompileBitmap(GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove, GLfloat ymove,
                       const GLubyte* bitmap) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (width < 0 || height < 0) return __glRecordInvalidValue(ctx);
  recordImageOp(ctx, 4, __glPlayBitmap, BitmapFields{width, height, xorig, yorig, xmove, ymove, 0, 0},
                {width, height, GL_COLOR_INDEX, GL_BITMAP, bitmap});
}

void __glCompilePolygonStipple(const GLubyte* mask) {
  RenderingContext* ctx = __glGetCurrentContext();
  ListOp* op = __glAllocListOp(ctx, __glImageByteSize(32, 32, GL_COLOR_INDEX, GL_BITMAP));
  if (!op) return;
  op->listOpcode = 101;
  __glUnpackClientImage2D(ctx, 32, 32, GL_COLOR_INDEX, GL_BITMAP, mask, op->payload);
  __glAppendListOp(ctx, op, __glPlayPolygonStipple);
}

void __glCompileDrawPixels(GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid* pixels) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (width < 0 || height < 0) return __glRecordInvalidValue(ctx);
  if (!recordableImage(ctx, format, type, true)) return;
  recordImageOp(ctx, 171, __glPlayDrawPixels, DrawPixelsFields{width, height, format, type},
                {width, height, format, type, pixels});
}

void __glCompileTexImage1D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLint border,
                           GLenum format, GLenum type, const GLvoid* pixels) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (target == GL_PROXY_TEXTURE_1D)
    return ctx->executeTable->slots.glTexImage1D(target, level, internalFormat, width, border, format, type, pixels);
  if (border < 0 || border > 1 || !texEdgeFits(ctx, width, border)) return __glRecordInvalidValue(ctx);
  if (!recordableImage(ctx, format, type, false)) return;
  recordImageOp(ctx, 108, __glPlayTexImage1D,
                TexImage1DFields{target, level, internalFormat, width, border, format, type, 0},
                texels(width, 1, format, type, pixels));
}

void __glCompileTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                           GLint border, GLenum format, GLenum type, const GLvoid* pixels) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (target == GL_PROXY_TEXTURE_2D)
    return ctx->executeTable->slots.glTexImage2D(target, level, internalFormat, width, height, border, format, type,
                                                 pixels);
  if (border < 0 || border > 1 || !texEdgeFits(ctx, width, border) || !texEdgeFits(ctx, height, border))
    return __glRecordInvalidValue(ctx);
  if (!recordableImage(ctx, format, type, false)) return;
  recordImageOp(ctx, 109, __glPlayTexImage2D,
                TexImage2DFields{target, level, internalFormat, width, height, border, format, type, 0},
                texels(width, height, format, type, pixels));
}

// A sub-image wider than a level with a border can be is refused when it
// runs whatever the target holds: it is recorded as that refusal.
void __glCompileTexSubImage1D(GLenum target, GLint level, GLint xoffset, GLsizei width, GLenum format, GLenum type,
                              const GLvoid* pixels) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (!texEdgeFits(ctx, width, 1)) return __glRecordInvalidValue(ctx);
  if (!recordableImage(ctx, format, type, false)) return;
  recordImageOp(ctx, 203, __glPlayTexSubImage1D, TexSubImage1DFields{target, level, xoffset, width, format, type, 0},
                texels(width, 1, format, type, pixels));
}

void __glCompileTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                              GLsizei height, GLenum format, GLenum type, const GLvoid* pixels) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (!texEdgeFits(ctx, width, 1) || !texEdgeFits(ctx, height, 1)) return __glRecordInvalidValue(ctx);
  if (!recordableImage(ctx, format, type, false)) return;
  recordImageOp(ctx, 204, __glPlayTexSubImage2D,
                TexSubImage2DFields{target, level, xoffset, yoffset, width, height, format, type, 0},
                texels(width, height, format, type, pixels));
}

void __glCompileColorTableEXT(GLenum target, GLenum internalFormat, GLsizei width, GLenum format, GLenum type,
                              const GLvoid* table) {
  RenderingContext* ctx = __glValidatedListContext(__glGetCurrentContext());
  if (!ctx) return;
  const bool proxy = isProxyTarget(target);
  if (GLenum e = __glCheckColorTableArgs(target, internalFormat, width, format, type); e != GL_NO_ERROR) {
    if (!proxy || e != GL_TABLE_TOO_LARGE_EXT) return __glRecordListError(ctx, e);
    internalFormat = 0;
  }
  // A proxy takes no entries: its table, usually null, is never read.
  recordImageOp(ctx, 193, __glPlayColorTableEXT, ColorTableFields{target, internalFormat, width, format, type, 0},
                {proxy ? 0 : width, 1, format, type, proxy ? nullptr : table});
}

void __glCompileColorSubTableEXT(GLenum target, GLsizei start, GLsizei count, GLenum format, GLenum type,
                                 const GLvoid* data) {
  RenderingContext* ctx = __glValidatedListContext(__glGetCurrentContext());
  if (!ctx) return;
  if (GLenum e = __glCheckColorSubTableArgs(target, start, count, format, type); e != GL_NO_ERROR)
    return __glRecordListError(ctx, e);
  recordImageOp(ctx, 192, __glPlayColorSubTableEXT, ColorSubTableFields{target, start, count, format, type, 0},
                {count, 1, format, type, data});
}
}  // extern "C"
