/*
 * Keeps texture coordinate generation state for two units: a mode and two planes per coordinate.
 */
#pragma once
#include "context_types.h"

struct TexGenState {
  GLenum mode;
  float eyePlane[4];
  float objectPlane[4];
};

struct TextureUnitState {
  TexGenState texgen[4];   // S, T, R, Q
};

struct TextureUnitStateRegion {
  TextureUnitState textureUnit0;
  TextureUnitState textureUnit1;
};
