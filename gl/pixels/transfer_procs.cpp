// The pixel-transfer span procs: colour scale, bias and maps into RGBA in
// colour-buffer units, depth scale and bias, and the shift, offset and maps
// of colour indices and stencil values.
#include "color_transfer.h"
#include "component_layouts.h"
#include "span_access.h"
#include "span_procs.h"
#include "gl/state/float_conversion.h"

using namespace pixel_layouts;
using namespace pixel_transfer;

namespace {
// Each component present in the layout through its channel's transfer; the
// absent ones from pixelDefaultColor. Luminance reaches red, green and blue
// through their own transfers.
template <const ComponentLayout& L>
void transferColor(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out) {
  ChannelTransfer t[4];
  for (int k = 0; k < 4; ++k) t[k] = channelTransfer(ctx, k);
  const GLfloat* d = ctx->pixelDefaultColor;
  const GLfloat* from = __glFloatSpan(in);
  GLfloat* to = __glFloatSpan(out);
  for (int32_t i = 0; i < op->spanWidth; ++i, from += L.inputs, to += 4) {
    GLfloat pixel[4];
    for (int k = 0; k < 4; ++k) pixel[k] = L.from[k] < 0 ? d[k] : transferComponent(t[k], from[L.from[k]]);
    std::memcpy(to, pixel, sizeof pixel);
  }
}

// The shift limited to the buffer's bits: above them taken modulo 32, and
// still above them, the bit count. Negative shifts stay.
int32_t limitedShift(int32_t shift, int32_t bits) {
  if (shift <= bits) return shift;
  shift %= 32;
  return shift > bits ? bits : shift;
}

// (v << s) + offset, or (v >> −s) + offset with the sign kept, in 32 bits.
int32_t shiftOffset(GLfloat value, int32_t shift, int32_t offset) {
  const int64_t v = __glTruncateToInt(value);
  int64_t shifted;
  if (shift >= 0) shifted = shift >= 63 ? 0 : int64_t(uint64_t(v) << shift);
  else shifted = v >> (-int64_t(shift) >= 63 ? 63 : -int64_t(shift));
  return int32_t(uint32_t(uint64_t(shifted + offset)));
}

uint32_t mapIndex(const PixelMap* m, int32_t v) { return uint32_t(v) & uint32_t(__glPixelMapEntries(m) - 1); }
const PixelMap* mapOf(const RenderingContext* ctx, GLenum name) { return &ctx->pixelMaps[name - GL_PIXEL_MAP_I_TO_I]; }
}  // namespace

#define KORVEL_COLOR_TRANSFER(name, layout)                                                 \
  void __glTransfer##name(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out) { \
    transferColor<layout>(ctx, op, in, out);                                                 \
  }
KORVEL_COLOR_TRANSFER(Rgba, kRgba)
KORVEL_COLOR_TRANSFER(Abgr, kAbgr)
KORVEL_COLOR_TRANSFER(Bgra, kBgra)
KORVEL_COLOR_TRANSFER(Red, kRed)
KORVEL_COLOR_TRANSFER(Green, kGreen)
KORVEL_COLOR_TRANSFER(Blue, kBlue)
KORVEL_COLOR_TRANSFER(Alpha, kAlpha)
KORVEL_COLOR_TRANSFER(Rgb, kRgb)
KORVEL_COLOR_TRANSFER(Bgr, kBgr)
KORVEL_COLOR_TRANSFER(Luminance, kLuminance)
KORVEL_COLOR_TRANSFER(LuminanceAlpha, kLuminanceAlpha)
KORVEL_COLOR_TRANSFER(RedAlpha, kRedAlpha)
#undef KORVEL_COLOR_TRANSFER

void __glScaleBiasDepthSpan(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out) {
  const GLfloat s = ctx->pixelDepthScale, b = ctx->pixelDepthBias;
  const GLfloat* from = __glFloatSpan(in);
  GLfloat* to = __glFloatSpan(out);
  for (int32_t i = 0; i < op->spanWidth; ++i) {
    const GLfloat v = s * from[i] + b;
    to[i] = !(v > 0.0f) ? 0.0f : v > 1.0f ? 1.0f : v;
  }
}

void __glShiftOffsetStencilSpan(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out) {
  const int32_t shift = limitedShift(ctx->pixelIndexShift, ctx->visualConfig.stencilBits);
  const int32_t offset = ctx->pixelIndexOffset;
  const PixelMap* map = ctx->pixelMapStencil ? mapOf(ctx, GL_PIXEL_MAP_S_TO_S) : nullptr;
  const GLfloat* from = __glFloatSpan(in);
  GLfloat* to = __glFloatSpan(out);
  for (int32_t i = 0; i < op->spanWidth; ++i) {
    const int32_t v = shiftOffset(from[i], shift, offset);
    to[i] = GLfloat(map ? __glPixelMapInteger(map, int32_t(mapIndex(map, v))) : v);
  }
}

// Indices stay indices for a colour-index destination (through I_TO_I with
// GL_MAP_COLOR); for any other they become RGBA through I_TO_R .. I_TO_A.
void __glShiftOffsetIndexSpan(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out) {
  const int32_t shift = limitedShift(ctx->pixelIndexShift, ctx->visualConfig.colorBits);
  const int32_t offset = ctx->pixelIndexOffset;
  const GLfloat* from = __glFloatSpan(in);
  GLfloat* to = __glFloatSpan(out);
  if (op->dest.format == GL_COLOR_INDEX) {
    const PixelMap* map = ctx->pixelMapColor ? mapOf(ctx, GL_PIXEL_MAP_I_TO_I) : nullptr;
    for (int32_t i = 0; i < op->spanWidth; ++i) {
      const int32_t v = shiftOffset(from[i], shift, offset);
      to[i] = GLfloat(map ? __glPixelMapInteger(map, int32_t(mapIndex(map, v))) : v);
    }
    return;
  }
  const ColorBuffer& front = ctx->frontBuffer;
  const GLfloat maxima[4] = {front.channelMax[0], front.channelMax[1], front.channelMax[2], front.alphaMax};
  const PixelMap* maps[4];
  for (int k = 0; k < 4; ++k) maps[k] = mapOf(ctx, GL_PIXEL_MAP_I_TO_R + GLenum(k));
  // Backwards: the output span holds four floats for each input one, and
  // may be the input span itself.
  for (int32_t i = op->spanWidth - 1; i >= 0; --i) {
    const int32_t v = shiftOffset(from[i], shift, offset);
    GLfloat pixel[4];
    for (int k = 0; k < 4; ++k) pixel[k] = __glPixelMapFloat(maps[k], int32_t(mapIndex(maps[k], v))) * maxima[k];
    std::memcpy(to + size_t(i) * 4, pixel, sizeof pixel);
  }
}
