#pragma once
#include "context_types.h"
#include "regions/transform_state.h"

struct ContextStatusRegion {
  ViewportRect scissorBox;
  int32_t beginState;      // 0 outside glBegin/glEnd, 1 inside, 2 validation pending
  GLenum renderMode;
  GLenum errorCode;        // first GL error since the last glGetError
};
