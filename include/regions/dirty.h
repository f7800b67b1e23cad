#pragma once
#include "context_types.h"

struct ContextDirtyRegion {
  uint32_t dirtyBits2;
  uint32_t dirtyBits;
  // Need words for vertex completion: every vertex, front faces, back faces,
  // before a state change inside glBegin/glEnd.
  uint32_t vertexNeeds[4];
};
