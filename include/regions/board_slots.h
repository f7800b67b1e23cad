#pragma once
#include "context_types.h"

struct BoardSlotsRegion {
  uint32_t boardFogState;   // non-zero while the board applies fog itself
  // Emitters.
  TriangleFillProc boardTriangleSetup;   // the triangle emitter the board point draws through
};
