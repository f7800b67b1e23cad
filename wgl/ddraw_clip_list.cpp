// The clip list of a window drawable: the visible part of the window as
// DirectDraw's clipper knows it, in window coordinates.
#include "ddraw_buffers.h"
#include "memory_imports.h"

namespace {
// Window-relative bounds: the explicit rectangle while drawRectSet is on, otherwise the whole
// window from (0, 0).
SwapHintRect drawableRect(const WglDrawableRecord* d) {
  if (d->drawRectSet) return d->drawRect;
  return SwapHintRect{0, 0, d->width, d->height};
}

// Asks for the list until the region handed over is large enough for it.
bool readRegion(PrimaryClipRecord* record, const RECT& limit) {
  // The window can be moved or uncovered between the size query and the read, so a region that was
  // just large enough may be too small by then; that one result goes round again, any other
  // failure ends the read.
  for (;;) {
    DWORD needed = 0;
    if (record->clipper->GetClipList(&limit, nullptr, &needed) != DD_OK) return false;
    if (needed > record->regionBytes) {
      void* grown = __wglDrawableRealloc(record->region, needed);
      if (!grown) return false;
      record->region = static_cast<RgnData*>(grown);
      record->regionBytes = needed;
    }
    // GetClipList writes a size back through this argument, so it gets a copy and regionBytes
    // keeps the true capacity.
    DWORD bytes = record->regionBytes;
    HRESULT result = record->clipper->GetClipList(&limit, record->region, &bytes);
    if (result == DD_OK) return true;
    if (result != DDERR_REGIONTOOSMALL) return false;
  }
}
}  // namespace

// A null region means the visible part is unknown, and the whole drawable rectangle is stored
// instead. If the array cannot be grown, the former list and count stay as they were.
void __wglBuildClipRects(WglDrawableRecord* d, const RgnData* region) {
  const SwapHintRect bounds = drawableRect(d);
  const int32_t count = region ? static_cast<int32_t>(region->header.count) : 1;
  const int32_t room = count > 0 ? count : 1;
  auto* rects = static_cast<SwapHintRect*>(__wglDrawableRealloc(d->clipRects, sizeof(SwapHintRect) * room));
  if (!rects) return;
  d->clipRects = rects;
  if (!region) {
    rects[0] = bounds;
    d->clipRectCount = 1;
    return;
  }
  // A window with nothing visible gets one empty rectangle, so a built list has at least one
  // entry.
  if (count == 0) {
    rects[0] = SwapHintRect{0, 0, 0, 0};
    d->clipRectCount = 1;
    return;
  }
  const RECT* from = RgnDataRects(const_cast<RgnData*>(region));
  for (int32_t i = 0; i < count; ++i) {
    // Clipper rectangles are in screen coordinates. With the origin at (100, 50), a screen
    // rectangle 120, 60, 400, 300 becomes 20, 10, 300, 250, and bounds of 200 by 200 then cut it
    // to 20, 10, 200, 200.
    SwapHintRect r{from[i].left - d->originX, from[i].top - d->originY, from[i].right - d->originX,
                   from[i].bottom - d->originY};
    r.left = r.left < bounds.left ? bounds.left : r.left;
    r.top = r.top < bounds.top ? bounds.top : r.top;
    r.right = r.right > bounds.right ? bounds.right : r.right;
    r.bottom = r.bottom > bounds.bottom ? bounds.bottom : r.bottom;
    rects[i] = r;
  }
  d->clipRectCount = count;
}

void __wglDDrawUpdateClipList(DrawableBuffers* drawable) {
  WglDrawableRecord* d = drawableOf(drawable);
  auto* record = static_cast<PrimaryClipRecord*>(drawable->front.clipList);
  if (!d || !record) return;
  __wglEnterDrawableLock(drawable->lock);
  if (!record->clipper) __wglUpdatePrimaryClipper(&drawable->front, drawable, 0, 0);
  BOOL changed = FALSE;
  // A failed query counts as a change, which costs a rebuild but never keeps a stale list.
  if (record->clipper && (record->clipper->IsClipListChanged(&changed) != DD_OK)) changed = TRUE;
  if (changed || d->drawRectSet || !d->clipRects) {
    const SwapHintRect r = drawableRect(d);
    const RECT limit{r.left + d->originX, r.top + d->originY, r.right + d->originX, r.bottom + d->originY};
    bool read = record->clipper && readRegion(record, limit);
    __wglBuildClipRects(d, read ? record->region : nullptr);
    // Cleared only now, because __wglBuildClipRects reads the flag again through drawableRect.
    d->drawRectSet = 0;
  }
  __wglLeaveDrawableLock(drawable->lock);
}
