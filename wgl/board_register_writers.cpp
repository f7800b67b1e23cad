// The buffer, window, colour-buffer and texture registers of the register
// shadow, written from the context's buffers. Nothing is sent here: every
// writer marks the state, which goes with the next reservation.
#include "board/hardware_access.h"
#include "board/register_shadow.h"
#include "board_glue.h"
#include "wgl_process.h"
#include "ddraw_process.h"
#include "board/texture_manager.h"

namespace {
constexpr uint32_t kRebuildRegisters = 0x80000000u;
constexpr uint32_t kReloadBufferRegisters = 0x3u;
constexpr uint32_t kReloadTextureRegisters = 0x4u;

void setRegister(RenderingContext* ctx, int packet, uint32_t reg, uint32_t value) {
  *__glShadowRegister(ctx->registerShadow.packets[packet], reg) = value;
  // Sets every dirty bit, so callers need not say which packet they changed.
  ctx->boardDirty = -1;
}

BufferDescription* descriptionOf(ColorBuffer* buffer) { return buffer ? buffer->header.description : nullptr; }

// The surface drawn of a flip chain is the one its exchange names now.
void applyDrawnAddress(RenderingContext* ctx) {
  // The description and the chip's register are changed together, so that software access and the
  // board address the same surface. If the address is unreachable, the register keeps its former
  // value.
  const FlipState& f = ctx->flipState;
  if (BufferDescription* drawn = descriptionOf(ctx->drawColorBuffer))
    drawn->bufferBase = static_cast<uint8_t*>(f.drawnAddress);
  uint32_t address = 0;
  if (__wglClassifyAddress(f.drawnAddress, &address) != kUnreachableMemory) setRegister(ctx, 4, 0xAE, address);
}

// The texture is made resident through its use procedure (one without it
// never is); its registers
// then name level 0 and the extent up to level 1, or level 0's own bytes
// when it is the only level on the board.
bool loadTextureUnit(RenderingContext* ctx, TextureObject* texture, int basePacket, int sizePacket) {
  const auto use = texture->texObjectProcs.upload;
  if (!use || !use(ctx, texture)) return false;
  const BoardTextureRecord* board = texture->boardRecord;
  // Read only after the use procedure has succeeded, since the addresses count only for a resident
  // texture.
  const uint32_t start = board->levelAddress[0];
  // With level 0 at 0x10000 and level 1 at 0x14000 the extent is 0x4000.
  const uint32_t end = board->levelLoaded[1] ? board->levelAddress[1] : start + __glBoardLevelBytes(texture->levels[0]);
  // Bit 2 is set in the base word and cleared in the size word, so 0x10000 is written as 0x10004.
  setRegister(ctx, basePacket, 0x89, start | 0x4);
  setRegister(ctx, sizePacket, 0xA9, (end - start) & ~0x4u);
  return true;
}

// While one unit's texture is being made resident, the other's, whose
// registers may have just been loaded, is not chosen for eviction.
void guard(TextureObject* texture, int32_t delta) {
  // The atomic add keeps concurrent changes of the counter from being lost; relaxed order is
  // enough for a count that publishes no other data.
  if (texture) __atomic_add_fetch(&texture->evictionGuard, delta, __ATOMIC_RELAXED);
}
}  // namespace

// Both ranges exclude their end address. For unreachable memory deviceValue is not written, so
// callers must test the class before using it.
int __wglClassifyAddress(const void* address, uint32_t* deviceValue) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(address);
  const uintptr_t local = reinterpret_cast<uintptr_t>(videoBase), localEnd = reinterpret_cast<uintptr_t>(videoEnd);
  if (local && a >= local && a < localEnd && a - local <= 0xFFFFFFFFu) {
    *deviceValue = static_cast<uint32_t>(a - local);
    return kLocalVideoMemory;
  }
  // A non-local address becomes its offset plus the device base, with bit 0 set: offset 0x2000 on
  // base 0x8000000 gives 0x8002001.
  const uintptr_t agp = nonLocalCpuBase, agpEnd = nonLocalCpuEnd;
  if (nonLocalMemorySize && a >= agp && a < agpEnd) {
    *deviceValue = (static_cast<uint32_t>(a - agp) + nonLocalDeviceBase) | 1u;
    return kAgpMemory;
  }
  return kUnreachableMemory;
}

void __wglSetBufferConfig(RenderingContext* ctx) {
  const VisualConfig::Flags& v = ctx->visualConfig.visualFlags;
  uint32_t bits = 0;
  if (ctx->drawColorBuffer && ctx->drawColorBuffer == ctx->frontColorBuffer) bits |= 0x01;
  if (v.doubleBuffer) bits |= 0x04;
  if (v.hasDepth) bits |= 0x20;
  if (v.hasStencil) bits |= 0x40;
  if (v.hasAccum) bits |= 0x10;
  // The mask joins the rebuild, buffer and texture reload bits, so all of these registers count as
  // stale after a configuration change.
  ctx->boardFlags |= 0x80000007u;
  // Both hooks get the same mask. A double-buffered visual with depth that draws to its back
  // buffer passes 0x04 | 0x20 = 0x24.
  if (ctx->beginPixelAccess) ctx->beginPixelAccess(ctx, bits);
  if (ctx->endPixelAccess) ctx->endPixelAccess(ctx, bits);
}

// Both addresses are classified before the first register is written, so a FALSE return leaves the
// shadow unchanged and the reload flags set for another attempt.
BOOL __wglSetBufferAddressRegisters(RenderingContext* ctx) {
  BufferDescription* colour = descriptionOf(ctx->drawColorBuffer);
  uint32_t colourAddress = 0, depthAddress = 0;
  if (!colour || __wglClassifyAddress(colour->bufferBase, &colourAddress) == kUnreachableMemory) return FALSE;
  ctx->boardWindowOffset[0] = -ctx->windowBiasXf;
  ctx->boardWindowOffset[1] = -ctx->windowBiasYf;
  if (ctx->visualConfig.visualFlags.hasDepth) {
    const BufferDescription* depth = ctx->drawable ? &ctx->drawable->depth : nullptr;
    if (!depth || __wglClassifyAddress(depth->bufferBase, &depthAddress) == kUnreachableMemory) return FALSE;
    setRegister(ctx, 4, 0x03, depthAddress);
  }
  setRegister(ctx, 4, 0xAE, colourAddress);
  setRegister(ctx, 4, 0x23, static_cast<uint32_t>(colour->pitchElements));
  ctx->boardFlags &= ~(kRebuildRegisters | kReloadBufferRegisters);
  // Remembers which buffer the registers describe; __wglCheckBufferAccess compares it with
  // drawColorBuffer to notice a change.
  ctx->boardFrameState = ctx->drawColorBuffer;
  __wglSetWindowRegisters(ctx);
  return TRUE;
}

void __wglSetWindowRegisters(RenderingContext* ctx) {
  BufferDescription* colour = descriptionOf(ctx->drawColorBuffer);
  if (!colour) return;
  const int32_t* box = ctx->clipBox;
  const uint32_t pitch = static_cast<uint32_t>(colour->pitchElements);
  // The clip box carries the window bias and excludes its right edge. With a bias of 100, a box
  // from 110 to 210 gives columns 10 to 109, packed as 0x6D000A.
  const uint32_t x0 = static_cast<uint32_t>(box[0] - ctx->windowBiasX);
  const uint32_t x1 = static_cast<uint32_t>(box[2] - ctx->windowBiasX - 1);
  setRegister(ctx, 6, 0x20, (x0 & 0xFFF) | ((x1 & 0xFFF) << 16));
  // Rows are stored as element offsets: row 2 at a pitch of 1024 becomes 2048. A new pitch
  // therefore requires these registers to be written again.
  setRegister(ctx, 6, 0x26, static_cast<uint32_t>(box[1] - ctx->windowBiasY) * pitch);
  setRegister(ctx, 6, 0x27, static_cast<uint32_t>(box[3] - ctx->windowBiasY - 1) * pitch);
}

// The flip chain's surfaces keep the memory they had when the chain was
// made; the drawable's flip parity says which of them shows now.
void __wglSetColorBufferRegisters(RenderingContext* ctx) {
  FlipState& f = ctx->flipState;
  DrawableBuffers* drawable = ctx->drawable;
  const bool chain = flipChainActive && drawable && flipChainOwner == drawable;
  const bool doubleBuffered = ctx->visualConfig.visualFlags.doubleBuffer;
  const uint32_t parity = drawable && drawable->owner ? drawable->owner->flipParity : 0;
  f.frontSurfaceAddress = primaryAddress;
  BufferDescription* back = descriptionOf(ctx->backColorBuffer);
  f.backSurfaceAddress = chain ? flipBackAddress : (doubleBuffered && back ? back->bufferBase : nullptr);
  // Odd parity swaps the names while the addresses stay. At parity 3 the front surface is named
  // GL_BACK, so a context drawing to its back buffer gets frontSurfaceAddress.
  const bool exchanged = chain && (parity & 1);
  f.frontBufferName = exchanged ? GL_BACK : GL_FRONT;
  f.backBufferName = doubleBuffered ? (exchanged ? GL_FRONT : GL_BACK) : GL_FRONT;
  ctx->flipParitySeen = parity;
  const bool drawsBack = ctx->drawColorBuffer && ctx->drawColorBuffer == ctx->backColorBuffer;
  const GLenum drawnName = drawsBack ? GL_BACK : GL_FRONT;
  f.drawnAddress = f.frontBufferName == drawnName ? f.frontSurfaceAddress : f.backSurfaceAddress;
  // Without a chain the address is only recorded here; the colour register is left to
  // __wglSetBufferAddressRegisters.
  if (chain && ctx->drawColorBuffer) applyDrawnAddress(ctx);
}

void __wglTakeFlipExchange(RenderingContext* ctx) {
  DrawableBuffers* drawable = ctx->drawable;
  if (!drawable || !drawable->owner || drawable->owner->flipParity == ctx->flipParitySeen) return;
  // Stored before the double-buffer test, so a single-buffered context also counts the flip as
  // seen.
  ctx->flipParitySeen = drawable->owner->flipParity;
  FlipState& f = ctx->flipState;
  if (!ctx->visualConfig.visualFlags.doubleBuffer) return;
  const GLenum front = f.frontBufferName;
  f.frontBufferName = f.backBufferName;
  f.backBufferName = front;
  // The names have been swapped, so the drawn address moves to the other surface to keep the drawn
  // name the same.
  f.drawnAddress = f.drawnAddress == f.frontSurfaceAddress ? f.backSurfaceAddress : f.frontSurfaceAddress;
  applyDrawnAddress(ctx);
}

BOOL __wglLoadTextureRegisters(RenderingContext* ctx) {
  if (!(ctx->boardFlags & kReloadTextureRegisters)) return TRUE;
  TextureObject* unit0 = ctx->currentTexture[0];
  TextureObject* unit1 = ctx->currentTexture[1];
  // With no texture on either unit the reload flag stays set, so the registers are still loaded
  // once one is bound.
  if (!unit0 && !unit1) return FALSE;
  // Both guards are raised before either load and dropped on success and failure alike, which
  // keeps the counts balanced.
  guard(unit0, 1);
  guard(unit1, 1);
  // An empty unit counts as loaded. If unit 0 fails, unit 1 is not tried, and the flag stays set
  // so that a later call repeats both.
  const bool loaded =
      (!unit0 || loadTextureUnit(ctx, unit0, 13, 14)) && (!unit1 || loadTextureUnit(ctx, unit1, 16, 16));
  guard(unit0, -1);
  guard(unit1, -1);
  if (!loaded) return FALSE;
  ctx->boardFlags &= ~kReloadTextureRegisters;
  return TRUE;
}
