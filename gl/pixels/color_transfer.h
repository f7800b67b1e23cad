// The colour transfer of one component: scale and bias, then the channel's
// colour map (GL_MAP_COLOR) or the clamp, in colour-buffer units. The span
// procs, the byte tables and the picker's default colour share it.
#pragma once
#include "pixel_state.h"

namespace pixel_transfer {
struct ChannelTransfer {
  const PixelMap* map;   // null without GL_MAP_COLOR
  GLfloat scale, bias, maximum;
  GLfloat scaledScale, scaledBias;   // scale × maximum, bias × maximum
};

// Channel k: 0 red, 1 green, 2 blue, 3 alpha.
inline ChannelTransfer channelTransfer(const RenderingContext* ctx, int k) {
  const ColorBuffer& front = ctx->frontBuffer;
  const GLfloat m = k < 3 ? front.channelMax[k] : front.alphaMax;
  const GLfloat s = ctx->pixelColorScale[k], b = ctx->pixelColorBias[k];
  const PixelMap* map = ctx->pixelMapColor ? &ctx->pixelMaps[GL_PIXEL_MAP_R_TO_R - GL_PIXEL_MAP_I_TO_I + k] : nullptr;
  return {map, s, b, m, s * m, b * m};
}

// The map entry at trunc(v × (n − 1) + 0.5), clamped into the map.
inline GLfloat colorMapEntry(const PixelMap* map, double v) {
  const int32_t last = __glPixelMapEntries(map) - 1;
  const double at = v * double(last) + 0.5;
  const int32_t k = !(at >= 1.0) ? 0 : at >= double(last) ? last : int32_t(at);
  return __glPixelMapFloat(map, k);
}

inline GLfloat transferComponent(const ChannelTransfer& t, GLfloat c) {
  if (t.map) return colorMapEntry(t.map, double(t.bias + t.scale * c)) * t.maximum;
  const GLfloat v = t.scaledBias + t.scaledScale * c;
  if (!(v > 0.0f)) return 0.0f;
  return v > t.maximum ? t.maximum : v;
}
}  // namespace pixel_transfer
