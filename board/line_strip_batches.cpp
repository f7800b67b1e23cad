// GL_LINE_STRIP from arrays and the vertex cache: an unclipped batch as one
// run of the chip's line block, everything else segment by segment.
#include <utility>
#include "board/batch_walk.h"
#include "board/board_batches.h"
#include "board/chip_vertex.h"
#include "board/command_buffer.h"

namespace {
enum class LineBatch { Smooth, Flat, Pairs };

uint32_t lineNeeds(const RenderingContext* ctx) { return ctx->vertexNeeds[1] | kVertexFrontLit; }

// Unlit vertices whose colours need nothing more go out as they stand.
bool colorsStand(const RenderingContext* ctx) {
  return ctx->vertexNeeds[1] == 1 && ctx->lightVertexProc == __glNoOp1<int32_t, VertexRecord*>;
}

template <class Rec>
void drawPairs(RenderingContext* ctx, Rec rec, int32_t n) {
  const uint32_t needs = lineNeeds(ctx);
  VertexRecord* prev = rec(0);
  __glCompleteVertex(ctx, prev, needs);
  for (int32_t i = 1; i < n; ++i) {
    VertexRecord* v = rec(i);
    ctx->provokingVertex = v;
    const uint32_t prevCodes = prev->vertexFlags & kVertexOutsideMask, codes = v->vertexFlags & kVertexOutsideMask;
    if (!(prevCodes | codes)) {
      __glCompleteVertex(ctx, v, needs);
      ctx->drawLineProc(ctx, prev, v);
    } else if (!(prevCodes & codes)) {
      __glArrayLine(ctx, prev, v);
    }
    prev = v;
  }
}

void writeRunVertex(const RenderingContext* ctx, uint32_t*& out, const VertexRecord* v, uint32_t color) {
  writeChipVertex<0>(ctx, out, v, color, 0.0f);
  out += kChipVertex4Words;
}

template <class Rec>
void drawSmoothRun(RenderingContext* ctx, Rec rec, int32_t n) {
  const bool stand = colorsStand(ctx);
  const uint32_t needs = lineNeeds(ctx);
  uint32_t* out = __glReserveLineCommandSpace(ctx, uint32_t(n));
  for (int32_t i = 0; i < n; ++i) {
    VertexRecord* v = rec(i);
    if (!stand) __glCompleteVertex(ctx, v, needs);
    writeRunVertex(ctx, out, v, __glPackChipColor(v->colorPtr));
  }
}

// A flat segment takes its second vertex's colour: one run carries one
// colour, so only a batch of one colour throughout is a run.
template <class Rec>
void drawFlatRun(RenderingContext* ctx, Rec rec, int32_t n) {
  if (!colorsStand(ctx)) {
    const uint32_t needs = lineNeeds(ctx);
    for (int32_t i = 0; i < n; ++i) __glCompleteVertex(ctx, rec(i), needs);
  }
  const uint32_t color = __glPackChipColor(rec(0)->colorPtr);
  for (int32_t i = 1; i < n; ++i) {
    if (__glPackChipColor(rec(i)->colorPtr) == color) continue;
    for (int32_t k = 1; k < n; ++k) ctx->drawLineProc(ctx, rec(k - 1), rec(k));
    return;
  }
  uint32_t* out = __glReserveLineCommandSpace(ctx, uint32_t(n));
  for (int32_t i = 0; i < n; ++i) writeRunVertex(ctx, out, rec(i), color);
}

template <LineBatch kBatch>
void renderLineBatch(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices) {
  if (count < 2) return;
  // A strip the vertex cache goes on with keeps its stipple running.
  if (!ctx->cacheStippleContinues) ctx->lineStippleReset = 0;
  __glWalkCarriedBatches<1>(ctx, GL_LINE_STRIP, first, count, indices, [ctx](auto rec, int32_t n, bool indexed) {
    if (kBatch == LineBatch::Pairs || indexed || batchOutsideCodes(rec, n)) return drawPairs(ctx, rec, n);
    if constexpr (kBatch == LineBatch::Smooth) drawSmoothRun(ctx, rec, n);
    else drawFlatRun(ctx, rec, n);
  });
}

// Rows repeat every four line words: without GL_LINE_SMOOTH (0x01) pairs,
// else flat (0x02 clear) or smooth runs.
template <uint32_t kRow>
constexpr ArrayDrawProc lineBatchRow() {
  if constexpr (!(kRow & 0x01)) return __glRenderLineBatchC;
  else if constexpr (!(kRow & 0x02)) return __glRenderLineBatchB;
  else return __glRenderLineBatchA;
}

template <size_t... kRows>
constexpr std::array<ArrayDrawProc, sizeof...(kRows)> lineBatchRows(std::index_sequence<kRows...>) {
  return {lineBatchRow<kRows>()...};
}
}  // namespace

void __glRenderLineBatchA(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices) {
  renderLineBatch<LineBatch::Smooth>(ctx, first, count, indices);
}

void __glRenderLineBatchB(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices) {
  renderLineBatch<LineBatch::Flat>(ctx, first, count, indices);
}

void __glRenderLineBatchC(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices) {
  renderLineBatch<LineBatch::Pairs>(ctx, first, count, indices);
}

constexpr std::array<ArrayDrawProc, kLineBatchRows> LineBatchPicks =
    lineBatchRows(std::make_index_sequence<kLineBatchRows>());
