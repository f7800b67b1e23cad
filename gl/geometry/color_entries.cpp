// glColor*: store the converted colour, mark it changed and let
// colorApplyProc bring the scaled colour (or the colour material) up to date.
// Valid anywhere; never touches beginState or the dirty bits.
#include "current_color.h"
#include "pack_arguments.h"
#include "wgl_process.h"

namespace {
// Shared body of the glColor entries: kCount is the number of components the caller gives and T
// picks the conversion in __glComponentToFloat. A GLbyte of 127 becomes (2 × 127 + 1) / 255 = 1.0,
// -128 becomes -1.0, and 0 becomes 1 / 255 rather than zero.
template <int kCount, class T>
void setColor(const T* c) {
  RenderingContext* ctx = __glGetCurrentContext();
  // Stored without a clamp, so glColor3f(2, 0, 0) keeps 2.0 here; __glApplyCurrentColor clamps
  // only the scaled copy.
  for (int i = 0; i < kCount; ++i) ctx->currentColor[i] = __glComponentToFloat(ctx, c[i]);
  // Without this the alpha of an earlier four-component call would stay in force.
  if constexpr (kCount == 3) ctx->currentColor[3] = 1.0f;
  ctx->colorChanged = 1;
  // Runs last because the procedure reads all of currentColor. __glChooseColorEntries sets it to
  // the plain scaling, a colour material procedure or an empty one.
  ctx->colorApplyProc(ctx);
}

}  // namespace

extern "C" {
// The scalar forms name T outright, since setColor is passed on here without an argument to deduce
// it from; the vector forms deduce it from v.
void glColor3b(GLbyte r, GLbyte g, GLbyte b) { __glCallPacked<GLbyte>(setColor<3, GLbyte>, r, g, b); }
void glColor3bv(const GLbyte* v) { setColor<3>(v); }
void glColor3d(GLdouble r, GLdouble g, GLdouble b) { __glCallPacked<GLdouble>(setColor<3, GLdouble>, r, g, b); }
void glColor3dv(const GLdouble* v) { setColor<3>(v); }
// __glChooseColorEntries puts __glColor3fDirect in the table instead while lighting and colour
// material are off on an RGBA visual. The 3ub, 3ubv, 4f, 4ub and 4ubv forms are swapped in the
// same way.
void glColor3f(GLfloat r, GLfloat g, GLfloat b) { __glCallPacked<GLfloat>(setColor<3, GLfloat>, r, g, b); }
void glColor3fv(const GLfloat* v) { setColor<3>(v); }
void glColor3i(GLint r, GLint g, GLint b) { __glCallPacked<GLint>(setColor<3, GLint>, r, g, b); }
void glColor3iv(const GLint* v) { setColor<3>(v); }
void glColor3s(GLshort r, GLshort g, GLshort b) { __glCallPacked<GLshort>(setColor<3, GLshort>, r, g, b); }
void glColor3sv(const GLshort* v) { setColor<3>(v); }
void glColor3ub(GLubyte r, GLubyte g, GLubyte b) { __glCallPacked<GLubyte>(setColor<3, GLubyte>, r, g, b); }
void glColor3ubv(const GLubyte* v) { setColor<3>(v); }
void glColor3ui(GLuint r, GLuint g, GLuint b) { __glCallPacked<GLuint>(setColor<3, GLuint>, r, g, b); }
void glColor3uiv(const GLuint* v) { setColor<3>(v); }
void glColor3us(GLushort r, GLushort g, GLushort b) { __glCallPacked<GLushort>(setColor<3, GLushort>, r, g, b); }
void glColor3usv(const GLushort* v) { setColor<3>(v); }
// From here on alpha comes from the caller and is converted like the other three components.
void glColor4b(GLbyte r, GLbyte g, GLbyte b, GLbyte a) { __glCallPacked<GLbyte>(setColor<4, GLbyte>, r, g, b, a); }
void glColor4bv(const GLbyte* v) { setColor<4>(v); }
void glColor4d(GLdouble r, GLdouble g, GLdouble b, GLdouble a) { __glCallPacked<GLdouble>(setColor<4, GLdouble>, r, g, b, a); }
void glColor4dv(const GLdouble* v) { setColor<4>(v); }
void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { __glCallPacked<GLfloat>(setColor<4, GLfloat>, r, g, b, a); }
void glColor4fv(const GLfloat* v) { setColor<4>(v); }
void glColor4i(GLint r, GLint g, GLint b, GLint a) { __glCallPacked<GLint>(setColor<4, GLint>, r, g, b, a); }
void glColor4iv(const GLint* v) { setColor<4>(v); }
void glColor4s(GLshort r, GLshort g, GLshort b, GLshort a) { __glCallPacked<GLshort>(setColor<4, GLshort>, r, g, b, a); }
void glColor4sv(const GLshort* v) { setColor<4>(v); }
void glColor4ub(GLubyte r, GLubyte g, GLubyte b, GLubyte a) { __glCallPacked<GLubyte>(setColor<4, GLubyte>, r, g, b, a); }
void glColor4ubv(const GLubyte* v) { setColor<4>(v); }
void glColor4ui(GLuint r, GLuint g, GLuint b, GLuint a) { __glCallPacked<GLuint>(setColor<4, GLuint>, r, g, b, a); }
void glColor4uiv(const GLuint* v) { setColor<4>(v); }
void glColor4us(GLushort r, GLushort g, GLushort b, GLushort a) { __glCallPacked<GLushort>(setColor<4, GLushort>, r, g, b, a); }
void glColor4usv(const GLushort* v) { setColor<4>(v); }
}
