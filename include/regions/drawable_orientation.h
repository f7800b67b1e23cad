#pragma once
#include "context_types.h"

struct DrawableOrientationRegion {
  uint8_t yInverted;        // 1 when the drawable is stored top-down
  int32_t yStep;
};
