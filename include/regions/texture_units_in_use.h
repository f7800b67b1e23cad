/*
 * Records which texture units are selected and which are active.
 */
#pragma once
#include "context_types.h"

struct TextureUnitsInUseRegion {
  uint32_t clientActiveTexture;
  uint32_t activeTexture;
  uint8_t textureActive[2];
  uint8_t anyTextureActive;
  uint8_t bothTexturesActive;
};
