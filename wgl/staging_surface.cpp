// The context's staging surface for texture uploads: 256 KB of off-screen
// memory the chip reaches, in the AGP aperture when there is one.
#include <cstring>
#include "board/hardware_access.h"
#include "board_glue.h"
#include "wgl_process.h"
#include "ddraw_process.h"

// Copied into a context's texture state when its staging surface is made, so that a later change
// of the display can be told from the difference.
uint32_t displayChangeCount;

namespace {
constexpr uint32_t kStagingBytes = 0x40000;

// Returns null on failure; otherwise the caller owns the reference and must release it. The where
// argument selects local or non-local video memory.
IDirectDrawSurface* makeSurface(DWORD width, DWORD height, DWORD where) {
  DDSurfaceDesc desc;
  std::memset(&desc, 0, sizeof desc);
  desc.size = sizeof desc;
  desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.width = width;
  desc.height = height;
  desc.caps.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY | where;
  IDirectDrawSurface* surface = nullptr;
  if (directDraw->CreateSurface(&desc, &surface, nullptr) != DD_OK) return nullptr;
  return surface;
}
}  // namespace

// Gives up silently: any failure leaves the texture state untouched, so callers must be ready for
// a null stagingSurface. An existing surface is kept.
void __wglCreateStagingSurface(RenderingContext* ctx) {
  BoardTextureState& t = ctx->boardTextureState;
  if (t.stagingSurface || !directDraw) return;
  const BufferDescription* drawn = ctx->drawColorBuffer ? ctx->drawColorBuffer->header.description : nullptr;
  if (!drawn || drawn->pitchElements <= 0) return;
  DDCaps caps;
  std::memset(&caps, 0, sizeof caps);
  caps.size = sizeof caps;
  if (directDraw->GetCaps(&caps, nullptr) != DD_OK) return;
  const DWORD width = static_cast<DWORD>(drawn->pitchElements);
  // The extra row makes up for the division's remainder. A pitch of 1000 gives 262 + 1 = 263 rows,
  // or 263000 elements, which covers the 262144 bytes even at one byte each.
  const DWORD height = kStagingBytes / width + 1;
  IDirectDrawSurface* surface = nullptr;
  uint32_t kind = DDSCAPS_LOCALVIDMEM;
  // Non-local memory is tried first where the caps report it; local memory is the fallback, and
  // kind records which one succeeded.
  if (caps.caps2 & DDCAPS2_NONLOCALVIDMEM) {
    surface = makeSurface(width, height, DDSCAPS_NONLOCALVIDMEM);
    if (surface) kind = DDSCAPS_NONLOCALVIDMEM;
  }
  if (!surface) surface = makeSurface(width, height, DDSCAPS_LOCALVIDMEM);
  if (!surface) return;
  DDSurfaceDesc desc;
  std::memset(&desc, 0, sizeof desc);
  desc.size = sizeof desc;
  // The lock is taken to learn the surface's address, so it is given back at once. A surface that
  // cannot be locked is released here, as nothing else refers to it yet.
  if (surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) {
    surface->Release();
    return;
  }
  surface->Unlock(desc.surface);
  t.stagingSurface = surface;
  t.stagingAddress = static_cast<uint8_t*>(desc.surface);
  t.displayChangeCount = displayChangeCount;
  t.memoryKind[0] = t.memoryKind[1] = kind;
  t.deviceAddress = 0;
  __wglClassifyAddress(t.stagingAddress, &t.deviceAddress);
}

// Resetting the whole state clears stagingSurface, which makes a second release harmless and lets
// __wglCreateStagingSurface build a new one.
void __wglReleaseStagingSurface(RenderingContext* ctx) {
  BoardTextureState& t = ctx->boardTextureState;
  if (t.stagingSurface) static_cast<IDirectDrawSurface*>(t.stagingSurface)->Release();
  t = BoardTextureState{};
}
