// The drawable lock: a re-entrant lock of its own allocation, so that it can
// outlive the drawable until its holder has left it.
#include "drawables.h"
#include "context_record.h"
#include "memory_drawables.h"
#include "memory_imports.h"
#include "wgl_process.h"

DrawableLock* __wglCreateDrawableLock() {
  auto* lock = static_cast<DrawableLock*>(__wglDrawableCalloc(1, sizeof(DrawableLock)));
  if (!lock) return nullptr;
  HostInitializeCriticalSection(&lock->section);
  lock->count = 1;
  return lock;
}

void __wglEnterDrawableLock(DrawableLock* lock) { HostEnterCriticalSection(&lock->section); }
void __wglLeaveDrawableLock(DrawableLock* lock) { HostLeaveCriticalSection(&lock->section); }

void __wglDropDrawableLock(DrawableLock* lock) {
  if (!lock || --lock->count > 0) return;
  HostDeleteCriticalSection(&lock->section);
  __wglDrawableFree(lock);
}

// The context's own thread acts on the notices window messages and swaps
// left in its record. A lone move waits for a resize, destroy or swap.
void __wglLockDrawable(DrawableBuffers* buffers, RenderingContext* ctx) {
  __wglEnterDrawableLock(buffers->lock);
  WglDrawableRecord* drawable = drawableOf(buffers);
  if (drawable && !drawable->window && drawable->buffers.visualCopy->memoryDrawable)
    __wglFollowSelectedBitmap(drawable);
  WglContextRecord* record = ctx ? ctx->imports.ownerRecord : nullptr;
  if (!record) return;
  const uint32_t snapshot = record->notifyFlags;
  if (!(snapshot & (kNotifyResized | kNotifyDestroyed | kNotifySwapped))) return;
  if (((snapshot & kNotifyResized) && !(snapshot & kNotifyInProgress)) || (snapshot & kNotifyMoved)) {
    record->notifyFlags &= ~(kNotifyResized | kNotifyMoved);
    if (ctx->onResized) ctx->onResized(ctx, snapshot);
  }
  if (record->notifyFlags & kNotifyDestroyed) {
    record->notifyFlags &= ~kNotifyDestroyed;
    if (ctx->onWindowDestroyed) ctx->onWindowDestroyed(ctx, snapshot);
  }
  if (record->notifyFlags & kNotifySwapped) {
    record->notifyFlags &= ~kNotifySwapped;
    if (ctx->onSwapped) ctx->onSwapped(ctx, snapshot);
  }
}

void __wglUnlockDrawable(DrawableBuffers* buffers) { __wglLeaveDrawableLock(buffers->lock); }
