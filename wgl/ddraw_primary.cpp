// The front buffer of a window: the primary surface, addressed from the
// window's aligned origin on the screen, and the window's clipper.
#include "ddraw_buffers.h"
#include "ddraw_process.h"
#include "host/kernel.h"
#include "memory_imports.h"
#include "wgl_process.h"

namespace {
// Null before __wglInitDDrawPrimary and after __wglDDrawFreePrimary, so callers test it.
PrimaryClipRecord* clipRecordOf(DrawableBuffers* drawable) {
  return static_cast<PrimaryClipRecord*>(drawable->front.clipList);
}

// The window's own coordinates address the screen: element (0, 0) is the
// screen pixel at the window's aligned origin.
void placeOnScreen(BufferDescription* buffer, DrawableBuffers* drawable, uint8_t* screen, LONG pitch) {
  // Worked out in signed integers because a window partly off the left or top of the screen has a
  // negative origin, which puts the base before the surface. With origin (8, 10), pitch 2048 and 2
  // bytes per element the offset is 10 * 2048 + 8 * 2 = 20496.
  const intptr_t offset = static_cast<intptr_t>(drawable->alignedY) * pitch +
                          static_cast<intptr_t>(drawable->alignedX) * buffer->bytesPerElement;
  buffer->bufferBase = reinterpret_cast<uint8_t*>(reinterpret_cast<intptr_t>(screen) + offset);
  buffer->pitchBytes = pitch;
  buffer->pitchElements = buffer->bytesPerElement ? pitch / buffer->bytesPerElement : 0;
}

// Replaces any clipper the record holds. On failure the record's clipper is null, which is what
// makes the lazy callers try again later.
BOOL makeClipper(DrawableBuffers* drawable) {
  PrimaryClipRecord* record = clipRecordOf(drawable);
  WglDrawableRecord* owner = drawableOf(drawable);
  if (!record || !directDraw) return FALSE;
  if (record->clipper) record->clipper->Release();
  record->clipper = nullptr;
  if (directDraw->CreateClipper(0, &record->clipper, nullptr) != DD_OK || !record->clipper) {
    record->clipper = nullptr;
    return FALSE;
  }
  // Tied to the window, the clipper follows its visible region by itself, so moves and overlaps
  // need no new clipper.
  if (record->clipper->SetHWnd(0, owner ? owner->window : nullptr) != DD_OK) {
    record->clipper->Release();
    record->clipper = nullptr;
    return FALSE;
  }
  return TRUE;
}
}  // namespace

// The DirectDraw reference taken here is held until __wglDDrawFreePrimary; each failure path gives
// it back. The clipper is not made yet, only the zeroed record that will hold it.
BOOL __wglInitDDrawPrimary(BufferDescription* buffer, DrawableBuffers* drawable) {
  if (!__wglAcquireDirectDraw()) return FALSE;
  auto* record = static_cast<PrimaryClipRecord*>(__wglDrawableCalloc(1, sizeof(PrimaryClipRecord)));
  if (!record || !primarySurface) {
    __wglDrawableFree(record);
    __wglReleaseDirectDraw(directDraw);
    return FALSE;
  }
  // A lost surface cannot be locked, and reading the format needs a lock. The result of the
  // restore is not needed: if the surface is still lost, the read below fails.
  if (primarySurface->IsLost() == DDERR_SURFACELOST) primarySurface->Restore();
  if (!__wglReadPrimaryFormat()) {
    __wglDrawableFree(record);
    __wglReleaseDirectDraw(directDraw);
    return FALSE;
  }
  buffer->kindBit = kBufferFront;
  buffer->surface = primarySurface;
  buffer->clipList = record;
  // The size is that of the display, not of the window, since the buffer addresses the whole
  // screen.
  buffer->width = static_cast<int32_t>(displayWidth);
  buffer->height = static_cast<int32_t>(displayHeight);
  __wglSetElementBits(buffer, static_cast<int32_t>(primaryBits));
  placeOnScreen(buffer, drawable, primaryAddress, primaryPitch);
  buffer->lockProc = __wglDDrawLockPrimary;
  buffer->unlockProc = __wglDDrawUnlockPrimary;
  buffer->updateProc = __wglUpdatePrimaryClipper;
  buffer->fillProc = __wglDDrawFillPrimary;
  buffer->freeProc = __wglDDrawFreePrimary;
  buffer->fallbackUpdateProc = nullptr;
  return TRUE;
}

// Runs at every move and resize: the clipper is made once, the base follows
// the window.
int __wglUpdatePrimaryClipper(BufferDescription* buffer, DrawableBuffers* drawable, int32_t, int32_t) {
  // The shared primary may have been replaced since the last call, by entering or leaving a flip
  // chain, so surface and base are copied afresh. Returns 1 even when no clipper could be made;
  // the next call tries again.
  PrimaryClipRecord* record = clipRecordOf(drawable);
  if (record && !record->clipper) makeClipper(drawable);
  buffer->surface = primarySurface;
  placeOnScreen(buffer, drawable, primaryAddress, primaryPitch);
  return 1;
}

int __wglDDrawLockPrimary(BufferDescription* buffer, DrawableBuffers* drawable) {
  if (!__wglLockSurfaceBuffer(buffer, drawable)) return FALSE;
  // Only the outermost lock does this: __wglLockSurfaceBuffer has just set the base to the start
  // of the surface, and it must be moved to the window's origin. Nested locks leave the base
  // alone.
  if (buffer->lockDepth == 1) {
    placeOnScreen(buffer, drawable, static_cast<uint8_t*>(buffer->lockedAddress), buffer->pitchBytes);
    __wglDDrawUpdateClipList(drawable);
  }
  return TRUE;
}

void __wglDDrawUnlockPrimary(BufferDescription* buffer, DrawableBuffers*) { __wglUnlockSurfaceBuffer(buffer); }

// The primary holds one clipper for all windows, so the caller keeps the primary lock from here
// until its blit is done, as __wglColorFillSurface does.
BOOL __wglAttachWindowClipper(DrawableBuffers* drawable) {
  PrimaryClipRecord* record = clipRecordOf(drawable);
  if (!record || !primarySurface) return FALSE;
  if (!record->clipper && !makeClipper(drawable)) return FALSE;
  return primarySurface->SetClipper(record->clipper) == DD_OK;
}

void __wglDDrawFillPrimary(BufferDescription* buffer, DrawableBuffers* drawable, int32_t x, int32_t y,
                           int32_t width, int32_t height, uint32_t value) {
  WglDrawableRecord* owner = drawableOf(drawable);
  if (!owner) return;
  // Blits to the primary take screen coordinates. With the origin at (100, 50), x 10, y 20, width
  // 30 and height 40 give 110, 70, 140, 110.
  RECT rect{owner->originX + x, owner->originY + y, owner->originX + x + width, owner->originY + y + height};
  __wglColorFillSurface(buffer, drawable, rect, value);
}

void __wglDDrawFreePrimary(BufferDescription* buffer, DrawableBuffers* drawable) {
  // However deep the nesting, the surface itself was locked once, so one unlock is enough.
  if (buffer->lockDepth > 0 && primarySurface) primarySurface->Unlock(buffer->lockedAddress);
  buffer->lockDepth = 0;
  if (PrimaryClipRecord* record = clipRecordOf(drawable)) {
    if (record->clipper) {
      if (primarySurface) {
        IDirectDrawClipper* attached = nullptr;
        // GetClipper adds a reference, given back below. The clipper is detached only if it is
        // this window's, since another window may have attached its own in the meantime.
        if (primarySurface->GetClipper(&attached) == DD_OK && attached) {
          if (attached == record->clipper) primarySurface->SetClipper(nullptr);
          attached->Release();
        }
      }
      record->clipper->Release();
    }
    __wglDrawableFree(record->region);
    __wglDrawableFree(record);
  }
  buffer->clipList = nullptr;
  buffer->surface = nullptr;
  // The chain must go while directDraw is still held, because leaving it makes a new plain
  // primary.
  if (flipChainActive && flipChainOwner == drawable) __wglLeaveFlipChain();
  if (directDraw && !flipChainActive) directDraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
  // Comes last: it may release the primary and the object that the steps above use.
  __wglReleaseDirectDraw(directDraw);
}

// Makes the primary and the clipper anew when a plain restore is not enough. The display size and
// depth may differ now, so the buffer takes them over again; without a primary or a clipper the
// process ends.
BOOL __wglUpdateDDrawPrimary(BufferDescription* buffer, DrawableBuffers* drawable) {
  if (flipChainActive) __wglLeaveFlipChain();
  if (!__wglCreatePlainPrimary() || !makeClipper(drawable)) {
    HostExitProcess(0);
    return FALSE;
  }
  buffer->surface = primarySurface;
  buffer->width = static_cast<int32_t>(displayWidth);
  buffer->height = static_cast<int32_t>(displayHeight);
  __wglSetElementBits(buffer, static_cast<int32_t>(primaryBits));
  placeOnScreen(buffer, drawable, primaryAddress, primaryPitch);
  return TRUE;
}
