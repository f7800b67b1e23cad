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

// One mipmap level of a texture object.
struct TextureLevel {
  uint8_t* texels;       // levelHeight rows of levelWidth texels, border included
  GLint levelSize[3];    // width, height and depth including the border
  GLint log2Width;       // of the width without the border
  GLint log2Height;      // of the height without the border
};

struct TextureObject {
  TexObjectParams texParams;
  TextureLevel** levels = nullptr;   // maxTextureLevels pointers, level 0 first
  GLenum baseFormat = 0;             // the base format sampling uses
};

struct TextureObjectsRegion {
  TextureManager* textureManager;
  NameSpace* textureNames;
};
