// Buffer swaps of window drawables: a blit of the back buffer to the screen
// through the window's clipper, or a flip of the full-screen flip chain.
#include "context_record.h"
#include "ddraw_buffers.h"
#include "ddraw_process.h"
#include "driver_export.h"
#include "wgl_process.h"

namespace {
// A rectangle wholly outside the window comes out inverted, not empty: left 700, right 800 in a
// width of 640 becomes right 640. The caller therefore tests right <= left.
SwapHintRect clampedToWindow(SwapHintRect r, const WglDrawableRecord* d) {
  if (r.left < 0) r.left = 0;
  if (r.top < 0) r.top = 0;
  if (r.right > d->width) r.right = d->width;
  if (r.bottom > d->height) r.bottom = d->height;
  return r;
}

void restoreAfterLoss(DrawableBuffers* b) { __wglRestoreWindowSurfaces(b, nullptr); }
}  // namespace

BOOL __wglSwapByFlip(WglDrawableRecord* d) {
  HRESULT result = primarySurface->Flip(nullptr, swapIntervalFlags);
  // Any failure but a lost surface is retried with a plain wait. The replaced flags persist, so
  // later swaps use them and wglGetSwapIntervalEXT then reports 1.
  if (result != DD_OK && result != DDERR_SURFACELOST) {
    swapIntervalFlags = DDFLIP_WAIT;
    result = primarySurface->Flip(nullptr, swapIntervalFlags);
  }
  // Parity follows the flips that really happened, so a failed one leaves it alone.
  if (result == DD_OK) d->flipParity ^= 1;
  RECT corner{0, 0, 1, 1};
  primarySurface->Blt(&corner, primarySurface, &corner, 0, nullptr);
  if (result == DDERR_SURFACELOST) restoreAfterLoss(&d->buffers);
  return result == DD_OK;
}

int __wglSwapByBlit(WglDrawableRecord* d) {
  DrawableBuffers* b = &d->buffers;
  IDirectDrawSurface* back = b->back.kindBit == kBufferBack ? __wglSurfaceOf(&b->back) : nullptr;
  if (!primarySurface || !back) return FALSE;
  // The flip exchanges whole surfaces, so swap hints and the clip list play no part on this path.
  if (flipChainActive && flipChainOwner == b) return __wglSwapByFlip(d);
  if (b->refreshClipList) b->refreshClipList(b);
  SwapHintRect area{0, 0, d->width, d->height};
  if (d->swapHints && d->swapHints->count) area = clampedToWindow(d->swapHints->bounds, d);
  // An empty area, such as a window of zero size, counts as a successful swap.
  if (area.right <= area.left || area.bottom <= area.top) return TRUE;
  // The same area is expressed twice: in back buffer coordinates and in screen coordinates. With
  // offsetX 0 and originX 100, columns 10 to 20 are copied to 110 to 120.
  RECT source{area.left + b->offsetX, area.top + b->offsetY, area.right + b->offsetX, area.bottom + b->offsetY};
  RECT dest{area.left + d->originX, area.top + d->originY, area.right + d->originX, area.bottom + d->originY};
  // The primary surface is shared by all windows, so attaching the clipper and blitting must stay
  // under one lock; otherwise another window's clipper could be in place for this blit.
  __wglEnterPrimaryLock();
  __wglAttachWindowClipper(b);
  HRESULT result = primarySurface->Blt(&dest, back, &source, DDBLT_WAIT, nullptr);
  __wglLeavePrimaryLock();
  if (result == DDERR_SURFACELOST) restoreAfterLoss(b);
  return result == DD_OK;
}

// A memory DC has no swap procedure: there is nothing to swap.
DRIVER_EXPORT BOOL DrvSwapBuffers(HDC dc) {
  __wglEnterDriverLock();
  HWND window = HostWindowFromDC(dc);
  WglDrawableRecord* d = window ? __wglFindDrawable(dc, window) : nullptr;
  if (!d || !d->swapProc) {
    __wglLeaveDriverLock();
    return FALSE;
  }
  DrawableLock* lock = d->buffers.lock;
  // Taken before the driver lock is left, so __wglWindowDestroyed cannot free the drawable in
  // between. The order is driver lock, then drawable lock; the swap itself runs without the driver
  // lock.
  __wglEnterDrawableLock(lock);
  __wglLeaveDriverLock();
  for (WglContextRecord* r = d->firstContext; r; r = r->nextOnDrawable) r->notifyFlags |= kNotifySwapped;
  BOOL result = d->swapProc(d) ? TRUE : FALSE;
  // Hints last for one swap, whether it succeeded or not. This enters the drawable lock a second
  // time on the same thread, so that lock must be re-entrant.
  __wglClearSwapHintRects(&d->buffers);
  __wglLeaveDrawableLock(lock);
  return result;
}
