// Rows of the call table for display lists, vertex arrays, texture
// sub-images and copies, colour tables and multitexture coordinates. The
// steps that hand the driver client memory are in client_memory_steps.cpp.
#include <vector>
#include "arguments.h"
#include "call_table.h"
#include "call_rows.h"
#include "client_memory_steps.h"
#include "later_enum_sets.h"

using namespace fuzz;

namespace {

// List names stay few, so streams call, replace and delete the lists they
// made; now and then a name past them, or the ends of the range.
GLuint listName(CallStream& s) {
  // One byte decides both which group the name comes from and the name itself.
  const uint8_t k = s.byte();
  // 240 is a multiple of 16, so the names 0 to 15 are equally likely, with fifteen byte values
  // each; 35 gives 3. Zero is among them on purpose of coverage: GL refuses it in glNewList with
  // GL_INVALID_VALUE.
  if (k < 240) return k % 16;
  // The remaining 16 values split evenly: odd ones give 0xFFFFFFFF, even ones 0x80000000. The cast
  // before the addition matters, because INT_MAX + 1 in signed arithmetic would overflow.
  return k & 1 ? ~GLuint(0) : GLuint(INT_MAX) + 1;
}
// The last two entries are no list modes: GL_COMPILE + 2 is the value just past
// GL_COMPILE_AND_EXECUTE, and GL answers both with GL_INVALID_ENUM.
GLenum listMode(CallStream& s) {
  static constexpr GLenum modes[] = {GL_COMPILE, GL_COMPILE, GL_COMPILE_AND_EXECUTE, GL_COMPILE + 2, 0};
  return s.pick(modes);
}
// Serves both glGenLists and glDeleteLists. A range of 16 from name 0 deletes all the small names
// at once, 0 is legal and does nothing, and -1 must give GL_INVALID_VALUE.
GLsizei listRange(CallStream& s) {
  static constexpr GLsizei ranges[] = {1, 1, 2, 3, 4, 8, 16, 0, -1};
  return s.pick(ranges);
}
// GL adds the base to each name given to glCallLists, but not to glCallList. With base 8 the name
// 5 calls list 13; with the largest base the sum wraps, so 5 calls list 4.
GLuint listBase(CallStream& s) {
  static constexpr GLuint bases[] = {0, 0, 1, 2, 4, 8, ~GLuint(0)};
  return s.pick(bases);
}
// Locked ranges stay below kArrayElements.
GLsizei lockCount(CallStream& s) {
  // Negative counts from drawCount pass through unchanged, so the driver's error path is reached
  // as well.
  const GLsizei n = drawCount(s);
  // drawFirst stays below half of kArrayElements, so with a count of at most the other half, first
  // plus count cannot reach kArrayElements.
  return n > kArrayElements / 2 ? kArrayElements / 2 : n;
}

// Level 0 fills three of nine entries, so that copies often hit the base image. GL must refuse -1,
// and 32 lies beyond the levels of any texture size in use.
GLint level(CallStream& s) {
  static constexpr GLint levels[] = {0, 0, 0, 1, 2, 3, 8, -1, 32};
  return s.pick(levels);
}
// GL 1.1 takes a border of 0 or 1; 2 and -1 must give GL_INVALID_VALUE.
GLint border(CallStream& s) {
  static constexpr GLint borders[] = {0, 0, 0, 1, 2, -1};
  return s.pick(borders);
}


// glEndList outweighs glNewList, 4 to 3, so open lists tend to be closed again. Each
// MULTI_TEX_COORDS line expands to eight rows, a scalar and a vector form for four types, 32 in
// all. The MULTI_TEX_ARGS macros begin with a comma because they continue the argument list after
// the texture unit.
const CallRow kLaterRows[] = {
    // Display lists.
    ROW(glNewList, 3, false, listName, listMode),
    ROW(glEndList, 4, false),
    ROW(glCallList, 2, true, listName),
    STEP("glCallLists", 1, true, callLists),
    ROW(glDeleteLists, 1, false, listName, listRange),
    ROW(glGenLists, 1, false, listRange),
    ROW(glListBase, 1, false, listBase),
    ROW(glIsList, 1, false, listName),
    // Vertex arrays.
    STEP("glVertexPointer", 2, false, vertexPointer),
    STEP("glNormalPointer", 1, false, normalPointer),
    STEP("glColorPointer", 1, false, colorPointer),
    STEP("glIndexPointer", 1, false, indexPointer),
    STEP("glTexCoordPointer", 1, false, texCoordPointer),
    STEP("glEdgeFlagPointer", 1, false, edgeFlagPointer),
    STEP("glInterleavedArrays", 1, false, interleavedArrays),
    ROW(glArrayElement, 3, true, arrayIndex),
    ROW(glDrawArrays, 3, false, e<kPrimitives>, drawFirst, drawCount),
    STEP("glDrawElements", 2, false, drawElements),
    STEP("glVertexPointerEXT", 1, false, vertexPointerEXT),
    STEP("glNormalPointerEXT", 1, false, normalPointerEXT),
    STEP("glColorPointerEXT", 1, false, colorPointerEXT),
    STEP("glIndexPointerEXT", 1, false, indexPointerEXT),
    STEP("glTexCoordPointerEXT", 1, false, texCoordPointerEXT),
    STEP("glEdgeFlagPointerEXT", 1, false, edgeFlagPointerEXT),
    EXTENSION_ROW(glArrayElementEXT, 1, true, arrayIndex),
    EXTENSION_ROW(glDrawArraysEXT, 1, false, e<kPrimitives>, drawFirst, drawCount),
    EXTENSION_ROW(glLockArraysEXT, 1, false, drawFirst, lockCount),
    EXTENSION_ROW(glUnlockArraysEXT, 1, false),
    // Texture sub-images and copies from the frame buffer.
    STEP("glTexSubImage1D", 1, false, texSubImage1D),
    STEP("glTexSubImage2D", 1, false, texSubImage2D),
    ROW(glCopyTexImage1D, 1, false, e<kTexture1DTargets>, level, e<kInternalFormats>, coord, coord, size, border),
    ROW(glCopyTexImage2D, 1, false, e<kTexture2DTargets>, level, e<kInternalFormats>, coord, coord, size, size,
        border),
    ROW(glCopyTexSubImage1D, 1, false, e<kTexture1DTargets>, level, coord, coord, coord, size),
    ROW(glCopyTexSubImage2D, 1, false, e<kTexture2DTargets>, level, coord, coord, coord, coord, size, size),
    // Colour tables.
    STEP("glColorTableEXT", 1, false, colorTable),
    STEP("glColorSubTableEXT", 1, false, colorSubTable),
    EXTENSION_ROW(glCopyColorTableEXT, 1, false, e<kColorTableTargets>, e<kColorTableFormats>, coord, coord, size),
    STEP("glGetColorTableEXT", 1, false, getColorTable),
    EXTENSION_ROW(glGetColorTableParameterivEXT, 1, false, e<kColorTableTargets>, e<kColorTableParameters>,
                  out<GLint>),
    EXTENSION_ROW(glGetColorTableParameterfvEXT, 1, false, e<kColorTableTargets>, e<kColorTableParameters>,
                  out<GLfloat>),
    // Multitexture coordinates.
#define MULTI_TEX_COORD(n, suffix, T, g)                                                         \
  EXTENSION_ROW(glMultiTexCoord##n##suffix##ARB, 1, true, e<kTextureUnits> MULTI_TEX_ARGS_##n(g)), \
      EXTENSION_ROW(glMultiTexCoord##n##suffix##vARB, 1, true, e<kTextureUnits>, vec<T, n, g>)
#define MULTI_TEX_ARGS_1(g) , g
#define MULTI_TEX_ARGS_2(g) , g, g
#define MULTI_TEX_ARGS_3(g) , g, g, g
#define MULTI_TEX_ARGS_4(g) , g, g, g, g
#define MULTI_TEX_COORDS(n) \
  MULTI_TEX_COORD(n, d, GLdouble, d), MULTI_TEX_COORD(n, f, GLfloat, f), MULTI_TEX_COORD(n, i, GLint, i), \
      MULTI_TEX_COORD(n, s, GLshort, sh)
    MULTI_TEX_COORDS(1),
    MULTI_TEX_COORDS(2),
    MULTI_TEX_COORDS(3),
    MULTI_TEX_COORDS(4),
};
}  // namespace

// The span stays valid for the whole run, since the array has static storage.
std::span<const CallRow> laterCallRows() { return kLaterRows; }

// Copies the rows into a new vector that the caller owns, and leaves both source tables untouched.
std::vector<CallRow> followedByLaterRows(std::span<const CallRow> rows) {
  std::vector<CallRow> all(rows.begin(), rows.end());
  // Duplicates are not looked for: a command with a row in both tables would appear twice and be
  // picked by both weights.
  all.insert(all.end(), std::begin(kLaterRows), std::end(kLaterRows));
  return all;
}
