// The board glue and surfaces as a driver without them behaves: no register
// image, no command buffer, window buffers in plain memory.
#include "context_hooks.h"
#include "dispatch.h"
#include "drawables.h"
#include "memory_drawables.h"
#include "gl/geometry/core_geometry_procs.h"
#include "gl/raster/frame_buffers.h"
#include "gl/state/validation.h"
#include "wgl_process.h"

// A weak definition gives way at link time to an ordinary one of the same name, such as
// __wglInstallBoardProcs in board_install.cpp, without a duplicate-symbol error.
#define WEAK __attribute__((weak))

WEAK BOOL __wglHasHardwareAccess() { return TRUE; }
WEAK void __wglInitBoardContextState(RenderingContext*) {}
WEAK void __wglInitFlipState(RenderingContext*) {}

WEAK void __wglInitContextBuffers(RenderingContext* ctx) {
  // Written through the current context, so one must be current before this is called.
  __glGetCurrentContext()->beginState = 2;
  ctx->dirtyBits |= 0x7FF;
  __glInitContextBufferObjects(ctx);
}

namespace {
void emptyErrorHook(RenderingContext*, GLenum) {}
}  // namespace

// Installs the core forms only. The finish and flush slots get an empty procedure instead of null,
// so they can be called without a test.
WEAK void __wglInstallBoardProcs(RenderingContext* ctx) {
  ctx->errorHook = emptyErrorHook;
  __glInstallCoreValidation(ctx);
  __glInstallCoreGeometryProcs(ctx);
  ctx->finishForSwapProc = __glEmptyProc;
  ctx->flushProc = __glEmptyProc;
  ctx->finishProc = __glEmptyProc;
}

WEAK void __wglUpdateFullScreenFlag(RenderingContext*) {}
WEAK void __wglCreateStagingSurface(RenderingContext*) {}
WEAK void __wglReleaseStagingSurface(RenderingContext*) {}
WEAK void __wglSetBufferConfig(RenderingContext*) {}
// FALSE reports that no registers were loaded, the answer the board's form gives for buffers the
// chip cannot reach.
WEAK BOOL __wglSetBufferAddressRegisters(RenderingContext*) { return FALSE; }
WEAK void __wglApplyFullScreenBoardFlag(RenderingContext*) {}
WEAK void __wglReleaseCommandBuffer(RenderingContext*) {}

WEAK void __wglOnDrawableChanged(RenderingContext* ctx, uint32_t notifyFlags) {
  // A notice carrying kNotifyMoved keeps the ancillary buffers as they are; other notices have
  // them resized.
  if (!(notifyFlags & kNotifyMoved)) __glResizeAncillaryBuffers(ctx);
}

WEAK void __wglOnWindowDestroyed(RenderingContext* ctx, uint32_t notifyFlags) {
  __wglOnDrawableChanged(ctx, notifyFlags);
}

WEAK void __wglOnSwapped(RenderingContext* ctx, uint32_t) {
  // With the procedures installed above this calls the empty procedure and so does nothing.
  if (ctx->flushProc) ctx->flushProc(ctx);
}

// Every buffer of the window in plain memory; no swap procedure.
WEAK BOOL __wglInitWindowBuffers(WglDrawableRecord* drawable) {
  DrawableBuffers& b = drawable->buffers;
  const VisualConfig& v = *b.visualCopy;
  b.alignX = b.alignY = 1;
  b.refreshClipList = __wglWholeDrawableClipList;
  drawable->swapProc = nullptr;
  __wglInitMemoryBuffer(&b.front, v.visualFlags.colorIndex ? v.indexBits : v.colorBits);
  if (v.visualFlags.doubleBuffer) __wglInitMemoryBuffer(&b.back, v.colorBits);
  // The accumulation buffer's element size is the sum of its four channels: 16 bits each make 64.
  if (v.visualFlags.hasAccum)
    __wglInitMemoryBuffer(&b.accum, v.accumRedBits + v.accumGreenBits + v.accumBlueBits + v.accumAlphaBits);
  if (v.visualFlags.hasDepth) {
    __wglInitMemoryBuffer(&b.depth, v.depthBits);
    // Adjusts the depth buffer just initialised, so it has to follow __wglInitMemoryBuffer.
    __wglUseDepthElementSize(&b.depth);
  }
  if (v.visualFlags.hasStencil) __wglInitMemoryBuffer(&b.stencil, v.stencilBits);
  return TRUE;
}

WEAK void __glFreeNameObjects(RenderingContext*) {}
