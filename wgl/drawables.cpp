// The drawable list, drawable records and their reference counts.
#include "drawables.h"
#include <cstring>
#include <initializer_list>
#include "context_hooks.h"
#include "ddraw_buffers.h"
#include "context_record.h"
#include "memory_drawables.h"
#include "memory_imports.h"
#include "wgl_process.h"

// Serves only as the list's anchor: its next is the newest drawable, and a linked record always
// has a non-null prev.
WglDrawableRecord drawableListHead;

namespace {
void link(WglDrawableRecord* d) {
  d->prev = &drawableListHead;
  d->next = drawableListHead.next;
  if (d->next) d->next->prev = d;
  drawableListHead.next = d;
}

void unlink(WglDrawableRecord* d) {
  if (d->prev) d->prev->next = d->next;
  if (d->next) d->next->prev = d->prev;
  d->prev = d->next = nullptr;
}

// Leaves out the drawable lock on purpose, since __wglReleaseDrawableReference is still inside it
// when the record goes.
void freeRecord(WglDrawableRecord* d) {
  __wglDrawableFree(d->swapHints);
  __wglDrawableFree(d->buffers.visualCopy);
  __wglDrawableFree(d->clipRects);
  __wglDrawableFree(d);
}

// The property holds the previous window procedure and also marks the window as done. Without the
// test, a second pass would save __wglWindowProc as its own predecessor.
void subclassOnce(HWND window) {
  if (!window || HostGetProp(window, kWndProcProperty)) return;
  LONG_PTR previous = HostSetWindowLongPtr(window, kGwlpWndProc, reinterpret_cast<LONG_PTR>(&__wglWindowProc));
  HostSetProp(window, kWndProcProperty, reinterpret_cast<HANDLE>(previous));
}
}  // namespace

// A window drawable matches on its window only; a memory-DC drawable on its
// DC. The drawable of a destroyed window matches nothing.
WglDrawableRecord* __wglFindDrawable(HDC dc, HWND window) {
  __wglEnterDriverLock();
  WglDrawableRecord* d = drawableListHead.next;
  for (; d; d = d->next) {
    if (d->buffers.visualCopy->memoryDrawable) {
      if (!window && d->dc == dc) break;
    } else if (window && d->window == window) {
      break;
    }
  }
  __wglLeaveDriverLock();
  return d;
}

// The re-entrant driver lock is held across search and creation, so two threads cannot both create
// a record for one window.
WglDrawableRecord* __wglFindOrCreateDrawable(HDC dc, HWND window, const VisualConfig* visual) {
  __wglEnterDriverLock();
  WglDrawableRecord* d = __wglFindDrawable(dc, window);
  if (!d) d = __wglCreateDrawable(dc, window, visual);
  __wglLeaveDriverLock();
  return d;
}

WglDrawableRecord* __wglCreateDrawable(HDC dc, HWND window, const VisualConfig* visual) {
  auto* d = static_cast<WglDrawableRecord*>(__wglDrawableCalloc(1, sizeof(WglDrawableRecord)));
  if (!d) return nullptr;
  d->dc = dc;
  d->window = window;
  d->pixelFormat = HostGetPixelFormat(dc);
  DrawableBuffers& b = d->buffers;
  b.owner = d;
  b.visualCopy = static_cast<VisualConfig*>(__wglDrawableAlloc(sizeof(VisualConfig)));
  b.lock = __wglCreateDrawableLock();
  d->swapHints = __wglAllocSwapHints(4);
  d->swapHintCapacity = 4;
  // The three allocations are checked together; __wglDropDrawableLock accepts a null lock.
  if (!b.visualCopy || !b.lock || !d->swapHints) {
    __wglDropDrawableLock(b.lock);
    freeRecord(d);
    return nullptr;
  }
  *b.visualCopy = *visual;
  // __wglFindDrawable chooses between matching by DC and by window on this flag, so it follows the
  // window argument whatever the caller's visual says. Only the copy is altered.
  b.visualCopy->memoryDrawable = window ? 0 : 1;
  // Makes the first geometry query report a resize even if the size is still 0 by 0.
  b.changed = 1;
  b.allocMemory = __wglDrawableAlloc;
  b.allocZeroed = __wglDrawableCalloc;
  b.reallocMemory = __wglDrawableRealloc;
  b.freeMemory = __wglDrawableFree;
  b.addSwapHint = __wglAddSwapHintRect;
  b.setRect = __wglSetDrawableRect;
  b.refreshGeometry = __wglRefreshDrawableGeometry;
  b.getGeometry = __wglGetDrawableGeometry;
  b.lockProc = __wglLockDrawable;
  b.unlockProc = __wglUnlockDrawable;
  d->freeHook = BoardProcs->freeDrawable;
  d->paletteHook = BoardProcs->paletteChanged;
  auto init = window ? BoardProcs->initWindowDrawable : BoardProcs->initDibDrawable;
  // A missing init procedure counts as success. After a failed one the free hook runs first, while
  // the record and its lock still exist, because a hook such as __wglFreeBuffers enters that lock.
  if (init && !init(d)) {
    if (d->freeHook) d->freeHook(d);
    __wglDropDrawableLock(b.lock);
    freeRecord(d);
    return nullptr;
  }
  // Subclassed from the start, so that its destruction always reaches the
  // driver. A memory DC sends no notice when it is deleted: its drawable
  // lives only as long as contexts are bound to it.
  subclassOnce(window);
  d->drawableRefCount = window ? 1 : 0;
  __wglEnterDriverLock();
  // Linked last, so a search by another thread never meets a half-built record.
  link(d);
  __wglLeaveDriverLock();
  return d;
}

// Returns TRUE when the record is gone, after which d must not be used. It is unlinked before
// anything is torn down, so no new search finds it. The lock remains for the caller to drop.
BOOL __wglReleaseDrawable(WglDrawableRecord* d) {
  if (--d->drawableRefCount > 0) return FALSE;
  __wglEnterDriverLock();
  unlink(d);
  __wglLeaveDriverLock();
  if (d->window) __wglRestoreWindowProc(d->window);
  if (d->buffers.releaseHook) d->buffers.releaseHook(&d->buffers);
  if (d->freeHook) d->freeHook(d);
  freeRecord(d);
  return TRUE;
}

BOOL __wglReleaseDrawableReference(WglDrawableRecord* d) {
  // Copied out because the record may be freed before the lock is left and dropped.
  DrawableLock* lock = d->buffers.lock;
  __wglEnterDrawableLock(lock);
  BOOL freed = __wglReleaseDrawable(d);
  __wglLeaveDrawableLock(lock);
  if (freed) __wglDropDrawableLock(lock);
  return freed;
}

void __wglDeleteAllDrawables() {
  // Each pass drops one reference of the first record, so a drawable with three references takes
  // three passes before the next one comes to the front.
  __wglEnterDriverLock();
  while (drawableListHead.next) __wglReleaseDrawableReference(drawableListHead.next);
  __wglLeaveDriverLock();
}

// Changes only the chain, not drawableRefCount; the same holds for unbinding. The window is
// subclassed again if its property has been removed since creation.
void __wglBindContextToDrawable(WglContextRecord* record, WglDrawableRecord* d) {
  __wglEnterDrawableLock(d->buffers.lock);
  record->nextOnDrawable = d->firstContext;
  d->firstContext = record;
  subclassOnce(d->window);
  __wglLeaveDrawableLock(d->buffers.lock);
}

void __wglUnbindContextFromDrawable(WglContextRecord* record, WglDrawableRecord* d) {
  __wglEnterDrawableLock(d->buffers.lock);
  // Walking the links rather than the records removes the first and a later record in the same
  // way. A record not on the chain leaves it unchanged.
  for (WglContextRecord** p = &d->firstContext; *p; p = &(*p)->nextOnDrawable) {
    if (*p == record) {
      *p = record->nextOnDrawable;
      break;
    }
  }
  record->nextOnDrawable = nullptr;
  __wglLeaveDrawableLock(d->buffers.lock);
}

// Releases of the board procedures.
void __wglFreeBuffers(WglDrawableRecord* d) {
  DrawableBuffers& b = d->buffers;
  __wglEnterDrawableLock(b.lock);
  for (BufferDescription* buffer : {&b.front, &b.back, &b.accum, &b.depth, &b.stencil})
    if (buffer->freeProc) buffer->freeProc(buffer, &b);
  __wglLeaveDrawableLock(b.lock);
}

void __wglPaletteChanged(WglDrawableRecord*) {}

// Window buffers, aligned to 64 bytes across.
BOOL __wglBoardInitWindowDrawable(WglDrawableRecord* d) {
  if (!__wglInitWindowBuffers(d)) return FALSE;
  // The alignment is counted in pixels: 16 color bits make 2 bytes and 32 pixels, 32 bits make 4
  // bytes and 16 pixels. Zero color bits give 1.
  const int32_t bytes = (d->buffers.visualCopy->colorBits + 7) / 8;
  d->buffers.alignX = bytes > 0 ? 64 / bytes : 1;
  d->buffers.alignY = 1;
  return TRUE;
}
