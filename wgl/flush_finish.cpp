// glFlush and glFinish: the context's pending board commands go to the
// chip; glFinish also waits until the chip is idle, unless the system
// OpenGL library calls it from its own wglSwapBuffers, whose swap waits anyway.
#include "gl_error.h"
#include "host/kernel.h"
#include "wgl_process.h"

namespace {
constexpr intptr_t kSwapCallerReach = 256;
const void* swapBuffersEntry;

const void* findSwapBuffersEntry() {
  if (!swapBuffersEntry) {
    if (HMODULE library = HostGetModuleHandle("opengl32"))
      swapBuffersEntry = HostGetProcAddress(library, "wglSwapBuffers");
  }
  return swapBuffersEntry;
}
}  // namespace

// Without the library's swap entry no call can come from it: the finish is full.
void __wglFinishForCaller(const void* caller) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (ctx->beginState == 1) return __glSetError(GL_INVALID_OPERATION);
  if (const void* swap = findSwapBuffersEntry()) {
    intptr_t distance = reinterpret_cast<intptr_t>(caller) - reinterpret_cast<intptr_t>(swap);
    if (distance > -kSwapCallerReach && distance < kSwapCallerReach) {
      ctx->flushProc(ctx);
      return;
    }
  }
  ctx->finishForSwapProc(ctx);
}

extern "C" void glFlush() {
  RenderingContext* ctx = __glGetCurrentContext();
  if (ctx->beginState == 1) return __glSetError(GL_INVALID_OPERATION);
  ctx->flushProc(ctx);
}

extern "C" __attribute__((noinline)) void glFinish() { __wglFinishForCaller(__builtin_return_address(0)); }

// Both run at once while a list is compiled.
extern "C" void __glCompileFlush() __attribute__((alias("glFlush")));
extern "C" void __glCompileFinish() __attribute__((alias("glFinish")));
