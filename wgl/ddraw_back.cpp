// Back and stencil buffers: off-screen surfaces as wide as the screen's
// pitch, or the flip chain's back surface for a window that covers the
// display, falling back to plain memory when no surface can be had.
#include <cstring>
#include "ddraw_buffers.h"
#include "ddraw_process.h"
#include "memory_drawables.h"
#include "wgl_process.h"

namespace {
// Gives a buffer its surface and replaces it when the window changes. __wglInitBackBuffer installs
// the procedures; __wglDDrawUpdate then tries the flip chain, an off-screen surface and plain
// memory in that order, and lock, fill and free work on the buffer it set up. The flip chain is
// shared state with one owning drawable at a time, recorded in flipChainOwner. The DirectDraw
// reference taken at initialisation is given back by the free or the fallback procedure. Sizes of
// 0 or less are requested as 1, since a surface needs some area.
DDSurfaceDesc offScreenDesc(int32_t width, int32_t height, DWORD caps) {
  DDSurfaceDesc desc;
  std::memset(&desc, 0, sizeof desc);
  desc.size = sizeof desc;
  desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.width = static_cast<DWORD>(width > 0 ? width : 1);
  desc.height = static_cast<DWORD>(height > 0 ? height : 1);
  desc.caps.caps = caps;
  return desc;
}

// The window covers the display exactly and the screen's rows hold exactly
// its pixels: a flip exchanges whole screens.
bool coversDisplay(DrawableBuffers* drawable, const BufferDescription* buffer, int32_t width, int32_t height) {
  const WglDrawableRecord* owner = drawableOf(drawable);
  const DWORD w = displayWidth, h = displayHeight;
  // A display 1024 wide at 2 bytes per element needs a pitch of exactly 2048; padded rows rule the
  // flip chain out.
  return owner && owner->window && owner->originX == 0 && owner->originY == 0 &&
         static_cast<DWORD>(owner->width) == w && static_cast<DWORD>(owner->height) == h &&
         static_cast<DWORD>(width) == w && static_cast<DWORD>(height) == h &&
         primaryPitch == static_cast<LONG>(w * static_cast<DWORD>(buffer->bytesPerElement));
}

bool takeFlipChain(BufferDescription* buffer, DrawableBuffers* drawable) {
  WglDrawableRecord* owner = drawableOf(drawable);
  if (!__wglEnterFlipChain(owner->window)) return false;
  flipChainOwner = drawable;
  buffer->surface = flipBackSurface;
  // A flip works on the pair, so the front buffer is pointed at the chain's primary along with the
  // back buffer.
  drawable->front.surface = primarySurface;
  if (!__wglDDrawGetSurfaceDesc(buffer, flipBackSurface)) {
    __wglLeaveFlipChain();
    return false;
  }
  owner->flipParity = 0;
  return true;
}

bool makeOffScreen(BufferDescription* buffer, int32_t width, int32_t height) {
  DWORD caps = __wglSurfaceCaps(buffer->kindBit, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY,
                                DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
  DDSurfaceDesc desc = offScreenDesc(width, height, caps);
  IDirectDrawSurface* surface = nullptr;
  // Without DirectDraw or a surface the caller gets false and turns to plain memory.
  if (!directDraw || directDraw->CreateSurface(&desc, &surface, nullptr) != DD_OK || !surface) return false;
  buffer->surface = surface;
  // A surface whose address and pitch cannot be read is of no use, so it is released again.
  if (__wglDDrawGetSurfaceDesc(buffer, surface)) return true;
  __wglReleaseBufferSurface(buffer);
  return false;
}
}  // namespace

// No surface is made here; the first call of updateProc does that, once the size is known.
void __wglInitBackBuffer(BufferDescription* buffer, int32_t bits, uint32_t kindBit) {
  __wglAcquireDirectDraw();
  __wglSetElementBits(buffer, bits);
  buffer->kindBit = kindBit;
  buffer->lockProc = __wglDDrawLock;
  buffer->unlockProc = __wglDDrawUnlock;
  buffer->updateProc = __wglDDrawUpdate;
  buffer->fillProc = __wglDDrawFill;
  buffer->freeProc = __wglDDrawFree;
  buffer->fallbackUpdateProc = __wglDDrawUpdateFallback;
}

int __wglDDrawUpdate(BufferDescription* buffer, DrawableBuffers* drawable, int32_t width, int32_t height) {
  // The shared pitch can make the buffer wider than the window, so the requested width is kept for
  // the test against the display.
  const int32_t requested = width;
  width = __wglSharedPitchWidth(drawable, width);
  const bool back = buffer->kindBit == kBufferBack;
  // A window that no longer covers the display must leave the chain before its size is compared,
  // because a flip would exchange the whole screen.
  if (back && flipChainActive && flipChainOwner == drawable &&
      !coversDisplay(drawable, buffer, requested, height)) {
    __wglLeaveFlipChain();
  }
  // A surface of unchanged size is kept with its contents.
  if (buffer->surface && (buffer->width != width || buffer->height != height)) __wglReleaseBufferSurface(buffer);
  if (!buffer->surface) {
    // While the chain is active no other buffer may take it; that buffer gets an off-screen
    // surface instead.
    bool made = back && !flipChainActive && coversDisplay(drawable, buffer, requested, height) &&
                takeFlipChain(buffer, drawable);
    if (!made && !makeOffScreen(buffer, width, height)) return __wglDDrawUpdateFallback(buffer, drawable, width, height);
  }
  // The widened width is stored, as the next update compares against the widened value too.
  buffer->width = width;
  buffer->height = height;
  return 1;
}

// Turns the buffer into a plain memory one for good: the surface goes first, then the DirectDraw
// reference, and the element size carries over. The last call reads updateProc after
// __wglInitMemoryBuffer has run, so it uses the procedure the buffer has by then.
int __wglDDrawUpdateFallback(BufferDescription* buffer, DrawableBuffers* drawable, int32_t width, int32_t height) {
  __wglReleaseBufferSurface(buffer);
  __wglReleaseDirectDraw(directDraw);
  __wglInitMemoryBuffer(buffer, buffer->bitsPerElement);
  buffer->kindBit = 0;
  return buffer->updateProc(buffer, drawable, width, height);
}

int __wglDDrawLock(BufferDescription* buffer, DrawableBuffers* drawable) {
  return __wglLockSurfaceBuffer(buffer, drawable);
}

void __wglDDrawUnlock(BufferDescription* buffer, DrawableBuffers*) { __wglUnlockSurfaceBuffer(buffer); }

void __wglDDrawFill(BufferDescription* buffer, DrawableBuffers* drawable, int32_t x, int32_t y, int32_t width,
                    int32_t height, uint32_t value) {
  // The right and bottom edges are exclusive: x 10 and width 20 give 10 to 30, which fills columns
  // 10 to 29.
  __wglColorFillSurface(buffer, drawable, RECT{x, y, x + width, y + height}, value);
}

void __wglDDrawFree(BufferDescription* buffer, DrawableBuffers*) {
  // The surface is released before the DirectDraw reference it was created under.
  __wglReleaseBufferSurface(buffer);
  __wglReleaseDirectDraw(directDraw);
}
