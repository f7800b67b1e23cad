#pragma once
#include "context_types.h"

struct ContextStatusRegion {
  int32_t scissorBox[4];   // x, y, width, height
  int32_t beginState;      // 0 outside glBegin/glEnd, 1 inside, 2 validation pending
  GLenum renderMode;
  GLenum errorCode;        // first GL error since the last glGetError
};
