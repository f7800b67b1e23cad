// The per-pixel walk of the span test stages: pixels in chunks of 32, one
// mask word per chunk with the failing pixels' bits cleared.
#pragma once
#include "rendering_context.h"

inline bool __glSpanPixelCovered(const RenderingContext* ctx, int32_t i) {
  return (ctx->spanMask[i >> 5] & (0x80000000u >> (i & 31))) != 0;
}

// The bits of the first `count` pixels of a chunk.
inline uint32_t __glLeadingPixels(int32_t count) { return count >= 32 ? ~0u : ~(~0u >> count); }

// Runs passes(i) for every pixel (Masked: every covered pixel). Unmasked:
// 0 when none failed (spanMask then unused), else 1, with spanKilled when
// every pixel failed. Masked: narrows spanMask, 1 when no pixel is left.
template <bool Masked, class Test>
int __glTestSpanPixels(RenderingContext* ctx, Test&& passes) {
  const int32_t n = ctx->spanLength;
  uint32_t* mask = ctx->spanMask;
  bool anyFailed = false;
  uint32_t left = 0;
  for (int32_t start = 0; start < n; start += 32) {
    const int32_t count = n - start < 32 ? n - start : 32;
    const uint32_t valid = __glLeadingPixels(count);
    uint32_t word = Masked ? mask[start >> 5] & valid : valid;
    for (uint32_t rest = word; rest;) {
      const int bit = __builtin_clz(rest);
      const uint32_t b = 0x80000000u >> bit;
      rest &= ~b;
      if (!passes(start + bit)) {
        word &= ~b;
        anyFailed = true;
      }
    }
    mask[start >> 5] = word;
    left |= word;
  }
  if constexpr (Masked) {
    return left == 0;
  } else {
    if (!anyFailed) return 0;
    if (!left) ctx->spanKilled = 1;
    return 1;
  }
}

// Runs each(i) for every pixel, or every covered pixel when Masked.
template <bool Masked, class Each>
void __glForEachSpanPixel(const RenderingContext* ctx, Each&& each) {
  for (int32_t i = 0; i < ctx->spanLength; ++i)
    if (!Masked || __glSpanPixelCovered(ctx, i)) each(i);
}
