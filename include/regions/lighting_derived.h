#pragma once
#include "context_types.h"

struct LightingDerivedRegion {
  VertexRecord* provokingVertex;   // whose colour flat shading uses
};
