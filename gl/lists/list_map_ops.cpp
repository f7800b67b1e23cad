// Evaluator maps in lists: the points are packed dense, as floats, when the
// list compiles, and replayed through glMap1f or glMap2f with the packed
// strides. Both precisions of a map give the same payload.
#include "gl/geometry/map_points.h"
#include "list_op_family.h"

namespace {
// Reads through memcpy because p + at need not be aligned for T; any T is narrowed or widened to
// GLfloat on the way out.
template <class T>
GLfloat field(const uint8_t* p, uint32_t at) {
  T v;
  std::memcpy(&v, p + at, sizeof v);
  return GLfloat(v);
}
// Serves enums as well as counts: the executors cast the target back to GLenum.
GLint intAt(const uint8_t* p, uint32_t at) {
  GLint v;
  std::memcpy(&v, p + at, 4);
  return v;
}
// Copies exactly four bytes, so v must point at a 4-byte value such as a GLenum or GLint.
void put(uint8_t* p, uint32_t at, const void* v) { std::memcpy(p + at, v, 4); }

// Both ends are inclusive: order 1, a constant map, passes, and so does maxEvalOrder itself.
bool orderInRange(const RenderingContext* ctx, GLint order) { return order >= 1 && order <= ctx->maxEvalOrder; }

// The precision is chosen at compile time from the caller's pointer type. Either branch writes k *
// order floats to out with no gaps, whatever the stride was.
template <class T>
void copyPoints1(int32_t k, GLint order, GLint stride, const T* points, GLfloat* out) {
  if constexpr (std::is_same_v<T, GLdouble>) __glConvertMap1Doubles(k, order, stride, points, out);
  else __glCopyMap1Floats(k, order, stride, points, out);
}
// Writes k * uorder * vorder floats, so out must have room for the whole grid.
template <class T>
void copyPoints2(int32_t k, GLint uorder, GLint vorder, GLint ustride, GLint vstride, const T* points, GLfloat* out) {
  if constexpr (std::is_same_v<T, GLdouble>) __glConvertMap2Doubles(k, uorder, vorder, ustride, vstride, points, out);
  else __glCopyMap2Floats(k, uorder, vorder, ustride, vstride, points, out);
}

template <int16_t kOpcode, class T>
void recordMap1(GLenum target, T u1, T u2, GLint stride, GLint order, const T* points) {
  RenderingContext* ctx = __glGetCurrentContext();
  // Only the one-dimensional targets: a two-dimensional one has other points.
  const int32_t k = target >= GL_MAP1_COLOR_4 && target <= GL_MAP1_VERTEX_4 ? __glMapTargetIndex(target) : -1;
  // k doubles as the number of floats per point from here on, so a target outside the range must
  // leave before any size is computed from it.
  if (k < 0) return __glRecordInvalidEnum(ctx);
  // A stride below k would make neighbouring points overlap, and u1 == u2 leaves an empty domain.
  // Both are refused before anything is allocated.
  if (!orderInRange(ctx, order) || stride < k || u1 == u2) return __glRecordInvalidValue(ctx);
  // The header is 16 bytes: target at 0, u1 and u2 at 4 and 8, order at 12. With k = 4 and order =
  // 4 the points add 64, giving 80 bytes. The product is formed in 64 bits so it cannot wrap at
  // 32.
  ListOp* op = __glAllocListOp(ctx, 16 + 4 * uint64_t(k) * uint64_t(order));
  if (!op) return;
  op->listOpcode = kOpcode;
  const GLfloat f[2] = {GLfloat(u1), GLfloat(u2)};
  put(op->payload, 0, &target);
  std::memcpy(op->payload + 4, f, 8);
  put(op->payload, 12, &order);
  // The caller's stride is used here and not stored; the packed stride is k, which the executor
  // works out from the target.
  copyPoints1(k, order, stride, points, reinterpret_cast<GLfloat*>(op->payload + 16));
  __glAppendListOp(ctx, op, __glPlayMap1f);
}

// Same steps as recordMap1 with a second parameter direction; the payload has a 28-byte header,
// with v1, v2 and vorder at 16, 20 and 24.
template <int16_t kOpcode, class T>
void recordMap2(GLenum target, T u1, T u2, GLint ustride, GLint uorder, T v1, T v2, GLint vstride, GLint vorder,
                const T* points) {
  RenderingContext* ctx = __glGetCurrentContext();
  const int32_t k = target >= GL_MAP2_COLOR_4 && target <= GL_MAP2_VERTEX_4 ? __glMapTargetIndex(target) : -1;
  if (k < 0) return __glRecordInvalidEnum(ctx);
  if (!orderInRange(ctx, uorder) || !orderInRange(ctx, vorder) || ustride < k || vstride < k || u1 == u2 ||
      v1 == v2)
    return __glRecordInvalidValue(ctx);
  // For k = 3, uorder = 2 and vorder = 4 this is 28 + 96 = 124 bytes.
  ListOp* op = __glAllocListOp(ctx, 28 + 4 * uint64_t(k) * uint64_t(uorder) * uint64_t(vorder));
  if (!op) return;
  op->listOpcode = kOpcode;
  const GLfloat u[2] = {GLfloat(u1), GLfloat(u2)}, v[2] = {GLfloat(v1), GLfloat(v2)};
  put(op->payload, 0, &target);
  std::memcpy(op->payload + 4, u, 8);
  put(op->payload, 12, &uorder);
  std::memcpy(op->payload + 16, v, 8);
  put(op->payload, 24, &vorder);
  // The executor expects v to vary fastest: points next to each other in v lie k floats apart, and
  // rows in u lie k * vorder apart.
  copyPoints2(k, uorder, vorder, ustride, vstride, points, reinterpret_cast<GLfloat*>(op->payload + 28));
  __glAppendListOp(ctx, op, __glPlayMap2f);
}
}  // namespace

const void* __glPlayMap1f(const void* payload) {
  const auto* p = static_cast<const uint8_t*>(payload);
  const GLenum target = GLenum(intAt(p, 0));
  // k is not in the payload. It must come out as it did in recordMap1, since both the stride and
  // the returned address depend on it.
  const GLint k = __glMapTargetIndex(target), order = intAt(p, 12);
  __glGetCurrentContext()->executeTable->slots.glMap1f(target, field<GLfloat>(p, 4), field<GLfloat>(p, 8), k, order,
                                                       reinterpret_cast<const GLfloat*>(p + 16));
  // Returns the address just past the points, matching the size allocated when recording.
  return p + 16 + 4 * uint64_t(k) * uint64_t(order);
}

const void* __glPlayMap2f(const void* payload) {
  const auto* p = static_cast<const uint8_t*>(payload);
  const GLenum target = GLenum(intAt(p, 0));
  const GLint k = __glMapTargetIndex(target), uorder = intAt(p, 12), vorder = intAt(p, 24);
  // The strides describe the packed grid: with k = 3 and vorder = 4, ustride is 12 floats and
  // vstride is 3.
  __glGetCurrentContext()->executeTable->slots.glMap2f(target, field<GLfloat>(p, 4), field<GLfloat>(p, 8),
                                                       k * vorder, uorder, field<GLfloat>(p, 16),
                                                       field<GLfloat>(p, 20), k, vorder,
                                                       reinterpret_cast<const GLfloat*>(p + 28));
  return p + 28 + 4 * uint64_t(k) * uint64_t(uorder) * uint64_t(vorder);
}

extern "C" {
void __glCompileMap1f(GLenum target, GLfloat u1, GLfloat u2, GLint stride, GLint order, const GLfloat* points) {
  recordMap1<142>(target, u1, u2, stride, order, points);
}
// Keeps its own opcode, but the points are converted to floats and the op replays through
// __glPlayMap1f like the float form.
void __glCompileMap1d(GLenum target, GLdouble u1, GLdouble u2, GLint stride, GLint order, const GLdouble* points) {
  recordMap1<141>(target, u1, u2, stride, order, points);
}
void __glCompileMap2f(GLenum target, GLfloat u1, GLfloat u2, GLint ustride, GLint uorder, GLfloat v1, GLfloat v2,
                      GLint vstride, GLint vorder, const GLfloat* points) {
  recordMap2<144>(target, u1, u2, ustride, uorder, v1, v2, vstride, vorder, points);
}
void __glCompileMap2d(GLenum target, GLdouble u1, GLdouble u2, GLint ustride, GLint uorder, GLdouble v1, GLdouble v2,
                      GLint vstride, GLint vorder, const GLdouble* points) {
  recordMap2<143>(target, u1, u2, ustride, uorder, v1, v2, vstride, vorder, points);
}
}  // extern "C"
