// The glVertex entries. The three float-vector entries fill the record at
// vertexWritePointer; every other form converts its arguments and calls the
// float-vector entry of its size through the table in use.
#include "vertex_path.h"
#include "wgl_process.h"

namespace {
template <int kSize, uint32_t kCoordBits>
void emitVertex(const GLfloat* p) {
  RenderingContext* ctx = __glGetCurrentContext();
  VertexRecord* v = ctx->vertexWritePointer;
  v->objCoords[0] = p[0];
  v->objCoords[1] = p[1];
  v->objCoords[2] = kSize >= 3 ? p[2] : 0.0f;
  v->objCoords[3] = kSize == 4 ? p[3] : ctx->constOne;
  const TransformMatrix* composite = &ctx->modelviewTop->composite;
  composite->transformProcs[kSize - 2](v->clipCoords, v->objCoords, composite);
  v->vertexFlags = kCoordBits;
  ClipCodeProc clip = kSize == 2 ? ctx->clipVertex2 : kSize == 3 ? ctx->clipVertex3 : ctx->clipVertex4;
  uint32_t code = clip(ctx, v);
  v->vertexFlags |= code;
  ctx->copyVertexAttributes(ctx, v);
}

DispatchSlots& slots() { return __glGetCurrentContext()->executeTable->slots; }

template <int kSize, class T>
void vertexFromVector(const T* p) {
  GLfloat f[4];
  for (int i = 0; i < kSize; ++i) f[i] = GLfloat(p[i]);
  if constexpr (kSize == 2) slots().glVertex2fv(f);
  else if constexpr (kSize == 3) slots().glVertex3fv(f);
  else slots().glVertex4fv(f);
}

template <class T>
void vertex2(T x, T y) {
  const T p[2] = {x, y};
  vertexFromVector<2>(p);
}
template <class T>
void vertex3(T x, T y, T z) {
  const T p[3] = {x, y, z};
  vertexFromVector<3>(p);
}
template <class T>
void vertex4(T x, T y, T z, T w) {
  const T p[4] = {x, y, z, w};
  vertexFromVector<4>(p);
}
}  // namespace

extern "C" void glVertex2fv(const GLfloat* v) { emitVertex<2, kVertexCoords2>(v); }
extern "C" void glVertex3fv(const GLfloat* v) { emitVertex<3, kVertexCoords3>(v); }
extern "C" void glVertex4fv(const GLfloat* v) { emitVertex<4, kVertexCoords4>(v); }

extern "C" void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  const GLfloat p[3] = {x, y, z};
  slots().glVertex3fv(p);
}

extern "C" void glVertex2d(GLdouble x, GLdouble y) { vertex2(x, y); }
extern "C" void glVertex2dv(const GLdouble* v) { vertexFromVector<2>(v); }
extern "C" void glVertex2f(GLfloat x, GLfloat y) { vertex2(x, y); }
extern "C" void glVertex2i(GLint x, GLint y) { vertex2(x, y); }
extern "C" void glVertex2iv(const GLint* v) { vertexFromVector<2>(v); }
extern "C" void glVertex2s(GLshort x, GLshort y) { vertex2(x, y); }
extern "C" void glVertex2sv(const GLshort* v) { vertexFromVector<2>(v); }
extern "C" void glVertex3d(GLdouble x, GLdouble y, GLdouble z) { vertex3(x, y, z); }
extern "C" void glVertex3dv(const GLdouble* v) { vertexFromVector<3>(v); }
extern "C" void glVertex3i(GLint x, GLint y, GLint z) { vertex3(x, y, z); }
extern "C" void glVertex3iv(const GLint* v) { vertexFromVector<3>(v); }
extern "C" void glVertex3s(GLshort x, GLshort y, GLshort z) { vertex3(x, y, z); }
extern "C" void glVertex3sv(const GLshort* v) { vertexFromVector<3>(v); }
extern "C" void glVertex4d(GLdouble x, GLdouble y, GLdouble z, GLdouble w) { vertex4(x, y, z, w); }
extern "C" void glVertex4dv(const GLdouble* v) { vertexFromVector<4>(v); }
extern "C" void glVertex4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w) { vertex4(x, y, z, w); }
extern "C" void glVertex4i(GLint x, GLint y, GLint z, GLint w) { vertex4(x, y, z, w); }
extern "C" void glVertex4iv(const GLint* v) { vertexFromVector<4>(v); }
extern "C" void glVertex4s(GLshort x, GLshort y, GLshort z, GLshort w) { vertex4(x, y, z, w); }
extern "C" void glVertex4sv(const GLshort* v) { vertexFromVector<4>(v); }
