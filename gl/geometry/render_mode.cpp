// glRenderMode and the feedback and selection buffer commands.
#include "feedback.h"
#include "command_context.h"

extern "C" GLint glRenderMode(GLenum mode) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return 0;
  if (mode < GL_RENDER || mode > GL_SELECT) {
    __glSetError(GL_INVALID_ENUM);
    return 0;
  }
  GLint result = 0;
  if (ctx->renderMode == GL_FEEDBACK)
    result = ctx->feedbackOverflow ? -1 : GLint(ctx->feedbackPointer - ctx->feedbackBuffer);
  else if (ctx->renderMode == GL_SELECT)
    result = ctx->selectOverflow ? -1 : ctx->selectHitCount;
  ctx->renderMode = mode;
  ctx->beginState = 2;
  ctx->dirtyBits |= 0x1;
  if (mode == GL_FEEDBACK) {
    // The mode stays switched without a buffer.
    if (!ctx->feedbackBuffer) {
      __glSetError(GL_INVALID_OPERATION);
    } else {
      ctx->feedbackPointer = ctx->feedbackBuffer;
      ctx->feedbackOverflow = 0;
    }
  } else if (mode == GL_SELECT) {
    // Without a buffer the hit state starts afresh too: a hit left open by
    // an earlier selection would otherwise be updated through its stale
    // depth pointer. The empty buffer then overflows at the first hit.
    if (!ctx->selectBuffer) __glSetError(GL_INVALID_OPERATION);
    ctx->selectPointer = ctx->selectBuffer;
    ctx->nameStackPointer = ctx->nameStack;
    ctx->selectOverflow = 0;
    ctx->selectHitPending = 0;
    ctx->selectHitCount = 0;
    ctx->selectHitDepths = nullptr;
  }
  return result;
}

extern "C" void glFeedbackBuffer(GLsizei size, GLenum type, GLfloat* buffer) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return;
  if (type < GL_2D || type > GL_4D_COLOR_TEXTURE) return __glSetError(GL_INVALID_ENUM);
  if (size < 0) return __glSetError(GL_INVALID_VALUE);
  if (ctx->renderMode == GL_FEEDBACK) return __glSetError(GL_INVALID_OPERATION);
  ctx->feedbackType = type;
  ctx->feedbackBuffer = ctx->feedbackPointer = buffer;
  ctx->feedbackSize = size;
  ctx->feedbackOverflow = 0;
}

extern "C" void glSelectBuffer(GLsizei size, GLuint* buffer) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return;
  if (size < 0) return __glSetError(GL_INVALID_VALUE);
  if (ctx->renderMode == GL_SELECT) return __glSetError(GL_INVALID_OPERATION);
  ctx->selectBuffer = ctx->selectPointer = buffer;
  ctx->selectSize = size;
  ctx->selectOverflow = 0;
}

extern "C" void glPassThrough(GLfloat token) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return;
  if (ctx->renderMode != GL_FEEDBACK) return;
  __glPutFeedbackWord(ctx, float(GL_PASS_THROUGH_TOKEN));
  __glPutFeedbackWord(ctx, token);
}

// Run at once while a list is open.
extern "C" {
GLint __glCompileRenderMode(GLenum mode) __attribute__((alias("glRenderMode")));
void __glCompileFeedbackBuffer(GLsizei size, GLenum type, GLfloat* buffer) __attribute__((alias("glFeedbackBuffer")));
void __glCompileSelectBuffer(GLsizei size, GLuint* buffer) __attribute__((alias("glSelectBuffer")));
}
