#pragma once
#include "context_types.h"

struct NameSpace;
struct TextureManager;

// The parameter words of a texture object, in the order of a unit's copy.
struct TexObjectParams {
  GLenum wrapS;
  GLenum wrapT;
  GLenum minFilter;
  GLenum magFilter;
  GLfloat borderColor[4];
};

struct TextureObject {
  TexObjectParams texParams;
};

struct TextureObjectsRegion {
  TextureManager* textureManager;
  NameSpace* textureNames;
};
