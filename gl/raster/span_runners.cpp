// The runners of the span lists: the unmasked list until a stage writes the
// mask, the masked list from there on.
#include <cstring>
#include "span_procs.h"

namespace {
// Runs unmasked stages from `i` up to `end`; returns the position past the
// stage that wrote the mask, or `end` when none did.
int32_t runUnmasked(RenderingContext* ctx, int32_t i, int32_t end) {
  while (i < end)
    if (ctx->spanProcs[i++](ctx)) return i;
  return end + 1;
}

// Runs masked stages from `i` up to `end`; false when one left no pixel.
bool runMasked(RenderingContext* ctx, int32_t i, int32_t end) {
  for (; i < end; ++i)
    if (ctx->maskedSpanProcs[i](ctx)) return false;
  return true;
}

void runTail(RenderingContext* ctx, const SpanProc* list, int32_t from, int32_t to) {
  for (int32_t i = from; i < to; ++i) list[i](ctx);
}
}  // namespace

void __glRunSpanProcs(RenderingContext* ctx) {
  ctx->spanKilled = 0;
  const int32_t count = ctx->spanProcCount;
  const int32_t next = runUnmasked(ctx, 0, count);
  if (next > count || ctx->spanKilled) return;
  runMasked(ctx, next, count);
}

// The tests run once; the colour stages and the store once per buffer, front
// first, each from the same colours.
void __glRunSpanProcsBothBuffers(RenderingContext* ctx) {
  ctx->spanKilled = 0;
  const int32_t split = ctx->spanProcSplit, count = ctx->spanProcCount;
  const SpanProc* list = ctx->spanProcs;
  const int32_t next = runUnmasked(ctx, 0, split);
  if (next <= split) {
    if (ctx->spanKilled || !runMasked(ctx, next, split)) return;
    list = ctx->maskedSpanProcs;
  }
  const int32_t n = ctx->spanLength;
  const size_t bytes = size_t(n) * (ctx->visualConfig.visualFlags.rgba ? sizeof(GLfloat[4]) : sizeof(GLfloat));
  GLfloat saved[kSpanLengthLimit][4];
  if (ctx->visualConfig.visualFlags.rgba) std::memcpy(saved, ctx->spanColors, bytes);
  else for (int32_t i = 0; i < n; ++i) saved[i][0] = ctx->spanColors[i][0];
  ColorBuffer* back = ctx->spanColorBuffer;
  ctx->spanColorBuffer = ctx->frontColorBuffer;
  runTail(ctx, list, split, count);
  if (ctx->visualConfig.visualFlags.rgba) std::memcpy(ctx->spanColors, saved, bytes);
  else for (int32_t i = 0; i < n; ++i) ctx->spanColors[i][0] = saved[i][0];
  ctx->spanColorBuffer = ctx->backColorBuffer ? ctx->backColorBuffer : back;
  runTail(ctx, list, split, count);
}
