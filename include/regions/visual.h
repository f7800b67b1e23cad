/*
 * Makes the pixel format reachable by name straight from the context.
 */
#pragma once
#include "context_types.h"
#include "visual_config.h"

struct ContextVisualRegion {
  VisualConfig visualConfig;
};
