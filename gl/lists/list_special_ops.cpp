// The recorded commands whose payloads do not follow their argument lists:
// glClipPlane and glMapGrid*d (doubles first), the pixel maps and
// glPrioritizeTextures (sized by a count), and the texture-unit executors.
#include "list_op_family.h"

namespace {
// The limit also keeps the payload size within 32 bits: 65536 four-byte entries plus the 8-byte
// header make 262152 bytes.
constexpr GLsizei kMaxPixelMapTable = 65536;

// Bytes taken by the values, rounded up to a multiple of 4 so that what follows stays 4-byte
// aligned. Three GLushort values take 6 bytes and occupy 8.
template <class T>
uint64_t pixelMapBytes(GLsizei mapsize) {
  return (uint64_t(sizeof(T)) * uint64_t(mapsize) + 3u) & ~uint64_t(3);
}

// Records the map name at 0, the count at 4 and a copy of the values from 8, so the caller may
// change its array afterwards.
template <int16_t kOpcode, ListExecutorProc kExecutor, class T>
void recordPixelMap(GLenum map, GLsizei mapsize, const T* values) {
  RenderingContext* ctx = __glGetCurrentContext();
  // Beyond the largest table the immediate command refuses the map without
  // reading it: so does the list, reading nothing of the caller's array.
  if (mapsize < 0 || mapsize > kMaxPixelMapTable) return __glRecordInvalidValue(ctx);
  ListOp* op = ListOpRecord<kOpcode, 0, kExecutor>::open(ctx, uint32_t(8 + pixelMapBytes<T>(mapsize)), false);
  if (!op) return;
  std::memcpy(op->payload, &map, 4);
  std::memcpy(op->payload + 4, &mapsize, 4);
  // A count of zero records the 8-byte header alone and leaves `values` unread; playback still
  // issues the command with that count.
  if (mapsize > 0) std::memcpy(op->payload + 8, values, sizeof(T) * size_t(mapsize));
  ListOpRecord<kOpcode, 0, kExecutor>::close(ctx, op);
}

// Calls the current context's dispatch entry with a pointer straight into the payload. The return
// value steps over the padded size, computed by the same helper as at recording, so the two cannot
// drift apart.
template <auto kSlot, class T>
const void* playPixelMap(const void* payload) {
  const auto* p = static_cast<const uint8_t*>(payload);
  GLenum map;
  GLsizei mapsize;
  std::memcpy(&map, p, 4);
  std::memcpy(&mapsize, p + 4, 4);
  (__glGetCurrentContext()->dispatchTable.slots.*kSlot)(map, mapsize, reinterpret_cast<const T*>(p + 8));
  return p + 8 + pixelMapBytes<T>(mapsize);
}

// Reads a value at a byte offset by copying, which needs neither alignment nor an object of type
// `T` in the payload.
template <class T>
T field(const uint8_t* p, uint32_t at) {
  T v;
  std::memcpy(&v, p + at, sizeof v);
  return v;
}
}  // namespace

bool __glIsClientArrayCap(GLenum cap) {
  switch (cap) {
    case GL_VERTEX_ARRAY:
    case GL_NORMAL_ARRAY:
    case GL_COLOR_ARRAY:
    case GL_INDEX_ARRAY:
    case GL_TEXTURE_COORD_ARRAY:
    case GL_EDGE_FLAG_ARRAY: return true;
    default: return false;
  }
}

// Layout: the four equation doubles at 0, the plane at 32 and 4 bytes of padding, 40 in all. The
// equation is passed in place, so the payload must be 8-byte aligned.
const void* __glPlayClipPlane(const void* payload) {
  const auto* p = static_cast<const uint8_t*>(payload);
  __glGetCurrentContext()->dispatchTable.slots.glClipPlane(field<GLenum>(p, 32), reinterpret_cast<const GLdouble*>(p));
  return p + 40;
}

// Layout: `u1` at 0, `u2` at 8, `un` at 16 and padding up to 24.
const void* __glPlayMapGrid1d(const void* payload) {
  const auto* p = static_cast<const uint8_t*>(payload);
  __glGetCurrentContext()->dispatchTable.slots.glMapGrid1d(field<GLint>(p, 16), field<GLdouble>(p, 0),
                                                          field<GLdouble>(p, 8));
  return p + 24;
}

// Layout: `u1`, `u2`, `v1`, `v2` from 0, then `un` at 32 and `vn` at 36. The two integers fill the
// last 8 bytes, so no padding is needed.
const void* __glPlayMapGrid2d(const void* payload) {
  const auto* p = static_cast<const uint8_t*>(payload);
  __glGetCurrentContext()->dispatchTable.slots.glMapGrid2d(field<GLint>(p, 32), field<GLdouble>(p, 0),
                                                          field<GLdouble>(p, 8), field<GLint>(p, 36),
                                                          field<GLdouble>(p, 16), field<GLdouble>(p, 24));
  return p + 40;
}

const void* __glPlayPixelMapfv(const void* p) { return playPixelMap<&DispatchSlots::glPixelMapfv, GLfloat>(p); }
const void* __glPlayPixelMapuiv(const void* p) { return playPixelMap<&DispatchSlots::glPixelMapuiv, GLuint>(p); }
const void* __glPlayPixelMapusv(const void* p) { return playPixelMap<&DispatchSlots::glPixelMapusv, GLushort>(p); }

// The count sits at 0, the names at 4 and the priorities right after them. For n = 3 the
// priorities start at 16 and the payload ends at 28.
const void* __glPlayPrioritizeTextures(const void* payload) {
  const auto* p = static_cast<const uint8_t*>(payload);
  const GLsizei n = field<GLsizei>(p, 0);
  __glGetCurrentContext()->dispatchTable.slots.glPrioritizeTextures(
      n, reinterpret_cast<const GLuint*>(p + 4), reinterpret_cast<const GLclampf*>(p + 4 + 4 * uint64_t(n)));
  return p + 4 + 8 * uint64_t(n);
}

const void* __glPlayClientActiveTextureARB(const void* p) {
  return __glPlayFields<&DispatchSlots::glClientActiveTextureARB>(p);
}
const void* __glPlayActiveTextureARB(const void* p) { return __glPlayFields<&DispatchSlots::glActiveTextureARB>(p); }

extern "C" {
void __glCompileClipPlane(GLenum plane, const GLdouble* equation) {
  RenderingContext* ctx = __glGetCurrentContext();
  ListOp* op = ListOpRecord<76, 0, __glPlayClipPlane>::open(ctx, 40, true);
  if (!op) return;
  std::memcpy(op->payload, equation, 32);
  std::memcpy(op->payload + 32, &plane, 4);
  // Fills the padding that rounds the payload to a multiple of 8, so no indeterminate bytes are
  // stored.
  std::memset(op->payload + 36, 0, 4);
  ListOpRecord<76, 0, __glPlayClipPlane>::close(ctx, op);
}

void __glCompileMapGrid1d(GLint un, GLdouble u1, GLdouble u2) {
  RenderingContext* ctx = __glGetCurrentContext();
  ListOp* op = ListOpRecord<145, 0, __glPlayMapGrid1d>::open(ctx, 24, true);
  if (!op) return;
  const GLdouble d[2] = {u1, u2};
  std::memcpy(op->payload, d, 16);
  std::memcpy(op->payload + 16, &un, 4);
  std::memset(op->payload + 20, 0, 4);
  ListOpRecord<145, 0, __glPlayMapGrid1d>::close(ctx, op);
}

void __glCompileMapGrid2d(GLint un, GLdouble u1, GLdouble u2, GLint vn, GLdouble v1, GLdouble v2) {
  RenderingContext* ctx = __glGetCurrentContext();
  ListOp* op = ListOpRecord<147, 0, __glPlayMapGrid2d>::open(ctx, 40, true);
  if (!op) return;
  // The doubles are gathered ahead of both counts, unlike the argument order; `__glPlayMapGrid2d`
  // reads them back by these offsets.
  const GLdouble d[4] = {u1, u2, v1, v2};
  const GLint n[2] = {un, vn};
  std::memcpy(op->payload, d, 32);
  std::memcpy(op->payload + 32, n, 8);
  ListOpRecord<147, 0, __glPlayMapGrid2d>::close(ctx, op);
}

void __glCompilePixelMapfv(GLenum map, GLsizei mapsize, const GLfloat* values) {
  recordPixelMap<166, __glPlayPixelMapfv>(map, mapsize, values);
}
void __glCompilePixelMapuiv(GLenum map, GLsizei mapsize, const GLuint* values) {
  recordPixelMap<167, __glPlayPixelMapuiv>(map, mapsize, values);
}
void __glCompilePixelMapusv(GLenum map, GLsizei mapsize, const GLushort* values) {
  recordPixelMap<168, __glPlayPixelMapusv>(map, mapsize, values);
}

void __glCompilePrioritizeTextures(GLsizei n, const GLuint* textures, const GLclampf* priorities) {
  RenderingContext* ctx = __glGetCurrentContext();
  // A negative count would turn into a huge size once widened to 64 bits, so it is recorded as an
  // error before any size is computed.
  if (n < 0) return __glRecordInvalidValue(ctx);
  // Sized in 64 bits: a count whose payload does not fit 32 bits is
  // GL_OUT_OF_MEMORY from the allocator, and nothing is recorded.
  ListOp* op = __glAllocListOp(ctx, 4 + 8 * uint64_t(n));
  if (!op) return;
  // This op is allocated directly and not through `ListOpRecord`, so its opcode is set by hand and
  // its executor is given when it is appended.
  op->listOpcode = 206;
  std::memcpy(op->payload, &n, 4);
  // With a count of zero neither array is read, and the payload is the count alone.
  if (n > 0) {
    std::memcpy(op->payload + 4, textures, 4 * size_t(n));
    std::memcpy(op->payload + 4 + 4 * size_t(n), priorities, 4 * size_t(n));
  }
  // Appended last, once the payload is complete; a failed allocation has already returned without
  // touching the list.
  __glAppendListOp(ctx, op, __glPlayPrioritizeTextures);
}
}  // extern "C"
