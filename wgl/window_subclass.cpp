// The subclassing window procedure: window messages leave notices in the
// records of the contexts bound to the window's drawable.
#include "context_record.h"
#include "drawables.h"
#include "wgl_process.h"

namespace {
// The display mode the process saw last.
WPARAM lastDisplayBits;
// Kept beside the colour depth because a mode change may alter just one of the two.
LPARAM lastDisplaySize;

void refreshClipList(WglDrawableRecord* d) {
  if (d->buffers.refreshClipList) d->buffers.refreshClipList(&d->buffers);
}
}  // namespace

void __wglResetDisplayModeSeen() {
  lastDisplayBits = 0;
  lastDisplaySize = 0;
}

// Puts the window's previous procedure back, unless another subclass has
// been put on top of this one since.
void __wglRestoreWindowProc(HWND window) {
  HANDLE previous = HostGetProp(window, kWndProcProperty);
  if (!previous) return;
  // With another subclass on top, the property must stay too: __wglWindowProc is still being
  // called and finds its predecessor there.
  if (HostGetWindowLongPtr(window, kGwlpWndProc) != reinterpret_cast<LONG_PTR>(&__wglWindowProc)) return;
  HostSetWindowLongPtr(window, kGwlpWndProc, reinterpret_cast<LONG_PTR>(previous));
  HostRemoveProp(window, kWndProcProperty);
}

void __wglWindowDestroyed(WglDrawableRecord* d, HWND window) {
  __wglEnterDriverLock();
  // Copied out because __wglReleaseDrawable may free the record that holds it, while the lock
  // still has to be left and dropped.
  DrawableLock* lock = d->buffers.lock;
  __wglEnterDrawableLock(lock);
  __wglRestoreWindowProc(window);
  // Starts after the head, which stands for NullContext. The search goes by window, so it does not
  // depend on the drawable's own list of contexts.
  for (WglContextRecord* r = contextListHead.next; r; r = r->next)
    if (r->window == window) r->notifyFlags |= kNotifyDestroyed;
  BOOL freed = __wglReleaseDrawable(d);
  // A record that survives the release is reduced to zero size without a window, so a later blit
  // swap finds an empty area and copies nothing.
  if (!freed) {
    d->originX = d->originY = 0;
    d->width = d->height = 0;
    d->window = nullptr;
  }
  __wglLeaveDrawableLock(lock);
  // The lock can be dropped only after it has been left, and only when the drawable that used it
  // is gone.
  if (freed) __wglDropDrawableLock(lock);
  __wglLeaveDriverLock();
}

void __wglCallPaletteHook(WglDrawableRecord* d) {
  if (d->paletteHook) d->paletteHook(d);
}

LRESULT __wglWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Read before the switch, because handling kWmDestroy can remove the property through
  // __wglRestoreWindowProc, and the message must still be passed on at the end.
  auto previous = reinterpret_cast<WNDPROC>(HostGetProp(window, kWndProcProperty));
  switch (message) {
    case kWmDestroy: {
      // __wglWindowDestroyed enters the driver lock again, so it must be re-entrant. Holding it
      // here keeps the drawable found from being freed before that call.
      __wglEnterDriverLock();
      if (WglDrawableRecord* d = __wglFindDrawable(nullptr, window)) __wglWindowDestroyed(d, window);
      __wglLeaveDriverLock();
      break;
    }
    case kWmSize:
    case kWmWindowPosChanged: {
      __wglEnterDriverLock();
      if (WglDrawableRecord* d = __wglFindDrawable(nullptr, window)) {
        // Geometry comes first, so that the clip list is rebuilt for the window's new position and
        // size.
        __wglUpdateDrawableGeometry(d);
        refreshClipList(d);
      }
      __wglLeaveDriverLock();
      break;
    }
    case kWmPaint: {
      __wglEnterDriverLock();
      if (WglDrawableRecord* d = __wglFindDrawable(nullptr, window)) refreshClipList(d);
      __wglLeaveDriverLock();
      break;
    }
    case kWmWindowPosChanging:
      __wglFindDrawable(nullptr, window);
      break;
    case kWmDisplayChange: {
      if (WglDrawableRecord* d = __wglFindDrawable(nullptr, window)) d->buffers.changed = 1;
      // Each subclassed window may receive this message for the same mode change. Comparing with
      // the last mode seen means the first one calls the board hook and the rest merely mark their
      // own buffers.
      if (wParam != lastDisplayBits || lParam != lastDisplaySize) {
        lastDisplayBits = wParam;
        lastDisplaySize = lParam;
        if (BoardProcs->displayChanged) BoardProcs->displayChanged();
      }
      break;
    }
    case kWmPaletteChanged: {
      __wglEnterDriverLock();
      if (WglDrawableRecord* d = __wglFindDrawable(nullptr, window)) __wglCallPaletteHook(d);
      __wglLeaveDriverLock();
      break;
    }
    default:
      break;
  }
  // Messages handled above are forwarded as well, so the application's own procedure still sees
  // them and supplies the result.
  return HostCallWindowProc(previous, window, message, wParam, lParam);
}
