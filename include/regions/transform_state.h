#pragma once
#include "context_types.h"

struct TransformStateRegion {
  GLint viewport[4];             // x, y, width, height
  GLdouble depthRangeNear;
  GLdouble depthRangeFar;
  GLfloat viewportTransform[6];  // x scale, x offset, y scale, y offset, z scale, z offset
  GLenum matrixMode;
  GLfloat (*clipPlanes)[4];      // maxClipPlanes eye-space planes
};
