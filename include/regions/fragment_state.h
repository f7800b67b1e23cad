#pragma once
#include "context_types.h"

// Fog, depth, accumulation and stencil state.
struct FragmentStateRegion {
  GLenum fogMode;
  GLfloat fogColor[4];        // in colour-maximum units, clamped
  GLfloat fogScaledColor[3];  // red, green, blue times colorScale
  uint8_t fogColorBytes[3];   // red, green, blue as 0..255
  uint8_t fogIndexByte;
  GLfloat fogDensity;
  GLfloat fogStart;
  GLfloat fogEnd;
  GLfloat fogIndex;
  GLfloat fogLinearScale;     // 1 / (end - start) in linear mode, 0 when they are equal

  GLenum depthFunc;
  uint8_t depthWriteMask;
  GLdouble depthClearValue;

  GLfloat accumClearColor[4];

  GLenum stencilFunc;
  uint16_t stencilClearValue;
  uint16_t stencilRef;
  uint16_t stencilValueMask;
  uint16_t stencilWriteMask;
  GLenum stencilOpFail;
  GLenum stencilOpDepthFail;
  GLenum stencilOpDepthPass;
};
