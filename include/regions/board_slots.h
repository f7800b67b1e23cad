#pragma once
#include "context_types.h"

struct BoardSlotsRegion {
  uint32_t boardFogState;   // non-zero while the board applies fog itself
};
