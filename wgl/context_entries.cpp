// The Drv entries that create, make current, release and delete contexts.
#include "context_entries.h"
#include <cstring>
#include "dispatch.h"
#include "driver_export.h"
#include "drawables.h"
#include "error_log.h"
#include "host/gdi.h"
#include "layer_planes.h"
#include "memory_drawables.h"
#include "memory_imports.h"
#include "pixel_formats.h"

// Turns loader handles into context records and moves each record through its life under the
// driver lock. Creation builds a record, its visual and its RenderingContext, and links the record
// only when all of them exist. DrvSetContext finds the record by handle, releases the thread's old
// context, binds a drawable and returns the dispatch table to use. Deletion releases, destroys and
// unlinks in that order. Handles count up from 1, which leaves 0 free to mean failure or no
// context.
uint32_t nextHandleId = 1;

namespace {
constexpr uint32_t kOwnerMarker = 0x8080FF;

// Frees only the record, so a context already made for it must be destroyed first. Callers without
// a record yet pass null.
DHGLRC failCreate(WglContextRecord* record, uint32_t code, const char* routine) {
  __wglDrawableFree(record);
  __wglReportSystemError(routine, code);
  return 0;
}

// Format numbers count in the list of the DC's kind and layout: the format
// itself must be the same.
bool sameVisual(VisualConfig a, VisualConfig b) {
  // Both visuals are copies, so clearing the memory-drawable mark for the comparison does not
  // alter the originals.
  a.memoryDrawable = b.memoryDrawable = 0;
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The context is current here already: on its window, which still exists,
// or on this memory DC with the bitmap its front buffer was made from (the
// DC's buffers are kept; another bitmap rebinds them).
bool alreadyBoundHere(const WglContextRecord* record, HDC dc) {
  const WglDrawableRecord* d = record->drawable;
  if (!d) return false;
  if (d->window) return record->ownDC == dc && d->window == record->window;
  return d->buffers.visualCopy->memoryDrawable && d->dc == dc && HostGetObjectType(dc) == kObjMemDc &&
         d->buffers.front.bufferBase && __wglSelectedBitmap(dc) == d->frontBitmap;
}

// By the kind it was taken as: the handle of a destroyed window's DC may
// name another object by now.
void giveBackOwnDC(const WglContextRecord* record) {
  // The memory DC was created for the record and is deleted; the window DC was obtained from its
  // window and is released to it.
  if (record->ownDCType == kObjMemDc) HostDeleteDC(record->ownDC);
  else if (HostGetObjectType(record->ownDC) == kObjDc) HostReleaseDC(HostWindowFromDC(record->ownDC), record->ownDC);
}
}  // namespace

// Call with the driver lock held, since the shared processImports is written. On success the
// record owns the visual and the context; on failure both its fields stay as they were.
BOOL __wglCreateRenderingContext(WglContextRecord* record) {
  auto* visual = static_cast<VisualConfig*>(__wglDrawableCalloc(1, sizeof(VisualConfig)));
  if (!visual) return FALSE;
  __wglVisualFromPixelFormat(visual, &record->pixelFormatDescriptor);
  // The owner has to be set before the create call, because __wglBoardCreateContext copies the
  // whole imports block into the new context.
  processImports.ownerRecord = record;
  RenderingContext* ctx = BoardProcs->createContext ? BoardProcs->createContext(&processImports, visual) : nullptr;
  if (!ctx) {
    __wglDrawableFree(visual);
    return FALSE;
  }
  record->visual = visual;
  record->context = ctx;
  return TRUE;
}

// A refusal returns before any field is cleared, so the record stays complete and can be tried
// again. A record without a context only loses its visual.
BOOL __wglDestroyRenderingContext(WglContextRecord* record) {
  RenderingContext* ctx = record->context;
  if (ctx && !ctx->destroyContextProc(ctx)) return FALSE;
  record->context = nullptr;
  __wglDrawableFree(record->visual);
  record->visual = nullptr;
  return TRUE;
}

// Checks the format and layer first, on a record no other thread can see, and takes the lock only
// for the shared handle counter, imports and list.
DRIVER_EXPORT DHGLRC DrvCreateLayerContext(HDC dc, int layer) {
  const int format = HostGetPixelFormat(dc);
  __wglGetCurrentContext();
  if (!format) return failCreate(nullptr, 2000, "wglCreateLayerContext");
  auto* record = static_cast<WglContextRecord*>(__wglDrawableCalloc(1, sizeof(WglContextRecord)));
  if (!record) return failCreate(nullptr, 8, "wglCreateLayerContext");
  if (!HostDescribePixelFormat(dc, format, sizeof(PixelFormatDescriptor), &record->pixelFormatDescriptor))
    return failCreate(record, 2000, "wglCreateLayerContext");
  record->pixelFormatDescriptor.layerType = 0;
  // No format has layer planes: the plane's description is refused.
  if (layer != 0) {
    LayerPlaneDescriptor plane{};
    if (!DrvDescribeLayerPlane(dc, format, layer, sizeof plane, &plane))
      return failCreate(record, 2000, "wglCreateLayerContext");
  }

  __wglEnterDriverLock();
  record->isCurrent = 0;
  // Stands for no thread; the owner is compared only while isCurrent is set.
  record->ownerThread = 0xFFFFFFFFu;
  record->pixelFormat = format;
  record->notifyFlags = 0;
  record->handleId = nextHandleId++;
  if (!__wglCreateRenderingContext(record)) {
    __wglLeaveDriverLock();
    return failCreate(record, 0xC0000000u, "wglCreateContext");
  }
  // Any other object type leaves ownDC null from the zeroed allocation and ends in the failure
  // branch below.
  const DWORD type = HostGetObjectType(dc);
  if (type == kObjDc) {
    record->ownDC = HostGetDC(HostWindowFromDC(dc));
  } else if (type == kObjMemDc) {
    record->ownDC = HostCreateCompatibleDC(dc);
  }
  record->ownDCType = type;
  if (!record->ownDC) {
    // The record is not linked yet, so destroying its context and freeing it undoes everything.
    __wglDestroyRenderingContext(record);
    __wglLeaveDriverLock();
    return failCreate(record, 0xC0000000u, "wglCreateContext");
  }
  __wglLinkContextRecord(record);
  // Read while the lock is held: once it is dropped, another thread could delete the record.
  DHGLRC handle = record->handleId;
  __wglLeaveDriverLock();
  return handle;
}

DRIVER_EXPORT DHGLRC DrvCreateContext(HDC dc) { return DrvCreateLayerContext(dc, 0); }

// Returns the dispatch table the loader must use from now on, or null on failure. Handle 0
// releases the thread's context and yields the stub table.
DRIVER_EXPORT const ContextDispatchTable* DrvSetContext(HDC dc, DHGLRC handle, LoaderTableCallback callback) {
  __wglEnterDriverLock();
  RenderingContext* current = __wglGetCurrentContext();
  WglContextRecord* record = handle ? __wglFindHandle(handle) : nullptr;
  const DWORD threadId = HostGetCurrentThreadId();
  const ContextDispatchTable* result = nullptr;

  // Nothing is rebound on this path. The block after it gives the later variables their own scope,
  // as C++ forbids a goto past their initialisation.
  if (record && record->context == current && alreadyBoundHere(record, dc)) goto done;
  {
    const DWORD type = HostGetObjectType(dc);
    HWND window = nullptr;
    HBITMAP bitmap = nullptr;
    if (type == kObjDc) window = HostWindowFromDC(dc);
    else if (type == kObjMemDc) bitmap = selectedBitmap(dc);
    else {
      __wglLeaveDriverLock();
      return nullptr;
    }

    if (!handle) {
      // The thread gives up its context and goes back to the stub entries.
      contextListHead.loaderCallback = callback;
      if (current != NullContext && !__wglReleaseCurrentContext(current)) {
        __wglLeaveDriverLock();
        return nullptr;
      }
      __wglInstallStubDispatch();
      goto done;
    }
    if (!record || (!window && !bitmap)) {
      __wglReportSystemError("wglDrvCliSetContext", 6);
      __wglLeaveDriverLock();
      return nullptr;
    }
    // A context may be current on one thread at a time. This is tested before the old context is
    // released, so a refused call leaves the thread's current context in place.
    if (record->isCurrent && record->ownerThread != threadId) {
      __wglReportSystemError("wglDrvCliSetContext", 87);
      __wglLeaveDriverLock();
      return nullptr;
    }
    // Another context, or this one under another DC, gives way first.
    if (current != NullContext && !__wglReleaseCurrentContext(current)) {
      __wglLeaveDriverLock();
      return nullptr;
    }

    // The old context is already released here, so each failure from this point leaves the thread
    // with the NullContext.
    WglDrawableRecord* drawable = __wglFindOrCreateDrawable(dc, window, record->visual);
    if (!drawable) {
      __wglReportSystemError("wglDrvCliSetContext", 6);
      __wglLeaveDriverLock();
      return nullptr;
    }
    // The drawable may have been found rather than made, with buffers laid out for another format;
    // the number and the full visual must both agree.
    bool fits = drawable->pixelFormat == record->pixelFormat && sameVisual(*drawable->buffers.visualCopy, *record->visual);
    if (fits && !window) fits = __wglRevalidateMemoryFront(drawable);
    if (!fits) {
      if (drawable->drawableRefCount == 0) {   // a memory DC's drawable made just now
        // Raising the count from 0 to 1 lets the normal release bring it back to 0 and dispose of
        // the unused drawable.
        ++drawable->drawableRefCount;
        __wglReleaseDrawableReference(drawable);
      }
      __wglReportSystemError("wglDrvCliSetContext", 2000);
      __wglLeaveDriverLock();
      return nullptr;
    }

    RenderingContext* ctx = record->context;
    record->loaderCallback = callback;
    // The reference is taken before the steps that can fail, so each failure path below gives back
    // exactly one.
    ++drawable->drawableRefCount;
    record->drawable = drawable;
    // Without memory for its buffers the context is not made current.
    if (!__wglUpdateDrawableGeometry(drawable)) {
      record->drawable = nullptr;
      __wglReleaseDrawableReference(drawable);
      __wglSetCurrentContext(NullContext);
      __wglReportSystemError("wglDrvCliSetContext", 8);
      __wglLeaveDriverLock();
      return nullptr;
    }
    record->notifyFlags |= kNotifyInProgress;
    record->window = window;
    // The marker and record are set only around makeCurrentProc and are cleared on success and
    // failure alike.
    ctx->ownerMarker = kOwnerMarker;
    ctx->ownerMarkerRecord = record;

    if (!ctx->makeCurrentProc(ctx)) {
      ctx->ownerMarker = 0;
      ctx->ownerMarkerRecord = nullptr;
      record->window = nullptr;
      record->drawable = nullptr;
      __wglReleaseDrawableReference(drawable);
      __wglSetCurrentContext(NullContext);
      __wglLeaveDriverLock();
      return nullptr;
    }
    ctx->ownerMarker = 0;
    ctx->ownerMarkerRecord = nullptr;
    __wglSetCurrentContext(ctx);
    // Set only after the board accepted the context; deletion and other threads rely on these two
    // fields to tell who holds it.
    record->isCurrent = 1;
    record->ownerThread = threadId;
    __wglBindContextToDrawable(record, drawable);
    // Ends the in-progress state and raises the resized notice in one store, keeping the other
    // flags.
    record->notifyFlags = (record->notifyFlags & ~kNotifyInProgress) | kNotifyResized;
    ctx->boardNoticeAfterMakeCurrent = 1;
  }
done:
  result = __wglGetCurrentDispatch();
  __wglLeaveDriverLock();
  return result;
}

// The handle is ignored: whatever context is current on the calling thread is released, and having
// none counts as success.
DRIVER_EXPORT BOOL DrvReleaseContext(DHGLRC) {
  __wglEnterDriverLock();
  RenderingContext* ctx = __wglGetCurrentContext();
  BOOL ok = ctx == NullContext || __wglReleaseCurrentContext(ctx);
  __wglLeaveDriverLock();
  return ok;
}

DRIVER_EXPORT BOOL DrvDeleteContext(DHGLRC handle) {
  // After process detach the call succeeds without touching the lock or the list.
  if (driverDetached) return TRUE;
  __wglEnterDriverLock();
  WglContextRecord* record = __wglFindHandle(handle);
  if (!record) {
    __wglReportSystemError("wglDeleteContext", 6);
    __wglLeaveDriverLock();
    return FALSE;
  }
  if (record->isCurrent) {
    // A context current on another thread cannot be deleted from here. One current on this thread
    // is released first, which fails inside glBegin/glEnd.
    if (record->ownerThread != HostGetCurrentThreadId() || !__wglReleaseCurrentContext(record->context)) {
      __wglLeaveDriverLock();
      return FALSE;
    }
  }
  // On failure the record stays linked, so its handle remains valid for another attempt.
  if (!__wglDestroyRenderingContext(record)) {
    __wglReportSystemError("wglDeleteContext", 0xC0000000u);
    __wglLeaveDriverLock();
    return FALSE;
  }
  giveBackOwnDC(record);
  __wglUnlinkContextRecord(record);
  __wglLeaveDriverLock();
  // Once unlinked, no lookup can reach the record, so it can be freed outside the lock.
  __wglDrawableFree(record);
  return TRUE;
}
