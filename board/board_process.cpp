// The board layer's process attach and detach. Each releases only what the
// other acquired: a failed attach gives back what it took, and the detach
// that follows it finds nothing left to release.
#include "board_process.h"
#include "ddraw_process.h"
#include "hardware_access.h"

namespace {
bool hardwareAccessHeld;
}

BOOL __wglBoardProcessAttach(DWORD) {
  if (!__wglAttachDirectDraw()) return FALSE;
  if (!hardwareAccessHeld && !__glInitHardwareAccess()) {
    __wglDetachDirectDraw();
    return FALSE;
  }
  hardwareAccessHeld = true;
  swapIntervalFlags = static_cast<DWORD>(defaultFlipFlags);
  return TRUE;
}

BOOL __wglBoardProcessDetach(DWORD) {
  if (hardwareAccessHeld) {
    if (!__glShutdownHardwareAccess()) return FALSE;
    hardwareAccessHeld = false;
  }
  __wglDetachDirectDraw();
  return TRUE;
}
