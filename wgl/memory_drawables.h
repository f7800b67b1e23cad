// Buffers of memory device contexts and plain-memory buffers: the bitmap
// selected into the DC, DIB sections, and blocks of drawable memory.
#pragma once
#include "drawables.h"
#include "host/gdi.h"

BOOL __wglInitDibBuffers(WglDrawableRecord* drawable);
BOOL __wglInitUnmanagedDIB(BufferDescription* buffer, DrawableBuffers* buffers);
int __wglUnmanagedDibUpdate(BufferDescription* buffer, DrawableBuffers* buffers, int32_t width, int32_t height);
void __wglInitDibBuffer(BufferDescription* buffer, int32_t bits);
int __wglDibUpdate(BufferDescription* buffer, DrawableBuffers* buffers, int32_t width, int32_t height);
void __wglDibFill(BufferDescription* buffer, DrawableBuffers* buffers, int32_t x, int32_t y, int32_t width,
                  int32_t height, uint32_t value);
void __wglDibFree(BufferDescription* buffer, DrawableBuffers* buffers);
void __wglInitMemoryBuffer(BufferDescription* buffer, int32_t bits);
int __wglMemUpdate(BufferDescription* buffer, DrawableBuffers* buffers, int32_t width, int32_t height);
void __wglMemFree(BufferDescription* buffer, DrawableBuffers* buffers);
void __wglEmptyClipListRefresh(DrawableBuffers* buffers);
// The clip list of a drawable nothing covers: one rectangle of its size.
void __wglWholeDrawableClipList(DrawableBuffers* buffers);
// Depth words are 2 or 4 bytes wide: 17 to 24 depth bits live in 32-bit words.
void __wglUseDepthElementSize(BufferDescription* buffer);

// The colour layout of a DIB section: bits per pixel and the red, green and
// blue masks (0 bits when the bitmap is not a DIB section).
struct BitmapLayout {
  int32_t bits;
  DWORD masks[3];
};
BitmapLayout __wglBitmapLayout(HBITMAP bitmap);
// The bitmap selected into a memory DC now.
inline HBITMAP selectedBitmap(HDC dc) { return static_cast<HBITMAP>(HostGetCurrentObject(dc, kObjBitmap)); }
// The bitmap selected into the DC now (all zero for a DC that is gone).
SelectedBitmap __wglSelectedBitmap(HDC dc);
// The memory DC's front buffer follows the bitmap selected into it now;
// FALSE when that bitmap no longer fits the drawable's visual.
BOOL __wglRevalidateMemoryFront(WglDrawableRecord* drawable);
// At each drawable lock: the front buffer follows the bitmap selected into
// the DC now, or is dropped when there is none that fits.
void __wglFollowSelectedBitmap(WglDrawableRecord* drawable);
