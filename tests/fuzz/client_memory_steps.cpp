#include "client_memory_steps.h"
#include <algorithm>
#include <climits>
#include "arguments.h"
#include "later_enum_sets.h"

namespace fuzz {
namespace {

// Room for kArrayElements elements of the widest interleaved layout (60
// bytes) at the largest stride drawn (64 bytes).
constexpr size_t kArrayBytes = 16384;

// Extension commands are called through the slot of the current table.
template <auto Slot, class Pfn>
Pfn slot() {
  auto* table = static_cast<const ContextDispatchTable*>(loaderCurrentTable());
  return table ? reinterpret_cast<Pfn>(dispatchSlotArray(table)[Slot]) : nullptr;
}
#define FUZZ_SLOT(command) slot<kSlot_##command, PFN_##command>()

// Held bytes of a cheap pseudo-random pattern (any value of any element type,
// NaNs included), seeded from the stream.
uint8_t* pattern(CallStream& s, size_t bytes) {
  uint8_t* p = s.hold<uint8_t>(bytes);
  uint32_t x = s.u32() | 1;
  for (size_t k = 0; k < bytes; ++k) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    p[k] = uint8_t(x);
  }
  return p;
}
const GLvoid* clientArray(CallStream& s) { return pattern(s, kArrayBytes); }

// Strides keep every element aligned to its type, as the client must.
GLsizei stride(CallStream& s) {
  static constexpr GLsizei strides[] = {0, 0, 0, 0, 8, 16, 24, 32, 40, 64, -1, INT_MIN};
  return s.pick(strides);
}
GLint components(CallStream& s) {
  static constexpr GLint values[] = {2, 3, 4, 1, 0, 5, -1};
  return s.pick(values);
}
// The element count the EXT forms pass along: the driver keeps it, and
// draws still stay below kArrayElements.
GLsizei extCount(CallStream& s) {
  static constexpr GLsizei counts[] = {kArrayElements, 0, 1, 64, -1, INT_MAX};
  return s.pick(counts);
}

// The bytes a client image of w×h pixels covers under the pack or unpack
// state now set, for pixels of at most `pixelBytes` bytes. Inside glBegin
// the queries fail, yet a list being compiled reads the image: the state is
// then unknown and the image too large to hold.
int64_t imageBytes(GLsizei w, GLsizei h, int64_t pixelBytes, bool pack) {
  constexpr GLint kUnanswered = INT_MIN;
  GLint rowLength = kUnanswered, skipRows = kUnanswered, skipPixels = kUnanswered, alignment = kUnanswered;
  glGetIntegerv(pack ? GL_PACK_ROW_LENGTH : GL_UNPACK_ROW_LENGTH, &rowLength);
  glGetIntegerv(pack ? GL_PACK_SKIP_ROWS : GL_UNPACK_SKIP_ROWS, &skipRows);
  glGetIntegerv(pack ? GL_PACK_SKIP_PIXELS : GL_UNPACK_SKIP_PIXELS, &skipPixels);
  glGetIntegerv(pack ? GL_PACK_ALIGNMENT : GL_UNPACK_ALIGNMENT, &alignment);
  if (w <= 0 || h <= 0) return 0;
  if (rowLength == kUnanswered || skipRows == kUnanswered || skipPixels == kUnanswered || alignment == kUnanswered)
    return INT64_MAX;
  const int64_t groups = rowLength > 0 ? rowLength : w;
  const int64_t align = std::clamp<int64_t>(alignment, 1, 8);
  const int64_t rowBytes = (groups * pixelBytes + align - 1) / align * align;
  // A row length below the width still reads whole rows of the width.
  const __int128 bytes = __int128(std::max(skipRows, 0) + int64_t(h)) * rowBytes +
                         __int128(std::max(skipPixels, 0) + int64_t(w)) * pixelBytes + 64;
  return bytes > INT64_MAX ? INT64_MAX : int64_t(bytes);
}
// Storage for such an image; an image too large to hold is made empty.
const GLvoid* clientImage(CallStream& s, GLsizei& w, GLsizei& h, bool pack = false) {
  if (w > 0 && h > 0 && int64_t(w) * h > 256 * 256) w %= 257, h %= 257;
  int64_t bytes = imageBytes(w, h, 16, pack);
  if (bytes > (int64_t(8) << 20)) w = h = 0, bytes = 0;
  return pattern(s, size_t(bytes));
}

// The pointer commands with and without a component count, and their EXT
// forms with an element count.
template <auto Pointer, const EnumSet& Types>
void sizedPointer(CallStream& s) {
  const GLint n = components(s);
  const GLenum type = e<Types>(s);
  const GLsizei st = stride(s);
  Pointer(n, type, st, clientArray(s));
}
template <auto Pointer, const EnumSet& Types>
void typedPointer(CallStream& s) {
  const GLenum type = e<Types>(s);
  const GLsizei st = stride(s);
  Pointer(type, st, clientArray(s));
}
template <auto Slot, class Pfn, const EnumSet& Types>
void sizedPointerEXT(CallStream& s) {
  const GLint n = components(s);
  const GLenum type = e<Types>(s);
  const GLsizei st = stride(s), count = extCount(s);
  if (auto f = slot<Slot, Pfn>()) f(n, type, st, count, clientArray(s));
}
template <auto Slot, class Pfn, const EnumSet& Types>
void typedPointerEXT(CallStream& s) {
  const GLenum type = e<Types>(s);
  const GLsizei st = stride(s), count = extCount(s);
  if (auto f = slot<Slot, Pfn>()) f(type, st, count, clientArray(s));
}

}  // namespace

GLint arrayIndex(CallStream& s) { return GLint(s.byte() % kArrayElements); }
GLint drawFirst(CallStream& s) { return GLint(s.byte() % (kArrayElements / 2)); }
GLsizei drawCount(CallStream& s) {
  const uint8_t k = s.byte();
  if (k < 16) return k & 1 ? -1 : INT_MIN;
  return GLsizei(s.byte() % (kArrayElements / 2 + 1));
}

void vertexPointer(CallStream& s) { sizedPointer<&glVertexPointer, kVertexTypes>(s); }
void normalPointer(CallStream& s) { typedPointer<&glNormalPointer, kNormalTypes>(s); }
void colorPointer(CallStream& s) { sizedPointer<&glColorPointer, kColorTypes>(s); }
void indexPointer(CallStream& s) { typedPointer<&glIndexPointer, kIndexTypes>(s); }
void texCoordPointer(CallStream& s) { sizedPointer<&glTexCoordPointer, kVertexTypes>(s); }
void edgeFlagPointer(CallStream& s) {
  const GLsizei st = stride(s);
  glEdgeFlagPointer(st, clientArray(s));
}
void interleavedArrays(CallStream& s) {
  const GLenum format = e<kInterleavedFormats>(s);
  const GLsizei st = stride(s);
  glInterleavedArrays(format, st, clientArray(s));
}

void vertexPointerEXT(CallStream& s) { sizedPointerEXT<kSlot_glVertexPointerEXT, PFN_glVertexPointerEXT, kVertexTypes>(s); }
void normalPointerEXT(CallStream& s) { typedPointerEXT<kSlot_glNormalPointerEXT, PFN_glNormalPointerEXT, kNormalTypes>(s); }
void colorPointerEXT(CallStream& s) { sizedPointerEXT<kSlot_glColorPointerEXT, PFN_glColorPointerEXT, kColorTypes>(s); }
void indexPointerEXT(CallStream& s) { typedPointerEXT<kSlot_glIndexPointerEXT, PFN_glIndexPointerEXT, kIndexTypes>(s); }
void texCoordPointerEXT(CallStream& s) {
  sizedPointerEXT<kSlot_glTexCoordPointerEXT, PFN_glTexCoordPointerEXT, kVertexTypes>(s);
}
void edgeFlagPointerEXT(CallStream& s) {
  const GLsizei st = stride(s), count = extCount(s);
  if (auto f = FUZZ_SLOT(glEdgeFlagPointerEXT)) f(st, count, static_cast<const GLboolean*>(clientArray(s)));
}

// Indices below kArrayElements, in storage of the widest index type.
void drawElements(CallStream& s) {
  const GLenum mode = e<kPrimitives>(s);
  const GLsizei count = drawCount(s);
  const GLenum type = e<kElementTypes>(s);
  GLuint* indices = s.hold<GLuint>(count > 0 ? size_t(count) : 0);
  for (GLsizei k = 0; k < count; ++k) {
    const GLuint index = s.byte() % kArrayElements;
    if (type == GL_UNSIGNED_BYTE) reinterpret_cast<GLubyte*>(indices)[k] = GLubyte(index);
    else if (type == GL_UNSIGNED_SHORT) reinterpret_cast<GLushort*>(indices)[k] = GLushort(index);
    else indices[k] = index;
  }
  glDrawElements(mode, count, type, indices);
}

// Small list names of every name type (the widest is four bytes a name).
void callLists(CallStream& s) {
  static constexpr GLsizei counts[] = {0, 1, 2, 3, 4, 8, 16, -1};
  const GLsizei n = s.pick(counts);
  const GLenum type = e<kListNameTypes>(s);
  GLubyte* names = s.hold<GLubyte>(n > 0 ? size_t(n) * 4 : 0);
  for (GLsizei k = 0; k < n * 4; ++k) names[k] = k % 4 == 0 || type == GL_FLOAT ? s.byte() % 16 : 0;
  if (type == GL_FLOAT)
    for (GLsizei k = 0; k < n; ++k) reinterpret_cast<GLfloat*>(names)[k] = GLfloat(s.byte() % 16);
  glCallLists(n, type, names);
}

void texSubImage1D(CallStream& s) {
  const GLenum target = e<kTexture1DTargets>(s);
  const GLint level = GLint(int8_t(s.byte())) % 12, x = coord(s);
  GLsizei w = size(s), h = 1;
  const GLenum format = e<kImageFormats>(s), type = e<kImageTypes>(s);
  const GLvoid* pixels = clientImage(s, w, h);
  glTexSubImage1D(target, level, x, w, format, type, pixels);
}
void texSubImage2D(CallStream& s) {
  const GLenum target = e<kTexture2DTargets>(s);
  const GLint level = GLint(int8_t(s.byte())) % 12, x = coord(s), y = coord(s);
  GLsizei w = size(s), h = size(s);
  const GLenum format = e<kImageFormats>(s), type = e<kImageTypes>(s);
  const GLvoid* pixels = clientImage(s, w, h);
  glTexSubImage2D(target, level, x, y, w, h, format, type, pixels);
}

GLsizei tableWidth(CallStream& s) {
  const uint8_t k = s.byte();
  if (k < 200) return GLsizei(1) << (k % 9);   // up to 256 entries
  return size(s);
}
void colorTable(CallStream& s) {
  const GLenum target = e<kColorTableTargets>(s), internalFormat = e<kColorTableFormats>(s);
  GLsizei w = tableWidth(s), h = 1;
  const GLenum format = e<kImageFormats>(s), type = e<kImageTypes>(s);
  const GLvoid* table = clientImage(s, w, h);
  if (auto f = FUZZ_SLOT(glColorTableEXT)) f(target, internalFormat, w, format, type, table);
}
void colorSubTable(CallStream& s) {
  const GLenum target = e<kColorTableTargets>(s);
  const GLsizei start = drawCount(s);
  GLsizei count = tableWidth(s), h = 1;
  const GLenum format = e<kImageFormats>(s), type = e<kImageTypes>(s);
  const GLvoid* data = clientImage(s, count, h);
  if (auto f = FUZZ_SLOT(glColorSubTableEXT)) f(target, start, count, format, type, data);
}
// Room for the widest table the driver takes (32768 one-byte entries, at
// most four bytes each once packed).
void getColorTable(CallStream& s) {
  const GLenum target = e<kColorTableTargets>(s), format = e<kImageFormats>(s), type = e<kImageTypes>(s);
  const int64_t bytes = imageBytes(32768, 1, 4, true);
  GLvoid* data = bytes <= (int64_t(8) << 20) ? pattern(s, size_t(bytes)) : nullptr;
  if (auto f = FUZZ_SLOT(glGetColorTableEXT)) f(target, format, type, data);
}

}  // namespace fuzz
