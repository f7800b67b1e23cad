/*
 * Holds polygon modes per face, culling and winding settings, and an integer point size.
 */
#pragma once
#include "context_types.h"

struct PrimitiveStateRegion {
  int32_t pointSizeInt;
  GLenum polygonModeFront;
  GLenum polygonModeBack;
  GLenum cullFaceMode;
  GLenum frontFace;
};
