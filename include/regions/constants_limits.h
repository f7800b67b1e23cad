#pragma once
#include "context_types.h"

// Positions of the colour constants: the context keeps them red, blue,
// green, alpha, and every user pairs the channels by name.
enum ColorConstantIndex : uint32_t { ConstRed = 0, ConstBlue = 1, ConstGreen = 2, ConstAlpha = 3 };

struct SizeLimits {
  GLfloat minimum;
  GLfloat maximum;
  GLfloat granularity;
};

struct ConstantsLimitsRegion {
  GLfloat constHalf;
  GLfloat constOne;
  GLfloat ubyteMax, ubyteMaxInverse;
  GLfloat ushortMax, ushortMaxInverse;
  GLfloat uintMax, uintMaxInverse;   // uintMax has the bits 0x4F7FFFF7 (4294964992.0)
  const char* vendorString;
  const char* rendererString;
  const char* versionString;
  const char* extensionsString;
  GLint maxLights;
  GLint maxClipPlanes;
  GLint textureTargetCount;
  GLint textureEnvCount;
  GLint maxViewportWidth, maxViewportHeight;
  GLint drawableOriginX, drawableOriginY;
  GLint windowBiasX, windowBiasY;
  GLfloat windowBiasXf, windowBiasYf;
  GLint windowOffsetX, windowOffsetY;
  GLfloat windowOffsetXf, windowOffsetYf;
  GLfloat windowBiasUlp, halfMinusUlp;
  GLfloat colorMax[4];          // red, blue, green, alpha
  GLfloat colorMaxInverse[4];   // same order
  GLfloat colorScale[4];        // same order
  GLfloat depthMax, depthMaxInverse, depthScale;
  GLint drawableWidth, drawableHeight;
  GLint alphaTableSize;
  GLfloat alphaToTableScale;
  GLint maxTextureSize, maxTextureLevels;
  GLint subpixelBits;
  SizeLimits pointSizeLimits;
  SizeLimits lineWidthLimits;
  GLint maxEvalOrder;
  GLint maxPixelMapTable;
  GLint maxAttribStackDepth, maxClientAttribStackDepth;
  GLint maxNameStackDepth;
  GLint maxModelviewStackDepth, maxProjectionStackDepth, maxTextureStackDepth;
};
