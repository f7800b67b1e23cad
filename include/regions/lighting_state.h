/*
 * Holds the shading model as its GL enum value.
 */
#pragma once
#include "context_types.h"

struct LightingStateRegion {
  GLenum shadeModel;
};
