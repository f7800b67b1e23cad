// The list of context records behind contextListHead.
#include "context_entries.h"
#include "error_log.h"
#include "memory_imports.h"

// Keeps the context records in a doubly linked list whose fixed head, contextListHead, is never
// unlinked; new records go in right behind it. Each procedure takes the driver lock itself, even
// when its caller already holds it, so the lock has to allow re-entry. At process detach the list
// is emptied from the front, and the NullContext goes last.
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
  // The search starts at the head itself, so a number equal to the head's handleId returns the
  // head.
  WglContextRecord* r = &contextListHead;
  while (r && r->handleId != handle) r = r->next;
  __wglLeaveDriverLock();
  return r;
}

// Process detach: every record, losing current first only where it is
// current on this thread; the records' own DCs are not given back.
void __wglDeleteAllContexts() {
  __wglEnterDriverLock();
  const DWORD threadId = HostGetCurrentThreadId();
  while (WglContextRecord* r = contextListHead.next) {
    RenderingContext* ctx = r->context;
    if (r->isCurrent) {
      r->notifyFlags |= kNotifyInProgress;
      if (r->ownerThread == threadId && ctx) {
        // __wglBoardLoseCurrent refuses while beginState is 1, so an open glBegin is ended by
        // force.
        if (ctx->beginState == 1) ctx->beginState = 2;
        ctx->releaseCurrentProc(ctx);
        __wglSetCurrentContext(NullContext);
      }
      __wglUnbindCurrentRecord(r);
    }
    if (!__wglDestroyRenderingContext(r)) {
      __wglReportSystemError("wglDeleteContext", 0xC0000000u);
      // The record is still first in the list, so carrying on would meet it again without end.
      break;
    }
    __wglUnlinkContextRecord(r);
    __wglDrawableFree(r);
  }
  if (NullContext) {
    if (!NullContext->destroyContextProc(NullContext)) __wglReportSystemError("wglDeleteContext", 0xC0000000u);
    NullContext = nullptr;
    // Cleared too, so that the head keeps no pointer to a destroyed context.
    contextListHead.context = nullptr;
  }
  __wglLeaveDriverLock();
}
