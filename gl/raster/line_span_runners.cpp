// The runners of the line span lists. A run starts unmasked and goes on
// with the masked twins after the first stage that wrote the mask; it ends
// when no pixel is left. The list is cut in three: the stages run once, the
// part a wide line runs once per pass, the part run once per colour buffer.
#include <cstring>
#include "line_span.h"

namespace {
enum class RunResult { Killed, Unmasked, Masked };

// Runs stages [from, to); Count > 0 fixes the number of stages.
template <int Count = 0>
RunResult runStages(RenderingContext* ctx, int32_t from, int32_t to, bool masked) {
  if constexpr (Count > 0) to = from + Count;
  for (int32_t i = from; i < to; ++i) {
    if (masked) {
      if (ctx->maskedLineSpanProcs[i](ctx)) return RunResult::Killed;
    } else if (ctx->lineSpanProcs[i](ctx)) {
      if (ctx->spanKilled) return RunResult::Killed;
      masked = true;
    }
  }
  return masked ? RunResult::Masked : RunResult::Unmasked;
}

void continueWith(RenderingContext* ctx, RunResult r, ContextProc next, ContextProc maskedNext) {
  if (r == RunResult::Unmasked) next(ctx);
  else if (r == RunResult::Masked) maskedNext(ctx);
}

template <int Count = 0>
void runFirstPart(RenderingContext* ctx) {
  ctx->spanColorBuffer = ctx->drawColorBuffer;
  ctx->spanKilled = 0;
  const RunResult r = runStages<Count>(ctx, 0, ctx->lineSpanWideSplit, false);
  continueWith(ctx, r, ctx->lineSpanNext, ctx->maskedLineSpanNext);
}

int32_t maskWords(const RenderingContext* ctx) { return (ctx->spanLength + 31) >> 5; }

// One pass per pixel across; the line moves one pixel along the minor axis
// between passes and is put back afterwards.
void runWide(RenderingContext* ctx, bool masked) {
  LineState& s = ctx->lineState;
  const int32_t startX = s.lineStartX, startY = s.lineStartY;
  uint32_t saved[kSpanLengthLimit / 32];
  if (masked) std::memcpy(saved, ctx->spanMask, size_t(maskWords(ctx)) * sizeof(uint32_t));
  for (int32_t pass = 0; pass < s.linePassCount; ++pass) {
    if (pass > 0) {
      if (masked) std::memcpy(ctx->spanMask, saved, size_t(maskWords(ctx)) * sizeof(uint32_t));
      if (s.lineYMajor) ++s.lineStartX;
      else ++s.lineStartY;
    }
    ctx->spanKilled = 0;
    const RunResult r = runStages(ctx, ctx->lineSpanWideSplit, ctx->lineSpanBothSplit, masked);
    continueWith(ctx, r, ctx->lineSpanLast, ctx->maskedLineSpanLast);
  }
  s.lineStartX = startX;
  s.lineStartY = startY;
}

void copyColors(const RenderingContext* ctx, const GLfloat (*from)[4], GLfloat (*to)[4]) {
  const int32_t n = ctx->spanLength;
  if (ctx->rasterModeFlags & RasterRgba) std::memcpy(to, from, size_t(n) * sizeof(GLfloat[4]));
  else
    for (int32_t i = 0; i < n; ++i) to[i][0] = from[i][0];
}

// The colour part twice, into the front and then the back buffer, each from
// the same span colours.
void runBoth(RenderingContext* ctx, bool masked) {
  GLfloat saved[kSpanLengthLimit][4];
  copyColors(ctx, ctx->spanColors, saved);
  ColorBuffer* buffers[2] = {ctx->frontColorBuffer, ctx->backColorBuffer};
  for (int k = 0; k < 2; ++k) {
    if (!buffers[k]) continue;
    if (k > 0) copyColors(ctx, saved, ctx->spanColors);
    ctx->spanColorBuffer = buffers[k];
    runStages(ctx, ctx->lineSpanBothSplit, ctx->lineSpanCount, masked);
  }
  ctx->spanColorBuffer = ctx->drawColorBuffer;
}
}  // namespace

void __glRunLineSpanProcs(RenderingContext* ctx) { runFirstPart(ctx); }
void __glRunLineSpanProcs3(RenderingContext* ctx) { runFirstPart<3>(ctx); }
void __glRunWideLineSpanProcs(RenderingContext* ctx) { runWide(ctx, false); }
void __glRunWideLineSpanProcsMasked(RenderingContext* ctx) { runWide(ctx, true); }
void __glRunLineSpanProcsBothBuffers(RenderingContext* ctx) { runBoth(ctx, false); }
void __glRunLineSpanProcsBothBuffersMasked(RenderingContext* ctx) { runBoth(ctx, true); }
