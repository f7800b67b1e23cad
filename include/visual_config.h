// The pixel format in use, as the drawable, the context record and the
// RenderingContext carry it.
#pragma once
#include <cstdint>

struct VisualConfig {
  struct Flags {
    uint8_t rgba;
    uint8_t colorIndex;
    uint8_t doubleBuffer;
    uint8_t stereo;
    uint8_t hasAccum;
    uint8_t hasDepth;
    uint8_t hasStencil;
    uint8_t pad;
  } visualFlags;
  int32_t redBits, greenBits, blueBits;
  int32_t alphaBits;
  uint32_t channelMasks[4];     // red, green, blue, alpha
  int32_t colorBits;
  int32_t indexBits;
  int32_t accumRedBits, accumGreenBits, accumBlueBits, accumAlphaBits;
  int32_t depthBits;
  int32_t stencilBits;
  uint32_t reserved[2];
  uint32_t memoryDrawable;      // 0 window, 1 memory device context
};
static_assert(sizeof(VisualConfig) == 84);
