// Borrowing command buffers, packets and submission.
#include "command_buffer.h"
#include "hardware_access.h"

namespace {
uint32_t deviceAddressWord(const uint32_t* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

void releaseBuffer(uint32_t handle) {
  if (handle && hardwareInterface) hardwareInterface->releaseCommandBuffer(handle);
}

void forgetPackets(RenderingContext* ctx) {
  ctx->packetCount = 0;
  ctx->packetCurrent = nullptr;
  ctx->packetOpen = 0;
  ctx->boardDirty = -1;
}
}  // namespace

// A context keeps one buffer at a time: the new one is taken before the old
// one goes back. A context that cannot get one holds none afterwards, and the
// one it held goes back too, since nothing refers to it any more.
int __glAcquireCommandBuffer(RenderingContext* ctx) {
  uint32_t handle = 0, start = 0, sizeWords = 0;
  hardwareInterface->getCommandBuffer(&handle, &start, &sizeWords);
  CommandBufferWords& cb = ctx->commandBuffer;
  uint32_t previous = cb.handle;
  bool usable = handle && start && start % 4 == 0 && sizeWords >= kLargestStateBlockWords &&
                uint64_t{start} + uint64_t{sizeWords} * 4 <= (uint64_t{1} << 32);
  if (!usable) {
    releaseBuffer(handle);
    cb = CommandBufferWords{};
    releaseBuffer(previous);
    return 0;
  }
  auto* first = reinterpret_cast<uint32_t*>(uintptr_t{start});
  cb = CommandBufferWords{handle, first, first, first + sizeWords};
  releaseBuffer(previous);
  return 1;
}

CommandPacket* __glBeginCommandPacket(RenderingContext* ctx, uint32_t words, uint32_t kind) {
  CommandBufferWords& cb = ctx->commandBuffer;
  if (ctx->packetCount >= kMaxPackets || !cb.handle || static_cast<size_t>(cb.end - cb.writePointer) < words)
    return nullptr;
  CommandPacket* packet = &ctx->packetList[ctx->packetCount];
  uint32_t first = (deviceFlags & kDeviceKindBits) | kFirstPacketKind;
  *packet = CommandPacket{cb.handle, deviceAddressWord(cb.writePointer), words, ctx->packetCount == 0 ? first : kind};
  ctx->packetCurrent = packet;
  ++ctx->packetCount;
  ctx->packetOpen = 1;
  return packet;
}

int __glCloseCommandPacket(RenderingContext* ctx) {
  if (CommandPacket* packet = ctx->packetCurrent)
    packet->size = (deviceAddressWord(ctx->commandBuffer.writePointer) - packet->start) / 4;
  ctx->packetOpen = 0;
  return 1;
}

// Later packets go on in the same buffer; only the reserve procedures borrow.
int __glSubmitCommandBuffer(RenderingContext* ctx) {
  if (ctx->commandBuffer.writePointer && ctx->packetCount) {
    __glCloseCommandPacket(ctx);
    ctx->packetList[ctx->packetCount] = CommandPacket{};
    submitProc(ctx);
  }
  forgetPackets(ctx);
  return 1;
}

void __glSubmitPackets(RenderingContext* ctx) { hardwareInterface->submit(ctx->packetList); }

// The open packet goes with the list, and the registers the new drawable
// needs are sent again with the next reservation.
void __wglRewindCommandBuffer(RenderingContext* ctx) {
  if (ctx->commandBuffer.writePointer && ctx->packetCount)
    ctx->commandBuffer.writePointer = reinterpret_cast<uint32_t*>(uintptr_t{ctx->packetList[0].start});
  forgetPackets(ctx);
}

void __glReleaseCommandBuffer(RenderingContext* ctx) {
  releaseBuffer(ctx->commandBuffer.handle);
  ctx->commandBuffer = CommandBufferWords{};
  forgetPackets(ctx);
}

void __wglFlushCommands(RenderingContext* ctx) { __glSubmitCommandBuffer(ctx); }

void __wglFinishHardware(RenderingContext* ctx) {
  __glSubmitCommandBuffer(ctx);
  hardwareInterface->wait();
}
