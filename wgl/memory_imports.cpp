// Every block of the driver comes from the system's global memory, zeroed.
#include "memory_imports.h"
#include <cstring>
#include "error_log.h"
#include "host/kernel.h"
#include "wgl_process.h"

void* __wglDrawableAlloc(size_t bytes) {
  if (bytes == 0) return nullptr;
  return HostGlobalAlloc(kGmemZeroInit, bytes);
}

void* __wglDrawableCalloc(size_t count, size_t elementBytes) {
  if (count == 0 || elementBytes == 0) return nullptr;
  size_t bytes;
  if (__builtin_mul_overflow(count, elementBytes, &bytes)) return nullptr;
  return HostGlobalAlloc(kGmemZeroInit, bytes);
}

// Never in place: a new zeroed block takes the smaller of the old block's
// allocated size and the new size; a failure leaves the old block as it was.
void* __wglDrawableRealloc(void* block, size_t newBytes) {
  if (newBytes == 0) {
    __wglDrawableFree(block);
    return nullptr;
  }
  void* grown = HostGlobalAlloc(kGmemZeroInit, newBytes);
  if (!grown) return nullptr;
  if (block) {
    size_t old = HostGlobalSize(block);
    std::memcpy(grown, block, old < newBytes ? old : newBytes);
    __wglDrawableFree(block);
  }
  return grown;
}

void __wglDrawableFree(void* block) {
  if (block) HostGlobalFree(block);
}

void* __wglImportAlloc(RenderingContext*, size_t bytes) { return __wglDrawableAlloc(bytes); }
void* __wglImportCalloc(RenderingContext*, size_t count, size_t elementBytes) {
  return __wglDrawableCalloc(count, elementBytes);
}
void* __wglImportRealloc(RenderingContext*, void* block, size_t newBytes) {
  return __wglDrawableRealloc(block, newBytes);
}
void __wglImportFree(RenderingContext*, void* block) { __wglDrawableFree(block); }

// The drawable bound to the context's owner record.
DrawableBuffers* __wglImportGetDrawable(RenderingContext* ctx) {
  WglContextRecord* owner = ctx ? ctx->imports.ownerRecord : nullptr;
  return owner && owner->drawable ? &owner->drawable->buffers : nullptr;
}

ContextImports processImports = {
    __wglImportAlloc,   __wglImportCalloc,  __wglImportRealloc,     __wglImportFree,
    __wglImportWarning, __wglImportFatal,   __wglImportGetDrawable, nullptr,
};
