#pragma once
#include "context_types.h"

struct BufferAccessRegion {
  int32_t bufferAccessDepth;
  ContextProc beginBufferAccess;
  ContextProc endBufferAccess;
};
