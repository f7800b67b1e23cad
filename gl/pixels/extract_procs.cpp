// Extraction: RGBA pixels become the components of a client format, divided
// by the channel maxima (the normalising forms, for pixels in colour-buffer
// units) or copied.
#include "span_access.h"
#include "span_procs.h"

namespace {
// The RGBA component each output component is taken from.
struct Extraction {
  // Both the number of entries of `from` in use and the output stride in floats. It must not
  // exceed 4, the size of `from` and of the local pixel in extract.
  int8_t outputs;
  int8_t from[4];
};
constexpr Extraction kRed{1, {0}}, kGreen{1, {1}}, kBlue{1, {2}}, kAlpha{1, {3}};
constexpr Extraction kRgb{3, {0, 1, 2}}, kBgr{3, {2, 1, 0}}, kRedAlpha{2, {0, 3}};
constexpr Extraction kAbgr{4, {3, 2, 1, 0}}, kBgra{4, {2, 1, 0, 3}};

// `in` and `out` may be the same span: a pixel's outputs are gathered before they are written, and
// at most four floats go out for four read, so a write never reaches an unread pixel.
template <const Extraction& E, bool Normalize>
void extract(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out) {
  GLfloat scale[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  if constexpr (Normalize) std::memcpy(scale, ctx->frontBuffer.channelReciprocal, sizeof scale);
  const GLfloat* from = __glFloatSpan(in);
  GLfloat* to = __glFloatSpan(out);
  for (int32_t i = 0; i < op->spanWidth; ++i, from += 4, to += E.outputs) {
    GLfloat pixel[4];
    // The factor follows the source channel, not the output slot: for kBgr, k = 0 reads from[2]
    // and multiplies it by scale[2]. The plain form runs the same product with factors of 1.
    for (int k = 0; k < E.outputs; ++k) pixel[k] = from[E.from[k]] * scale[E.from[k]];
    std::memcpy(to, pixel, size_t(E.outputs) * sizeof(GLfloat));
  }
}

// glReadPixels' luminance: R/Rmax + G/Gmax + B/Bmax, at most 1; with alpha
// A/Amax after it.
template <bool Alpha>
void readLuminance(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out) {
  const GLfloat* r = ctx->frontBuffer.channelReciprocal;
  const GLfloat* from = __glFloatSpan(in);
  GLfloat* to = __glFloatSpan(out);
  for (int32_t i = 0; i < op->spanWidth; ++i, from += 4) {
    // The sum is unweighted: with maxima of 255, (127.5, 63.75, 127.5) gives 0.5 + 0.25 + 0.5 =
    // 1.25, stored as 1. There is no lower bound, so a negative sum is stored as it is.
    const GLfloat l = from[0] * r[0] + from[1] * r[1] + from[2] * r[2];
    *to++ = l > 1.0f ? 1.0f : l;
    // Alpha is not capped as the luminance is. It can be read after the first write even in place,
    // because the output has not yet got as far as from[3].
    if constexpr (Alpha) *to++ = from[3] * r[3];
  }
}
}  // namespace

// The normalising name comes first; swapping the two names would still compile and exchange their
// scaling.
#define KORVEL_EXTRACTION(normalized, plain, table)                                          \
  void normalized(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out) { \
    extract<table, true>(ctx, op, in, out);                                                 \
  }                                                                                         \
  void plain(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out) {      \
    extract<table, false>(ctx, op, in, out);                                                \
  }
KORVEL_EXTRACTION(__glNormalizeRed, __glExtractRed, kRed)
KORVEL_EXTRACTION(__glNormalizeGreen, __glExtractGreen, kGreen)
KORVEL_EXTRACTION(__glNormalizeBlue, __glExtractBlue, kBlue)
KORVEL_EXTRACTION(__glNormalizeAlpha, __glExtractAlpha, kAlpha)
KORVEL_EXTRACTION(__glNormalizeRgbaToRgb, __glRgbaToRgb, kRgb)
KORVEL_EXTRACTION(__glNormalizeRgbaToBgr, __glRgbaToBgr, kBgr)
KORVEL_EXTRACTION(__glNormalizeRgbaToRedAlpha, __glRgbaToRedAlpha, kRedAlpha)
#undef KORVEL_EXTRACTION

void __glNormalizeRgbaToAbgr(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out) {
  extract<kAbgr, true>(ctx, op, in, out);
}
void __glNormalizeRgbaToBgra(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out) {
  extract<kBgra, true>(ctx, op, in, out);
}
void __glNormalizeRgbaToLuminance(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out) {
  readLuminance<false>(ctx, op, in, out);
}
void __glNormalizeRgbaToLuminanceAlpha(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out) {
  readLuminance<true>(ctx, op, in, out);
}
