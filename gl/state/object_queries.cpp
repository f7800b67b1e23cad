// glGetClipPlane and glGetPolygonStipple. Both answer at once also while a
// list is compiled, run no validation and mark nothing.
#include "image_unpack.h"
#include "state_command.h"

extern "C" void glGetClipPlane(GLenum plane, GLdouble* equation) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  const uint32_t i = plane - GL_CLIP_PLANE0;
  if (plane < GL_CLIP_PLANE0 || i >= uint32_t(ctx->maxClipPlanes)) return __glSetError(GL_INVALID_ENUM);
  for (int k = 0; k < 4; ++k) equation[k] = double(ctx->clipPlanes[i][k]);
}

extern "C" void glGetPolygonStipple(GLubyte* mask) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  __glPackStipple(ctx, ctx->polygonStipple, mask);
}

extern "C" void __glCompileGetClipPlane(GLenum plane, GLdouble* equation) { glGetClipPlane(plane, equation); }
extern "C" void __glCompileGetPolygonStipple(GLubyte* mask) { glGetPolygonStipple(mask); }
