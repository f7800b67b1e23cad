// What the frame-buffer stores of the pixel path share: the rows a span is
// written on, the columns of one row, the fragment they hand on, and the
// depth buffer's value layout.
#pragma once
#include <cstdlib>
#include "pixel_op.h"
#include "gl/state/float_conversion.h"

namespace pixel_frame {
// Every destination row from destStartY up to the row boundary of the
// current raster y, at most destRowsLeft of them; the boundary becomes the
// next start.
template <class Row>
inline void storeRows(PixelOpRecord* op, Row row) {
  const int32_t y1 = __glTruncateToInt(double(op->rasterXY[1]) + double(op->pixelZoom[1]));
  for (int32_t y = op->destStartY; y != y1 && op->destRowsLeft > 0; y += op->yDirection) {
    --op->destRowsLeft;
    row(y);
  }
  op->destStartY = y1;
}

// One span written on its rows: one element per column (Zoomed false), or
// element i on |zoomRuns[i]| columns (an x zoom magnitude above 1).
// `emit(k, x, y)` writes element k at (x, y).
template <bool Zoomed, class Emit>
inline void storeSpan(PixelOpRecord* op, Emit emit) {
  const int32_t dx = op->xDirection;
  storeRows(op, [&](int32_t y) {
    int32_t x = op->destStartX;
    if constexpr (!Zoomed) {
      for (int32_t k = 0; k < op->destWidth; ++k, x += dx) emit(k, x, y);
    } else {
      const int32_t* runs = op->zoomRuns;
      for (int32_t i = 0; i < op->width; ++i) {
        for (int32_t n = std::abs(runs[i]); n > 0; --n, x += dx) emit(i, x, y);
      }
    }
  });
}

inline void emitFragment(RenderingContext* ctx, int32_t x, int32_t y, uint32_t z, const GLfloat color[4]) {
  const Fragment f{x, y, z, {color[0], color[1], color[2], color[3]}};
  ctx->pixelFragmentProc(ctx->drawColorBuffer, &f);
}

inline void emitIndex(RenderingContext* ctx, int32_t x, int32_t y, uint32_t z, GLfloat index) {
  const Fragment f{x, y, z, {index, 0.0f, 0.0f, 0.0f}};
  ctx->pixelFragmentProc(ctx->drawColorBuffer, &f);
}

inline uint32_t indexMask(const RenderingContext* ctx) { return ctx->frontBuffer.channelMaxInt[0]; }

inline uint32_t stencilMask(const RenderingContext* ctx) {
  const int32_t bits = ctx->visualConfig.stencilBits;
  return bits >= 32 ? 0xFFFFFFFFu : uint32_t((uint64_t(1) << (bits > 0 ? bits : 0)) - 1);
}

// The depth buffer's stored values: `bits` wide; its fetch returns them
// shifted up by `fetchShift` (the 24-bit buffer's fetch is in fragment units).
struct DepthLayout {
  int32_t bits;
  uint32_t fetchShift;
};
inline DepthLayout depthLayout(const RenderingContext* ctx) {
  const DepthClearState* s = ctx->depthBuffer.clearState;
  const uint32_t shift = s ? s->valueShift : 16;
  if (shift == 16) return {16, 0};
  if (shift == 7) return {24, 7};
  return {32, 0};
}

// d in [0, 1] as a fragment z, in double so that the far plane of a 32-bit
// buffer stays 0xFFFFFFFF; clamped to [0, the depth maximum].
inline uint32_t depthFromFraction(const RenderingContext* ctx, double d) {
  const double maximum = double(ctx->depthBuffer.maxValue);
  const double z = maximum * d;
  if (!(z > 0.0)) return 0;
  return z >= maximum ? ctx->depthBuffer.maxValue : uint32_t(z);
}

// A depth fragment's colour: the raster colour times colorScale (kept red,
// blue, green, alpha), or the raster index.
inline void depthFragmentColor(const RenderingContext* ctx, GLfloat out[4]) {
  const GLfloat* c = ctx->rasterPos.frontColor;
  if (!ctx->visualConfig.visualFlags.rgba) {
    out[0] = c[0], out[1] = out[2] = out[3] = 0.0f;
    return;
  }
  const GLfloat* s = ctx->colorScale;
  out[0] = c[0] * s[0], out[1] = c[1] * s[2], out[2] = c[2] * s[1], out[3] = c[3] * s[3];
}
}  // namespace pixel_frame
