#pragma once
#include "context_types.h"

// Generation of one texture coordinate.
struct TexGenState {
  GLenum mode;
  GLfloat eyePlane[4];
  GLfloat objectPlane[4];
};

// A unit's copy of the parameters of the object bound to one target; the
// first eight words have the order of the object's texParams.
struct TextureParams {
  GLenum wrapS;
  GLenum wrapT;
  GLenum minFilter;
  GLenum magFilter;
  GLfloat borderColor[4];
  GLuint name;
  GLfloat priority;
};

struct TextureEnvState {
  GLenum mode;
  GLfloat color[4];
};

struct TextureUnitState {
  TexGenState texgen[4];      // S, T, R, Q
  TextureParams params[4];    // by target index: 1D, 2D, proxy 1D, proxy 2D
  TextureEnvState* env;       // textureEnvCount records
};

struct TextureUnitStateRegion {
  TextureUnitState textureUnit0;
  TextureUnitState textureUnit1;
};
