#pragma once
#include "context_types.h"

// The command buffer borrowed from the display driver; all zero while the
// context holds none. The display driver hands out buffers below 4 GB.
struct CommandBufferWords {
  uint32_t handle;
  uint32_t* start;
  uint32_t* writePointer;   // where the next word goes
  uint32_t* end;            // first word past the buffer
};

struct CommandBufferRegion {
  CommandBufferWords commandBuffer;
  uint32_t commandBufferPending;   // 1: the polygon path left the strip mode in the chip
};
