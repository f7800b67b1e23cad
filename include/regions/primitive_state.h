#pragma once
#include "context_types.h"

struct PrimitiveStateRegion {
  float pointSize;
  float pointSizeQuantized;
  int32_t pointSizeInt;
  float lineWidth;
  float lineWidthQuantized;
  int32_t lineWidthInt;
  uint16_t lineStipplePattern;
  uint16_t lineStippleRepeat;
  GLenum polygonModeFront;
  GLenum polygonModeBack;
  GLenum cullFaceMode;
  GLenum frontFace;
  uint8_t polygonStipple[128];
};
