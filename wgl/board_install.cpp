// The procedures a context gets at its first make-current: the core forms
// for a memory device context, the board's for a window.
#include "board/command_buffer.h"
#include "board_glue.h"
#include "wgl_process.h"
#include "dispatch.h"
#include "context_hooks.h"
#include "gl/geometry/core_geometry_procs.h"
#include "gl/state/validation.h"
#include "gl/pixels/pixel_state.h"
#include "gl/raster/bitmap_render.h"

// The board's validation halves, its pickers and its fast transforms over
// the core forms; a driver without them keeps the core forms.
void __glInstallBoardValidation(RenderingContext* ctx) __attribute__((weak));

namespace {
void emptyErrorHook(RenderingContext*, GLenum) {}
}  // namespace

void __wglInstallBoardProcs(RenderingContext* ctx) {
  ctx->errorHook = emptyErrorHook;
  __glInstallCoreValidation(ctx);
  __glInstallCoreGeometryProcs(ctx);
  __glInstallPixelProcs(ctx);
  ctx->bitmapProc = __glRenderBitmapDevice;
  ctx->scissorChanged = __wglFlushAndRebindDrawBuffers;
  ctx->viewportChanged = __wglRebindDrawBuffers;
  ctx->finishForSwapProc = __wglFinishBeforeSwap;
  ctx->flushProc = __wglFlushCommands;
  const DrawableBuffers* drawable = ctx->drawable;
  if (drawable && drawable->visualCopy->memoryDrawable) {
    ctx->finishProc = __glEmptyProc;
    return;
  }
  if (__glInstallBoardValidation) __glInstallBoardValidation(ctx);
  ctx->finishProc = __wglFinishHardware;
}
