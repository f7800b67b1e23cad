// glGetClipPlane and glGetPolygonStipple. Both answer at once also while a
// list is compiled, run no validation and mark nothing.
#include "gl/pixels/pixel_op.h"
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
  if (!mask) return;
  // Out through the image path with the pixel transfer on: an index shift
  // or offset changes the bits returned.
  PixelOpRecord op{};
  __glSetupStipplePack(ctx, &op, mask);
  __glComputePackLayout(&op);
  __glComputeUnpackLayout(&op);
  ctx->imageStoreProc(ctx, &op, 1);
}

extern "C" void __glCompileGetClipPlane(GLenum plane, GLdouble* equation) { glGetClipPlane(plane, equation); }
extern "C" void __glCompileGetPolygonStipple(GLubyte* mask) { glGetPolygonStipple(mask); }
