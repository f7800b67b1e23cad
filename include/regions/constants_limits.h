#pragma once
#include "context_types.h"

struct ConstantsLimitsRegion {
  float constHalf, constOne;
  float ubyteMax, ubyteMaxInverse;
  float ushortMax, ushortMaxInverse;
  float uintMax, uintMaxInverse;
  const char* vendorString;
  const char* rendererString;
  const char* versionString;
  const char* extensionsString;
  int32_t maxLights;
  int32_t maxClipPlanes;
  int32_t textureTargetCount;
  int32_t textureEnvCount;
  int32_t maxViewportWidth, maxViewportHeight;
  int32_t drawableOriginX, drawableOriginY;
  int32_t windowBiasX, windowBiasY;
  float windowBiasXf, windowBiasYf;
  int32_t windowOffsetX, windowOffsetY;
  float windowOffsetXf, windowOffsetYf;
  float windowBiasUlp, halfMinusUlp;
  // Colour constants are kept in the order red, blue, green, alpha.
  float colorMax[4];
  float colorMaxInverse[4];
  float colorScale[4];
  float depthMax, depthMaxInverse, depthScale;
  int32_t drawableWidth, drawableHeight;
  int32_t alphaTableSize;
  float alphaToTableScale;
  int32_t maxTextureSize, maxTextureLevels;
  int32_t subpixelBits;
  float pointSizeLimits[3];   // minimum, maximum, granularity
  float lineWidthLimits[3];
  int32_t maxEvalOrder;
  int32_t maxPixelMapTable;
  int32_t maxAttribStackDepth, maxClientAttribStackDepth;
  int32_t maxNameStackDepth;
  int32_t maxModelviewStackDepth, maxProjectionStackDepth, maxTextureStackDepth;
};
