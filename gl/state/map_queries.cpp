// glGetMapfv, glGetMapdv and glGetMapiv: the control points, orders and
// domains of an evaluator map. Like every query they also run at once while
// a list is compiled.
#include "gl/geometry/command_context.h"
#include "gl/state/query_conversion.h"

namespace {
// What one query of one map answers: floats, or the orders as integers.
struct MapAnswer {
  // A successful answer sets one of the two pointers and leaves the other null; getMap picks the
  // source type by testing integers. Both point into the context's storage and are not owned here.
  const GLfloat* floats = nullptr;
  const GLint* integers = nullptr;
  int count = 0;
};

// Returns false, with the answer untouched, for an unknown target or query; getMap turns that into
// GL_INVALID_ENUM.
bool answer(const RenderingContext* ctx, GLenum target, GLenum query, MapAnswer* a) {
  if (target >= GL_MAP1_COLOR_4 && target <= GL_MAP1_VERTEX_4) {
    // The targets of each dimension are consecutive, so the offset from the first one indexes both
    // the descriptors and the point arrays.
    const int index = int(target - GL_MAP1_COLOR_4);
    const Map1Descriptor& d = ctx->map1Descriptors[index];
    switch (query) {
      // A map of order 4 with k = 3 returns 3 * 4 = 12 floats.
      case GL_COEFF: *a = {ctx->map1Points[index], nullptr, d.k * d.order}; return true;
      case GL_ORDER: *a = {nullptr, &d.order, 1}; return true;
      // Two floats are read starting at u1, so the order of the descriptor's fields matters; the
      // other multi-value answers rely on the same thing.
      case GL_DOMAIN: *a = {&d.u1, nullptr, 2}; return true;
      default: return false;
    }
  }
  if (target >= GL_MAP2_COLOR_4 && target <= GL_MAP2_VERTEX_4) {
    const int index = int(target - GL_MAP2_COLOR_4);
    const Map2Descriptor& d = ctx->map2Descriptors[index];
    switch (query) {
      // Orders 4 and 3 with k = 3 return 3 * 4 * 3 = 36 floats.
      case GL_COEFF: *a = {ctx->map2Points[index], nullptr, d.k * d.uorder * d.vorder}; return true;
      case GL_ORDER: *a = {nullptr, &d.uorder, 2}; return true;
      case GL_DOMAIN: *a = {&d.u1, nullptr, 4}; return true;
      default: return false;
    }
  }
  return false;
}

template <class T>
void getMap(GLenum target, GLenum query, T* v, QueryKind kind) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return;
  MapAnswer a;
  if (!answer(ctx, target, query, &a)) return __glSetError(GL_INVALID_ENUM);
  // Comes after the name check, so a bad target or query reports its error even when v is null. An
  // empty map writes nothing.
  if (a.count <= 0 || !v) return;
  if (a.integers) __glConvertQueryValues(ctx, SourceInteger, a.integers, kind, v, a.count);
  else __glConvertQueryValues(ctx, SourceFloat, a.floats, kind, v, a.count);
}
}  // namespace

extern "C" {
void glGetMapfv(GLenum target, GLenum query, GLfloat* v) { getMap(target, query, v, KindFloat); }
void glGetMapdv(GLenum target, GLenum query, GLdouble* v) { getMap(target, query, v, KindDouble); }
void glGetMapiv(GLenum target, GLenum query, GLint* v) { getMap(target, query, v, KindInteger); }

void __glCompileGetMapfv(GLenum target, GLenum query, GLfloat* v) __attribute__((alias("glGetMapfv")));
void __glCompileGetMapdv(GLenum target, GLenum query, GLdouble* v) __attribute__((alias("glGetMapdv")));
void __glCompileGetMapiv(GLenum target, GLenum query, GLint* v) __attribute__((alias("glGetMapiv")));
}
