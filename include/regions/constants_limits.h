/*
 * Gathers numeric constants, component maxima with their reciprocals, and implementation limits,
 * with window bias and offset kept in integer and float form; both forms of a value must change
 * together.
 */
#pragma once
#include "context_types.h"

struct ConstantsLimitsRegion {
  float constHalf;
  float constOne;
  float ubyteMax, ubyteMaxInverse;
  float ushortMax, ushortMaxInverse;
  // 2304 below 2^32, so 1.0 scaled by it still fits an unsigned 32-bit integer.
  float uintMax, uintMaxInverse;        // 4294964992.0 and its reciprocal
  int32_t maxClipPlanes;
  int32_t maxViewportWidth, maxViewportHeight;
  int32_t windowBiasX, windowBiasY;
  float windowBiasXf, windowBiasYf;
  int32_t windowOffsetX, windowOffsetY;
  float windowOffsetXf, windowOffsetYf;
  float windowBiasUlp;
  float colorMax[4];                    // red, blue, green, alpha
  float colorMaxInverse[4];             // same order
  float colorScale[4];                  // same order
  float depthMax, depthMaxInverse, depthScale;
  int32_t drawableWidth, drawableHeight;
  int32_t maxNameStackDepth;
  int32_t maxModelviewStackDepth, maxProjectionStackDepth, maxTextureStackDepth;
};
