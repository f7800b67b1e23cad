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

// The same, with pending validation run first (without re-entry through the
// table), as drawing and image commands need it.
inline RenderingContext* __glValidatedContextOutsideBeginEnd() {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (ctx && ctx->beginState == 2) {
    ctx->validateProc(ctx);
    ctx->beginState = 0;
  }
  return ctx;
}
