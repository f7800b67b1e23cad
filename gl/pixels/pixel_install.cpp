// The pixel procs a context gets at make-current: the frame-buffer span
// procs the pipeline takes from its slots, and the image transfer procs.
#include "pixel_state.h"
#include "pixel_generic.h"
#include "frame_span_procs.h"

void __glInstallPixelProcs(RenderingContext* ctx) {
  static const FrameBufferSpanProc kSpanProcs[PixelSpanSlotCount] = {
      __glPixelFetchIndexZoomed,  __glPixelFetchIndex,         __glPixelFetchRgbaZoomed,  __glPixelFetchRgba,
      __glPixelFetchDepthZoomed,  __glPixelFetchDepth,         __glPixelFetchZoomed,      __glPixelFetch,
      __glPixelRenderIndexZoomed, __glPixelRenderIndex,        __glPixelRenderRgbaZoomed, __glPixelRenderRgba,
      __glPixelRenderDepthZoomed, __glPixelRenderDepth,        __glPixelStoreStencilZoomed, __glPixelStoreStencil,
  };
  for (uint32_t i = 0; i < PixelSpanSlotCount; ++i) ctx->pixelSpanProcs[i] = kSpanProcs[i];
  ctx->imageStoreProc = __glTransferImage;
  ctx->imageSubStoreProc = __glTransferSubImage;
  ctx->imageReadProc = __glReadImage;
  ctx->imageCopyProc = __glCopyImage;
}
