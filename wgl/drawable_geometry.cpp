// Window geometry, the aligned buffer extent and the buffer resizes.
#include "context_record.h"
#include "drawables.h"
#include "wgl_process.h"

namespace {
// The remainder takes the sign of v, and window origins left of or above the screen origin are
// negative, so a negative remainder needs one more step down. With v = -5 and a = 16, r is -5 and
// the result is -5 + 5 - 16 = -16, not 0. The value of a must be positive.
int32_t alignDown(int32_t v, int32_t a) {
  int32_t r = v % a;
  return r < 0 ? v - r - a : v - r;
}
int32_t alignUp(int32_t v, int32_t a) {
  int32_t down = alignDown(v, a);
  return down == v ? v : down + a;
}
// Complements alignDown: the two results for the same v and a add up to v. For -5 and 16 that is
// 11, since -16 + 11 = -5.
int32_t modulo(int32_t v, int32_t a) {
  int32_t r = v % a;
  return r < 0 ? r + a : r;
}

// Runs one buffer's update and keeps its bit in the reachable mask.
BOOL updateBuffer(DrawableBuffers& b, BufferDescription& buffer, uint32_t bit) {
  // A buffer without an update procedure counts as a success and leaves its mask bit as it was, as
  // a failure does too.
  if (!buffer.updateProc) return TRUE;
  int result = buffer.updateProc(&buffer, &b, b.extentWidth, b.extentHeight);
  if (!result) return FALSE;
  // The result 16 is still a success, but it takes the buffer out of the reachable mask; other
  // nonzero results put it in.
  if (result == 16) b.reachableBuffers &= ~bit;
  else b.reachableBuffers |= bit;
  return TRUE;
}
}  // namespace

// A memory DC has the size of its bitmap; a window its client area; a
// drawable whose window is gone has none.
uint32_t __wglQueryWindowGeometry(WglDrawableRecord* d) {
  const int32_t oldX = d->originX, oldY = d->originY, oldW = d->width, oldH = d->height;
  if (d->window) {
    HostPoint origin{0, 0};
    HostRect client{};
    if (HostClientToScreen(d->window, &origin) && HostGetClientRect(d->window, &client)) {
      d->originX = origin.x;
      d->originY = origin.y;
      d->width = client.right - client.left;
      d->height = client.bottom - client.top;
    } else {
      // Only the size is cleared when the window cannot be queried; the origin keeps its last
      // value.
      d->width = d->height = 0;
    }
  } else if (d->buffers.visualCopy->memoryDrawable) {
    d->originX = d->originY = 0;
    d->width = d->buffers.front.width;
    d->height = d->buffers.front.height;
  } else {
    d->width = d->height = 0;
  }
  if (d->width <= 0 || d->height <= 0) {
    d->width = d->height = 0;
    d->screenRect = SwapHintRect{0, 0, 0, 0};
  } else {
    d->screenRect = SwapHintRect{d->originX, d->originY, d->originX + d->width, d->originY + d->height};
  }
  // The changed flag reports a resize even at an equal size, which is how a new drawable or a
  // failed resize gets its buffers made. A resize hides a move made at the same time, as only one
  // flag is returned.
  if (d->buffers.changed || d->width != oldW || d->height != oldH) return kNotifyResized;
  if (d->originX != oldX || d->originY != oldY) return kNotifyMoved;
  return 0;
}

BOOL __wglResizeDrawableBuffers(WglDrawableRecord* d) {
  DrawableBuffers& b = d->buffers;
  const int32_t ax = b.alignX > 0 ? b.alignX : 1, ay = b.alignY > 0 ? b.alignY : 1;
  const int32_t left = alignDown(d->originX, ax), top = alignDown(d->originY, ay);
  // Both edges are rounded outwards, so the extent covers the whole client area. With originX 100,
  // width 50 and ax 32, left is 96, right is 160, the extent is 64 and offsetX is 4.
  const int32_t right = alignUp(d->originX + d->width, ax), bottom = alignUp(d->originY + d->height, ay);
  const int32_t extentW = right - left, extentH = bottom - top;
  const int32_t offsetX = modulo(d->originX, ax), offsetY = modulo(d->originY, ay);
  const bool empty = extentW <= 0 || extentH <= 0;
  const bool placeChanged = left != b.alignedX || top != b.alignedY || offsetX != b.offsetX || offsetY != b.offsetY;
  const bool extentChanged = extentW != b.extentWidth || extentH != b.extentHeight || b.changed || empty;
  // Stored before the resize calls, because updateBuffer hands extentWidth and extentHeight from
  // here to the update procedures.
  b.extentWidth = extentW;
  b.extentHeight = extentH;
  b.alignedX = left;
  b.alignedY = top;
  b.offsetX = offsetX;
  b.offsetY = offsetY;
  if (extentChanged) return __wglResizeBuffers(d);
  // A move that keeps the extent concerns the front buffer alone; the others keep their contents
  // and memory.
  if (placeChanged) return __wglResizeFrontBuffer(d);
  return TRUE;
}

BOOL __wglResizeBuffers(WglDrawableRecord* d) {
  DrawableBuffers& b = d->buffers;
  const VisualConfig& v = *b.visualCopy;
  __wglEnterDrawableLock(b.lock);
  // Cleared before the updates run; if one fails, the buffers after it are skipped and
  // __wglUpdateDrawableGeometry sets the flag again.
  b.changed = 0;
  BOOL ok = updateBuffer(b, b.front, kBufferFront);
  if (ok && v.visualFlags.doubleBuffer) ok = updateBuffer(b, b.back, kBufferBack);
  if (ok && v.visualFlags.hasAccum) ok = updateBuffer(b, b.accum, kBufferAccum);
  if (ok && v.visualFlags.hasDepth) ok = updateBuffer(b, b.depth, kBufferDepth);
  if (ok && v.visualFlags.hasStencil) ok = updateBuffer(b, b.stencil, kBufferStencil);
  __wglLeaveDrawableLock(b.lock);
  return ok;
}

BOOL __wglResizeFrontBuffer(WglDrawableRecord* d) {
  __wglEnterDrawableLock(d->buffers.lock);
  BOOL ok = updateBuffer(d->buffers, d->buffers.front, kBufferFront);
  __wglLeaveDrawableLock(d->buffers.lock);
  return ok;
}

// Buffers that could not all be made leave the drawable without area, so
// that nothing is drawn into the ones missing; the next update tries again.
BOOL __wglUpdateDrawableGeometry(WglDrawableRecord* d) {
  __wglEnterDrawableLock(d->buffers.lock);
  BOOL ok = TRUE;
  if (uint32_t changes = __wglQueryWindowGeometry(d)) {
    ok = __wglResizeDrawableBuffers(d);
    if (!ok) {
      d->width = d->height = 0;
      d->screenRect = SwapHintRect{0, 0, 0, 0};
      d->buffers.changed = 1;
      // The size has just become zero, so the contexts must hear of a resize even if the window
      // had only moved.
      changes |= kNotifyResized;
    }
    // The chain is walked under the same lock that binding and unbinding take. Each context acts
    // on its flags later, in __wglLockDrawable.
    for (WglContextRecord* r = d->firstContext; r; r = r->nextOnDrawable) r->notifyFlags |= changes;
  }
  __wglLeaveDrawableLock(d->buffers.lock);
  return ok;
}

DrawableGeometry __wglGetDrawableGeometry(DrawableBuffers* buffers) {
  WglDrawableRecord* d = drawableOf(buffers);
  if (!d) return DrawableGeometry{0, 0, 0, 0};
  return DrawableGeometry{d->originX, d->originY, d->width, d->height};
}

// The result tells only whether there is a drawable; a failed resize shows as zero width and
// height in __wglGetDrawableGeometry.
int __wglRefreshDrawableGeometry(DrawableBuffers* buffers) {
  WglDrawableRecord* d = drawableOf(buffers);
  if (!d) return FALSE;
  __wglUpdateDrawableGeometry(d);
  return TRUE;
}
