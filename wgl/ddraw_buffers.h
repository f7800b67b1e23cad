// Window buffers in DirectDraw surfaces: the front buffer is the primary
// surface seen through the window's clipper, the back, depth and stencil
// buffers are off-screen surfaces (the back buffer of a full-screen window
// the flip chain's), the accumulation buffer is plain memory.
#pragma once
#include "drawables.h"
#include "host/ddraw.h"

// The front buffer's clip-list record: the window's clipper and the region
// read from it last.
struct PrimaryClipRecord {
  IDirectDrawClipper* clipper;
  RgnData* region;
  DWORD regionBytes;
};

// The window drawable's set-up: its buffers, swap procedure and clip-list
// refresh, alignment 1 (the board's set-up widens it).
BOOL __wglInitWindowBuffers(WglDrawableRecord* drawable);

BOOL __wglInitDDrawPrimary(BufferDescription* buffer, DrawableBuffers* drawable);
void __wglInitBackBuffer(BufferDescription* buffer, int32_t bits, uint32_t kindBit);
void __wglInitDepthBuffer(BufferDescription* buffer, int32_t bits);

// Front buffer.
int __wglDDrawLockPrimary(BufferDescription* buffer, DrawableBuffers* drawable);
void __wglDDrawUnlockPrimary(BufferDescription* buffer, DrawableBuffers* drawable);
int __wglUpdatePrimaryClipper(BufferDescription* buffer, DrawableBuffers* drawable, int32_t width, int32_t height);
void __wglDDrawFillPrimary(BufferDescription* buffer, DrawableBuffers* drawable, int32_t x, int32_t y, int32_t width,
                           int32_t height, uint32_t value);
void __wglDDrawFreePrimary(BufferDescription* buffer, DrawableBuffers* drawable);
// A new primary after a display-mode change: its address, size, bits and
// pitch, and the window's clipper made again. A failure ends the process.
BOOL __wglUpdateDDrawPrimary(BufferDescription* buffer, DrawableBuffers* drawable);
// Attaches the window's clipper to the primary before a blit or fill to it.
BOOL __wglAttachWindowClipper(DrawableBuffers* drawable);

// Back and stencil buffers.
int __wglDDrawLock(BufferDescription* buffer, DrawableBuffers* drawable);
void __wglDDrawUnlock(BufferDescription* buffer, DrawableBuffers* drawable);
int __wglDDrawUpdate(BufferDescription* buffer, DrawableBuffers* drawable, int32_t width, int32_t height);
int __wglDDrawUpdateFallback(BufferDescription* buffer, DrawableBuffers* drawable, int32_t width, int32_t height);
void __wglDDrawFill(BufferDescription* buffer, DrawableBuffers* drawable, int32_t x, int32_t y, int32_t width,
                    int32_t height, uint32_t value);
void __wglDDrawFree(BufferDescription* buffer, DrawableBuffers* drawable);

// Depth buffer.
int __wglDDrawLockDepth(BufferDescription* buffer, DrawableBuffers* drawable);
int __wglDDrawUpdateDepth(BufferDescription* buffer, DrawableBuffers* drawable, int32_t width, int32_t height);
void __wglDDrawFillDepth(BufferDescription* buffer, DrawableBuffers* drawable, int32_t x, int32_t y, int32_t width,
                         int32_t height, uint32_t value);
int __wglDDrawAllocateDepthSurface(BufferDescription* buffer, DrawableBuffers* drawable, int32_t width,
                                   int32_t height);

// Surfaces shared by the kinds.
IDirectDrawSurface* __wglSurfaceOf(const BufferDescription* buffer);
void __wglSetElementBits(BufferDescription* buffer, int32_t bits);
// Width of a back, depth or stencil buffer: with Ruro3Z.ForcePrimaryPitch
// the front buffer's pitch in elements, so that every buffer of the window
// has one pitch.
int32_t __wglSharedPitchWidth(DrawableBuffers* drawable, int32_t width);
// The surface caps of an off-screen buffer of kind `kindBit`: `video` in
// video memory when the board lets that kind live there, else `system`.
DWORD __wglSurfaceCaps(uint32_t kindBit, DWORD video, DWORD system);
// Locks with restore on a lost surface and a wait on a busy one, a bounded
// number of times; the base and pitch come from the lock.
int __wglLockSurfaceBuffer(BufferDescription* buffer, DrawableBuffers* drawable);
void __wglUnlockSurfaceBuffer(BufferDescription* buffer);
// Reads the buffer's address, bits and pitch by locking and unlocking it.
BOOL __wglDDrawGetSurfaceDesc(BufferDescription* buffer, IDirectDrawSurface* surface);
// The same where a failure cannot be recovered: it ends the process.
BOOL __wglDDrawReadSurfaceFormat(BufferDescription* buffer);
void __wglReleaseBufferSurface(BufferDescription* buffer);
// A colour fill over (x, y, width, height) of the buffer's surface; a lost
// surface restores the window's surfaces and is tried once more.
void __wglColorFillSurface(BufferDescription* buffer, DrawableBuffers* drawable, RECT rect, uint32_t value);

// Lost surfaces, under the drawable lock: restores the buffer's surface,
// or makes it again after a display-mode change. FALSE when the surface
// cannot be used now.
BOOL __wglDDrawRestoreSurface(BufferDescription* buffer, DrawableBuffers* drawable);
// Restores the front, back and depth surfaces and `also` when given.
void __wglRestoreWindowSurfaces(DrawableBuffers* drawable, BufferDescription* also);
// The colour formats of a colour buffer from its visual (a lost back buffer
// that was made again).
void __wglInitColorFormat(struct ColorBuffer* buffer, RenderingContext* ctx);

// The clip list of the window's visible part, in window coordinates.
void __wglDDrawUpdateClipList(DrawableBuffers* drawable);
void __wglBuildClipRects(WglDrawableRecord* drawable, const RgnData* region);

// Swaps.
int __wglSwapByBlit(WglDrawableRecord* drawable);
BOOL __wglSwapByFlip(WglDrawableRecord* drawable);
