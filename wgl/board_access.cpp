// The board's part of the frame-buffer access bracket. While the board's
// registers describe the buffers drawn, software access needs no locks;
// otherwise it is refused, the rasterizer locks the buffers, and the
// registers are loaded again inside the bracket.
#include "board_glue.h"
#include "wgl_process.h"

namespace {
constexpr uint32_t kRebuildRegisters = 0x80000000u;
constexpr uint32_t kReloadBufferRegisters = 0x3u;
constexpr uint32_t kCoversDisplay = 0x8000000u;
}  // namespace

void __wglBeginBufferAccess(RenderingContext* ctx) {
  if (ctx->boardAccessCount++ != 0) return;
  if (!(ctx->boardUsable & 0x1)) return;
  if (ctx->boardFlags & kReloadBufferRegisters) __wglSetBufferAddressRegisters(ctx);
  ctx->boardAccessByte = 1;
}

void __wglEndBufferAccess(RenderingContext* ctx) {
  if (ctx->boardAccessCount == 0) return;
  if (--ctx->boardAccessCount == 0) ctx->boardAccessByte = 0;
}

int __wglCheckBufferAccess(RenderingContext* ctx) {
  if (ctx->boardAccessCount >= 1) return TRUE;
  if (ctx->boardFrameState != ctx->drawColorBuffer) ctx->boardFlags |= kRebuildRegisters | kReloadBufferRegisters;
  const uint32_t flags = ctx->boardFlags;
  if ((flags & kRebuildRegisters) || ((flags & kReloadBufferRegisters) && !(flags & kCoversDisplay))) {
    ++ctx->hardwareAccessOpen;
    return FALSE;
  }
  return TRUE;
}

int __wglEndBufferAccessCheck(RenderingContext* ctx) {
  if (ctx->hardwareAccessOpen == 1 && ctx->boardAccessCount == 0) {
    ctx->hardwareAccessOpen = 0;
    return FALSE;
  }
  return TRUE;
}
