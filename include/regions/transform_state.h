#pragma once
#include "context_types.h"

struct TransformStateRegion {
  float (*clipPlanes)[4];   // maxClipPlanes eye-space planes
};
