// glFlush and glFinish: the context's pending board commands go to the
// chip; glFinish also waits until the chip is idle, unless the system
// OpenGL library calls it from its own wglSwapBuffers, whose swap waits anyway.
#include <atomic>
#include "gl_error.h"
#include "host/kernel.h"
#include "wgl_process.h"

namespace {
constexpr intptr_t kSwapCallerReach = 256;
// Looked up by the first thread that finishes; threads may race to it and
// find the same entry.
std::atomic<const void*> swapBuffersEntry{nullptr};

const void* findSwapBuffersEntry() {
  const void* entry = swapBuffersEntry.load(std::memory_order_relaxed);
  if (!entry) {
    if (HMODULE library = HostGetModuleHandle("opengl32")) {
      entry = reinterpret_cast<const void*>(HostGetProcAddress(library, "wglSwapBuffers"));
      swapBuffersEntry.store(entry, std::memory_order_relaxed);
    }
  }
  return entry;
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
