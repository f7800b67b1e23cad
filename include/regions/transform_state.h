#pragma once
#include "context_types.h"

struct ViewportRect {
  int32_t x, y, width, height;
};

// x scale, x offset, y scale, y offset, z scale, z offset.
enum ViewportTransformEntry { kViewXScale, kViewXOffset, kViewYScale, kViewYOffset, kViewZScale, kViewZOffset };

struct TransformStateRegion {
  ViewportRect viewport;
  double depthRangeNear;
  double depthRangeFar;
  float viewportTransform[6];
  GLenum matrixMode;
  float (*clipPlanes)[4];          // maxClipPlanes eye-space planes a, b, c, d
};
