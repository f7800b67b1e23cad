// The line stipple position: the pattern bit of the next line pixel and how
// many pixels have used it, kept across the segments of strips and loops.
#pragma once
#include "rendering_context.h"

// A line after lineStippleReset was cleared starts the pattern anew.
inline void __glRestartLineStippleIfDue(RenderingContext* ctx) {
  if (ctx->lineStippleReset) return;
  ctx->lineStippleBit = 0;
  ctx->lineStippleCount = 0;
  ctx->lineStippleReset = 1;
}

inline uint32_t __glLineStippleRepeat(const RenderingContext* ctx) {
  return ctx->lineStippleRepeat ? ctx->lineStippleRepeat : 1;
}

// Whether the next pixel is drawn; moves the position on by one pixel.
inline bool __glNextLineStippleBit(RenderingContext* ctx) {
  const bool on = (ctx->lineStipplePattern >> ctx->lineStippleBit) & 1;
  if (++ctx->lineStippleCount >= __glLineStippleRepeat(ctx)) {
    ctx->lineStippleCount = 0;
    ctx->lineStippleBit = uint8_t((ctx->lineStippleBit + 1) & 15);
  }
  return on;
}

// Moves the position on by `pixels` without drawing.
inline void __glAdvanceLineStipple(RenderingContext* ctx, int64_t pixels) {
  if (pixels <= 0) return;
  const uint64_t repeat = __glLineStippleRepeat(ctx);
  const uint64_t total = ctx->lineStippleCount + uint64_t(pixels);
  ctx->lineStippleBit = uint8_t((ctx->lineStippleBit + total / repeat) & 15);
  ctx->lineStippleCount = uint16_t(total % repeat);
}
