// Sharing display lists and copying state between contexts.
#include "context_entries.h"
#include "driver_export.h"
#include "error_log.h"

// The second context takes the first's lists. It must not be in use on
// another thread while its own name spaces are dropped.
DRIVER_EXPORT BOOL DrvShareLists(DHGLRC first, DHGLRC second) {
  WglContextRecord* giver = __wglFindHandle(first);
  WglContextRecord* taker = __wglFindHandle(second);
  if (!giver || !taker) {
    __wglReportSystemError("DrvShareLists", 6);
    return FALSE;
  }
  if (giver == taker) return TRUE;   // it has its own lists already
  __wglEnterDriverLock();
  BOOL ok = !(taker->isCurrent && taker->ownerThread != HostGetCurrentThreadId()) &&
            giver->context->shareListsProc(taker->context, giver->context);
  __wglLeaveDriverLock();
  if (!ok) __wglReportSystemError("DrvShareLists", 87);
  return ok;
}

DRIVER_EXPORT BOOL DrvCopyContext(DHGLRC source, DHGLRC destination, UINT mask) {
  WglContextRecord* from = __wglFindHandle(source);
  WglContextRecord* to = from ? __wglFindHandle(destination) : nullptr;
  if (!from || !to || !from->context) {
    __wglReportSystemError("DrvCopyContext", 6);
    return FALSE;
  }
  if (mask & 0xFFF00000u) {
    __wglReportSystemError("DrvCopyContext", 87);
    return FALSE;
  }
  if (to->isCurrent && to->ownerThread == HostGetCurrentThreadId()) {
    __wglReportSystemError("DrvCopyContext", 5);
    return FALSE;
  }
  __wglEnterDriverLock();
  RenderingContext* dst = to->context;
  BOOL ok = dst->copyStateProc ? dst->copyStateProc(dst, from->context, mask) != 0 : FALSE;
  __wglLeaveDriverLock();
  return ok;
}
