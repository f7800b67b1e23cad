// The depth buffer: a z-buffer surface with rows of whole 16-byte units,
// falling back to plain memory when no surface can be had.
#include <cstring>
#include "ddraw_buffers.h"
#include "ddraw_process.h"
#include "wgl_process.h"

// No surface is made here; that waits for the first update, which knows the size. The DirectDraw
// result can be ignored because the allocation tests directDraw itself and falls back to plain
// memory.
void __wglInitDepthBuffer(BufferDescription* buffer, int32_t bits) {
  __wglAcquireDirectDraw();
  __wglSetElementBits(buffer, bits);
  buffer->kindBit = kBufferDepth;
  buffer->lockProc = __wglDDrawLockDepth;
  buffer->unlockProc = __wglDDrawUnlock;
  buffer->updateProc = __wglDDrawUpdateDepth;
  buffer->fillProc = __wglDDrawFillDepth;
  buffer->freeProc = __wglDDrawFree;
  buffer->fallbackUpdateProc = __wglDDrawUpdateFallback;
}

int __wglDDrawUpdateDepth(BufferDescription* buffer, DrawableBuffers* drawable, int32_t width, int32_t height) {
  return __wglDDrawAllocateDepthSurface(buffer, drawable, width, height);
}

// Returns 1 when a surface of the wanted size is in place, otherwise whatever the fallback
// returns. The size is recorded only after the new surface has been locked and its layout read.
int __wglDDrawAllocateDepthSurface(BufferDescription* buffer, DrawableBuffers* drawable, int32_t width,
                                   int32_t height) {
  width = __wglSharedPitchWidth(drawable, width);
  const int32_t bpe = buffer->bytesPerElement > 0 ? buffer->bytesPerElement : 1;
  // Elements in one 16-byte unit. At 16 bits an element takes 2 bytes, so perRow is 8 and a width
  // of 645 becomes (645 + 7) / 8 * 8 = 648.
  const int32_t perRow = 16 / bpe > 0 ? 16 / bpe : 1;
  width = (width + perRow - 1) / perRow * perRow;
  // Compared after rounding, since the stored width is the rounded one: at 16 bits, going from 641
  // to 648 keeps the surface.
  if (buffer->surface && buffer->width == width && buffer->height == height) return 1;
  __wglReleaseBufferSurface(buffer);
  DDSurfaceDesc desc;
  std::memset(&desc, 0, sizeof desc);
  desc.size = sizeof desc;
  desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_ZBUFFERBITDEPTH;
  // A minimized window can have no extent, and a surface cannot, so the smallest one is asked for
  // while the buffer still records the size it was given.
  desc.width = static_cast<DWORD>(width > 0 ? width : perRow);
  desc.height = static_cast<DWORD>(height > 0 ? height : 1);
  desc.zBufferBitDepth = static_cast<DWORD>(buffer->bitsPerElement);
  desc.caps.caps = __wglSurfaceCaps(kBufferDepth, DDSCAPS_ZBUFFER | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY,
                                    DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY);
  IDirectDrawSurface* surface = nullptr;
  if (!directDraw || directDraw->CreateSurface(&desc, &surface, nullptr) != DD_OK || !surface)
    return __wglDDrawUpdateFallback(buffer, drawable, width, height);
  buffer->surface = surface;
  if (!__wglDDrawGetSurfaceDesc(buffer, surface)) return __wglDDrawUpdateFallback(buffer, drawable, width, height);
  buffer->width = width;
  buffer->height = height;
  return 1;
}

int __wglDDrawLockDepth(BufferDescription* buffer, DrawableBuffers* drawable) {
  return __wglLockSurfaceBuffer(buffer, drawable);
}

// Coordinates are the surface's own, with no window origin added as the front buffer's fill does.
// Right and bottom are exclusive.
void __wglDDrawFillDepth(BufferDescription* buffer, DrawableBuffers* drawable, int32_t x, int32_t y, int32_t width,
                         int32_t height, uint32_t value) {
  __wglColorFillSurface(buffer, drawable, RECT{x, y, x + width, y + height}, value);
}
