// Lost surfaces: a plain restore, or after a display-mode change the
// context's visual made again from the descriptor its record holds and the
// surface made anew. Everything here runs under the drawable lock and takes
// no driver lock: swaps take the two the other way round.
#include "context_record.h"
#include "ddraw_buffers.h"
#include "ddraw_process.h"
#include "host/gdi.h"
#include "host/kernel.h"
#include "pixel_formats.h"
#include "wgl_process.h"

namespace {
constexpr DWORD kModeChangeWaitMs = 200;
constexpr uint32_t kOwnerMarker = 0x8080FF;

// The record of the context that is at work on this drawable: the thread's
// own (its marker while it is being made current), else the first bound.
WglContextRecord* workingRecord(DrawableBuffers* drawable) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (ctx && ctx != NullContext) {
    if (ctx->ownerMarker == kOwnerMarker && ctx->ownerMarkerRecord) return ctx->ownerMarkerRecord;
    if (ctx->imports.ownerRecord && ctx->imports.ownerRecord != &contextListHead) return ctx->imports.ownerRecord;
  }
  WglDrawableRecord* d = drawableOf(drawable);
  return d ? d->firstContext : nullptr;
}

BOOL endProcess() {
  HostExitProcess(0);
  return FALSE;
}

BOOL makeAgain(BufferDescription* buffer, DrawableBuffers* drawable) {
  switch (buffer->kindBit) {
    case kBufferFront:
      return __wglUpdateDDrawPrimary(buffer, drawable);
    case kBufferDepth:
      __wglReleaseBufferSurface(buffer);
      return __wglDDrawAllocateDepthSurface(buffer, drawable, drawable->extentWidth, drawable->extentHeight) != 0;
    default: {
      __wglReleaseBufferSurface(buffer);
      if (!__wglDDrawUpdate(buffer, drawable, drawable->extentWidth, drawable->extentHeight)) return FALSE;
      if (buffer->kindBit == kBufferBack) {
        RenderingContext* ctx = __glGetCurrentContext();
        if (ctx && ctx != NullContext) {
          if (ctx->frontColorBuffer) __wglInitColorFormat(ctx->frontColorBuffer, ctx);
          if (ctx->backColorBuffer) __wglInitColorFormat(ctx->backColorBuffer, ctx);
        }
      }
      return TRUE;
    }
  }
}
}  // namespace

BOOL __wglDDrawRestoreSurface(BufferDescription* buffer, DrawableBuffers* drawable) {
  IDirectDrawSurface* surface = __wglSurfaceOf(buffer);
  if (!surface) return FALSE;
  if (surface->IsLost() != DDERR_SURFACELOST) return TRUE;
  HRESULT result = surface->Restore();
  if (result == DD_OK) return TRUE;
  if (result != DDERR_WRONGMODE) return FALSE;
  HostSleep(kModeChangeWaitMs);
  WglContextRecord* record = workingRecord(drawable);
  if (!record || !record->context) return endProcess();
  __wglMarkOfferedFormatsStale();
  if (!HostDescribePixelFormat(record->ownDC, record->pixelFormat, sizeof(PixelFormatDescriptor),
                               &record->pixelFormatDescriptor))
    return endProcess();
  record->pixelFormatDescriptor.layerType = 0;
  VisualConfig& visual = record->context->visualConfig;
  const uint32_t memoryDrawable = visual.memoryDrawable;
  __wglVisualFromPixelFormat(&visual, &record->pixelFormatDescriptor);
  visual.memoryDrawable = memoryDrawable;
  if (!makeAgain(buffer, drawable) || !__wglSurfaceOf(buffer)) return endProcess();
  return TRUE;
}

void __wglRestoreWindowSurfaces(DrawableBuffers* drawable, BufferDescription* also) {
  BufferDescription* kinds[] = {&drawable->front, &drawable->back, &drawable->depth, also};
  for (BufferDescription* buffer : kinds) {
    if (!buffer || (buffer == also && (also == &drawable->front || also == &drawable->back || also == &drawable->depth)))
      continue;
    if (buffer->kindBit && __wglSurfaceOf(buffer)) __wglDDrawRestoreSurface(buffer, drawable);
  }
}
