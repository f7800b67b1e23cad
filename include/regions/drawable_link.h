/*
 * Ties a context to its drawable's buffers through a single pointer.
 */
#pragma once
#include "context_types.h"

struct DrawableLinkRegion {
  DrawableBuffers* drawable;
};
