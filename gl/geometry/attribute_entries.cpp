// glIndex*, glNormal*, glTexCoord* and glEdgeFlag*: valid anywhere, they only
// store the current attribute.
#include "current_color.h"
#include "pack_arguments.h"
#include "wgl_process.h"

namespace {
// Shared by every glIndex* form: the argument type is deduced, and the index is kept as a float
// whatever type came in.
template <class T>
void setIndex(T c) {
  RenderingContext* ctx = __glGetCurrentContext();
  // A float holds whole numbers exactly up to 16777216, so a GLint of 16777217 is stored as
  // 16777216.
  ctx->currentIndex = float(c);
  // Raised on each call, even when the new index equals the old one; the normal and texture
  // coordinate setters have no such flag.
  ctx->colorChanged = 1;
}

// Reads exactly three values from n. Each goes through __glComponentToFloat, which also takes the
// context, whereas texture coordinates use a plain float cast.
template <class T>
void setNormal(const T* n) {
  RenderingContext* ctx = __glGetCurrentContext();
  for (int i = 0; i < 3; ++i) ctx->currentNormal[i] = __glComponentToFloat(ctx, n[i]);
}


// Texture coordinates convert exactly; missing t and r are 0, a missing q 1.
template <int kCount, class T>
void setTexCoord(const T* c) {
  RenderingContext* ctx = __glGetCurrentContext();
  // The mask keeps the subscript at 0 or 1, so just the low bit of activeTexture counts and the
  // other unit's coordinates stay unchanged.
  float* t = ctx->currentTexCoord[ctx->activeTexture & 1];
  t[0] = float(c[0]);
  // kCount is tested before c is read, so a one-component call never reads past c[0]. All four
  // words are written each time, which stops an earlier call's t, r or q from lingering:
  // glTexCoord2f(0.5, 0.25) stores (0.5, 0.25, 0, 1).
  t[1] = kCount >= 2 ? float(c[1]) : 0.0f;
  t[2] = kCount >= 3 ? float(c[2]) : 0.0f;
  t[3] = kCount == 4 ? float(c[3]) : 1.0f;
}

}  // namespace

extern "C" {
void glIndexd(GLdouble c) { setIndex(c); }
// The pointer forms read one value at once and keep no reference to the caller's memory.
void glIndexdv(const GLdouble* c) { setIndex(*c); }
void glIndexf(GLfloat c) { setIndex(c); }
void glIndexfv(const GLfloat* c) { setIndex(*c); }
void glIndexi(GLint c) { setIndex(c); }
void glIndexiv(const GLint* c) { setIndex(*c); }
void glIndexs(GLshort c) { setIndex(c); }
void glIndexsv(const GLshort* c) { setIndex(*c); }
void glIndexub(GLubyte c) { setIndex(c); }
void glIndexubv(const GLubyte* c) { setIndex(*c); }

// setNormal takes a pointer, so the separate arguments go through __glCallPacked to reach it.
// Scalar and vector forms thereby share one conversion. The element type is spelled out because it
// selects the setNormal instantiation to pass.
void glNormal3b(GLbyte x, GLbyte y, GLbyte z) { __glCallPacked<GLbyte>(setNormal<GLbyte>, x, y, z); }
void glNormal3bv(const GLbyte* v) { setNormal(v); }
void glNormal3d(GLdouble x, GLdouble y, GLdouble z) { __glCallPacked<GLdouble>(setNormal<GLdouble>, x, y, z); }
void glNormal3dv(const GLdouble* v) { setNormal(v); }
void glNormal3f(GLfloat x, GLfloat y, GLfloat z) { __glCallPacked<GLfloat>(setNormal<GLfloat>, x, y, z); }
void glNormal3fv(const GLfloat* v) { setNormal(v); }
void glNormal3i(GLint x, GLint y, GLint z) { __glCallPacked<GLint>(setNormal<GLint>, x, y, z); }
void glNormal3iv(const GLint* v) { setNormal(v); }
void glNormal3s(GLshort x, GLshort y, GLshort z) { __glCallPacked<GLshort>(setNormal<GLshort>, x, y, z); }
void glNormal3sv(const GLshort* v) { setNormal(v); }

// The count in setTexCoord<1, GLdouble> must match the number of arguments packed, since it
// decides how many values are read.
void glTexCoord1d(GLdouble s) { __glCallPacked<GLdouble>(setTexCoord<1, GLdouble>, s); }
// Only the count is given here; the element type is deduced from the pointer.
void glTexCoord1dv(const GLdouble* v) { setTexCoord<1>(v); }
void glTexCoord1f(GLfloat s) { __glCallPacked<GLfloat>(setTexCoord<1, GLfloat>, s); }
void glTexCoord1fv(const GLfloat* v) { setTexCoord<1>(v); }
void glTexCoord1i(GLint s) { __glCallPacked<GLint>(setTexCoord<1, GLint>, s); }
void glTexCoord1iv(const GLint* v) { setTexCoord<1>(v); }
void glTexCoord1s(GLshort s) { __glCallPacked<GLshort>(setTexCoord<1, GLshort>, s); }
void glTexCoord1sv(const GLshort* v) { setTexCoord<1>(v); }
void glTexCoord2d(GLdouble s, GLdouble t) { __glCallPacked<GLdouble>(setTexCoord<2, GLdouble>, s, t); }
void glTexCoord2dv(const GLdouble* v) { setTexCoord<2>(v); }
void glTexCoord2f(GLfloat s, GLfloat t) { __glCallPacked<GLfloat>(setTexCoord<2, GLfloat>, s, t); }
void glTexCoord2fv(const GLfloat* v) { setTexCoord<2>(v); }
void glTexCoord2i(GLint s, GLint t) { __glCallPacked<GLint>(setTexCoord<2, GLint>, s, t); }
void glTexCoord2iv(const GLint* v) { setTexCoord<2>(v); }
void glTexCoord2s(GLshort s, GLshort t) { __glCallPacked<GLshort>(setTexCoord<2, GLshort>, s, t); }
void glTexCoord2sv(const GLshort* v) { setTexCoord<2>(v); }
void glTexCoord3d(GLdouble s, GLdouble t, GLdouble r) { __glCallPacked<GLdouble>(setTexCoord<3, GLdouble>, s, t, r); }
void glTexCoord3dv(const GLdouble* v) { setTexCoord<3>(v); }
void glTexCoord3f(GLfloat s, GLfloat t, GLfloat r) { __glCallPacked<GLfloat>(setTexCoord<3, GLfloat>, s, t, r); }
void glTexCoord3fv(const GLfloat* v) { setTexCoord<3>(v); }
void glTexCoord3i(GLint s, GLint t, GLint r) { __glCallPacked<GLint>(setTexCoord<3, GLint>, s, t, r); }
void glTexCoord3iv(const GLint* v) { setTexCoord<3>(v); }
void glTexCoord3s(GLshort s, GLshort t, GLshort r) { __glCallPacked<GLshort>(setTexCoord<3, GLshort>, s, t, r); }
void glTexCoord3sv(const GLshort* v) { setTexCoord<3>(v); }
// With four components q is stored as given, zero included; the default of 1 applies just to the
// shorter forms.
void glTexCoord4d(GLdouble s, GLdouble t, GLdouble r, GLdouble q) { __glCallPacked<GLdouble>(setTexCoord<4, GLdouble>, s, t, r, q); }
void glTexCoord4dv(const GLdouble* v) { setTexCoord<4>(v); }
void glTexCoord4f(GLfloat s, GLfloat t, GLfloat r, GLfloat q) { __glCallPacked<GLfloat>(setTexCoord<4, GLfloat>, s, t, r, q); }
void glTexCoord4fv(const GLfloat* v) { setTexCoord<4>(v); }
void glTexCoord4i(GLint s, GLint t, GLint r, GLint q) { __glCallPacked<GLint>(setTexCoord<4, GLint>, s, t, r, q); }
void glTexCoord4iv(const GLint* v) { setTexCoord<4>(v); }
void glTexCoord4s(GLshort s, GLshort t, GLshort r, GLshort q) { __glCallPacked<GLshort>(setTexCoord<4, GLshort>, s, t, r, q); }
void glTexCoord4sv(const GLshort* v) { setTexCoord<4>(v); }

// Any nonzero low byte counts as true. The field holds the kVertexEdgeFlag bit itself or 0, not 1
// or 0, so code that reads it must treat it as a mask.
void glEdgeFlag(GLboolean flag) { __glGetCurrentContext()->currentEdgeFlag = (flag & 0xFF) ? uint32_t(kVertexEdgeFlag) : 0u; }
void glEdgeFlagv(const GLboolean* flag) { glEdgeFlag(*flag); }
}
