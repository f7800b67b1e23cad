// The GL matrix commands. Each refuses inside glBegin/glEnd.
#include "matrix.h"
#include "command_context.h"

namespace {
// Takes sixteen floats or doubles in GL's column-major order. The elements are the caller's and
// are not examined, so only the general type is sure to hold for them.
template <class T>
TransformMatrix generalMatrix(const T* m) {
  TransformMatrix t{};
  for (int i = 0; i < 16; ++i) t.m[i] = float(m[i]);
  t.matrixType = kMatrixGeneral;
  return t;
}
}  // namespace

extern "C" void glMatrixMode(GLenum mode) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return;
  // GL_MODELVIEW, GL_PROJECTION and GL_TEXTURE are consecutive, so a range test is enough. A bad
  // mode leaves the current one in place.
  if (mode < GL_MODELVIEW || mode > GL_TEXTURE) return __glSetError(GL_INVALID_ENUM);
  ctx->matrixMode = mode;
  // Comes after the new mode is stored. glLoadIdentity, glPushMatrix and glPopMatrix call through
  // context pointers without looking at the mode, so those must be chosen again whenever it
  // changes.
  ctx->chooseMatrixProcs(ctx);
}

extern "C" void glLoadIdentity() {
  if (RenderingContext* ctx = __glContextOutsideBeginEnd()) ctx->loadIdentityProc(ctx);
}

extern "C" void glPushMatrix() {
  if (RenderingContext* ctx = __glContextOutsideBeginEnd()) ctx->pushMatrixProc(ctx);
}

extern "C" void glPopMatrix() {
  if (RenderingContext* ctx = __glContextOutsideBeginEnd()) ctx->popMatrixProc(ctx);
}

extern "C" void glLoadMatrixf(const GLfloat* m) {
  if (RenderingContext* ctx = __glContextOutsideBeginEnd()) {
    // The caller's array is read only once the context is known to accept the command.
    TransformMatrix t = generalMatrix(m);
    __glLoadCurrentMatrix(ctx, &t);
  }
}

extern "C" void glLoadMatrixd(const GLdouble* m) {
  if (RenderingContext* ctx = __glContextOutsideBeginEnd()) {
    TransformMatrix t = generalMatrix(m);
    __glLoadCurrentMatrix(ctx, &t);
  }
}

extern "C" void glMultMatrixf(const GLfloat* m) {
  if (RenderingContext* ctx = __glContextOutsideBeginEnd()) {
    // The operand is a local copy, so the multiplication does not touch the caller's array.
    TransformMatrix t = generalMatrix(m);
    __glDoMatrixOp(ctx, &t, __glMultMatrixTyped);
  }
}

extern "C" void glMultMatrixd(const GLdouble* m) {
  if (RenderingContext* ctx = __glContextOutsideBeginEnd()) {
    TransformMatrix t = generalMatrix(m);
    __glDoMatrixOp(ctx, &t, __glMultMatrixTyped);
  }
}

extern "C" void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
  if (RenderingContext* ctx = __glContextOutsideBeginEnd()) __glRotate(ctx, angle, x, y, z);
}

extern "C" void glRotated(GLdouble angle, GLdouble x, GLdouble y, GLdouble z) {
  // The work is done in float, so double arguments lose their extra precision here.
  if (RenderingContext* ctx = __glContextOutsideBeginEnd()) __glRotate(ctx, float(angle), float(x), float(y), float(z));
}

extern "C" void glScalef(GLfloat x, GLfloat y, GLfloat z) {
  if (RenderingContext* ctx = __glContextOutsideBeginEnd()) __glScale(ctx, x, y, z);
}

extern "C" void glScaled(GLdouble x, GLdouble y, GLdouble z) {
  if (RenderingContext* ctx = __glContextOutsideBeginEnd()) __glScale(ctx, float(x), float(y), float(z));
}

extern "C" void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  if (RenderingContext* ctx = __glContextOutsideBeginEnd()) __glTranslate(ctx, x, y, z);
}

extern "C" void glTranslated(GLdouble x, GLdouble y, GLdouble z) {
  if (RenderingContext* ctx = __glContextOutsideBeginEnd()) __glTranslate(ctx, float(x), float(y), float(z));
}

extern "C" void glFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
                          GLdouble zFar) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return;
  float l = float(left), r = float(right), b = float(bottom), t = float(top), n = float(zNear), f = float(zFar);
  // The differences are taken from the narrowed values, so bounds that become the same float are
  // refused: 1 and 1 + 1e-9 give dx = 0.
  float dx = float(double(r) - double(l));
  float dy = float(double(t) - double(b));
  float dz = float(double(f) - double(n));
  // Both distances must be positive and differ, but zNear may be the larger.
  if (n <= 0.0f || f <= 0.0f || dx == 0.0f || dy == 0.0f || dz == 0.0f) return __glSetError(GL_INVALID_VALUE);
  TransformMatrix m;
  __glMatrixIdentity(&m);
  m.m[0] = (2.0f * n) / dx;
  m.m[5] = (2.0f * n) / dy;
  m.m[8] = (r + l) / dx;
  m.m[9] = (t + b) / dy;
  // With zNear 1 and zFar 3, m[10] is -2 and m[14] is -3. A point at z = -1 gets depth -1 and w 1,
  // one at z = -3 gets depth 3 and w 3, so after the division they land on -1 and 1.
  m.m[10] = -(f + n) / dz;
  m.m[11] = -1.0f;
  m.m[14] = -(2.0f * f * n) / dz;
  // Replaces the identity's 1, so that w is exactly -z.
  m.m[15] = 0.0f;
  // w depends on z here, so a type that assumes a plain last row would give wrong points.
  m.matrixType = kMatrixGeneral;
  __glDoMatrixOp(ctx, &m, __glMultMatrixTyped);
}

extern "C" void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
                        GLdouble zFar) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return;
  // Unlike glFrustum, this subtracts in double, so bounds that would be equal as floats can still
  // pass. The signs of zNear and zFar are free.
  double dx = right - left, dy = top - bottom, dz = zFar - zNear;
  if (dx == 0.0 || dy == 0.0 || dz == 0.0) return __glSetError(GL_INVALID_VALUE);
  TransformMatrix m;
  __glMatrixIdentity(&m);
  // With left 0 and right 640 the scale is 0.003125 and the offset -1, so x = 0 maps to -1 and x =
  // 640 to 1.
  m.m[0] = float(2.0 / dx);
  m.m[12] = float(-(right + left) / dx);
  m.m[5] = float(2.0 / dy);
  m.m[13] = float(-(top + bottom) / dy);
  // Negative because the eye looks along -z: with zNear 1 and zFar 3, z = -1 maps to -1 and z = -3
  // to 1.
  m.m[10] = float(-2.0 / dz);
  m.m[14] = float(-(zFar + zNear) / dz);
  // Holds because only the diagonal and the translation differ from the identity; writing any
  // other element would need a wider type.
  m.matrixType = kMatrixScaleTranslate;
  __glDoMatrixOp(ctx, &m, __glMultMatrixTyped);
}
