#pragma once
#include "context_types.h"

struct FragmentStateRegion {
  GLenum fogMode;
  float fogDensity;
  float fogStart;
  float fogEnd;
  GLenum depthFunc;
  uint8_t depthWriteMask;
  GLenum stencilFunc;
  uint16_t stencilRef;
  uint16_t stencilValueMask;
  uint16_t stencilWriteMask;
  GLenum stencilOpFail;
  GLenum stencilOpDepthFail;
  GLenum stencilOpDepthPass;
};
