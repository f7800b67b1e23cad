// The switch that keeps windows on the software path, for tests that read
// back the pixels of what they draw on a window: the stand-in board does
// not draw.
#include "board_validation.h"
#include "driver_export.h"
#include "hardware_access.h"
#include "wgl_process.h"

uint32_t boardDrawsInSoftware = 0;

DRIVER_EXPORT void __glTestDrawWindowsInSoftware(int on) { boardDrawsInSoftware = on ? 1 : 0; }

// The device word of chip block `index` as register 0x76 names it; -1 when
// there is none.
DRIVER_EXPORT int64_t __glTestChipBlockWord(int index) {
  if (!boardSharedSection || index < 0 || index >= kChipBlockCount) return -1;
  return boardSharedSection->primitiveBlockTable[index].deviceWord | 3;
}

// The current context's boardPolygonOffset; 0 without a current context.
DRIVER_EXPORT float __glTestBoardPolygonOffset() {
  RenderingContext* ctx = __glGetCurrentContext();
  return ctx && ctx != NullContext ? ctx->boardPolygonOffset : 0.0f;
}
