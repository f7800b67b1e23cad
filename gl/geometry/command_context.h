// The current context of a command that is refused inside glBegin/glEnd.
#pragma once
#include "gl_error.h"
#include "wgl_process.h"

// The context, or null after reporting GL_INVALID_OPERATION inside glBegin/glEnd.
inline RenderingContext* __glContextOutsideBeginEnd() {
  RenderingContext* ctx = __glGetCurrentContext();
  if (ctx->beginState != 1) return ctx;
  __glSetError(GL_INVALID_OPERATION);
  return nullptr;
}
