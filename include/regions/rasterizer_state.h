#pragma once
#include "context_types.h"
#include "raster_mode_flags.h"

struct ColorBuffer;

struct RasterizerStateRegion {
  uint8_t noScissorStage;            // 1: the viewport lies inside the clip box
  uint32_t polygonStippleRows[32];   // row words, pattern column 0 in bit 31
  uint32_t rasterModeFlags;          // RasterModeFlags
  float (*spanColors)[4];            // 2048 entries
  float (*spanDestColors)[4];
  uint32_t* spanMask;                // 64 words, bit 31 of word k is pixel 32 × k
  int32_t spanStartX, spanStartY;    // biased window position of the span's first pixel
  int32_t spanLength;                // at most 2048
  ColorBuffer* spanColorBuffer;      // the buffer the span is stored to
  uint8_t lineStippleReset;          // 0: the next line restarts the stipple
  uint8_t lineStippleBit;            // pattern bit of the next line pixel
  uint16_t lineStippleCount;         // pixels drawn with that bit so far
};
