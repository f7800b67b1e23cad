// Read-only views of process state for the test programs.
#include "driver_export.h"
#include "wgl_process.h"

DRIVER_EXPORT int __wglTestThreadNodeCount() {
  __wglEnterDriverLock();
  int n = 0;
  for (ThreadNode* p = threadList.next; p && p != &threadList; p = p->next) ++n;
  __wglLeaveDriverLock();
  return n;
}

DRIVER_EXPORT void __wglTestSlotOffsets(uint32_t* context, uint32_t* threadNode, DWORD* contextIndex) {
  *context = contextSlotOffset;
  *threadNode = threadNodeSlotOffset;
  *contextIndex = contextTlsIndex;
}

DRIVER_EXPORT const void* __wglTestNullContext() { return NullContext; }

// The list-compile table of the current context: the loader only sees it
// while a list is open.
DRIVER_EXPORT const ContextDispatchTable* __wglTestListCompileTable() {
  RenderingContext* ctx = __glGetCurrentContext();
  return ctx ? &ctx->listCompileTable : nullptr;
}
