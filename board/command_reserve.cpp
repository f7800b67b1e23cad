// Reservations: room for chip vertices in an open data packet, preceded by
// the register state when it changed. Full buffers and full lists are
// submitted and a new buffer borrowed; when no buffer can be had, or a
// fresh one cannot hold the reservation, the caller writes into a scratch
// area that is never submitted, and the primitive is dropped.
#include "command_buffer.h"
#include "hardware_access.h"

namespace {
using StateBlockProc = CommandPacket* (*)(RenderingContext* ctx);

thread_local uint32_t scratchArea[kLargestReservationWords];

bool roomFor(const CommandBufferWords& cb, uint32_t words) {
  return static_cast<size_t>(cb.end - cb.writePointer) >= words;
}

uint32_t* take(RenderingContext* ctx, uint32_t words) {
  uint32_t* at = ctx->commandBuffer.writePointer;
  ctx->commandBuffer.writePointer += words;
  return at;
}

// The chip gives buffers back as it finishes them: without one, wait for it
// to go idle and ask once more.
bool borrow(RenderingContext* ctx) {
  if (__glAcquireCommandBuffer(ctx)) return true;
  hardwareInterface->wait();
  return __glAcquireCommandBuffer(ctx);
}

bool restartWithStateBlock(RenderingContext* ctx, StateBlockProc block) {
  __glSubmitCommandBuffer(ctx);
  return borrow(ctx) && block(ctx);
}

// The last packet has nothing behind it: it leaves the list, and its words
// are given back.
void dropLastPacket(RenderingContext* ctx) {
  --ctx->packetCount;
  ctx->commandBuffer.writePointer = reinterpret_cast<uint32_t*>(uintptr_t{ctx->packetList[ctx->packetCount].start});
  ctx->packetCurrent = nullptr;
  ctx->packetOpen = 0;
}

uint32_t* dropPrimitive(RenderingContext* ctx) {
  ctx->packetCurrent = nullptr;
  ctx->packetOpen = 0;
  ctx->boardDirty = -1;
  return scratchArea;
}

uint32_t* flush(RenderingContext* ctx, uint32_t words, StateBlockProc block) {
  if (!restartWithStateBlock(ctx, block)) return dropPrimitive(ctx);
  if (__glBeginCommandPacket(ctx, words, kDataPacketKind)) return take(ctx, words);
  dropLastPacket(ctx);
  return dropPrimitive(ctx);
}

bool sendSinglePacket(RenderingContext* ctx, const RegisterStatePacket& packet) {
  if (!__glBeginCommandPacket(ctx, 5, kStatePacketKind)) return false;
  *reinterpret_cast<RegisterStatePacket*>(take(ctx, 5)) = packet;
  __glCloseCommandPacket(ctx);
  return true;
}

// One-buffer-per-block mode: every chip block gets a buffer of its own.
bool startBlockBuffer(RenderingContext* ctx, uint32_t block) {
  if (!(deviceFlags & kOneBufferPerBlock)) return true;
  __glSubmitCommandBuffer(ctx);
  if (!borrow(ctx)) return false;
  ctx->bufferBlock = block;
  return true;
}

bool sendStateBlock(RenderingContext* ctx, uint32_t block, StateBlockProc proc) {
  return startBlockBuffer(ctx, block) && (proc(ctx) || restartWithStateBlock(ctx, proc));
}

uint32_t* openData(RenderingContext* ctx, uint32_t words, StateBlockProc block) {
  if (__glBeginCommandPacket(ctx, words, kDataPacketKind)) return take(ctx, words);
  dropLastPacket(ctx);
  return flush(ctx, words, block);
}

// Triangles and the polygon path's strips differ in whether a reservation
// may append to the open packet, and in the primitive mode they leave.
struct TriangleReservation {
  StateBlockProc stateBlock;
  RegisterStatePacket RegisterShadow::*modePacket;
  uint32_t pendingAfterMode;
  bool appends;
};
constexpr TriangleReservation kOrdinary = {__glEmitStateBlock, &RegisterShadow::listMode, 0, true};
constexpr TriangleReservation kStrips = {__glEmitStateBlockPolygon, &RegisterShadow::stripMode, 1, false};

uint32_t* reserveTriangles(RenderingContext* ctx, uint32_t words, const TriangleReservation& kind) {
  if (!roomFor(ctx->commandBuffer, words)) {
    __glCloseCommandPacket(ctx);
    return flush(ctx, words, kind.stateBlock);
  }
  bool changed = __glStateChangedSinceUpload(ctx);
  if (kind.appends && !ctx->boardDirty && !changed && !ctx->commandBufferPending && ctx->packetOpen)
    return take(ctx, words);
  __glCloseCommandPacket(ctx);
  if (ctx->boardDirty || changed) {
    if (!sendStateBlock(ctx, ctx->wantedTriangleBlock, kind.stateBlock)) return dropPrimitive(ctx);
  } else if (sendSinglePacket(ctx, ctx->registerShadow.*kind.modePacket)) {
    ctx->commandBufferPending = kind.pendingAfterMode;
    ctx->boardDirty = 0;
  } else if (!restartWithStateBlock(ctx, kind.stateBlock)) {
    return dropPrimitive(ctx);
  }
  return openData(ctx, words, kind.stateBlock);
}

uint32_t* reserveLines(RenderingContext* ctx, uint32_t words) {
  if (!roomFor(ctx->commandBuffer, words)) {
    __glCloseCommandPacket(ctx);
    return flush(ctx, words, __glEmitStateBlockShort);
  }
  if (!ctx->boardDirty && !__glStateChangedSinceUploadB(ctx) && ctx->packetOpen) return take(ctx, words);
  __glCloseCommandPacket(ctx);
  if (!sendStateBlock(ctx, ctx->wantedLineBlock, __glEmitStateBlockShort)) return dropPrimitive(ctx);
  return openData(ctx, words, __glEmitStateBlockShort);
}
}  // namespace

uint32_t* __glReserveCommandSpace(RenderingContext* ctx, uint32_t words) {
  return reserveTriangles(ctx, words, kOrdinary);
}

uint32_t* __glReserveCommandSpaceB(RenderingContext* ctx, uint32_t words) {
  return reserveTriangles(ctx, words, kOrdinary);
}

// Every strip reservation starts packets of its own and leaves the chip in
// strip mode.
uint32_t* __glReservePolygonCommandSpace(RenderingContext* ctx, uint32_t words) {
  return reserveTriangles(ctx, words, kStrips);
}

uint32_t* __glReserveLineCommandSpace(RenderingContext* ctx, uint32_t vertexCount) {
  uint32_t* at = reserveLines(ctx, 4 * vertexCount + 1);
  at[0] = vertexCount;
  return at + 1;
}

uint32_t* __glReserveLineCommandSpaceTex(RenderingContext* ctx, uint32_t vertexCount) {
  return reserveLines(ctx, 8 * vertexCount);
}
