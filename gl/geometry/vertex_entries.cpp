// The glVertex entries. The three float-vector entries fill the record at
// vertexWritePointer; every other form converts its arguments and calls the
// float-vector entry of its size through the table in use.
#include "vertex_path.h"
#include "pack_arguments.h"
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

}  // namespace

extern "C" void glVertex2fv(const GLfloat* v) { emitVertex<2, kVertexCoords2>(v); }
extern "C" void glVertex3fv(const GLfloat* v) { emitVertex<3, kVertexCoords3>(v); }
extern "C" void glVertex4fv(const GLfloat* v) { emitVertex<4, kVertexCoords4>(v); }

extern "C" void glVertex3f(GLfloat x, GLfloat y, GLfloat z) { __glCallPacked<GLfloat>(slots().glVertex3fv, x, y, z); }

extern "C" void glVertex2d(GLdouble x, GLdouble y) { __glCallPacked<GLdouble>(vertexFromVector<2, GLdouble>, x, y); }
extern "C" void glVertex2dv(const GLdouble* v) { vertexFromVector<2>(v); }
extern "C" void glVertex2f(GLfloat x, GLfloat y) { __glCallPacked<GLfloat>(vertexFromVector<2, GLfloat>, x, y); }
extern "C" void glVertex2i(GLint x, GLint y) { __glCallPacked<GLint>(vertexFromVector<2, GLint>, x, y); }
extern "C" void glVertex2iv(const GLint* v) { vertexFromVector<2>(v); }
extern "C" void glVertex2s(GLshort x, GLshort y) { __glCallPacked<GLshort>(vertexFromVector<2, GLshort>, x, y); }
extern "C" void glVertex2sv(const GLshort* v) { vertexFromVector<2>(v); }
extern "C" void glVertex3d(GLdouble x, GLdouble y, GLdouble z) { __glCallPacked<GLdouble>(vertexFromVector<3, GLdouble>, x, y, z); }
extern "C" void glVertex3dv(const GLdouble* v) { vertexFromVector<3>(v); }
extern "C" void glVertex3i(GLint x, GLint y, GLint z) { __glCallPacked<GLint>(vertexFromVector<3, GLint>, x, y, z); }
extern "C" void glVertex3iv(const GLint* v) { vertexFromVector<3>(v); }
extern "C" void glVertex3s(GLshort x, GLshort y, GLshort z) { __glCallPacked<GLshort>(vertexFromVector<3, GLshort>, x, y, z); }
extern "C" void glVertex3sv(const GLshort* v) { vertexFromVector<3>(v); }
extern "C" void glVertex4d(GLdouble x, GLdouble y, GLdouble z, GLdouble w) { __glCallPacked<GLdouble>(vertexFromVector<4, GLdouble>, x, y, z, w); }
extern "C" void glVertex4dv(const GLdouble* v) { vertexFromVector<4>(v); }
extern "C" void glVertex4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w) { __glCallPacked<GLfloat>(vertexFromVector<4, GLfloat>, x, y, z, w); }
extern "C" void glVertex4i(GLint x, GLint y, GLint z, GLint w) { __glCallPacked<GLint>(vertexFromVector<4, GLint>, x, y, z, w); }
extern "C" void glVertex4iv(const GLint* v) { vertexFromVector<4>(v); }
extern "C" void glVertex4s(GLshort x, GLshort y, GLshort z, GLshort w) { __glCallPacked<GLshort>(vertexFromVector<4, GLshort>, x, y, z, w); }
extern "C" void glVertex4sv(const GLshort* v) { vertexFromVector<4>(v); }
