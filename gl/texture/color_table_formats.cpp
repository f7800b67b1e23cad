// What a colour table's internal format gives, and the argument checks.
#include "color_tables.h"

namespace {
// Translates a colour table's internal format into its base format, component count and component
// sizes, and checks the arguments of the table calls. tableFormat is the common source:
// __glCheckColorTableArgs uses it to reject unknown formats and find the size limit, and
// __glClassifyColorTableFormat uses it to fill in a ColorTableState. The checkers return an error
// code and leave raising it to the caller. The enumerators double as bit numbers and as indices
// into tableSizes, so their order must match the parameter queries.
enum Size { Red, Green, Blue, Alpha, Luminance, Intensity };

// Components is the number of bytes stored per entry, since entries are kept as unsigned bytes
// whatever precision was asked for.
struct TableFormat {
  GLenum base;
  GLint components;
  uint8_t sized;   // bits of Size set to 8
};
constexpr uint8_t bit(Size s) { return uint8_t(1u << s); }

// Writes *out only when it returns true. Sized formats collapse to their base, so GL_RGB5_A1 gives
// GL_RGBA with 4 components. Zero is not accepted, which leaves it free to mean a refused proxy in
// __glStoreColorTable.
bool tableFormat(GLenum f, TableFormat* out) {
  switch (f) {
    case GL_ALPHA: case GL_ALPHA4: case GL_ALPHA8: case GL_ALPHA12: case GL_ALPHA16:
      *out = {GL_ALPHA, 1, bit(Alpha)};
      return true;
    case GL_RGB: case GL_R3_G3_B2: case GL_RGB4: case GL_RGB5: case GL_RGB8: case GL_RGB10: case GL_RGB12:
    case GL_RGB16:
      *out = {GL_RGB, 3, uint8_t(bit(Red) | bit(Green) | bit(Blue))};
      return true;
    case GL_RGBA: case GL_RGBA2: case GL_RGBA4: case GL_RGB5_A1: case GL_RGBA8: case GL_RGB10_A2: case GL_RGBA12:
    case GL_RGBA16:
      *out = {GL_RGBA, 4, uint8_t(bit(Red) | bit(Green) | bit(Blue) | bit(Alpha))};
      return true;
    case GL_LUMINANCE: case GL_LUMINANCE4: case GL_LUMINANCE8: case GL_LUMINANCE12: case GL_LUMINANCE16:
      *out = {GL_LUMINANCE, 1, bit(Luminance)};
      return true;
    case GL_LUMINANCE_ALPHA: case GL_LUMINANCE4_ALPHA4: case GL_LUMINANCE6_ALPHA2: case GL_LUMINANCE8_ALPHA8:
    case GL_LUMINANCE12_ALPHA4: case GL_LUMINANCE12_ALPHA12: case GL_LUMINANCE16_ALPHA16:
      *out = {GL_LUMINANCE_ALPHA, 2, uint8_t(bit(Luminance) | bit(Alpha))};
      return true;
    case GL_INTENSITY: case GL_INTENSITY4: case GL_INTENSITY8: case GL_INTENSITY12: case GL_INTENSITY16:
      *out = {GL_INTENSITY, 1, bit(Intensity)};
      return true;
    default:
      return false;
  }
}

bool isPackedType(GLenum type) {
  return type == GL_UNSIGNED_BYTE_3_3_2_EXT || type == GL_UNSIGNED_SHORT_4_4_4_4_EXT ||
         type == GL_UNSIGNED_SHORT_5_5_5_1_EXT || type == GL_UNSIGNED_INT_8_8_8_8_EXT ||
         type == GL_UNSIGNED_INT_10_10_10_2_EXT;
}

// Bytes of one element of the type, 0 for a type without one.
GLint elementSize(GLenum type) {
  switch (type) {
    case GL_BYTE: case GL_UNSIGNED_BYTE: case GL_BITMAP: case GL_UNSIGNED_BYTE_3_3_2_EXT: return 1;
    case GL_SHORT: case GL_UNSIGNED_SHORT: case GL_UNSIGNED_SHORT_4_4_4_4_EXT: case GL_UNSIGNED_SHORT_5_5_5_1_EXT:
      return 2;
    case GL_INT: case GL_UNSIGNED_INT: case GL_FLOAT: case GL_UNSIGNED_INT_8_8_8_8_EXT:
    case GL_UNSIGNED_INT_10_10_10_2_EXT:
      return 4;
    default: return 0;
  }
}

GLint limitComponents(GLenum base, GLenum type) {
  // A packed type holds the whole pixel in one element, so its size is not multiplied by the
  // component count.
  if (isPackedType(type)) return 1;
  switch (base) {
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_RGB: return 3;
    case GL_RGBA: return 4;
    default: return 1;
  }
}

bool isTableTarget(GLenum t) {
  return t == GL_TEXTURE_1D || t == GL_TEXTURE_2D || t == GL_PROXY_TEXTURE_1D || t == GL_PROXY_TEXTURE_2D;
}

bool isTableFormatAndType(GLenum format, GLenum type) {
  switch (format) {
    case GL_RED: case GL_GREEN: case GL_BLUE: case GL_ALPHA: case GL_RGB: case GL_RGBA: case GL_LUMINANCE:
    case GL_LUMINANCE_ALPHA: case GL_ABGR_EXT: case GL_BGR_EXT: case GL_BGRA_EXT:
      // A range test that relies on the GL numbering the types from GL_BYTE to GL_FLOAT
      // consecutively. GL_BITMAP lies outside it and is refused here although elementSize knows
      // it.
      return type >= GL_BYTE && type <= GL_FLOAT;
    default:
      return false;
  }
}
}  // namespace

// Fills in the description only and touches no palette memory. On an unknown format it returns
// false with *table and *baseFormat unchanged.
bool __glClassifyColorTableFormat(ColorTableState* table, GLenum* baseFormat, GLenum target, GLenum internalFormat,
                                  GLsizei width) {
  TableFormat f;
  if (!tableFormat(internalFormat, &f)) return false;
  table->tableTarget = target;
  table->tableInternalFormat = internalFormat;
  table->tableStorageType = GL_UNSIGNED_BYTE;
  table->tableWidth = width;
  // Sizes are 8 or 0. For GL_LUMINANCE_ALPHA the mask is 16 | 8 = 24, so entries 3 and 4 become 8
  // and the others 0.
  for (int s = 0; s < 6; ++s) table->tableSizes[s] = (f.sized & (1u << s)) ? 8 : 0;
  table->tableComponents = f.components;
  *baseFormat = f.base;
  return true;
}

GLenum __glCheckColorTableArgs(GLenum target, GLenum internalFormat, GLsizei width, GLenum format, GLenum type) {
  if (!isTableTarget(target)) return GL_INVALID_ENUM;
  TableFormat f;
  if (!tableFormat(internalFormat, &f)) return GL_INVALID_ENUM;
  // Accepts powers of two and also 0: 256 & 255 is 0, while 100 & 99 is 96 and fails.
  if (width < 0 || (width & (width - 1)) != 0) return GL_INVALID_VALUE;
  const GLint s = elementSize(type);
  // Also keeps a zero out of the division below.
  if (s == 0) return GL_INVALID_ENUM;
  // Limits the image to 32768 bytes, counted with the table's base format and not the client's
  // format. For GL_RGB and GL_FLOAT the quotient is 32768 / 12 = 2730, so 2048 is the largest
  // width that passes. This comes before the format test, so an oversized width is reported first.
  if (width > 32768 / (limitComponents(f.base, type) * s)) return GL_TABLE_TOO_LARGE_EXT;
  if (!isTableFormatAndType(format, type)) return GL_INVALID_ENUM;
  return GL_NO_ERROR;
}

GLenum __glCheckColorSubTableArgs(GLenum target, GLsizei start, GLsizei count, GLenum format, GLenum type) {
  // Proxy targets are refused, as they have no entries to replace.
  if (target != GL_TEXTURE_1D && target != GL_TEXTURE_2D) return GL_INVALID_ENUM;
  if (start < 0 || count < 0) return GL_INVALID_VALUE;
  if (!isTableFormatAndType(format, type)) return GL_INVALID_ENUM;
  return GL_NO_ERROR;
}
