// Drv entry points of the context handles.
#include "dispatch.h"
#include "driver_export.h"
#include "wgl_process.h"

DRIVER_EXPORT BOOL DrvDeleteContext(DHGLRC handle) {
  if (driverDetached) return TRUE;
  __wglEnterDriverLock();
  WglContextRecord* record = handle ? __wglFindContextRecord(static_cast<uint32_t>(handle)) : nullptr;
  BOOL ok = FALSE;
  if (record && record != &contextListHead) {
    __wglDeleteContextRecordEntry(record);
    ok = TRUE;
  }
  __wglLeaveDriverLock();
  return ok;
}

DRIVER_EXPORT BOOL DrvValidateVersion(DWORD version) { return version <= 1; }

// The table the loader calls on a thread that has no context yet.
DRIVER_EXPORT const ContextDispatchTable* __wglGetStubDispatchTable() { return &StubDispatchTable; }
