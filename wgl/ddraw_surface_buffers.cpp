// What the surface buffers share: element sizes, the shared pitch, surface
// caps, bounded locks, descriptions read from a lock, colour fills.
#include <cstring>
#include "board/hardware_access.h"
#include "board_procs.h"
#include "ddraw_buffers.h"
#include "ddraw_process.h"
#include "host/kernel.h"
#include "wgl_process.h"

namespace {
// A lost or busy surface is tried again this often before the lock gives up.
constexpr int kLockAttempts = 4;
// Slept after each busy result, so a surface that stays busy holds the caller for 4 * 2000 ms
// before the lock fails.
constexpr DWORD kBusyWaitMs = 2000;

// Rounds down: 4 gives 2, 3 gives 1, and 0 or 1 gives 0.
int32_t log2Of(int32_t v) {
  int32_t n = 0;
  while (v > 1) v >>= 1, ++n;
  return n;
}

DDSurfaceDesc emptyDesc() {
  DDSurfaceDesc desc;
  std::memset(&desc, 0, sizeof desc);
  desc.size = sizeof desc;
  return desc;
}

void takeLayout(BufferDescription* buffer, const DDSurfaceDesc& desc) {
  buffer->bufferBase = static_cast<uint8_t*>(desc.surface);
  buffer->pitchBytes = desc.pitch;
  buffer->pitchElements = buffer->bytesPerElement ? desc.pitch / buffer->bytesPerElement : 0;
}
}  // namespace

// The front buffer's own pointer can be out of date once the shared primary has been replaced, so
// the current primary is returned for it.
IDirectDrawSurface* __wglSurfaceOf(const BufferDescription* buffer) {
  if (buffer->kindBit == kBufferFront) return primarySurface;
  return static_cast<IDirectDrawSurface*>(buffer->surface);
}

// With forcePrimaryPitch on, the window's buffers take the front buffer's row length in elements,
// so narrower windows all get the same width. A wider window cannot, and gives up its alignment as
// well.
int32_t __wglSharedPitchWidth(DrawableBuffers* drawable, int32_t width) {
  if (!forcePrimaryPitch) return width;
  const int32_t shared = drawable->front.pitchElements;
  if (width > shared) {
    // A window wider than the screen keeps buffers as wide as itself.
    drawable->alignX = 1;
    drawable->offsetX = 0;
    return width;
  }
  return shared;
}

// A buffer kind whose bit is missing from the board's flags goes to system memory. Where non-local
// memory exists too, video surfaces are held to local memory explicitly.
DWORD __wglSurfaceCaps(uint32_t kindBit, DWORD video, DWORD system) {
  if (!(BoardProcs->flags & kindBit)) return system;
  return nonLocalMemorySize ? video | DDSCAPS_LOCALVIDMEM : video;
}

void __wglSetElementBits(BufferDescription* buffer, int32_t bits) {
  buffer->bitsPerElement = bits;
  // Rounds up to whole bytes: 15 bits give 14 / 8 + 1 = 2, 24 give 3. The logarithm is exact only
  // for powers of two, so 3 bytes give 1.
  buffer->bytesPerElement = bits > 0 ? (bits - 1) / 8 + 1 : 0;
  buffer->bytesPerElementLog2 = log2Of(buffer->bytesPerElement);
}

// Locks nest: only the first reaches the surface and sets base and pitch, and each success needs
// one __wglUnlockSurfaceBuffer.
int __wglLockSurfaceBuffer(BufferDescription* buffer, DrawableBuffers* drawable) {
  if (buffer->lockDepth > 0) {
    ++buffer->lockDepth;
    return TRUE;
  }
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    // Fetched again on each attempt, because restoring a lost surface may have put a new one in
    // its place.
    IDirectDrawSurface* surface = __wglSurfaceOf(buffer);
    if (!surface) return FALSE;
    DDSurfaceDesc desc = emptyDesc();
    HRESULT result = surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
    if (result == DD_OK) {
      buffer->lockedAddress = desc.surface;
      buffer->lockDepth = 1;
      takeLayout(buffer, desc);
      return TRUE;
    }
    if (result == DDERR_SURFACELOST) {
      if (!__wglDDrawRestoreSurface(buffer, drawable)) return FALSE;
    } else if (result == DDERR_SURFACEBUSY) {
      HostSleep(kBusyWaitMs);
    } else {
      return FALSE;
    }
  }
  return FALSE;
}

void __wglUnlockSurfaceBuffer(BufferDescription* buffer) {
  // An unlock without a lock is ignored, and inner unlocks only count down.
  if (buffer->lockDepth <= 0 || --buffer->lockDepth > 0) return;
  if (IDirectDrawSurface* surface = __wglSurfaceOf(buffer)) surface->Unlock(buffer->lockedAddress);
  buffer->lockedAddress = nullptr;
}

// Leaves lockDepth alone: the surface is locked just long enough to copy its address and pitch,
// and the buffer does not count as locked afterwards.
BOOL __wglDDrawGetSurfaceDesc(BufferDescription* buffer, IDirectDrawSurface* surface) {
  DDSurfaceDesc desc = emptyDesc();
  if (!surface || surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return FALSE;
  surface->Unlock(desc.surface);
  takeLayout(buffer, desc);
  return TRUE;
}

BOOL __wglDDrawReadSurfaceFormat(BufferDescription* buffer) {
  if (__wglDDrawGetSurfaceDesc(buffer, __wglSurfaceOf(buffer))) return TRUE;
  HostExitProcess(0);
  return FALSE;
}

void __wglReleaseBufferSurface(BufferDescription* buffer) {
  auto* surface = static_cast<IDirectDrawSurface*>(buffer->surface);
  if (surface) {
    // An open lock is ended before the surface goes, and the depth is reset below, so later
    // unlocks of this buffer do nothing.
    if (buffer->lockDepth > 0) surface->Unlock(buffer->lockedAddress);
    // The flip chain's back surface is only borrowed here; releasePrimary gives up its reference.
    if (surface != flipBackSurface) surface->Release();
  }
  buffer->surface = nullptr;
  buffer->lockDepth = 0;
  buffer->lockedAddress = nullptr;
  buffer->bufferBase = nullptr;
}

void __wglColorFillSurface(BufferDescription* buffer, DrawableBuffers* drawable, RECT rect, uint32_t value) {
  // An empty or inverted rectangle fills nothing, so callers may pass zero sizes.
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  __wglEnterDrawableLock(drawable->lock);
  DDBltFx fx;
  std::memset(&fx, 0, sizeof fx);
  fx.size = sizeof fx;
  fx.fillColor = value;
  // The second attempt is for a surface found lost and restored after the first.
  for (int attempt = 0; attempt < 2; ++attempt) {
    IDirectDrawSurface* surface = __wglSurfaceOf(buffer);
    if (!surface) break;
    const bool front = buffer->kindBit == kBufferFront;
    // On the screen the fill must pass through this window's clipper, or it would paint over other
    // windows. The lock keeps another window from swapping clippers between attach and blit.
    if (front) {
      __wglEnterPrimaryLock();
      __wglAttachWindowClipper(drawable);
    }
    HRESULT result = surface->Blt(&rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    // Released before any restore, since restoring can wait or remake the primary. The drawable
    // lock stays held, as restoring requires.
    if (front) __wglLeavePrimaryLock();
    if (result != DDERR_SURFACELOST) break;
    __wglRestoreWindowSurfaces(drawable, buffer);
  }
  __wglLeaveDrawableLock(drawable->lock);
}
