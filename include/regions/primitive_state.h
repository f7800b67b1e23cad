#pragma once
#include "context_types.h"

// Point, line and polygon state (GL_POINT_BIT, GL_LINE_BIT, GL_POLYGON_BIT,
// GL_POLYGON_STIPPLE_BIT) and the cull-vertex positions.
struct PrimitiveStateRegion {
  GLfloat pointSize;
  GLfloat pointSizeQuantized;
  GLint pointSizeInt;
  GLfloat lineWidth;
  GLfloat lineWidthQuantized;
  GLint lineWidthInt;
  uint16_t lineStipplePattern;
  uint16_t lineStippleRepeat;
  GLenum polygonModeFront;
  GLenum polygonModeBack;
  GLenum cullFaceMode;
  GLenum frontFace;
  GLfloat polygonOffsetFactor;
  GLfloat polygonOffsetUnits;
  uint8_t polygonStipple[128];   // 32 rows of 4 bytes, first row first, MSB first
  GLfloat cullVertexEyePosition[4];
  GLfloat cullVertexObjectPosition[4];
  uint8_t cullVertexUsesObject;
};
