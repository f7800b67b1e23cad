#pragma once
#include "context_types.h"

struct VertexCacheRegion {
  uint8_t vertexCacheEnabled;
};
