#pragma once
#include "context_types.h"

struct ContextDirtyRegion {
  uint32_t dirtyBits2;
  uint32_t dirtyBits;
};
