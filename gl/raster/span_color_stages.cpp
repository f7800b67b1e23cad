// The colour stages of the span path, for colour buffers that ask for them
// (spanColorOps): dither or quantize, logic operation and write masks, in
// place on spanColors with spanDestColors.
#include "frame_buffers.h"
#include "pixel_memory.h"
#include "span_procs.h"
#include "span_walk.h"

namespace {
// Brings a span's float colours to whole values within the buffer's range, then combines them with
// what the buffer holds. Dither and quantize are alternative ways to round and clamp; the logic
// operation and the write masks work on spanDestColors too, which must be filled before they run.
// Results replace spanColors, so a later stage sees the earlier one's output. The templates differ
// in their masked form only in how the span is walked.
int32_t truncated(GLfloat v) { return __glSaturateToInt(v); }

// The sign is tested before the unsigned cast, without which -1 would become a huge number and be
// held to max instead of 0.
GLfloat limited(int32_t v, uint32_t max) {
  if (v < 0) return 0.0f;
  return GLfloat(uint32_t(v) > max ? max : uint32_t(v));
}

uint32_t indexMaximum(const RenderingContext* ctx) {
  const int32_t bits = ctx->visualConfig.indexBits;
  // Shifting a 32-bit word by 32 is undefined, hence the separate case; 8 bits give 255.
  return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}

int32_t ditherLevel(const RenderingContext* ctx, int32_t i) {
  const int32_t x = ctx->spanStartX + i, y = ctx->spanStartY;
  return DitherLevels4x4[(y & 3) * 4 + (x & 3)];
}

// Works in sixteenths, so the level decides whether the fraction rounds up. With constHalf at 0.5,
// c = 5.3 becomes 85; level 12 gives 97 >> 4 = 6, level 3 gives 88 >> 4 = 5.
GLfloat dithered(const RenderingContext* ctx, GLfloat c, int32_t level, uint32_t max) {
  return limited((truncated(16.0f * c + ctx->constHalf) + level) >> 4, max);
}

template <bool Masked>
int ditherRgba(RenderingContext* ctx) {
  const ColorBuffer* b = ctx->spanColorBuffer;
  __glForEachSpanPixel<Masked>(ctx, [&](int32_t i) {
    GLfloat* c = ctx->spanColors[i];
    // One level serves the pixel's four channels; alpha differs only in having its own maximum.
    const int32_t d = ditherLevel(ctx, i);
    for (int k = 0; k < 3; ++k) c[k] = dithered(ctx, c[k], d, b->quantizeMax[k]);
    c[3] = dithered(ctx, c[3], d, b->alphaMaxInt);
  });
  return 0;
}

template <bool Masked>
int ditherIndex(RenderingContext* ctx) {
  const uint32_t max = indexMaximum(ctx);
  __glForEachSpanPixel<Masked>(ctx, [&](int32_t i) {
    ctx->spanColors[i][0] = dithered(ctx, ctx->spanColors[i][0], ditherLevel(ctx, i), max);
  });
  return 0;
}

// With constHalf at 0.5, 5.3 becomes 5 and 5.6 becomes 6, before the clamp.
GLfloat quantized(const RenderingContext* ctx, GLfloat c, uint32_t max) { return limited(truncated(c + ctx->constHalf), max); }

template <bool Masked>
int quantizeRgba(RenderingContext* ctx) {
  const ColorBuffer* b = ctx->spanColorBuffer;
  __glForEachSpanPixel<Masked>(ctx, [&](int32_t i) {
    GLfloat* c = ctx->spanColors[i];
    for (int k = 0; k < 3; ++k) c[k] = quantized(ctx, c[k], b->quantizeMax[k]);
    c[3] = quantized(ctx, c[3], b->alphaMaxInt);
  });
  return 0;
}

template <bool Masked>
int quantizeIndex(RenderingContext* ctx) {
  const uint32_t max = indexMaximum(ctx);
  __glForEachSpanPixel<Masked>(ctx, [&](int32_t i) { ctx->spanColors[i][0] = quantized(ctx, ctx->spanColors[i][0], max); });
  return 0;
}

// Only the first word is combined, which is where a colour index lies. The operation is bitwise,
// so both sides become integers first: 12 XOR 10 gives 6.
template <bool Masked>
int logicOp(RenderingContext* ctx) {
  __glForEachSpanPixel<Masked>(ctx, [&](int32_t i) {
    GLfloat* c = ctx->spanColors[i];
    c[0] = GLfloat(__glLogicOp(ctx->logicOp, uint32_t(truncated(c[0])), uint32_t(truncated(ctx->spanDestColors[i][0]))));
  });
  return 0;
}
}  // namespace

int __glDitherSpanRgba(RenderingContext* ctx) { return ditherRgba<false>(ctx); }
int __glDitherSpanRgbaMasked(RenderingContext* ctx) { return ditherRgba<true>(ctx); }
int __glDitherSpanIndex(RenderingContext* ctx) { return ditherIndex<false>(ctx); }
int __glDitherSpanIndexMasked(RenderingContext* ctx) { return ditherIndex<true>(ctx); }
int __glQuantizeSpanRgba(RenderingContext* ctx) { return quantizeRgba<false>(ctx); }
int __glQuantizeSpanRgbaMasked(RenderingContext* ctx) { return quantizeRgba<true>(ctx); }
int __glQuantizeSpanIndex(RenderingContext* ctx) { return quantizeIndex<false>(ctx); }
int __glQuantizeSpanIndexMasked(RenderingContext* ctx) { return quantizeIndex<true>(ctx); }
int __glLogicOpSpan(RenderingContext* ctx) { return logicOp<false>(ctx); }
int __glLogicOpSpanMasked(RenderingContext* ctx) { return logicOp<true>(ctx); }

// Protected channels take the destination's value, so writing the pixel back leaves them
// unchanged. The walk covers the full span without consulting spanMask.
int __glColorMaskSpan(RenderingContext* ctx) {
  for (int32_t i = 0; i < ctx->spanLength; ++i)
    for (int k = 0; k < 4; ++k)
      if (!ctx->colorWriteMask[k]) ctx->spanColors[i][k] = ctx->spanDestColors[i][k];
  return 0;
}

int __glIndexMaskSpan(RenderingContext* ctx) {
  // The two masks are disjoint, and keep stays within the buffer's index bits. With a maximum of
  // 0xFF and write 0x0F, source 0x35 over destination 0xA2 gives 0xA5.
  const uint32_t write = ctx->indexWriteMask, keep = ctx->frontColorBuffer->channelMaxInt[0] & ~write;
  for (int32_t i = 0; i < ctx->spanLength; ++i) {
    const uint32_t s = uint32_t(truncated(ctx->spanColors[i][0]));
    const uint32_t d = uint32_t(truncated(ctx->spanDestColors[i][0]));
    ctx->spanColors[i][0] = GLfloat((keep & d) | (write & s));
  }
  return 0;
}
