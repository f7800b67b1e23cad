// The polygon stipple as the rasterizer's 32 row words.
#include "validation.h"

void __glConvertPolygonStipple(RenderingContext* ctx) {
  const uint8_t* s = ctx->polygonStipple;
  for (int r = 0; r < 32; ++r, s += 4)
    ctx->polygonStippleRows[r] = (uint32_t(s[0]) << 24) | (uint32_t(s[1]) << 16) | (uint32_t(s[2]) << 8) | s[3];
}
