// State blocks: runs of the register shadow copied into a state packet.
#include <cstring>
#include "command_buffer.h"
#include "hardware_access.h"
#include "register_shadow.h"

namespace {
// One register word and four values. copyPackets copies by sizeof(RegisterStatePacket) but
// advances by this count, so the two must agree.
constexpr uint32_t kPacketWords = 5;
// Clearing these bits turns packet 11's initial 0x1A010200 for register 0x75 into 0x02010200.
constexpr uint32_t kListModeBits = 0x18000000u;

uint32_t* copyPackets(uint32_t* to, const RegisterStatePacket* from, uint32_t count) {
  std::memcpy(to, from, count * sizeof(RegisterStatePacket));
  return to + count * kPacketWords;
}

// The write pointer is stored before the packet is closed, so the close sees where the data ends.
// The block word kept here is what the state-changed tests compare with later.
void finishBlock(RenderingContext* ctx, uint32_t* end, uint32_t blockWord) {
  ctx->commandBuffer.writePointer = end;
  __glCloseCommandPacket(ctx);
  ctx->boardDirty = 0;
  ctx->uploadedBlockWord = blockWord;
}

// Packets 0-11 go out every time, 12-14 with texturing, and 15-18 when a second unit is in use as
// well: 60, 75 or 95 words.
CommandPacket* emitTriangleBlock(RenderingContext* ctx, bool strips) {
  RegisterStatePacket* shadow = ctx->registerShadow.packets;
  bool textured = ctx->boardUsable & 0x4;
  uint32_t secondUnit = ctx->boardTextureSlots.secondUnitWordCount ? 4 * kPacketWords : 0;
  uint32_t words = textured ? 15 * kPacketWords + secondUnit : 12 * kPacketWords;
  CommandPacket* packet = __glBeginCommandPacket(ctx, words, kStatePacketKind);
  // Leaves before the shadow is touched, so a failed reservation changes no register values here.
  if (!packet) return nullptr;
  uint32_t* out = copyPackets(ctx->commandBuffer.writePointer, shadow, 8);
  *__glShadowRegister(shadow[9], 0xF6) |= 0x40;
  *__glShadowRegister(shadow[10], 0xFE) |= 0x40;
  // The output stands at packet 8 here, so packet 11 begins three packets on.
  uint32_t* packet11 = out + 3 * kPacketWords;
  // Copied only after 0x40 is set in packets 9 and 10, so the upload carries those bits.
  out = copyPackets(out, shadow + 8, 4);
  // Edits the copy alone; the shadow keeps the list mode for later blocks.
  if (strips) *__glPacketRegister(packet11, 0x75) &= ~kListModeBits;
  if (textured) {
    out = copyPackets(out, shadow + 12, 3);
    if (secondUnit) out = copyPackets(out, shadow + 15, 4);
  }
  finishBlock(ctx, out, *__glShadowRegister(shadow[10], 0x76));
  ctx->commandBufferPending = strips ? 1 : 0;
  return packet;
}
}  // namespace

CommandPacket* __glEmitStateBlock(RenderingContext* ctx) { return emitTriangleBlock(ctx, false); }

// Strips leave the chip in strip mode: the next ordinary reservation puts
// the list mode back.
CommandPacket* __glEmitStateBlockPolygon(RenderingContext* ctx) { return emitTriangleBlock(ctx, true); }

CommandPacket* __glEmitStateBlockShort(RenderingContext* ctx) {
  RegisterStatePacket* shadow = ctx->registerShadow.packets;
  CommandPacket* packet = __glBeginCommandPacket(ctx, 10 * kPacketWords, kStatePacketKind);
  if (!packet) return nullptr;
  uint32_t* first = ctx->commandBuffer.writePointer;
  uint32_t* out = copyPackets(first, shadow, 8);
  bool antialiased = ctx->boardModeBits[1] & 0x1;
  *__glPacketRegister(first + 5 * kPacketWords, 0x9F) = antialiased ? 0x1000114u : 1u;
  // With the first eight these make the ten packets reserved above.
  out = copyPackets(out, shadow + 19, 2);
  finishBlock(ctx, out, *__glShadowRegister(shadow[20], 0x76));
  return packet;
}

int __glStateChangedSinceUpload(RenderingContext* ctx) {
  if (deviceFlags & kOneBufferPerBlock) return ctx->bufferBlock != ctx->wantedTriangleBlock;
  // Both block kinds record into one uploadedBlockWord, so uploading one makes the other look
  // changed whenever their 0x76 values differ.
  return ctx->uploadedBlockWord != *__glShadowRegister(ctx->registerShadow.packets[10], 0x76);
}

int __glStateChangedSinceUploadB(RenderingContext* ctx) {
  if (deviceFlags & kOneBufferPerBlock) return ctx->bufferBlock != ctx->wantedLineBlock;
  return ctx->uploadedBlockWord != *__glShadowRegister(ctx->registerShadow.packets[20], 0x76);
}
