// The swap-hint region and the drawable rectangle.
#include <cstring>
#include "drawables.h"
#include "memory_imports.h"

namespace {
constexpr size_t kRegionHeaderBytes = sizeof(SwapHintRegion);
static_assert(kRegionHeaderBytes == 32);

// Header, rectangles and 4 spare bytes: with 16-byte rectangles, a capacity of 16 needs 32 + 256 +
// 4 = 292 bytes.
size_t regionBytes(int32_t capacity) {
  return kRegionHeaderBytes + static_cast<size_t>(capacity) * sizeof(SwapHintRect) + 4;
}
}  // namespace

// Returns null when the allocation fails. The caller keeps the capacity, since the region does not
// store it.
SwapHintRegion* __wglAllocSwapHints(int32_t capacity) {
  auto* region = static_cast<SwapHintRegion*>(__wglDrawableAlloc(regionBytes(capacity)));
  if (region) {
    region->headerSize = kRegionHeaderBytes;
    region->type = 1;
  }
  return region;
}

// x, y, width, height in GL window coordinates (origin bottom-left).
int __wglAddSwapHintRect(DrawableBuffers* buffers, int32_t x, int32_t y, int32_t width, int32_t height) {
  WglDrawableRecord* d = drawableOf(buffers);
  if (!d) return FALSE;
  __wglEnterDrawableLock(buffers->lock);
  SwapHintRegion* region = d->swapHints;
  // A full region doubles, so the capacity must start above 0. Pointer and capacity change only
  // after the reallocation succeeds, which keeps the two in step.
  if (static_cast<int32_t>(region->count) >= d->swapHintCapacity) {
    auto* grown = static_cast<SwapHintRegion*>(__wglDrawableRealloc(region, regionBytes(d->swapHintCapacity * 2)));
    if (!grown) {
      __wglLeaveDrawableLock(buffers->lock);
      return FALSE;
    }
    d->swapHintCapacity *= 2;
    d->swapHints = region = grown;
  }
  SwapHintRect r;
  r.left = x;
  r.right = x + width;
  // Flips to a top-left origin. In a window 480 high, y 10 with height 100 gives bottom 470 and
  // top 370.
  r.bottom = d->height - y;
  r.top = r.bottom - height;
  swapHintRects(region)[region->count] = r;
  // The first rectangle replaces the bounds outright, because clearing leaves the previous swap's
  // bounds behind.
  if (region->count == 0) {
    region->bounds = r;
  } else {
    SwapHintRect& b = region->bounds;
    if (r.left < b.left) b.left = r.left;
    if (r.top < b.top) b.top = r.top;
    if (r.right > b.right) b.right = r.right;
    if (r.bottom > b.bottom) b.bottom = r.bottom;
  }
  region->count++;
  region->rectBytes = region->count * static_cast<DWORD>(sizeof(SwapHintRect));
  __wglLeaveDrawableLock(buffers->lock);
  return TRUE;
}

// Resets the counts but keeps the memory and capacity for the next frame. The old bounds do no
// harm, as __wglSwapByBlit reads them only when count is not 0.
void __wglClearSwapHintRects(DrawableBuffers* buffers) {
  WglDrawableRecord* d = drawableOf(buffers);
  if (!d) return;
  __wglEnterDrawableLock(buffers->lock);
  d->swapHints->count = 0;
  d->swapHints->rectBytes = 0;
  __wglLeaveDrawableLock(buffers->lock);
}

// Stores edges instead of a size: x 10 and width 50 become left 10 and right 60. The clip list is
// rebuilt at once where the drawable has a refresh procedure.
void __wglSetDrawableRect(DrawableBuffers* buffers, int32_t x, int32_t y, int32_t width, int32_t height) {
  WglDrawableRecord* d = drawableOf(buffers);
  if (!d) return;
  // Under the drawable lock: the window's thread refreshes the clip list
  // from these.
  __wglEnterDrawableLock(buffers->lock);
  d->drawRect = SwapHintRect{x, y, x + width, y + height};
  d->drawRectSet = 1;
  if (buffers->refreshClipList) buffers->refreshClipList(buffers);
  __wglLeaveDrawableLock(buffers->lock);
}
