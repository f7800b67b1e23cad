/*
 * Computes how far an image command reaches into client memory by laying its rows out under the
 * pixel store's row length, skips and alignment. The store is read from the driver into a plain
 * struct, which imageBytes then combines with the bytes per pixel group. The arithmetic is done in
 * 64 bits and ends in span, which saturates instead of wrapping. A caller has to fetch the store
 * while the settings the command will use are in force.
 */
#include "image_sizes.h"
#include <algorithm>
#include <climits>

namespace fuzz {
namespace {

PixelStore readStore(GLenum rowLength, GLenum skipRows, GLenum skipPixels, GLenum alignment) {
  PixelStore s;
  const auto read = [&s](GLenum name, GLint& value) {
    // A failed glGetIntegerv leaves its output alone, so a value still at INT_MIN after the call
    // means no answer. One unanswered name marks the whole store unknown.
    constexpr GLint kUnanswered = INT_MIN;
    GLint v[4] = {kUnanswered, kUnanswered, kUnanswered, kUnanswered};
    glGetIntegerv(name, v);
    if (v[0] == kUnanswered) s.known = false;
    else value = v[0];
  };
  read(rowLength, s.rowLength);
  read(skipRows, s.skipRows);
  read(skipPixels, s.skipPixels);
  read(alignment, s.alignment);
  return s;
}

// Components of a group of the format, 0 for an unknown format.
int components(GLenum format) {
  switch (format) {
    case GL_COLOR_INDEX: case GL_STENCIL_INDEX: case GL_DEPTH_COMPONENT: case GL_RED: case GL_GREEN:
    case GL_BLUE: case GL_ALPHA: case GL_LUMINANCE:
      return 1;
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_RGB: case GL_BGR_EXT: return 3;
    case GL_RGBA: case GL_BGRA_EXT: case GL_ABGR_EXT: return 4;
    default: return 0;
  }
}

// Bytes of one element of the type, 0 for an unknown type; packed types
// hold a whole group in one element.
int elementBytes(GLenum type, bool& packed) {
  packed = false;
  switch (type) {
    case GL_UNSIGNED_BYTE: case GL_BYTE: return 1;
    case GL_UNSIGNED_SHORT: case GL_SHORT: return 2;
    case GL_UNSIGNED_INT: case GL_INT: case GL_FLOAT: return 4;
    case GL_UNSIGNED_BYTE_3_3_2_EXT: packed = true; return 1;
    case GL_UNSIGNED_SHORT_4_4_4_4_EXT: case GL_UNSIGNED_SHORT_5_5_5_1_EXT: packed = true; return 2;
    case GL_UNSIGNED_INT_8_8_8_8_EXT: case GL_UNSIGNED_INT_10_10_10_2_EXT: packed = true; return 4;
    default: return 0;
  }
}

// Needs a nonzero b; the callers pass 8 or an alignment of at least 1.
uint64_t ceilDiv(uint64_t a, uint64_t b) { return (a + b - 1) / b; }
// The offset of the last row plus its bytes, saturating: the store's values
// reach 2^31 each.
uint64_t span(uint64_t rowsBefore, uint64_t rowBytes, uint64_t lastRowBytes) {
  constexpr uint64_t kHuge = UINT64_MAX / 2;
  // Dividing first tests the product without forming it. The limit is half the range, which leaves
  // room to add the last row.
  if (rowBytes != 0 && rowsBefore > kHuge / rowBytes) return kHuge;
  return rowsBefore * rowBytes + lastRowBytes;
}
}  // namespace

PixelStore packStore() {
  return readStore(GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS, GL_PACK_ALIGNMENT);
}
PixelStore unpackStore() {
  return readStore(GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS, GL_UNPACK_ALIGNMENT);
}

uint64_t imageBytes(GLsizei width, GLsizei height, GLenum format, GLenum type, const PixelStore& store) {
  // Tested before the store, so an empty image is 0 bytes even when the store is unknown.
  if (width <= 0 || height <= 0) return 0;
  if (!store.known) return UINT64_MAX;
  const uint64_t w = uint64_t(width), h = uint64_t(height);
  // A row length of 0 means the rows are as long as the image is wide.
  const uint64_t rowPixels = store.rowLength > 0 ? uint64_t(store.rowLength) : w;
  const uint64_t skipRows = uint64_t(std::max(store.skipRows, 0)), skipPixels = uint64_t(std::max(store.skipPixels, 0));
  const uint64_t align = uint64_t(std::clamp(store.alignment, 1, 8));
  if (type == GL_BITMAP) {
    // Ten pixels at alignment 4 take 2 bytes, padded to 4. Three such rows span 2 * 4 + 2 = 10
    // bytes, as the last row is not padded.
    const uint64_t rowBytes = ceilDiv(ceilDiv(rowPixels, 8), align) * align;
    return span(skipRows + h - 1, rowBytes, ceilDiv(skipPixels + w, 8));
  }
  bool packed = false;
  uint64_t n = uint64_t(components(format)), s = uint64_t(elementBytes(type, packed));
  if (n == 0 || s == 0) n = 4, s = 4, packed = false;
  // One packed element already holds all components, so they must not be multiplied in again.
  if (packed) n = 1;
  const uint64_t groupBytes = n * s;
  // Five GL_RGB pixels of unsigned bytes take 15 bytes, padded to 16 at alignment 4; two rows span
  // 16 + 15 = 31. Elements at least as large as the alignment need no padding.
  const uint64_t rowBytes = s >= align ? groupBytes * rowPixels : ceilDiv(groupBytes * rowPixels, align) * align;
  return span(skipRows + h - 1, rowBytes, (skipPixels + w) * groupBytes);
}

}  // namespace fuzz
