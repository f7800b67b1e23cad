#pragma once
#include "context_types.h"

struct VertexCacheRegion {
  uint8_t vertexCacheEnabled;
  int32_t vertexCacheKey;
  uint8_t cacheCarriedVertex;   // the cache already placed the records a batch carries
};
