// Drv entry points of the version check and the stub table.
#include "dispatch.h"
#include "driver_export.h"
#include "wgl_process.h"

DRIVER_EXPORT BOOL DrvValidateVersion(DWORD version) { return version <= 1; }

// The table the loader calls on a thread that has no context yet.
DRIVER_EXPORT const ContextDispatchTable* __wglGetStubDispatchTable() { return &StubDispatchTable; }
