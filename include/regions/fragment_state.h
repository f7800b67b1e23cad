/*
 * Holds the depth comparison as its GL enum value.
 */
#pragma once
#include "context_types.h"

struct FragmentStateRegion {
  GLenum depthFunc;
};
