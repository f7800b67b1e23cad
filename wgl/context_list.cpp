// The list of context records behind contextListHead.
#include "memory_imports.h"
#include "wgl_process.h"

void __wglLinkContextRecord(WglContextRecord* record) {
  __wglEnterDriverLock();
  record->prev = &contextListHead;
  record->next = contextListHead.next;
  if (contextListHead.next) contextListHead.next->prev = record;
  contextListHead.next = record;
  __wglLeaveDriverLock();
}

void __wglUnlinkContextRecord(WglContextRecord* record) {
  __wglEnterDriverLock();
  if (record->prev) record->prev->next = record->next;
  if (record->next) record->next->prev = record->prev;
  record->prev = record->next = nullptr;
  __wglLeaveDriverLock();
}

WglContextRecord* __wglFindContextRecord(uint32_t handle) {
  __wglEnterDriverLock();
  WglContextRecord* r = &contextListHead;
  while (r && r->handleId != handle) r = r->next;
  __wglLeaveDriverLock();
  return r;
}

// Deletes one record and its context; a context current on this thread loses
// current first.
void __wglDeleteContextRecordEntry(WglContextRecord* record) {
  RenderingContext* ctx = record->context;
  if (ctx && record->isCurrent && record->ownerThread == HostGetCurrentThreadId() &&
      ctx->releaseCurrentProc) {
    ctx->releaseCurrentProc(ctx);
    __wglSetCurrentContext(NullContext);
  }
  __wglUnlinkContextRecord(record);
  if (ctx && ctx->destroyContextProc) ctx->destroyContextProc(ctx);
  __wglDrawableFree(record->visual);
  __wglDrawableFree(record);
}

void __wglDeleteAllContexts() {
  __wglEnterDriverLock();
  while (WglContextRecord* r = contextListHead.next) __wglDeleteContextRecordEntry(r);
  if (NullContext) {
    NullContext->destroyContextProc(NullContext);
    NullContext = nullptr;
    contextListHead.context = nullptr;
  }
  __wglLeaveDriverLock();
}

// Drawable records arrive with the window-system drawables.
void __wglDeleteAllDrawables() {}
