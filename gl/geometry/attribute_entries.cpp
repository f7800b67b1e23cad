// glIndex*, glNormal*, glTexCoord* and glEdgeFlag*: valid anywhere, they only
// store the current attribute.
#include "current_color.h"
#include "wgl_process.h"

namespace {
template <class T>
void setIndex(T c) {
  RenderingContext* ctx = __glGetCurrentContext();
  ctx->currentIndex = float(c);
  ctx->colorChanged = 1;
}

template <class T>
void setNormal(const T* n) {
  RenderingContext* ctx = __glGetCurrentContext();
  for (int i = 0; i < 3; ++i) ctx->currentNormal[i] = __glComponentToFloat(ctx, n[i]);
}

template <class T>
void normal3(T x, T y, T z) {
  const T n[3] = {x, y, z};
  setNormal(n);
}

// Texture coordinates convert exactly; missing t and r are 0, a missing q 1.
template <int kCount, class T>
void setTexCoord(const T* c) {
  RenderingContext* ctx = __glGetCurrentContext();
  float* t = ctx->currentTexCoord[ctx->activeTexture & 1];
  t[0] = float(c[0]);
  t[1] = kCount >= 2 ? float(c[1]) : 0.0f;
  t[2] = kCount >= 3 ? float(c[2]) : 0.0f;
  t[3] = kCount == 4 ? float(c[3]) : 1.0f;
}

template <class T>
void texCoord1(T s) {
  setTexCoord<1>(&s);
}
template <class T>
void texCoord2(T s, T t) {
  const T c[2] = {s, t};
  setTexCoord<2>(c);
}
template <class T>
void texCoord3(T s, T t, T r) {
  const T c[3] = {s, t, r};
  setTexCoord<3>(c);
}
template <class T>
void texCoord4(T s, T t, T r, T q) {
  const T c[4] = {s, t, r, q};
  setTexCoord<4>(c);
}
}  // namespace

extern "C" {
void glIndexd(GLdouble c) { setIndex(c); }
void glIndexdv(const GLdouble* c) { setIndex(*c); }
void glIndexf(GLfloat c) { setIndex(c); }
void glIndexfv(const GLfloat* c) { setIndex(*c); }
void glIndexi(GLint c) { setIndex(c); }
void glIndexiv(const GLint* c) { setIndex(*c); }
void glIndexs(GLshort c) { setIndex(c); }
void glIndexsv(const GLshort* c) { setIndex(*c); }
void glIndexub(GLubyte c) { setIndex(c); }
void glIndexubv(const GLubyte* c) { setIndex(*c); }

void glNormal3b(GLbyte x, GLbyte y, GLbyte z) { normal3(x, y, z); }
void glNormal3bv(const GLbyte* v) { setNormal(v); }
void glNormal3d(GLdouble x, GLdouble y, GLdouble z) { normal3(x, y, z); }
void glNormal3dv(const GLdouble* v) { setNormal(v); }
void glNormal3f(GLfloat x, GLfloat y, GLfloat z) { normal3(x, y, z); }
void glNormal3fv(const GLfloat* v) { setNormal(v); }
void glNormal3i(GLint x, GLint y, GLint z) { normal3(x, y, z); }
void glNormal3iv(const GLint* v) { setNormal(v); }
void glNormal3s(GLshort x, GLshort y, GLshort z) { normal3(x, y, z); }
void glNormal3sv(const GLshort* v) { setNormal(v); }

void glTexCoord1d(GLdouble s) { texCoord1(s); }
void glTexCoord1dv(const GLdouble* v) { setTexCoord<1>(v); }
void glTexCoord1f(GLfloat s) { texCoord1(s); }
void glTexCoord1fv(const GLfloat* v) { setTexCoord<1>(v); }
void glTexCoord1i(GLint s) { texCoord1(s); }
void glTexCoord1iv(const GLint* v) { setTexCoord<1>(v); }
void glTexCoord1s(GLshort s) { texCoord1(s); }
void glTexCoord1sv(const GLshort* v) { setTexCoord<1>(v); }
void glTexCoord2d(GLdouble s, GLdouble t) { texCoord2(s, t); }
void glTexCoord2dv(const GLdouble* v) { setTexCoord<2>(v); }
void glTexCoord2f(GLfloat s, GLfloat t) { texCoord2(s, t); }
void glTexCoord2fv(const GLfloat* v) { setTexCoord<2>(v); }
void glTexCoord2i(GLint s, GLint t) { texCoord2(s, t); }
void glTexCoord2iv(const GLint* v) { setTexCoord<2>(v); }
void glTexCoord2s(GLshort s, GLshort t) { texCoord2(s, t); }
void glTexCoord2sv(const GLshort* v) { setTexCoord<2>(v); }
void glTexCoord3d(GLdouble s, GLdouble t, GLdouble r) { texCoord3(s, t, r); }
void glTexCoord3dv(const GLdouble* v) { setTexCoord<3>(v); }
void glTexCoord3f(GLfloat s, GLfloat t, GLfloat r) { texCoord3(s, t, r); }
void glTexCoord3fv(const GLfloat* v) { setTexCoord<3>(v); }
void glTexCoord3i(GLint s, GLint t, GLint r) { texCoord3(s, t, r); }
void glTexCoord3iv(const GLint* v) { setTexCoord<3>(v); }
void glTexCoord3s(GLshort s, GLshort t, GLshort r) { texCoord3(s, t, r); }
void glTexCoord3sv(const GLshort* v) { setTexCoord<3>(v); }
void glTexCoord4d(GLdouble s, GLdouble t, GLdouble r, GLdouble q) { texCoord4(s, t, r, q); }
void glTexCoord4dv(const GLdouble* v) { setTexCoord<4>(v); }
void glTexCoord4f(GLfloat s, GLfloat t, GLfloat r, GLfloat q) { texCoord4(s, t, r, q); }
void glTexCoord4fv(const GLfloat* v) { setTexCoord<4>(v); }
void glTexCoord4i(GLint s, GLint t, GLint r, GLint q) { texCoord4(s, t, r, q); }
void glTexCoord4iv(const GLint* v) { setTexCoord<4>(v); }
void glTexCoord4s(GLshort s, GLshort t, GLshort r, GLshort q) { texCoord4(s, t, r, q); }
void glTexCoord4sv(const GLshort* v) { setTexCoord<4>(v); }

void glEdgeFlag(GLboolean flag) { __glGetCurrentContext()->currentEdgeFlag = (flag & 0xFF) ? uint32_t(kVertexEdgeFlag) : 0u; }
void glEdgeFlagv(const GLboolean* flag) { glEdgeFlag(*flag); }
}
