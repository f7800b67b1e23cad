// The array pointer commands, their EXT forms with a count,
// glInterleavedArrays and locking. Client state: the list-compile forms run
// at once.
#include "array_fetch.h"
#include "array_path.h"
#include "gl_error.h"
#include "wgl_process.h"

namespace {
// One descriptor's fields; the texture-coordinate descriptors are stored
// field by field for both units.
struct ArrayFields {
  // The members point into the context's descriptor, so setArray writes straight through them and
  // nothing has to be copied back.
  const GLvoid** pointer;
  GLint* size;
  GLenum* type;
  // The byte step actually used: the caller's stride, or the packed element size when that is 0.
  // The caller's own value is kept in stride.
  GLint* effectiveStride;
  GLint* stride;
  // Filled only by the EXT forms; setArray resets it to 0.
  GLint* count;
  ArrayEntryProc* commandProc;
  ArrayFetchProc* fetchProc;
};

ArrayFields fieldsOf(ArrayDescriptor& d) {
  return {&d.pointer, &d.size, &d.type, &d.effectiveStride, &d.stride, &d.count, &d.commandProc, &d.fetchProc};
}

// The unit is taken from the low bit of clientActiveTexture at the time of the call, so later unit
// changes do not affect the returned pointers.
ArrayFields texCoordFields(RenderingContext* ctx) {
  TexCoordArrayPair& t = ctx->texCoordArrays;
  const int u = int(ctx->clientActiveTexture & 1);
  return {&t.pointer[u], &t.size[u],   &t.type[u],        &t.effectiveStride[u],
          &t.stride[u],  &t.count[u],  &t.commandProc[u], &t.fetchProc[u]};
}

// Indexed by __glArrayTypeSlot. Slots 7 to 9 are never returned by it, and GL_DOUBLE sits at 10.
constexpr int32_t kTypeBytes[11] = {1, 1, 2, 2, 4, 4, 4, 0, 0, 0, 8};

// Asks whether some type accepts this size, which lets setArray report a bad size as
// GL_INVALID_VALUE and a bad type for a good size as GL_INVALID_ENUM. The range test keeps the
// index within the 55 entries.
bool sizeAccepted(ArrayKind kind, GLint size) {
  if (size < 1 || size > 4) return false;
  for (int t = 0; t < 11; ++t)
    if (ArrayFetchTable[kind].fetches[t * 5 + size]) return true;
  return false;
}

// Bits of arrayFormatKey: shift and width of each kind's field.
struct KeyField {
  int shift;
  uint32_t mask;
  // When set, the size goes in the bits above the four-bit type code; the other kinds have a fixed
  // size and store the code alone.
  bool withSize;
};
// The fields fill 32 bits without overlap. Seven bits are enough for texture coordinates, since
// the largest value is 4 << 4 | 11 = 0x4B.
constexpr KeyField kKeyFields[kArrayKinds] = {
    {0, 0xFF, true}, {8, 0xF, false}, {12, 0xFF, true}, {28, 0xF, false}, {20, 0x7F, true}, {27, 0x1, false}};

// Changing one array means the set may no longer match an interleaved format, so the format is
// forgotten. The dirty bit marks the arrays for a new pick of procedures.
void markArraysChanged(RenderingContext* ctx) {
  ctx->interleavedFormat = 0;
  ctx->beginState = 2;
  ctx->dirtyBits |= DirtyArrays;
}

// Stores one array; false (with the error set) when refused.
bool setArray(RenderingContext* ctx, ArrayKind kind, ArrayFields f, GLint size, GLenum type, GLsizei stride,
              const GLvoid* pointer) {
  // All checks come before the first store, so a refused call leaves the descriptor and the key as
  // they were.
  if (ctx->beginState == 1) return __glSetError(GL_INVALID_OPERATION), false;
  if (stride < 0 || !sizeAccepted(kind, size)) return __glSetError(GL_INVALID_VALUE), false;
  const int32_t typeSlot = __glArrayTypeSlot(type);
  // For an unknown type typeSlot is -1 and this index is negative; the test below looks at
  // typeSlot first and so never reads the table with it.
  const int32_t slot = typeSlot * 5 + size;
  if (typeSlot < 0 || !ArrayFetchTable[kind].fetches[slot]) return __glSetError(GL_INVALID_ENUM), false;
  *f.pointer = pointer;
  *f.size = size;
  *f.type = type;
  *f.stride = stride;
  // Three floats with stride 0 give 4 * 3 = 12 bytes.
  const GLint packed = kind == kArrayEdgeFlag ? 1 : kTypeBytes[typeSlot] * size;
  *f.effectiveStride = stride ? stride : packed;
  *f.count = 0;
  *f.commandProc = ArrayFetchTable[kind].commands[slot];
  *f.fetchProc = ArrayFetchTable[kind].fetches[slot];
  const KeyField& k = kKeyFields[kind];
  // Codes start at 1, so a field that has been set is never zero: GL_FLOAT gives 7 and GL_DOUBLE
  // 11. A vertex array of three floats is stored as 3 << 4 | 7 = 0x37.
  const uint32_t code = uint32_t(type == GL_DOUBLE ? 11 : type - GL_BYTE + 1);
  const uint32_t value = kind == kArrayEdgeFlag ? 1u : k.withSize ? uint32_t(size) << 4 | code : code;
  // Clears only this kind's bits before inserting the new value. Both texture units write the same
  // field, so the key reflects the one set last.
  ctx->arrayFormatKey = (ctx->arrayFormatKey & ~(k.mask << k.shift)) | (value & k.mask) << k.shift;
  markArraysChanged(ctx);
  return true;
}

RenderingContext* current() { return __glGetCurrentContext(); }

bool setVertexArray(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
  RenderingContext* ctx = current();
  if (!setArray(ctx, kArrayVertex, fieldsOf(ctx->vertexArray), size, type, stride, pointer)) return false;
  // Cached vertices came from the previous array, so the cache key is dropped at once rather than
  // at the next pick.
  ctx->vertexCacheKey = -1;
  return true;
}
// Normals have no size argument; 3 matches the three components __glFetchNormal reads.
bool setNormalArray(GLenum type, GLsizei stride, const GLvoid* pointer) {
  RenderingContext* ctx = current();
  return setArray(ctx, kArrayNormal, fieldsOf(ctx->normalArray), 3, type, stride, pointer);
}
bool setColorArray(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
  RenderingContext* ctx = current();
  return setArray(ctx, kArrayColor, fieldsOf(ctx->colorArray), size, type, stride, pointer);
}
bool setIndexArray(GLenum type, GLsizei stride, const GLvoid* pointer) {
  RenderingContext* ctx = current();
  return setArray(ctx, kArrayIndex, fieldsOf(ctx->indexArray), 1, type, stride, pointer);
}
bool setTexCoordArray(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
  RenderingContext* ctx = current();
  return setArray(ctx, kArrayTexCoord, texCoordFields(ctx), size, type, stride, pointer);
}
// The type is fixed to one byte per flag, so a stride of 0 steps one byte at a time.
bool setEdgeFlagArray(GLsizei stride, const GLvoid* pointer) {
  RenderingContext* ctx = current();
  return setArray(ctx, kArrayEdgeFlag, fieldsOf(ctx->edgeFlagArray), 1, GL_UNSIGNED_BYTE, stride, pointer);
}

// The EXT forms: a negative count is refused, else the count is kept.
template <class Set>
void withCount(GLsizei count, GLint* stored, Set set) {
  // Tested before the setter runs, so a negative count changes no array state.
  if (count < 0) return __glSetError(GL_INVALID_VALUE);
  // The count must be stored after the setter, which zeroes it. If the setter refuses, the
  // previous count stays.
  if (set()) *stored = count;
}

// The interleaved formats of GL 1.1, GL_V2F .. GL_T4F_C4F_N3F_V4F.
struct InterleavedFormat {
  // A zero size, or a zero hasNormal, means the format lacks that array and glInterleavedArrays
  // disables it.
  uint8_t texSize, colorSize, hasNormal, vertexSize;
  GLenum colorType;
  // Byte offsets from the start of one element. Texture coordinates need none because they come
  // first; the largest stride is 15 * 4 = 60, which fits a byte.
  uint8_t colorOffset, normalOffset, vertexOffset, stride;
};
constexpr int kF = 4;          // one float
constexpr int kC = 4;          // four unsigned bytes
// Indexed by format - GL_V2F, so the rows must stay in the order of the GL constants. The third
// row, GL_C4UB_V2F, has its colour at 0, its vertex at 4 and a stride of 4 + 8 = 12.
constexpr InterleavedFormat kInterleavedFormats[14] = {
    {0, 0, 0, 2, 0, 0, 0, 0, 2 * kF},
    {0, 0, 0, 3, 0, 0, 0, 0, 3 * kF},
    {0, 4, 0, 2, GL_UNSIGNED_BYTE, 0, 0, kC, kC + 2 * kF},
    {0, 4, 0, 3, GL_UNSIGNED_BYTE, 0, 0, kC, kC + 3 * kF},
    {0, 3, 0, 3, GL_FLOAT, 0, 0, 3 * kF, 6 * kF},
    {0, 0, 1, 3, 0, 0, 0, 3 * kF, 6 * kF},
    {0, 4, 1, 3, GL_FLOAT, 0, 4 * kF, 7 * kF, 10 * kF},
    {2, 0, 0, 3, 0, 0, 0, 2 * kF, 5 * kF},
    {4, 0, 0, 4, 0, 0, 0, 4 * kF, 8 * kF},
    {2, 4, 0, 3, GL_UNSIGNED_BYTE, 2 * kF, 0, kC + 2 * kF, kC + 5 * kF},
    {2, 3, 0, 3, GL_FLOAT, 2 * kF, 0, 5 * kF, 8 * kF},
    {2, 0, 1, 3, 0, 0, 2 * kF, 5 * kF, 8 * kF},
    {2, 4, 1, 3, GL_FLOAT, 2 * kF, 6 * kF, 9 * kF, 12 * kF},
    {4, 4, 1, 4, GL_FLOAT, 4 * kF, 8 * kF, 11 * kF, 15 * kF},
};

// Passes the byte count as the element number with a stride of 1, which reuses the integer address
// arithmetic of __glArrayAddress.
const GLvoid* offsetBy(const GLvoid* p, int bytes) { return __glArrayAddress(p, 1, bytes); }
}  // namespace

extern "C" void glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
  setVertexArray(size, type, stride, pointer);
}
extern "C" void glNormalPointer(GLenum type, GLsizei stride, const GLvoid* pointer) {
  setNormalArray(type, stride, pointer);
}
extern "C" void glColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
  setColorArray(size, type, stride, pointer);
}
extern "C" void glIndexPointer(GLenum type, GLsizei stride, const GLvoid* pointer) {
  setIndexArray(type, stride, pointer);
}
extern "C" void glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
  setTexCoordArray(size, type, stride, pointer);
}
extern "C" void glEdgeFlagPointer(GLsizei stride, const GLvoid* pointer) { setEdgeFlagArray(stride, pointer); }

extern "C" void __glVertexPointerEXT(GLint size, GLenum type, GLsizei stride, GLsizei count, const GLvoid* pointer) {
  withCount(count, &current()->vertexArray.count, [&] { return setVertexArray(size, type, stride, pointer); });
}
extern "C" void __glNormalPointerEXT(GLenum type, GLsizei stride, GLsizei count, const GLvoid* pointer) {
  withCount(count, &current()->normalArray.count, [&] { return setNormalArray(type, stride, pointer); });
}
extern "C" void __glColorPointerEXT(GLint size, GLenum type, GLsizei stride, GLsizei count, const GLvoid* pointer) {
  withCount(count, &current()->colorArray.count, [&] { return setColorArray(size, type, stride, pointer); });
}
extern "C" void __glIndexPointerEXT(GLenum type, GLsizei stride, GLsizei count, const GLvoid* pointer) {
  withCount(count, &current()->indexArray.count, [&] { return setIndexArray(type, stride, pointer); });
}
// The count has to land in the same unit that texCoordFields selects, hence the same masking of
// clientActiveTexture.
extern "C" void __glTexCoordPointerEXT(GLint size, GLenum type, GLsizei stride, GLsizei count,
                                       const GLvoid* pointer) {
  RenderingContext* ctx = current();
  withCount(count, &ctx->texCoordArrays.count[ctx->clientActiveTexture & 1],
            [&] { return setTexCoordArray(size, type, stride, pointer); });
}
extern "C" void __glEdgeFlagPointerEXT(GLsizei stride, GLsizei count, const GLboolean* pointer) {
  withCount(count, &current()->edgeFlagArray.count, [&] { return setEdgeFlagArray(stride, pointer); });
}

// Checks everything first, then sets up the arrays through the ordinary client-state and pointer
// commands of the dispatch table, so each array goes through its usual checks.
extern "C" void glInterleavedArrays(GLenum format, GLsizei stride, const GLvoid* pointer) {
  RenderingContext* ctx = current();
  if (ctx->beginState == 1) return __glSetError(GL_INVALID_OPERATION);
  if (stride < 0) return __glSetError(GL_INVALID_VALUE);
  if (format < GL_V2F || format > GL_T4F_C4F_N3F_V4F) return __glSetError(GL_INVALID_ENUM);
  const InterleavedFormat& f = kInterleavedFormats[format - GL_V2F];
  // A stride of 0 must be replaced before it is passed on: each pointer command would otherwise
  // take its own packed size. For GL_C3F_V3F that would be 12 bytes instead of 24.
  if (stride == 0) stride = f.stride;
  DispatchSlots& s = ctx->dispatchTable.slots;
  s.glDisableClientState(GL_EDGE_FLAG_ARRAY);
  if (f.texSize) {
    s.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    s.glTexCoordPointer(f.texSize, GL_FLOAT, stride, pointer);
  } else {
    s.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  if (f.colorSize) {
    s.glColorPointer(f.colorSize, f.colorType, stride, offsetBy(pointer, f.colorOffset));
    s.glEnableClientState(GL_COLOR_ARRAY);
  } else {
    s.glDisableClientState(GL_COLOR_ARRAY);
  }
  // No interleaved format holds colour indices or edge flags, so both arrays are turned off
  // whatever the format.
  s.glDisableClientState(GL_INDEX_ARRAY);
  if (f.hasNormal) {
    s.glEnableClientState(GL_NORMAL_ARRAY);
    s.glNormalPointer(GL_FLOAT, stride, offsetBy(pointer, f.normalOffset));
  } else {
    s.glDisableClientState(GL_NORMAL_ARRAY);
  }
  s.glEnableClientState(GL_VERTEX_ARRAY);
  s.glVertexPointer(f.vertexSize, GL_FLOAT, stride, offsetBy(pointer, f.vertexOffset));
  ctx->interleavedPointer = pointer;
  // Set after the pointer commands, because each successful one resets interleavedFormat to 0.
  ctx->interleavedFormat = format;
  ctx->beginState = 2;
  ctx->dirtyBits |= DirtyArrays;
}

// Only records the range and marks the arrays dirty; no element is read here. __glChooseArrayProcs
// later makes room for count records and sets kArrayRangeHeld.
extern "C" void __glLockArraysEXT(GLint first, GLsizei count) {
  RenderingContext* ctx = current();
  if (ctx->beginState == 1) return __glSetError(GL_INVALID_OPERATION);
  if (first < 0 || count < 0) return __glSetError(GL_INVALID_VALUE);
  // Locks do not nest: a second one is refused until __glUnlockArraysEXT, and the first range
  // stays in force.
  if (ctx->arrayFlags & kArrayLocked) return __glSetError(GL_INVALID_OPERATION);
  ctx->arrayFlags |= kArrayLocked;
  ctx->lockFirst = first;
  ctx->lockCount = count;
  ctx->beginState = 2;
  ctx->dirtyBits |= DirtyArrays;
}

extern "C" void __glUnlockArraysEXT() {
  RenderingContext* ctx = current();
  if (ctx->beginState == 1 || !(ctx->arrayFlags & kArrayLocked)) return __glSetError(GL_INVALID_OPERATION);
  // kArrayRangeHeld is left set here; __glChooseArrayProcs clears it once it finds the lock gone.
  ctx->arrayFlags &= ~uint32_t(kArrayLocked);
  ctx->lockFirst = 0;
  ctx->lockCount = 0;
  ctx->beginState = 2;
  ctx->dirtyBits |= DirtyArrays;
}

// Each compile name is a second symbol for the same function. The alias attribute needs a target
// defined in this source file under its unmangled name, which extern "C" provides.
#define CLIENT_COMPILE(name, Short, P) extern "C" void __glCompile##Short P __attribute__((alias(#name)));
CLIENT_COMPILE(glVertexPointer, VertexPointer, (GLint, GLenum, GLsizei, const GLvoid*))
CLIENT_COMPILE(glNormalPointer, NormalPointer, (GLenum, GLsizei, const GLvoid*))
CLIENT_COMPILE(glColorPointer, ColorPointer, (GLint, GLenum, GLsizei, const GLvoid*))
CLIENT_COMPILE(glIndexPointer, IndexPointer, (GLenum, GLsizei, const GLvoid*))
CLIENT_COMPILE(glTexCoordPointer, TexCoordPointer, (GLint, GLenum, GLsizei, const GLvoid*))
CLIENT_COMPILE(glEdgeFlagPointer, EdgeFlagPointer, (GLsizei, const GLvoid*))
CLIENT_COMPILE(__glVertexPointerEXT, VertexPointerEXT, (GLint, GLenum, GLsizei, GLsizei, const GLvoid*))
CLIENT_COMPILE(__glNormalPointerEXT, NormalPointerEXT, (GLenum, GLsizei, GLsizei, const GLvoid*))
CLIENT_COMPILE(__glColorPointerEXT, ColorPointerEXT, (GLint, GLenum, GLsizei, GLsizei, const GLvoid*))
CLIENT_COMPILE(__glIndexPointerEXT, IndexPointerEXT, (GLenum, GLsizei, GLsizei, const GLvoid*))
CLIENT_COMPILE(__glTexCoordPointerEXT, TexCoordPointerEXT, (GLint, GLenum, GLsizei, GLsizei, const GLvoid*))
CLIENT_COMPILE(__glEdgeFlagPointerEXT, EdgeFlagPointerEXT, (GLsizei, GLsizei, const GLboolean*))
CLIENT_COMPILE(glInterleavedArrays, InterleavedArrays, (GLenum, GLsizei, const GLvoid*))
CLIENT_COMPILE(__glLockArraysEXT, LockArraysEXT, (GLint, GLsizei))
CLIENT_COMPILE(__glUnlockArraysEXT, UnlockArraysEXT, ())
#undef CLIENT_COMPILE
