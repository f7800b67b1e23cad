#pragma once
#include "context_types.h"

struct TextureObject;

struct TextureUnitsInUseRegion {
  GLuint clientActiveTexture;
  GLuint activeTexture;
  TextureObject* currentTexture[2];   // in effect per unit, chosen by validation
  uint8_t textureActive[2];
  uint8_t anyTextureActive;
  uint8_t bothTexturesActive;
  uint8_t singleTextureUnit;
};
