// The cull-vertex position of GL_CULL_VERTEX_EXT (extension slots 353, 354).
#include "state_command.h"

namespace {
// Stores the eye-space or object-space cull position and records which of the two was set last.
// The double form narrows its four values and hands them to the float form, which does the begin
// check, the store and the marking.
bool isCullVertexParam(GLenum pname) {
  return pname == GL_CULL_VERTEX_EYE_POSITION_EXT || pname == GL_CULL_VERTEX_OBJECT_POSITION_EXT;
}
}  // namespace

extern "C" void __glSetCullVertexPositionfv(GLenum pname, const GLfloat* params) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  if (!isCullVertexParam(pname)) return __glSetError(GL_INVALID_ENUM);
  bool object = pname == GL_CULL_VERTEX_OBJECT_POSITION_EXT;
  GLfloat* position = object ? ctx->cullVertexObjectPosition : ctx->cullVertexEyePosition;
  for (int i = 0; i < 4; ++i) position[i] = params[i];
  // The latest call decides which position counts; the other array keeps its old values.
  ctx->cullVertexUsesObject = object;
  __glMarkDirty(ctx, DirtyGeneral);
}

extern "C" void __glSetCullVertexPositiondv(GLenum pname, const GLdouble* params) {
  // Tested before the loop, so params is not read for an unknown pname.
  if (!isCullVertexParam(pname)) return __glSetError(GL_INVALID_ENUM);
  GLfloat position[4];
  for (int i = 0; i < 4; ++i) position[i] = static_cast<GLfloat>(params[i]);
  __glSetCullVertexPositionfv(pname, position);
}

// Run at once while a list is open.
extern "C" {
void __glCompileSetCullVertexPositionfv(GLenum pname, const GLfloat* params)
    __attribute__((alias("__glSetCullVertexPositionfv")));
void __glCompileSetCullVertexPositiondv(GLenum pname, const GLdouble* params)
    __attribute__((alias("__glSetCullVertexPositiondv")));
}
