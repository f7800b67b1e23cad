// A changed rectangle of a resident 2D level goes to board memory through the
// staging ring: the texels are copied there and a packet has the chip move
// them into the level, so the rest of the texture stays loaded.
#include <cstring>
#include "command_buffer.h"
#include "gl/texture/tex_image_checks.h"
#include "gl/texture/texel_formats.h"
#include "gl/texture/texture_objects.h"
#include "gl/state/state_command.h"
#include "register_shadow.h"
#include "texture_manager.h"

namespace {
constexpr uint32_t kStagingRingBytes = 262144;
constexpr GLint kHighestBoardLevel = 10;
constexpr GLint kNarrowestStagedWidth = 32;
constexpr uint32_t kUploadPacketWords = 20;

uint32_t roundToRing(uint32_t bytes) { return bytes / 64 * 64; }

uint32_t shadowValue(RenderingContext* ctx, uint32_t reg) {
  for (RegisterStatePacket& p : ctx->registerShadow.packets)
    if (uint32_t* v = __glShadowRegister(p, reg)) return *v;
  return 0;
}

void dropBoardCopy(RenderingContext* ctx, TextureObject* texture) {
  texture->texObjectProcs.unload(ctx, texture);
  __glMarkDirty(ctx, DirtyGeneral);
}

// Opens the packet, in a fresh buffer when the current one is full; false
// when no buffer can be had.
bool openUploadPacket(RenderingContext* ctx) {
  if (ctx->packetOpen) __glCloseCommandPacket(ctx);
  if (__glBeginCommandPacket(ctx, kUploadPacketWords, kStatePacketKind)) return true;
  __glSubmitCommandBuffer(ctx);
  if (!__glAcquireCommandBuffer(ctx)) return false;
  return __glBeginCommandPacket(ctx, kUploadPacketWords, kStatePacketKind) != nullptr;
}
}  // namespace


void __glStoreTexSubImage2D(RenderingContext* ctx, TextureObject* texture, GLint level, GLint xoffset,
                            GLint yoffset, GLsizei width, GLsizei height) {
  if (level > kHighestBoardLevel || width <= 0 || height <= 0) return;
  TextureLevel* l = texture->levels[level];
  BoardTextureState& staging = ctx->boardTextureState;
  const uint32_t p = l->levelFormat->bitsPerTexel / 8;
  const uint32_t rowBytes = p * uint32_t(width);
  const uint64_t total = uint64_t(rowBytes) * uint64_t(height);
  // Only texels the board keeps as they are can be staged; a surface the
  // display took back no longer holds the level.
  const bool converted = l->levelConverter && !__glIsCopyConverter(l->levelConverter);
  if (l->levelSize[0] < kNarrowestStagedWidth || !texture->boardRecord->levelLoaded[level] ||
      !staging.stagingAddress || total > kStagingRingBytes || converted || __glIsTextureSurfaceLost(texture))
    return dropBoardCopy(ctx, texture);

  // The chip may still read what the queued packets staged: before the ring
  // starts again at 0, everything queued is sent and finished.
  if (roundToRing(staging.stagingOffset + uint32_t(total) + 63) > kStagingRingBytes) {
    __glSubmitCommandBuffer(ctx);
    ctx->finishProc(ctx);
    staging.stagingOffset = 0;
  }
  if (!openUploadPacket(ctx)) return dropBoardCopy(ctx, texture);

  const uint32_t column = uint32_t(xoffset + l->levelBorder), row = uint32_t(yoffset + l->levelBorder);
  const uint32_t w = uint32_t(width), h = uint32_t(height);
  uint32_t* words = ctx->commandBuffer.writePointer;
  ctx->commandBuffer.writePointer += kUploadPacketWords;
  words[0] = 0x2223adae;
  words[1] = texture->boardRecord->levelAddress[level];
  words[2] = staging.deviceAddress + staging.stagingOffset;
  words[3] = uint32_t(l->levelSize[0]);
  words[4] = row << 16 | h;
  words[5] = 0x211d181b;
  words[6] = 0;
  words[7] = w * h - 1;
  words[8] = w;
  words[9] = (column + w - 1) << 16 | column;
  words[10] = 0x15400701;
  words[11] = p >> 1;
  words[12] = 0xffffffff;
  words[13] = 0x8e0c2088;
  words[15] = 0x150123ae;
  words[16] = shadowValue(ctx, 0xae);
  words[17] = shadowValue(ctx, 0x23);
  words[18] = shadowValue(ctx, 0x01);

  const size_t pitch = size_t(l->levelSize[0]) * p;
  const uint8_t* from = l->texels + size_t(row) * pitch + size_t(column) * p;
  uint8_t* to = staging.stagingAddress + staging.stagingOffset;
  for (uint32_t y = 0; y < h; ++y) std::memcpy(to + size_t(y) * rowBytes, from + size_t(y) * pitch, rowBytes);
  staging.stagingOffset = roundToRing(staging.stagingOffset + uint32_t(total) + 63);
  __glCloseCommandPacket(ctx);
  ctx->boardDirty = 1;
}
