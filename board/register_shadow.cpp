/*
 * Gives a new context its starting board state. The register image is copied whole from a constant
 * and then adjusted for the visual's depth, after which the buffer bookkeeping, block tracking,
 * mode bits and texture words are set. The depth bits are read from visualConfig, so that must be
 * filled in first.
 */
#include "register_shadow.h"
#include "command_buffer.h"

namespace {
// Packs four register numbers lowest byte first, the order __glPacketRegister searches: regs(0x24,
// 0x2A, 0x2B, 0x00) is 0x002B2A24.
constexpr uint32_t regs(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return a | b << 8 | c << 16 | d << 24; }

// Position matters, since the state blocks copy packets by index. Where a packet names a register
// twice, as packet 2 does with 0x8F, a lookup finds only the first slot.
constexpr RegisterShadow kInitialShadow = {
    {
        {regs(0x24, 0x2A, 0x2B, 0x00), {0, 0, 1, 0xF03076}},
        {regs(0x57, 0x15, 0x93, 0x30), {1, 0, 0, 0}},
        {regs(0x8F, 0x57, 0x30, 0x8F), {0x80, 0, 0, 0}},
        {regs(0x57, 0x8F, 0x8A, 0x8B), {0, 0, 0, 0}},
        {regs(0x23, 0xAE, 0x03, 0x07), {0, 0, 0, 0}},       // pitch and addresses come with the drawable
        {regs(0x01, 0x9F, 0x8F, 0x3D), {0, 1, 0x8034, 0}},  // 0x01 gets 0x8 with a 32-bit depth buffer
        {regs(0x57, 0x20, 0x26, 0x27), {0, 0, 0, 0}},       // window registers come with the drawable
        {regs(0xBE, 0xBF, 0x15, 0x15), {0x600000, 0x600000, 0, 0}},
        {regs(0x76, 0x71, 0x78, 0x72), {0, 0, 0, 0xF1606}},
        {regs(0xF8, 0xF1, 0xF9, 0xF6), {0x6400, 0, 0, 0}},
        {regs(0xFE, 0x73, 0x00, 0x76), {0, 0, 0, 3}},
        {regs(0x75, 0x15, 0x15, 0x15), {0x1A010200, 0, 0, 0}},
        {regs(0x8C, 0x8D, 0x8E, 0x96), {0, 0xFFFF, 0xFFFF, 0}},
        {regs(0x97, 0xBE, 0xBF, 0x89), {0, 0, 0, 0}},
        {regs(0xA9, 0x8A, 0x8B, 0x15), {0, 0, 0, 0}},
        {regs(0x8C, 0x8D, 0x8E, 0x96), {0, 0xFFFF, 0xFFFF, 0}},
        {regs(0x97, 0x89, 0xA9, 0x8F), {0, 0, 0, 0}},
        {regs(0x9F, 0x8A, 0x8B, 0x15), {0, 0, 0, 0}},
        {regs(0xF5, 0xFD, 0xF4, 0xFC), {0, 0, 0, 0}},
        {regs(0x76, 0x71, 0x78, 0x72), {0, 0, 0, 0x21606}},
        {regs(0x73, 0x00, 0x76, 0x75), {0, 0, 3, 0x19000200}},
    },
    {regs(0x75, 0x15, 0x15, 0x15), {0x18000000, 0, 0, 0}},
    {regs(0x75, 0x15, 0x15, 0x15), {0x02010200, 0, 0, 0}},
};
}  // namespace

void __glInitRegisterShadow(RenderingContext* ctx) {
  ctx->registerShadow = kInitialShadow;
  // Has to follow the copy, which would overwrite it; packet 5's value for 0x01 goes from 0 to
  // 0x8.
  if (ctx->visualConfig.depthBits == 32) *__glShadowRegister(ctx->registerShadow.packets[5], 0x01) |= 0x8;
}

void __glInitBoardContextState(RenderingContext* ctx) {
  __glInitRegisterShadow(ctx);
  ctx->packetCount = 0;
  ctx->packetCurrent = nullptr;
  ctx->packetOpen = 0;
  ctx->commandBuffer = CommandBufferWords{};
  ctx->commandBufferPending = 0;
  ctx->boardDirty = -1;
  ctx->wantedTriangleBlock = ctx->wantedLineBlock = ctx->bufferBlock = 0xFFFF;
  // Differs from the 3 that packets 10 and 20 hold for register 0x76, so a comparison of block
  // words reports a change until a block is uploaded.
  ctx->uploadedBlockWord = 1;
  ctx->boardFlags |= 0x7;
  uint32_t depth32 = ctx->visualConfig.depthBits == 32 ? 0x4 : 0;
  for (uint32_t& mode : ctx->boardModeBits) mode = (mode & ~0x4u) | depth32;
  ctx->boardTextureSlots.unit0Word = 2;
  ctx->boardTextureSlots.unit1Word = 3;
  ctx->boardTextureSlots.secondUnitWordCount = 0;
}
