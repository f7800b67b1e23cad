// The depth stages of the span path, plain and with polygon offset, each
// with and without the stencil operations of the depth result. Pixel i of
// a run starting at z0 compares ((z0 + i x zSlope) >> valueShift) + epoch,
// all in 32-bit unsigned arithmetic, so that a slope of either sign moves
// the stored value only as the true depth does.
#include "depth_walk.h"
#include "frame_buffers.h"
#include "span_procs.h"
#include "span_walk.h"

namespace {
// One pixel of the span: its depth element and stencil byte.
template <bool StencilOps>
bool depthPixel(const DepthWalk& w, DepthCompareProc compare, int32_t i, uint32_t value) {
  uint8_t* stencil = StencilOps ? w.stencil + i : nullptr;
  return __glDepthPixel<StencilOps>(w, compare, w.depth + ptrdiff_t(i) * w.bytes, stencil, value);
}

template <bool Masked, bool StencilOps>
int depthSpan(RenderingContext* ctx) {
  const DepthWalk w = __glDepthWalkOf(ctx);
  const uint32_t z0 = ctx->spanStartZ, slope = uint32_t(ctx->zSlope);
  return __glTestSpanPixels<Masked>(ctx, [&](int32_t i) {
    return depthPixel<StencilOps>(w, w.compare, i, w.valueOf(z0 + uint32_t(i) * slope));
  });
}

// A clamped run that cannot pass compares with the NEVER member.
DepthCompareProc clampedCompare(const RenderingContext* ctx, uint32_t bound) {
  const GLenum f = ctx->depthBuffer.testFunc;
  if ((f == GL_LESS && bound != 0) || (f == GL_GREATER && bound == 0)) return DepthComparePicks[0];
  return ctx->depthCompareProc;
}

// Pixels [0, headEnd) clamped at headBound, [tailStart, n) at tailBound,
// the rest interpolated from z0 at pixel headEnd.
struct OffsetRuns {
  int32_t headEnd, tailStart;
  uint32_t headBound, tailBound;
  uint32_t z0;
};

int32_t pixelCount(double v, int32_t n) {
  if (!(v > 0.0)) return 0;
  return v >= double(n) ? n : int32_t(v);
}

OffsetRuns runsOf(const RenderingContext* ctx) {
  const int32_t n = ctx->spanLength;
  const double runLength = ctx->zRunLength, runFull = ctx->zRunFull, offsetZ = ctx->offsetZ;
  OffsetRuns r{0, n, ctx->zBoundAway, ctx->zBoundToward, 0};
  if (runLength <= 0.0) {
    r.tailStart = 0;
  } else if (runLength >= runFull) {
    r.headEnd = pixelCount(runLength - runFull + 1.0, n);
    r.z0 = __glSaturateToUnsigned(offsetZ + double(r.headEnd) * ctx->zSlope);
  } else {
    r.z0 = __glSaturateToUnsigned(offsetZ);
    if (double(n) > runLength) r.tailStart = n - pixelCount(double(n) - runLength, n);
  }
  return r;
}

template <bool Masked, bool StencilOps>
int depthSpanByTable(RenderingContext* ctx) {
  const DepthWalk w = __glDepthWalkOf(ctx);
  const OffsetRuns r = runsOf(ctx);
  const uint32_t slope = uint32_t(ctx->zSlope);
  const DepthCompareProc headCompare = clampedCompare(ctx, r.headBound);
  const DepthCompareProc tailCompare = clampedCompare(ctx, r.tailBound);
  const uint32_t headValue = w.valueOf(r.headBound), tailValue = w.valueOf(r.tailBound);
  return __glTestSpanPixels<Masked>(ctx, [&](int32_t i) {
    if (i < r.headEnd) return depthPixel<StencilOps>(w, headCompare, i, headValue);
    if (i >= r.tailStart) return depthPixel<StencilOps>(w, tailCompare, i, tailValue);
    return depthPixel<StencilOps>(w, w.compare, i, w.valueOf(r.z0 + uint32_t(i - r.headEnd) * slope));
  });
}
}  // namespace

int __glDepthTestSpan(RenderingContext* ctx) { return depthSpan<false, false>(ctx); }
int __glDepthTestSpanMasked(RenderingContext* ctx) { return depthSpan<true, false>(ctx); }
int __glDepthStencilTestSpan(RenderingContext* ctx) { return depthSpan<false, true>(ctx); }
int __glDepthStencilTestSpanMasked(RenderingContext* ctx) { return depthSpan<true, true>(ctx); }
int __glDepthTestSpanByTable(RenderingContext* ctx) { return depthSpanByTable<false, false>(ctx); }
int __glDepthTestSpanByTableMasked(RenderingContext* ctx) { return depthSpanByTable<true, false>(ctx); }
int __glDepthStencilTestSpanByTable(RenderingContext* ctx) { return depthSpanByTable<false, true>(ctx); }
int __glDepthStencilTestSpanByTableMasked(RenderingContext* ctx) { return depthSpanByTable<true, true>(ctx); }
