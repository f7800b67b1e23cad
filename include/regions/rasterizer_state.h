#pragma once
#include "context_types.h"

struct RasterizerStateRegion {
  uint32_t polygonStippleRows[32];   // bit 31 of row r is column 0 of the pattern
  float (*spanColors)[4];            // 2048 entries
  float (*spanDestColors)[4];
  uint32_t* spanMask;                // 64 words
};
