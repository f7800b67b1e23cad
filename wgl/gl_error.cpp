#include "gl_error.h"
#include <cstdio>
#include <cstdlib>
#include "host/kernel.h"
#include "wgl_process.h"

void __glSetError(GLenum code) {
  // Read at every error, so a debugger session can set it late; any value,
  // the empty string included, aborts.
  if (HostGetEnvironmentVariable("GLERRORABORT")) {
    std::fputs("__glSetError(): GLERRORABORT set, aborting.\n", stderr);
    std::abort();
  }
  RenderingContext* ctx = __glGetCurrentContext();
  if (ctx->errorCode == 0) ctx->errorCode = code;
  if (ctx->errorHook) ctx->errorHook(ctx, code);
}
