#pragma once
#include "context_types.h"

struct BoardSlotsRegion {
  uint32_t boardFogState;   // non-zero while the board applies fog itself
  // Emitters.
  TriangleFillProc boardTriangleSetup;   // the triangle emitter the board point draws through
  // Validation: what the chip is told of the depth, logic-op and stipple
  // state, combined into register 0x00 of triangles and lines.
  uint32_t boardPickKey;     // 0x2 depth function GL_NEVER, 0x4 alpha function GL_NEVER: nothing is drawn
  uint32_t depthWriteBits;   // 0x30 depth test with writes, else 0x70
  uint32_t depthFuncBits;    // depth function code << 8
  uint32_t logicOpBits;      // logic operation code << 16
  uint32_t stippleBits;      // 0x800 without polygon stipple, else the pattern code << 20
  // Set by make-current, which leaves a resize notice: the first validation
  // acts on it before the chip is given anything.
  uint8_t boardNoticeAfterMakeCurrent;
};
