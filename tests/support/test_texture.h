// A texture object of one square level 0 of one-byte texels, GL_NEAREST both
// ways, for fills and pickers that only need level 0 to be there.
#pragma once
#include <vector>
#include "rendering_context.h"

struct TestTexture {
  explicit TestTexture(int log2Size) : texels(size_t(1) << (2 * log2Size)) {
    level.texels = texels.data();
    level.levelSize[0] = level.levelSize[1] = 1 << log2Size;
    level.log2Width = level.log2Height = log2Size;
    levels[0] = &level;
    object.levels = levels;
    object.baseFormat = GL_LUMINANCE;
    object.texParams.minFilter = object.texParams.magFilter = GL_NEAREST;
  }
  TestTexture(const TestTexture&) = delete;
  TestTexture& operator=(const TestTexture&) = delete;

  std::vector<uint8_t> texels;
  TextureLevel level{};
  TextureLevel* levels[1] = {};
  TextureObject object{};
};
