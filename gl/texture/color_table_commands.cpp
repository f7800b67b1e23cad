// glColorTableEXT, glColorSubTableEXT, glCopyColorTableEXT, glGetColorTableEXT
// and the parameter queries: the extension entries of colour tables.
#include "color_tables.h"
#include "gl/geometry/command_context.h"
#include "gl/state/state_command.h"
#include "tex_image_checks.h"
#include "texture_objects.h"

namespace {
// Checks the arguments of the colour-table calls and passes accepted ones to the context's slots.
// The specifying calls and the image read-back work on a validated context, find the table through
// the texture bound on the active unit, and move entries as a pixel operation one row high. The
// parameter queries instead return a word straight from the table's state. Calls that change a
// table mark state dirty afterwards, so that the next validation sees it.
bool isProxy(GLenum target) { return target == GL_PROXY_TEXTURE_1D || target == GL_PROXY_TEXTURE_2D; }

// The word of a parameter of the table bound to the target, or null after
// GL_INVALID_ENUM.
GLint* findColorTableParameter(RenderingContext* ctx, GLenum target, GLenum pname) {
  // Stays null for a bad target, so that case, an absent texture and an unknown pname all end in
  // the same GL_INVALID_ENUM below.
  TextureObject* t = nullptr;
  if (target == GL_TEXTURE_1D || target == GL_TEXTURE_2D || isProxy(target))
    t = __glGetBoundTexture(ctx, target, ctx->activeTexture);
  if (t) {
    ColorTableState& c = t->colorTable;
    switch (pname) {
      // The format is an unsigned GLenum of the same size as GLint, so its word can be returned
      // through the common pointer type.
      case GL_COLOR_TABLE_FORMAT_EXT: return reinterpret_cast<GLint*>(&c.tableInternalFormat);
      case GL_COLOR_TABLE_WIDTH_EXT: return &c.tableWidth;
      // The order of tableSizes is that of the Size enum used by __glClassifyColorTableFormat:
      // red, green, blue, alpha, luminance, intensity.
      case GL_COLOR_TABLE_RED_SIZE_EXT: return &c.tableSizes[0];
      case GL_COLOR_TABLE_GREEN_SIZE_EXT: return &c.tableSizes[1];
      case GL_COLOR_TABLE_BLUE_SIZE_EXT: return &c.tableSizes[2];
      case GL_COLOR_TABLE_ALPHA_SIZE_EXT: return &c.tableSizes[3];
      case GL_COLOR_TABLE_LUMINANCE_SIZE_EXT: return &c.tableSizes[4];
      case GL_COLOR_TABLE_INTENSITY_SIZE_EXT: return &c.tableSizes[5];
      default: break;
    }
  }
  __glSetError(GL_INVALID_ENUM);
  return nullptr;
}

template <class T>
void getColorTableParameter(GLenum target, GLenum pname, T* params) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return;
  // On error *params keeps its old value. The conversion through T serves both the integer and the
  // float query.
  if (const GLint* word = findColorTableParameter(ctx, target, pname)) *params = T(*word);
}
}  // namespace

extern "C" {
void __glColorTableEXT(GLenum target, GLenum internalFormat, GLsizei width, GLenum format, GLenum type,
                       const GLvoid* table) {
  RenderingContext* ctx = __glValidatedContextOutsideBeginEnd();
  if (!ctx) return;
  if (GLenum e = __glCheckColorTableArgs(target, internalFormat, width, format, type); e != GL_NO_ERROR) {
    // A proxy table that is merely too large is no error: the format becomes 0, which
    // __glStoreColorTable takes as a request to zero the table's format, width and sizes. The
    // application learns of the refusal by querying a width of 0. Other errors are reported for
    // proxies too.
    if (!isProxy(target) || e != GL_TABLE_TOO_LARGE_EXT) return __glSetError(e);
    internalFormat = 0;
  }
  ctx->setColorTable(ctx, target, internalFormat, width, format, type, table, 0);
  __glMarkDirty(ctx, DirtyGeneral | DirtyPixels);
}

void __glColorSubTableEXT(GLenum target, GLsizei start, GLsizei count, GLenum format, GLenum type,
                          const GLvoid* data) {
  RenderingContext* ctx = __glValidatedContextOutsideBeginEnd();
  if (!ctx) return;
  // The range is tested only against negative values here; whether it fits the table's width is
  // checked by __glStoreColorSubTable.
  if (GLenum e = __glCheckColorSubTableArgs(target, start, count, format, type); e != GL_NO_ERROR)
    return __glSetError(e);
  ctx->setColorSubTable(ctx, target, start, count, format, type, data, 0);
  __glMarkDirty(ctx, DirtyGeneral | DirtyPixels);
}

void __glCopyColorTableEXT(GLenum target, GLenum internalFormat, GLint x, GLint y, GLsizei width) {
  RenderingContext* ctx = __glValidatedContextOutsideBeginEnd();
  if (!ctx) return;
  ctx->finishProc(ctx);
  // There is no client image, so GL_RGBA and GL_FLOAT stand in to pass the format tests. GL_FLOAT
  // also sets the size limit: 32768 / (4 * 4) = 2048 entries for an RGBA table.
  if (GLenum e = __glCheckColorTableArgs(target, internalFormat, width, GL_RGBA, GL_FLOAT); e != GL_NO_ERROR)
    return __glSetError(e);
  if (isProxy(target)) return __glSetError(GL_INVALID_ENUM);
  TextureObject* t = __glGetBoundTexture(ctx, target, ctx->activeTexture);
  // The table takes its new format and width before the pixels are read; on failure it has raised
  // any memory error itself.
  if (!t || !__glRespecifyColorTable(ctx, t, target, internalFormat, width)) return;
  PixelOpRecord op{};
  __glSetPixelOpFrameBufferSource(ctx, &op, x, y, width, 1);
  // Takes the palette pointer, so it must come after __glRespecifyColorTable, which may move the
  // palette.
  __glSetPixelOpColorTableSide(&op.dest, t, 0);
  // The clip moves the destination's skips, so the layouts come after it.
  if (!__glClipReadRect(ctx, &op)) return;
  __glComputeUnpackLayout(&op);
  __glComputePackLayout(&op);
  const uint32_t mask = ctx->readBufferMask;
  if (ctx->beginPixelAccess(ctx, mask)) ctx->imageCopyProc(ctx, t, &op);
  ctx->endPixelAccess(ctx, mask);
  __glMarkDirty(ctx, DirtyPixels);
}

void __glGetColorTableEXT(GLenum target, GLenum format, GLenum type, GLvoid* data) {
  RenderingContext* ctx = __glValidatedContextOutsideBeginEnd();
  if (!ctx) return;
  // GL_RGB and width 0 always pass their own tests, which leaves target, format and type to be
  // checked. Whatever fails is reported as GL_INVALID_ENUM.
  if (__glCheckColorTableArgs(target, GL_RGB, 0, format, type) != GL_NO_ERROR) return __glSetError(GL_INVALID_ENUM);
  TextureObject* t = __glGetBoundTexture(ctx, target, ctx->activeTexture);
  // An empty table, a proxy or a null destination returns quietly and writes nothing.
  if (!t || !t->palette || !data || isProxy(target) || t->colorTable.tableWidth <= 0) return;
  PixelOpRecord op{};
  // The whole table is returned, so the caller's memory must have room for tableWidth pixels in
  // the requested format and type.
  __glSetPixelOpClientDest(ctx, &op, t->colorTable.tableWidth, 1, 1, format, type, data);
  __glSetPixelOpColorTableSide(&op.source, t, 0);
  __glComputeUnpackLayout(&op);
  __glComputePackLayout(&op);
  op.scaleToColorMax = 0;
  ctx->imageStoreProc(ctx, &op, 0);
}

void __glGetColorTableParameterivEXT(GLenum target, GLenum pname, GLint* params) {
  getColorTableParameter(target, pname, params);
}
void __glGetColorTableParameterfvEXT(GLenum target, GLenum pname, GLfloat* params) {
  getColorTableParameter(target, pname, params);
}
}

// The colour-table queries run at once while a list is open.
extern "C" {
// An alias is a second name for the same function, so these calls execute instead of being
// recorded. The attribute takes the symbol name, which is why the target needs C linkage and must
// be defined in this same source file.
void __glCompileGetColorTableEXT(GLenum target, GLenum format, GLenum type, GLvoid* data)
    __attribute__((alias("__glGetColorTableEXT")));
void __glCompileGetColorTableParameterivEXT(GLenum target, GLenum pname, GLint* params)
    __attribute__((alias("__glGetColorTableParameterivEXT")));
void __glCompileGetColorTableParameterfvEXT(GLenum target, GLenum pname, GLfloat* params)
    __attribute__((alias("__glGetColorTableParameterfvEXT")));
}
