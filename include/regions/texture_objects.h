#pragma once
#include "context_types.h"

struct NameSpace;
struct TextureManager;

struct TextureObjectsRegion {
  TextureManager* textureManager;
  NameSpace* textureNames;
};
