// The walk of a line span: the position of pixel i of the span, reached by
// stepping from (lineStartX, lineStartY) with the steps and the 31-bit
// fraction of lineState.
#pragma once
#include "rendering_context.h"
#include "span_walk.h"

struct LineCursor {
  int32_t index;
  int32_t x, y;
  uint32_t frac;

  void step(const LineState& s) {
    const uint32_t sum = frac + s.lineFracStep;
    if (sum & 0x80000000u) {
      x += s.lineCarryStepX;
      y += s.lineCarryStepY;
    } else {
      x += s.lineStepX;
      y += s.lineStepY;
    }
    frac = sum & 0x7FFFFFFFu;
    ++index;
  }
  void advanceTo(const LineState& s, int32_t i) {
    while (index < i) step(s);
  }
};

inline LineCursor __glLineCursor(const RenderingContext* ctx) {
  const LineState& s = ctx->lineState;
  return {0, s.lineStartX, s.lineStartY, s.lineFrac};
}

// Moves a walk position on by n pixels (back for negative n) in 64-bit
// arithmetic. The fraction step 0x80000000 (a slope of one) carries on
// every step.
inline void __glAdvanceLineWalk(const LineState& s, int64_t n, int64_t* x, int64_t* y, uint32_t* frac) {
  const int64_t step = s.lineFracStep == 0x80000000u ? int64_t(1) << 31 : int64_t(int32_t(s.lineFracStep));
  const int64_t sum = int64_t(*frac) + n * step;
  const int64_t wraps = sum >> 31;   // floor: negative when the fraction fell below 0
  const int64_t carries = step < 0 ? -wraps : wraps;
  *x += n * s.lineStepX + carries * (s.lineCarryStepX - s.lineStepX);
  *y += n * s.lineStepY + carries * (s.lineCarryStepY - s.lineStepY);
  *frac = uint32_t(sum - wraps * (int64_t(1) << 31));
}

// __glTestSpanPixels with each pixel's position: passes(i, x, y).
template <bool Masked, class Test>
int __glTestLinePixels(RenderingContext* ctx, Test&& passes) {
  LineCursor c = __glLineCursor(ctx);
  const LineState& s = ctx->lineState;
  return __glTestSpanPixels<Masked>(ctx, [&](int32_t i) {
    c.advanceTo(s, i);
    return passes(i, c.x, c.y);
  });
}

// __glForEachSpanPixel with each pixel's position: each(i, x, y).
template <bool Masked, class Each>
void __glForEachLinePixel(RenderingContext* ctx, Each&& each) {
  LineCursor c = __glLineCursor(ctx);
  const LineState& s = ctx->lineState;
  __glForEachSpanPixel<Masked>(ctx, [&](int32_t i) {
    c.advanceTo(s, i);
    each(i, c.x, c.y);
  });
}
