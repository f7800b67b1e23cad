// glMap1, glMap2, glMapGrid, glEvalCoord, glEvalPoint and glEvalMesh.
#include "command_context.h"
#include "evaluators.h"
#include "map_points.h"

namespace {
// Works because the nine GL_MAP1 targets have consecutive values, which also lets the setters use
// the distance from the first one, 0 to 8, as a table index.
bool isMap1Target(GLenum target) { return target >= GL_MAP1_COLOR_4 && target <= GL_MAP1_VERTEX_4; }
bool isMap2Target(GLenum target) { return target >= GL_MAP2_COLOR_4 && target <= GL_MAP2_VERTEX_4; }

// The order is the number of control points in one direction, one more than the degree, so 1 is a
// constant map.
bool orderInRange(const RenderingContext* ctx, GLint order) { return order >= 1 && order <= ctx->maxEvalOrder; }

// A block of count floats in place of *points, the old one given back; false
// (GL_OUT_OF_MEMORY, the map unchanged) when there is no memory.
bool replacePoints(RenderingContext* ctx, GLfloat** points, int32_t count) {
  // The new block is obtained before the old one is freed; the other way round, a failure would
  // leave the map without points.
  GLfloat* fresh = static_cast<GLfloat*>(ctx->imports.allocMemory(ctx, sizeof(GLfloat) * size_t(count)));
  if (!fresh) {
    __glSetError(GL_OUT_OF_MEMORY);
    return false;
  }
  // A target that has not been given a map yet may have no block to release.
  if (*points) ctx->imports.freeMemory(ctx, *points);
  *points = fresh;
  // The caller must fill the new block, as the old points are not carried over.
  return true;
}

// These overloads let the setter templates pick a plain copy or a conversion from double by the
// type of points.
void copyMap1(GLint k, GLint order, GLint stride, const GLfloat* points, GLfloat* out) {
  __glCopyMap1Floats(k, order, stride, points, out);
}
void copyMap1(GLint k, GLint order, GLint stride, const GLdouble* points, GLfloat* out) {
  __glConvertMap1Doubles(k, order, stride, points, out);
}
void copyMap2(GLint k, GLint uorder, GLint vorder, GLint ustride, GLint vstride, const GLfloat* points, GLfloat* out) {
  __glCopyMap2Floats(k, uorder, vorder, ustride, vstride, points, out);
}
void copyMap2(GLint k, GLint uorder, GLint vorder, GLint ustride, GLint vstride, const GLdouble* points,
              GLfloat* out) {
  __glConvertMap2Doubles(k, uorder, vorder, ustride, vstride, points, out);
}

// Common body of glMap1f and glMap1d. Every refusal comes before the first write to the map, so a
// bad call leaves the earlier map usable.
template <class T>
void setMap1(GLenum target, T u1, T u2, GLint stride, GLint order, const T* points) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return;
  if (!isMap1Target(target)) return __glSetError(GL_INVALID_ENUM);
  // k is the number of components per point, not the table position: GL_MAP1_VERTEX_3 has k = 3
  // but index 7.
  const GLint k = __glMapTargetIndex(target);
  const GLfloat a = GLfloat(u1), b = GLfloat(u2);
  // The ends are compared after narrowing to float, because __glEvalMap1 divides by their
  // difference in float: the doubles 1.0 and 1.0 + 1e-12 differ but become the same float. A
  // stride below k would make neighbouring points overlap.
  if (a == b || !orderInRange(ctx, order) || stride < k || !points) return __glSetError(GL_INVALID_VALUE);
  const int index = int(target - GL_MAP1_COLOR_4);
  // Done before the descriptor is written, so that on GL_OUT_OF_MEMORY the old descriptor still
  // matches the old points.
  if (!replacePoints(ctx, &ctx->map1Points[index], __glMap1PointCount(k, order))) return;
  ctx->map1Descriptors[index] = {k, order, a, b};
  // The caller's stride ends here: the stored points are packed k floats apart, which is how
  // weightRow reads them, and the caller's array is not needed afterwards.
  copyMap1(k, order, stride, points, ctx->map1Points[index]);
}

// Same order of checks and writes as setMap1, with a range, an order and a stride for each
// direction.
template <class T>
void setMap2(GLenum target, T u1, T u2, GLint ustride, GLint uorder, T v1, T v2, GLint vstride, GLint vorder,
             const T* points) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return;
  if (!isMap2Target(target)) return __glSetError(GL_INVALID_ENUM);
  const GLint k = __glMapTargetIndex(target);
  const GLfloat a = GLfloat(u1), b = GLfloat(u2), c = GLfloat(v1), d = GLfloat(v2);
  // Either range being empty is enough to refuse the map, since __glEvalMap2 divides by both
  // widths.
  if (a == b || c == d || !orderInRange(ctx, uorder) || !orderInRange(ctx, vorder) || ustride < k || vstride < k ||
      !points)
    return __glSetError(GL_INVALID_VALUE);
  const int index = int(target - GL_MAP2_COLOR_4);
  if (!replacePoints(ctx, &ctx->map2Points[index], __glMap2PointCount(k, uorder, vorder))) return;
  ctx->map2Descriptors[index] = {k, uorder, vorder, a, b, c, d};
  // The packed copy has v running fastest, as weightGrid expects: point (i, j) starts at (i ×
  // vorder + j) × k. With vorder 4 and k 3, point (2, 1) starts at float 27.
  copyMap2(k, uorder, vorder, ustride, vstride, points, ctx->map2Points[index]);
}

template <class T>
void setGrid1(GLint n, T u1, T u2) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return;
  // Only the number of steps is checked; u1 equal to u2 is accepted here, unlike in setMap1.
  if (n <= 0) return __glSetError(GL_INVALID_VALUE);
  ctx->mapGrid1.u1 = GLfloat(u1);
  ctx->mapGrid1.u2 = GLfloat(u2);
  ctx->mapGrid1.n = n;
}

template <class T>
void setGrid2(GLint un, T u1, T u2, GLint vn, T v1, T v2) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return;
  // Both counts are checked before any field is written, so a refused call cannot leave the grid
  // half changed.
  if (un <= 0 || vn <= 0) return __glSetError(GL_INVALID_VALUE);
  MapGrid2& g = ctx->mapGrid2;
  g.u1 = GLfloat(u1);
  g.u2 = GLfloat(u2);
  g.un = un;
  g.v1 = GLfloat(v1);
  g.v2 = GLfloat(v2);
  g.vn = vn;
}

// No glBegin/glEnd check, since OpenGL allows glEvalCoord between them. The call goes through the
// context's pointer so that a replacement of the core procedure takes effect.
void evalCoord1(GLfloat u) {
  RenderingContext* ctx = __glGetCurrentContext();
  ctx->evalMesh1Proc(ctx, u);
}
void evalCoord2(GLfloat u, GLfloat v) {
  RenderingContext* ctx = __glGetCurrentContext();
  ctx->evalMesh2Proc(ctx, u, v);
}

// The context for a mesh of an accepted mode: refused inside glBegin/glEnd,
// validated when state changed.
RenderingContext* meshContext(bool modeAccepted) {
  // Tested ahead of the mode, so a bad mode inside glBegin/glEnd reports GL_INVALID_OPERATION, not
  // GL_INVALID_ENUM. The call returns null here after setting the error.
  if (__glGetCurrentContext()->beginState == 1) return __glContextOutsideBeginEnd();
  if (!modeAccepted) {
    __glSetError(GL_INVALID_ENUM);
    return nullptr;
  }
  // Reached only with an accepted mode, so a refused one does not trigger the pending validation.
  return __glValidatedContextOutsideBeginEnd();
}
}  // namespace

extern "C" {
void glMap1f(GLenum target, GLfloat u1, GLfloat u2, GLint stride, GLint order, const GLfloat* points) {
  setMap1(target, u1, u2, stride, order, points);
}
// The doubles are narrowed once, at definition; evaluation then works on floats alone, whichever
// entry defined the map.
void glMap1d(GLenum target, GLdouble u1, GLdouble u2, GLint stride, GLint order, const GLdouble* points) {
  setMap1(target, u1, u2, stride, order, points);
}
void glMap2f(GLenum target, GLfloat u1, GLfloat u2, GLint ustride, GLint uorder, GLfloat v1, GLfloat v2,
             GLint vstride, GLint vorder, const GLfloat* points) {
  setMap2(target, u1, u2, ustride, uorder, v1, v2, vstride, vorder, points);
}
void glMap2d(GLenum target, GLdouble u1, GLdouble u2, GLint ustride, GLint uorder, GLdouble v1, GLdouble v2,
             GLint vstride, GLint vorder, const GLdouble* points) {
  setMap2(target, u1, u2, ustride, uorder, v1, v2, vstride, vorder, points);
}

void glMapGrid1f(GLint un, GLfloat u1, GLfloat u2) { setGrid1(un, u1, u2); }
void glMapGrid1d(GLint un, GLdouble u1, GLdouble u2) { setGrid1(un, u1, u2); }
void glMapGrid2f(GLint un, GLfloat u1, GLfloat u2, GLint vn, GLfloat v1, GLfloat v2) {
  setGrid2(un, u1, u2, vn, v1, v2);
}
void glMapGrid2d(GLint un, GLdouble u1, GLdouble u2, GLint vn, GLdouble v1, GLdouble v2) {
  setGrid2(un, u1, u2, vn, v1, v2);
}

void glEvalCoord1f(GLfloat u) { evalCoord1(u); }
void glEvalCoord1fv(const GLfloat* u) { evalCoord1(u[0]); }
// The parameter is narrowed before the evaluator sees it, so the double forms give no extra
// precision.
void glEvalCoord1d(GLdouble u) { evalCoord1(GLfloat(u)); }
void glEvalCoord1dv(const GLdouble* u) { evalCoord1(GLfloat(u[0])); }
void glEvalCoord2f(GLfloat u, GLfloat v) { evalCoord2(u, v); }
void glEvalCoord2fv(const GLfloat* u) { evalCoord2(u[0], u[1]); }
void glEvalCoord2d(GLdouble u, GLdouble v) { evalCoord2(GLfloat(u), GLfloat(v)); }
void glEvalCoord2dv(const GLdouble* u) { evalCoord2(GLfloat(u[0]), GLfloat(u[1])); }

void glEvalPoint1(GLint i) {
  RenderingContext* ctx = __glGetCurrentContext();
  const MapGrid1& g = ctx->mapGrid1;
  // The index is turned into a parameter by the current grid: with u from 0 to 1 in 4 steps, i = 1
  // means u = 0.25. The index is not checked here against the number of steps.
  ctx->evalMesh1Proc(ctx, __glGridParameter(g.u1, g.u2, g.n, i));
}

void glEvalPoint2(GLint i, GLint j) {
  RenderingContext* ctx = __glGetCurrentContext();
  const MapGrid2& g = ctx->mapGrid2;
  // Each direction uses its own range and step count, un for i and vn for j.
  ctx->evalMesh2Proc(ctx, __glGridParameter(g.u1, g.u2, g.un, i), __glGridParameter(g.v1, g.v2, g.vn, j));
}

void glEvalMesh1(GLenum mode, GLint i1, GLint i2) {
  // GL_FILL is not accepted for a one-dimensional mesh and gives GL_INVALID_ENUM.
  RenderingContext* ctx = meshContext(mode == GL_POINT || mode == GL_LINE);
  if (!ctx) return;
  // Only GL_POINT and GL_LINE get past meshContext, so the else branch is GL_LINE.
  if (mode == GL_POINT) __glEvalMesh1Points(ctx, i1, i2);
  else __glEvalMesh1Lines(ctx, i1, i2);
}

void glEvalMesh2(GLenum mode, GLint i1, GLint i2, GLint j1, GLint j2) {
  RenderingContext* ctx = meshContext(mode == GL_POINT || mode == GL_LINE || mode == GL_FILL);
  if (!ctx) return;
  // The last branch is GL_FILL for the same reason; a mode added to the accepted list needs its
  // own branch here, or it would be drawn filled.
  if (mode == GL_POINT) __glEvalMesh2Points(ctx, i1, i2, j1, j2);
  else if (mode == GL_LINE) __glEvalMesh2Lines(ctx, i1, i2, j1, j2);
  else __glEvalMesh2Fill(ctx, i1, i2, j1, j2);
}
}  // extern "C"
