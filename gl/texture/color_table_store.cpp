// The colour-table slot procedures: storage and the entries of a table.
#include <cstring>
#include "color_tables.h"
#include "tex_image_checks.h"
#include "texture_objects.h"

namespace {
// The palette always holds at least this many entries, zero beyond the
// width: a CI8 level indexes it with a whole byte.
constexpr uint32_t kLeastPaletteEntries = 256;

// A 16-entry RGB table still gets 3 * 256 = 768 bytes; a 1024-entry one gets 3072.
uint32_t paletteBytesFor(GLint components, GLsizei width) {
  const uint32_t entries = uint32_t(width) > kLeastPaletteEntries ? uint32_t(width) : kLeastPaletteEntries;
  return uint32_t(components) * entries;
}

// Clears to the end of the allocation, not just to entry 256, because the palette may be larger
// from an earlier format. An RGBA palette of 1024 bytes respecified as 16 luminance entries is
// zeroed from byte 16 on.
void clearBeyondWidth(TextureObject* t) {
  const uint32_t used = uint32_t(t->colorTable.tableComponents) * uint32_t(t->colorTable.tableWidth);
  if (t->palette && used < t->colorTable.paletteBytes) std::memset(t->palette + used, 0, t->colorTable.paletteBytes - used);
}

// Entries first .. first + count - 1 from a client image of count × 1
// pixels, through the pixel path without pixel transfer.
void storeEntries(RenderingContext* ctx, TextureObject* t, GLint first, GLsizei count, GLenum format, GLenum type,
                  const GLvoid* data, int packed) {
  // A null image is allowed: the table keeps its new format and width and no entries are written.
  if (!data || !t->palette || count <= 0) return;
  PixelOpRecord op{};
  __glSetPixelOpClientSource(ctx, &op, count, 1, 1, format, type, data, packed);
  __glSetPixelOpColorTableSide(&op.dest, t, first);
  __glComputeUnpackLayout(&op);
  __glComputePackLayout(&op);
  op.scaleToColorMax = 0;
  ctx->imageStoreProc(ctx, &op, 0);
}
}  // namespace

// Describes the palette as a tightly packed image one row high, usable as either side of a pixel
// operation. It copies the palette pointer and width, so it must be called again after the table
// is respecified.
void __glSetPixelOpColorTableSide(ClientImageLayout* side, TextureObject* t, GLint first) {
  side->format = t->paletteBaseFormat;
  side->type = GL_UNSIGNED_BYTE;
  side->data = t->palette;
  side->swapBytes = 0;
  side->lsbFirst = 0;
  // The first entry is expressed as skipped pixels, with data left at the palette's start; the
  // layout computation turns it into an offset.
  side->skipPixels = first;
  side->skipRows = 0;
  side->rowLength = t->colorTable.tableWidth;
  side->alignment = 1;
}

// Expands entry i by the usual texture rules: missing colour is 0 for alpha tables, missing alpha
// is 255, and intensity fills all four channels. The palette must exist and i must lie inside it,
// since neither is checked.
void __glColorTableEntryToRgba(const TextureObject* t, GLint i, uint8_t* c) {
  const uint8_t* e = t->palette + size_t(i) * size_t(t->colorTable.tableComponents);
  switch (t->paletteBaseFormat) {
    case GL_ALPHA: c[0] = c[1] = c[2] = 0, c[3] = e[0]; break;
    case GL_RGB: c[0] = e[0], c[1] = e[1], c[2] = e[2], c[3] = 255; break;
    case GL_LUMINANCE: c[0] = c[1] = c[2] = e[0], c[3] = 255; break;
    case GL_LUMINANCE_ALPHA: c[0] = c[1] = c[2] = e[0], c[3] = e[1]; break;
    case GL_INTENSITY: c[0] = c[1] = c[2] = c[3] = e[0]; break;
    default: c[0] = e[0], c[1] = e[1], c[2] = e[2], c[3] = e[3]; break;
  }
}

// The inverse for the channels that the base format stores. Luminance and intensity take red
// alone, so a colour with unequal channels does not survive the round trip.
void __glColorTableEntryFromRgba(TextureObject* t, GLint i, const uint8_t* c) {
  uint8_t* e = t->palette + size_t(i) * size_t(t->colorTable.tableComponents);
  switch (t->paletteBaseFormat) {
    case GL_ALPHA: e[0] = c[3]; break;
    case GL_RGB: e[0] = c[0], e[1] = c[1], e[2] = c[2]; break;
    case GL_LUMINANCE: case GL_INTENSITY: e[0] = c[0]; break;
    case GL_LUMINANCE_ALPHA: e[0] = c[0], e[1] = c[3]; break;
    default: e[0] = c[0], e[1] = c[1], e[2] = c[2], e[3] = c[3]; break;
  }
}

bool __glRespecifyColorTable(RenderingContext* ctx, TextureObject* t, GLenum target, GLenum internalFormat,
                             GLsizei width) {
  // Works on copies, so that an unknown format or a failed allocation leaves the texture's table
  // as it was.
  ColorTableState next = t->colorTable;
  GLenum base = t->paletteBaseFormat;
  if (!__glClassifyColorTableFormat(&next, &base, target, internalFormat, width)) return false;
  const bool proxy = target == GL_PROXY_TEXTURE_1D || target == GL_PROXY_TEXTURE_2D;
  if (!proxy) {
    const uint32_t needed = paletteBytesFor(next.tableComponents, width);
    // The palette grows but never shrinks here, so paletteBytes can exceed what the present format
    // needs.
    if (needed > next.paletteBytes) {
      auto* grown = static_cast<uint8_t*>(ctx->imports.reallocMemory(ctx, t->palette, needed));
      if (!grown) {
        __glSetError(GL_OUT_OF_MEMORY);
        return false;
      }
      t->palette = grown;
      next.paletteBytes = needed;
    }
  }
  // Committed before the clearing, which reads the new width and component count from the texture.
  t->colorTable = next;
  t->paletteBaseFormat = base;
  if (!proxy) clearBeyondWidth(t);
  return true;
}

void __glStoreColorTable(RenderingContext* ctx, GLenum target, GLenum internalFormat, GLsizei width, GLenum format,
                         GLenum type, const GLvoid* data, int packed) {
  TextureObject* t = __glGetBoundTexture(ctx, target, ctx->activeTexture);
  if (!t) return;
  // The refused proxy request from __glColorTableEXT: the queried values become zero, while the
  // palette is left alone.
  if (internalFormat == 0) {
    ColorTableState& c = t->colorTable;
    c.tableInternalFormat = 0;
    c.tableStorageType = 0;
    c.tableWidth = 0;
    for (GLint& s : c.tableSizes) s = 0;
    return;
  }
  if (!__glRespecifyColorTable(ctx, t, target, internalFormat, width)) return;
  // A proxy records format, width and sizes for the queries but takes no image data.
  if (target == GL_PROXY_TEXTURE_1D || target == GL_PROXY_TEXTURE_2D) return;
  storeEntries(ctx, t, 0, width, format, type, data, packed);
}

void __glStoreColorSubTable(RenderingContext* ctx, GLenum target, GLsizei start, GLsizei count, GLenum format,
                            GLenum type, const GLvoid* data, int packed) {
  TextureObject* t = __glGetBoundTexture(ctx, target, ctx->activeTexture);
  if (!t) return;
  // Added in 64 bits, since two large GLsizei values could overflow 32. With a width of 256, start
  // 200 and count 100 give 300 and fail, while start 156 ends exactly at the width and passes.
  if (int64_t(start) + int64_t(count) > int64_t(t->colorTable.tableWidth)) return __glSetError(GL_INVALID_VALUE);
  storeEntries(ctx, t, start, count, format, type, data, packed);
}
