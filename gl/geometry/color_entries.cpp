// glColor*: store the converted colour, mark it changed and let
// colorApplyProc bring the scaled colour (or the colour material) up to date.
// Valid anywhere; never touches beginState or the dirty bits.
#include "current_color.h"
#include "wgl_process.h"

namespace {
template <int kCount, class T>
void setColor(const T* c) {
  RenderingContext* ctx = __glGetCurrentContext();
  for (int i = 0; i < kCount; ++i) ctx->currentColor[i] = __glComponentToFloat(ctx, c[i]);
  if constexpr (kCount == 3) ctx->currentColor[3] = 1.0f;
  ctx->colorChanged = 1;
  ctx->colorApplyProc(ctx);
}

template <class T>
void color3(T r, T g, T b) {
  const T c[3] = {r, g, b};
  setColor<3>(c);
}

template <class T>
void color4(T r, T g, T b, T a) {
  const T c[4] = {r, g, b, a};
  setColor<4>(c);
}
}  // namespace

extern "C" {
void glColor3b(GLbyte r, GLbyte g, GLbyte b) { color3(r, g, b); }
void glColor3bv(const GLbyte* v) { setColor<3>(v); }
void glColor3d(GLdouble r, GLdouble g, GLdouble b) { color3(r, g, b); }
void glColor3dv(const GLdouble* v) { setColor<3>(v); }
void glColor3f(GLfloat r, GLfloat g, GLfloat b) { color3(r, g, b); }
void glColor3fv(const GLfloat* v) { setColor<3>(v); }
void glColor3i(GLint r, GLint g, GLint b) { color3(r, g, b); }
void glColor3iv(const GLint* v) { setColor<3>(v); }
void glColor3s(GLshort r, GLshort g, GLshort b) { color3(r, g, b); }
void glColor3sv(const GLshort* v) { setColor<3>(v); }
void glColor3ub(GLubyte r, GLubyte g, GLubyte b) { color3(r, g, b); }
void glColor3ubv(const GLubyte* v) { setColor<3>(v); }
void glColor3ui(GLuint r, GLuint g, GLuint b) { color3(r, g, b); }
void glColor3uiv(const GLuint* v) { setColor<3>(v); }
void glColor3us(GLushort r, GLushort g, GLushort b) { color3(r, g, b); }
void glColor3usv(const GLushort* v) { setColor<3>(v); }
void glColor4b(GLbyte r, GLbyte g, GLbyte b, GLbyte a) { color4(r, g, b, a); }
void glColor4bv(const GLbyte* v) { setColor<4>(v); }
void glColor4d(GLdouble r, GLdouble g, GLdouble b, GLdouble a) { color4(r, g, b, a); }
void glColor4dv(const GLdouble* v) { setColor<4>(v); }
void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { color4(r, g, b, a); }
void glColor4fv(const GLfloat* v) { setColor<4>(v); }
void glColor4i(GLint r, GLint g, GLint b, GLint a) { color4(r, g, b, a); }
void glColor4iv(const GLint* v) { setColor<4>(v); }
void glColor4s(GLshort r, GLshort g, GLshort b, GLshort a) { color4(r, g, b, a); }
void glColor4sv(const GLshort* v) { setColor<4>(v); }
void glColor4ub(GLubyte r, GLubyte g, GLubyte b, GLubyte a) { color4(r, g, b, a); }
void glColor4ubv(const GLubyte* v) { setColor<4>(v); }
void glColor4ui(GLuint r, GLuint g, GLuint b, GLuint a) { color4(r, g, b, a); }
void glColor4uiv(const GLuint* v) { setColor<4>(v); }
void glColor4us(GLushort r, GLushort g, GLushort b, GLushort a) { color4(r, g, b, a); }
void glColor4usv(const GLushort* v) { setColor<4>(v); }
}
