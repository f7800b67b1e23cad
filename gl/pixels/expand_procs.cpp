// Expansion of each colour format to RGBA pixels, unscaled or in
// colour-buffer units, and the two RGBA fix-ups.
#include "span_procs.h"
#include "span_access.h"
#include "component_layouts.h"

namespace {
using namespace pixel_layouts;

// Turns client colour spans into four-float RGBA through one loop: the table E names the input
// float behind each output channel, with a negative entry where the layout has none. The macro
// below makes an unscaled and a scaled entry point for each listed table; they take their pixel
// count from op->spanWidth, and the scaled ones their factors from ctx->frontBuffer. The two procs
// at the end take spans that are already RGBA and zero the alpha or undo the scaling.
template <const ComponentLayout& E, bool Scaled>
void expand(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out) {
  const ColorBuffer& front = ctx->frontBuffer;
  GLfloat scale[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  if constexpr (Scaled) scale[0] = front.channelMax[0], scale[1] = front.channelMax[1],
                        scale[2] = front.channelMax[2], scale[3] = front.alphaMax;
  // An absent colour component is 0, an absent alpha the alpha maximum.
  const GLfloat absent[4] = {0.0f, 0.0f, 0.0f, scale[3]};
  const GLfloat* from = __glFloatSpan(in);
  GLfloat* to = __glFloatSpan(out);
  for (int32_t i = 0; i < op->spanWidth; ++i, from += E.inputs, to += 4) {
    GLfloat pixel[4];
    for (int c = 0; c < 4; ++c) {
      // With entries {0, -1, -1, -1}, an input of 0.5 and maxima of 255, the scaled form gives
      // (127.5, 0, 0, 255) and the unscaled form (0.5, 0, 0, 1).
      if constexpr (Scaled) pixel[c] = E.from[c] < 0 ? absent[c] : from[E.from[c]] * scale[c];
      else pixel[c] = E.from[c] < 0 ? absent[c] : from[E.from[c]];
    }
    // Writing only after all four channels are read lets a four-input layout be reordered in
    // place. With fewer inputs the output outruns the input, so the spans must not overlap.
    std::memcpy(to, pixel, sizeof pixel);
  }
}
}  // namespace

#define KORVEL_EXPANSION(name, table)                                                     \
  void __glExpand##name(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out) {       \
    expand<table, false>(ctx, op, in, out);                                               \
  }                                                                                       \
  void __glExpand##name##Scaled(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out) { \
    expand<table, true>(ctx, op, in, out);                                                \
  }
KORVEL_EXPANSION(Red, kRed)
KORVEL_EXPANSION(Green, kGreen)
KORVEL_EXPANSION(Blue, kBlue)
KORVEL_EXPANSION(Alpha, kAlpha)
KORVEL_EXPANSION(Rgb, kRgb)
KORVEL_EXPANSION(Bgr, kBgr)
KORVEL_EXPANSION(Luminance, kLuminance)
KORVEL_EXPANSION(LuminanceAlpha, kLuminanceAlpha)
KORVEL_EXPANSION(RedAlpha, kRedAlpha)
KORVEL_EXPANSION(Intensity, kIntensity)
KORVEL_EXPANSION(Abgr, kAbgr)
KORVEL_EXPANSION(Bgra, kBgra)
#undef KORVEL_EXPANSION

void __glExpandRgbaScaled(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out) {
  expand<kRgba, true>(ctx, op, in, out);
}

void __glClearAlpha(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  const GLfloat* from = __glFloatSpan(in);
  GLfloat* to = __glFloatSpan(out);
  for (int32_t i = 0; i < op->spanWidth; ++i, from += 4, to += 4) {
    to[0] = from[0], to[1] = from[1], to[2] = from[2], to[3] = 0.0f;
  }
}

void __glNormalizeRgba(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out) {
  const GLfloat* r = ctx->frontBuffer.channelReciprocal;
  const GLfloat* from = __glFloatSpan(in);
  GLfloat* to = __glFloatSpan(out);
  for (int32_t i = 0; i < op->spanWidth; ++i, from += 4, to += 4) {
    // With a maximum of 255 the reciprocal brings 127.5 back to 0.5. Nothing is clamped, so
    // out-of-range values stay out of range.
    for (int c = 0; c < 4; ++c) to[c] = from[c] * r[c];
  }
}
