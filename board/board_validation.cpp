// The board's validate procedure: the texture group, the core derived state
// and pickers, then the register values and the chip's procedures for
// points, triangles and lines.
#include "board_validation.h"
#include "drawable_buffers.h"
#include "board/board_batches.h"
#include "board/board_emitters.h"
#include "board/hardware_access.h"
#include "include/empty_procs.h"
#include "gl/geometry/array_path.h"
#include "gl/geometry/pickers.h"
#include "gl/geometry/primitives.h"
#include "gl/raster/frame_buffers.h"
#include "gl/raster/point_renderers.h"
#include "gl/state/validation.h"

// The board's triangle-strip array procedures; without them strips take the
// core's.
void __glBoardDrawArraysTriangleStrip(RenderingContext*, int32_t, int32_t, const uint32_t*) __attribute__((weak));
void __glBoardDrawArraysTriangleStripTex(RenderingContext*, int32_t, int32_t, const uint32_t*) __attribute__((weak));

namespace {
void texturesInHardware(RenderingContext* ctx) {
  __glBoardWriteTextureUnitRegisters(ctx);
  ctx->boardDirty = 1;
  __glBoardRegister(ctx, 17, 0x9F) |= __glBoardRegister(ctx, 5, 0x9F) & ~0x03000000u;
}

void validateTextureGroup(RenderingContext* ctx) {
  __glValidateTextureGroup(ctx);
  if (!(ctx->boardUsable & kBoardTexturing)) ctx->dirtyBits |= DirtyGeneral;
  else texturesInHardware(ctx);
}

const ChipBlockRecord& blockOf(uint32_t index) { return boardSharedSection->primitiveBlockTable[index]; }
bool oneBufferPerBlock() { return (deviceFlags & kOneBufferPerBlock) != 0; }

void pickPoint(RenderingContext* ctx) {
  const bool drop = ctx->boardPickKey != 0;
  for (uint32_t& mode : ctx->boardModeBits) mode = drop ? mode | kModeDrawNothing : mode & ~kModeDrawNothing;
  if (!(ctx->boardUsable & kBoardPoints)) return;
  ctx->firstUsePointTarget = drop ? __glEmptyProc<VertexRecord*> : __glBoardRenderPoint;
  ctx->firstUsePoint = ctx->drawPointProc = __glRestoreProcsThenPoint;
}

// Which emitter row: the identity modelview takes the general rows and two
// units the two-unit rows; with a drop pending the mode word's empty rows
// serve every case.
uint32_t triangleRow(const RenderingContext* ctx) {
  if (ctx->boardPickKey) return ctx->boardModeBits[0];
  if (ctx->modelviewTop->matrix.matrixType == kMatrixIdentity)
    return ctx->bothTexturesActive ? kGeneralTex2EmitterRow : kGeneralEmitterRow;
  return ctx->bothTexturesActive ? ctx->boardTextureSlots.twoUnitRow : ctx->boardModeBits[0];
}

bool smoothTriangles(const RenderingContext* ctx) {
  TriangleProc proc = ctx->drawTriangleProc;
  if (proc == __glRestoreProcsThenTriangle || proc == __glSyncRestoreProcsThenTriangle)
    proc = ctx->firstUseTriangleTarget;
  return proc == __glRenderTriangleSmooth;
}

void pickStripArrays(RenderingContext* ctx) {
  if (!smoothTriangles(ctx)) return;
  ArrayDrawProc strip = nullptr;
  if (ctx->triangleFill == __glEmitTriangleSmooth) strip = __glBoardDrawArraysTriangleStrip;
  else if (ctx->triangleFill == __glEmitTriangleSmoothTex) strip = __glBoardDrawArraysTriangleStripTex;
  if (!strip) return;
  ctx->arrayDrawProcs[kTriangleStripEntry] = ctx->savedArrayDrawProcs[2] = __glRestoreProcsThenArrayTriangleStrip;
  ctx->savedArrayDrawProcs[3] = strip;
}

void pickTriangles(RenderingContext* ctx) {
  const BoardEmitterRow& row = BoardEmitterPicks[triangleRow(ctx)];
  ctx->triangleFill = ctx->boardTriangleSetup = row.emitter;
  const ChipBlockRecord& block = blockOf(row.blockIndex);
  const uint32_t n = block.vertexWordsMinusOne;
  __glBoardRegister(ctx, 10, 0x73) = (3 * (n + 1)) << 8 | n;
  if (oneBufferPerBlock()) ctx->wantedTriangleBlock = row.blockIndex;
  else __glBoardRegister(ctx, 10, 0x76) = block.deviceWord | 3;
  const uint32_t textured = (ctx->rasterModeFlags & RasterTexture) ? 6 : 4;
  __glBoardRegister(ctx, 10, 0x00) =
      ctx->depthWriteBits | ctx->depthFuncBits | ctx->logicOpBits | ctx->stippleBits | 0x4000 | textured;
  if (ctx->boardPickKey) {
    // Nothing is drawn: the board's batch renderers would write vertices.
    __glUseCoreBatchRenderers(ctx);
    return;
  }
  pickStripArrays(ctx);
}

void pickLines(RenderingContext* ctx) {
  const uint32_t row = ctx->boardModeBits[1];
  const BoardLineEmitterRow& pick = BoardLineEmitterPicks[row];
  const bool run = (row & kModeLineSmooth) != 0;
  // The drop rows (64 on) keep the core strip, which reaches the empty emitter.
  ctx->arrayDrawProcs[kLineStripEntry] = row < kLineBatchRows ? LineBatchPicks[row] : __glArrayLineStrip;
  ctx->drawLineProc = pick.emitter;
  const ChipBlockRecord& block = blockOf(pick.blockIndex);
  const uint32_t n = block.vertexWordsMinusOne;
  __glBoardRegister(ctx, 20, 0x73) = n | (run ? 0x800u : 0x1000u);
  if (oneBufferPerBlock()) ctx->wantedLineBlock = pick.blockIndex;
  else __glBoardRegister(ctx, 20, 0x76) = block.deviceWord | 3;
  __glBoardRegister(ctx, 20, 0x00) =
      ctx->depthWriteBits | ctx->depthFuncBits | ctx->logicOpBits | 0x4800 | (run ? 0u : 1u);
  const uint32_t flags = ctx->rasterModeFlags;
  if ((flags & RasterFogVertex) && !(flags & RasterSmoothShade)) {
    ctx->savedDrawLineProc = pick.emitter;
    ctx->drawLineProc = __glFogLineWrapper;
    ctx->arrayDrawProcs[kLineStripEntry] = __glArrayLineStrip;
  }
  ctx->firstUseLineTarget = ctx->drawLineProc;
  ctx->firstUseLine = ctx->drawLineProc = __glRestoreProcsThenLine;
  ctx->savedArrayDrawProcs[0] = __glRestoreProcsThenArrayLineStrip;
  ctx->savedArrayDrawProcs[1] = ctx->arrayDrawProcs[kLineStripEntry];
  ctx->arrayDrawProcs[kLineStripEntry] = __glRestoreProcsThenArrayLineStrip;
}
}  // namespace

void __glValidateBoardState(RenderingContext* ctx) {
  __glTraceValidation(ctx, "validateProc");
  // The resize notice a make-current leaves is acted on before the chip is
  // given anything: acting on it rewinds the command buffer, which at a later
  // buffer access would drop what was drawn since.
  if (ctx->boardNoticeAfterMakeCurrent) {
    ctx->boardNoticeAfterMakeCurrent = 0;
    if (DrawableBuffers* buffers = ctx->drawable; buffers && !__glAccessHoldsDrawableLock(ctx)) {
      buffers->lockProc(buffers, ctx);
      buffers->unlockProc(buffers);
    }
  }
  if (ctx->dirtyBits & DirtyTexture) validateTextureGroup(ctx);
  if (ctx->dirtyBits) {
    __glTraceValidation(ctx, "updateDerivedState");
    if (ctx->updateDerivedState(ctx)) ctx->runPickersProc(ctx);
  } else if (ctx->currentPrimitive == ctx->boardTextureSlots.flushedPrimitive) {
    ctx->dirtyBits = ctx->dirtyBits2 = 0;
    return;
  }
  ctx->dirtyBits = ctx->dirtyBits2 = 0;
  ctx->boardDirty = 1;
  __glBoardWriteRasterRegisters(ctx);
  pickPoint(ctx);
  if (ctx->boardUsable & kBoardTriangles) pickTriangles(ctx);
  if (ctx->boardUsable & kBoardLines) pickLines(ctx);
}

void __glBoardValidateTail(RenderingContext* ctx) { __glRunPickProcs(ctx); }
