#pragma once
#include "context_types.h"

struct VertexRecord;

struct LightingDerivedRegion {
  VertexRecord* provokingVertex;
};
