// glAccum and glBitmap: drawing commands that validate, re-enter through the
// table, then hand their work to the buffer and bitmap procedures.
#include "redispatch.h"
#include "state_command.h"

extern "C" void glAccum(GLenum op, GLfloat value) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (ctx->beginState == 1) return __glSetError(GL_INVALID_OPERATION);
  // State 2 means validation is pending. The state is cleared before the command is sent again, so
  // that the second entry passes this branch; the validated table then decides which procedure
  // receives it.
  if (ctx->beginState == 2) {
    ctx->validateProc(ctx);
    ctx->beginState = 0;
    return __glRedispatchAccum(op, value);
  }
  const VisualConfig& visual = ctx->visualConfig;
  // Checked before op, so an unknown op on a visual without an accumulation buffer reports
  // GL_INVALID_OPERATION.
  if (!visual.visualFlags.hasAccum || !visual.visualFlags.rgba) return __glSetError(GL_INVALID_OPERATION);
  AccumBuffer* accum = &ctx->accumBuffer;
  void (*operation)(AccumBuffer*, GLfloat);
  switch (op) {
    case GL_ACCUM: operation = accum->accumulateProc; break;
    case GL_LOAD: operation = accum->loadProc; break;
    case GL_RETURN: operation = accum->returnProc; break;
    case GL_MULT: operation = accum->multProc; break;
    case GL_ADD: operation = accum->addProc; break;
    default: return __glSetError(GL_INVALID_ENUM);
  }
  if (ctx->finishProc) ctx->finishProc(ctx);
  // Outside GL_RENDER mode, or with no procedure installed, a valid command ends without touching
  // the buffer and without an error.
  if (ctx->renderMode == GL_RENDER && operation) operation(accum, value);
}

extern "C" void glBitmap(GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove, GLfloat ymove,
                         const GLubyte* bitmap) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (ctx->beginState == 1) return __glSetError(GL_INVALID_OPERATION);
  if (ctx->beginState == 2) {
    ctx->validateProc(ctx);
    ctx->beginState = 0;
    return __glRedispatchBitmap(width, height, xorig, yorig, xmove, ymove, bitmap);
  }
  // Zero sizes are accepted and still reach bitmapProc, as an empty bitmap also moves the raster
  // position.
  if (width < 0 || height < 0) return __glSetError(GL_INVALID_VALUE);
  if (ctx->finishProc) ctx->finishProc(ctx);
  if (ctx->bitmapProc) ctx->bitmapProc(ctx, width, height, xorig, yorig, xmove, ymove, bitmap);
}
