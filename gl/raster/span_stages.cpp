// The span stages before the colour stages: scissor, stipple, alpha and
// stencil tests, the depth-pass stencil operation, shading and texturing.
#include <bit>
#include "span_procs.h"
#include "span_walk.h"

namespace {
// Rounds up to whole 32-pixel words: 33 pixels take (33 + 31) >> 5 = 2.
int32_t maskWords(const RenderingContext* ctx) { return (ctx->spanLength + 31) >> 5; }

// The pattern repeats every 32 pixels, so one word serves the whole span. The rotation brings the
// start column's bit to the top, where a mask word keeps its first pixel: a span from column 37
// rotates by 5.
uint32_t stippleWord(const RenderingContext* ctx) {
  const int32_t y = ctx->spanStartY;
  const int32_t row = ctx->yInverted ? (ctx->drawableHeight + ctx->windowBiasY - y - 1) & 31 : y & 31;
  return std::rotl(ctx->polygonStippleRows[row], ctx->spanStartX & 31);
}

// A result of 1 means "mask written" to the unmasked runner but "no pixel left" to the masked one,
// hence the two results at the end. On an empty pattern row spanKilled also keeps the unmasked
// runner from going on to the masked stages.
template <bool Masked>
int stipple(RenderingContext* ctx) {
  const uint32_t m = stippleWord(ctx);
  if (!m) {
    ctx->spanKilled = 1;
    return 1;
  }
  for (int32_t k = 0; k < maskWords(ctx); ++k) ctx->spanMask[k] = Masked ? ctx->spanMask[k] & m : m;
  return Masked ? 0 : 1;
}

template <bool Masked>
int alphaTest(RenderingContext* ctx) {
  const uint8_t* table = ctx->frontColorBuffer->alphaTestTable;
  const GLfloat scale = ctx->alphaToTableScale;
  const int32_t last = ctx->alphaTableSize - 1;
  return __glTestSpanPixels<Masked>(ctx, [&](int32_t i) {
    // Reads the alpha already in spanColors, so shading has to come first. The index is held to
    // the table: with 256 entries, 300 reads entry 255.
    int32_t index = __glSaturateToInt(ctx->spanColors[i][3] * scale);
    index = index < 0 ? 0 : (index > last ? last : index);
    return table[index] != 0;
  });
}

template <bool Masked>
int stencilTest(RenderingContext* ctx) {
  uint8_t* stencil = ctx->spanStencilPtr;
  const uint8_t* pass = ctx->stencilBuffer.passTable;
  const uint8_t* fail = ctx->stencilBuffer.failTable;
  // The test has a side effect: a failing pixel takes its fail value here, so a second run over
  // the same span would apply the fail table twice.
  return __glTestSpanPixels<Masked>(ctx, [&](int32_t i) {
    const uint8_t s = stencil[i];
    if (pass[s]) return true;
    stencil[i] = fail[s];
    return false;
  });
}

// Drops no pixel, so both forms return 0 and the running list carries on.
template <bool Masked>
int stencilOp(RenderingContext* ctx) {
  uint8_t* stencil = ctx->spanStencilPtr;
  const uint8_t* table = ctx->stencilBuffer.depthPassTable;
  __glForEachSpanPixel<Masked>(ctx, [&](int32_t i) { stencil[i] = table[stencil[i]]; });
  return 0;
}

// Channel maxima of the span's buffer: R, G, B, A, or the index mask.
void colorMaxima(const RenderingContext* ctx, GLfloat max[4]) {
  const ColorBuffer* b = ctx->spanColorBuffer;
  // Index mode fills max[0] alone, which is all the one-channel shade reads.
  if (!ctx->visualConfig.visualFlags.rgba) {
    max[0] = GLfloat(b->channelMaxInt[0]);
    return;
  }
  for (int k = 0; k < 3; ++k) max[k] = b->channelMax[k];
  max[3] = b->alphaMax;
}

// Interpolated colours are held to the buffer's range: on a sliver of a
// triangle the gradients grow without bound, and so does their rounding.
template <int Channels, bool Smooth>
int shade(RenderingContext* ctx) {
  GLfloat c[Channels], max[4];
  for (int k = 0; k < Channels; ++k) c[k] = ctx->spanStartColor[k];
  if constexpr (Smooth) colorMaxima(ctx, max);
  for (int32_t i = 0; i < ctx->spanLength; ++i) {
    for (int k = 0; k < Channels; ++k) {
      if constexpr (Smooth) {
        // Only the stored value is clamped; c runs on unclamped so that later pixels stay on the
        // gradient. From -0.5 with slope 1 the span stores 0, 0.5, 1.5.
        ctx->spanColors[i][k] = c[k] > 0.0f ? (c[k] < max[k] ? c[k] : max[k]) : 0.0f;
        c[k] += ctx->colorSlopeX[k];
      } else {
        ctx->spanColors[i][k] = c[k];
      }
    }
  }
  return 0;
}

template <bool Masked>
int texture(RenderingContext* ctx) {
  GLfloat s = ctx->spanStartTex[0], t = ctx->spanStartTex[1], q = ctx->spanStartTex[2], lod = ctx->spanStartTex[3];
  const GLfloat* d = ctx->texSlopeX;
  for (int32_t i = 0; i < ctx->spanLength; ++i) {
    if (!Masked || __glSpanPixelCovered(ctx, i)) {
      // The coordinates and the level of detail were interpolated multiplied by q, and w undoes
      // that per pixel; a zero q gives zeros instead of a division by zero.
      const GLfloat w = q == 0.0f ? 0.0f : 1.0f / q;
      ctx->textureSampleProc(ctx, ctx->spanColors[i], s * w, t * w, lod * w);
    }
    // Uncovered pixels step too, or the next covered one would sample the wrong place.
    s += d[0];
    t += d[1];
    q += d[2];
    lod += d[3];
  }
  return 0;
}
}  // namespace

// Clips columns only. The right side just shortens the span; the left side needs a mask, because
// the start values belong to spanStartX. With box columns 10 to 50, a 60-pixel span from 4 becomes
// 46 pixels with the first 6 masked out. The mask is overwritten, not combined, so no earlier
// stage may have written one.
int __glScissorSpan(RenderingContext* ctx) {
  const int32_t* box = ctx->clipBox;
  const int32_t x = ctx->spanStartX;
  int32_t n = ctx->spanLength;
  if (x + n <= box[0] || x >= box[2]) {
    ctx->spanKilled = 1;
    return 1;
  }
  if (x + n > box[2]) ctx->spanLength = n = box[2] - x;
  if (x >= box[0]) return 0;
  const int32_t skip = box[0] - x;
  for (int32_t start = 0; start < n; start += 32) {
    const int32_t end = n - start < 32 ? n : start + 32;
    uint32_t word = __glLeadingPixels(end - start);
    // A word wholly left of the box is zeroed separately, since shifting a 32-bit value by 32 or
    // more is undefined.
    if (skip > start) word &= skip - start >= 32 ? 0u : ~0u >> (skip - start);
    ctx->spanMask[start >> 5] = word;
  }
  return 1;
}

int __glStippleSpan(RenderingContext* ctx) { return stipple<false>(ctx); }
int __glStippleSpanMasked(RenderingContext* ctx) { return stipple<true>(ctx); }
int __glAlphaTestSpan(RenderingContext* ctx) { return alphaTest<false>(ctx); }
int __glAlphaTestSpanMasked(RenderingContext* ctx) { return alphaTest<true>(ctx); }
int __glStencilTestSpan(RenderingContext* ctx) { return stencilTest<false>(ctx); }
int __glStencilTestSpanMasked(RenderingContext* ctx) { return stencilTest<true>(ctx); }
int __glStencilOpSpan(RenderingContext* ctx) { return stencilOp<false>(ctx); }
int __glStencilOpSpanMasked(RenderingContext* ctx) { return stencilOp<true>(ctx); }
int __glShadeSpanRgbaSmooth(RenderingContext* ctx) { return shade<4, true>(ctx); }
int __glShadeSpanRgbaFlat(RenderingContext* ctx) { return shade<4, false>(ctx); }
int __glShadeSpanIndexSmooth(RenderingContext* ctx) { return shade<1, true>(ctx); }
int __glShadeSpanIndexFlat(RenderingContext* ctx) { return shade<1, false>(ctx); }
int __glTextureSpan(RenderingContext* ctx) { return texture<false>(ctx); }
int __glTextureSpanMasked(RenderingContext* ctx) { return texture<true>(ctx); }
