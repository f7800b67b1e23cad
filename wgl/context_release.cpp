// Release of the context current on a thread.
#include "context_entries.h"
#include "drawables.h"

void __wglUnbindCurrentRecord(WglContextRecord* record) {
  if (WglDrawableRecord* d = record->drawable) {
    __wglUnbindContextFromDrawable(record, d);
    __wglReleaseDrawableReference(d);
  }
  record->drawable = nullptr;
  record->isCurrent = 0;
  record->ownerThread = 0xFFFFFFFFu;
  record->window = nullptr;
}

BOOL __wglReleaseCurrentContext(RenderingContext* ctx) {
  WglContextRecord* record = ctx->imports.ownerRecord;
  record->notifyFlags |= kNotifyInProgress;
  if (!ctx->releaseCurrentProc(ctx)) {
    record->notifyFlags &= ~kNotifyInProgress;   // nothing was released
    return FALSE;
  }
  __wglUnbindCurrentRecord(record);
  __wglSetCurrentContext(NullContext);
  return TRUE;
}

// A thread that ends gives back its context, wherever its primitive was:
// no thread is left to finish it.
void __wglReleaseDyingThreadContext() {
  if (driverDetached) return;
  auto* ctx = static_cast<RenderingContext*>(HostTlsGetValue(contextTlsIndex));
  if (!ctx || ctx == NullContext) return;
  __wglEnterDriverLock();
  if (ctx->beginState == 1) ctx->beginState = 2;
  __wglReleaseCurrentContext(ctx);
  __wglLeaveDriverLock();
}

WglContextRecord* __wglFindHandle(DHGLRC handle) {
  if (!handle || handle > 0xFFFFFFFFu) return nullptr;
  return __wglFindContextRecord(static_cast<uint32_t>(handle));
}

void __wglResetProcessContextState() {
  nextHandleId = 1;
  drawableListHead = WglDrawableRecord{};
  __wglResetDisplayModeSeen();
  __wglResetCpuFeatureProbe();
}
