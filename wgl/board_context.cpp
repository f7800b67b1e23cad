// The board part of a context's creation and destruction.
#include "board/command_buffer.h"
#include "board/hardware_access.h"
#include "board/register_shadow.h"
#include "board_glue.h"
#include "wgl_process.h"
#include "context_hooks.h"

BOOL __wglHasHardwareAccess() { return hardwareInterface != nullptr; }

void __wglInitBoardContextState(RenderingContext* ctx) {
  __glInitBoardContextState(ctx);
  ctx->registerShadowExtra[7] = ctx->registerShadowExtra[8] = ctx->registerShadowExtra[9] = 0xFFFF;
  ctx->registerShadowExtra[10] = 1;
  // Null differs from a bound drawColorBuffer, so the first __wglCheckBufferAccess outside a
  // bracket marks the registers for rebuilding.
  ctx->boardFrameState = nullptr;
}

void __wglInitFlipState(RenderingContext* ctx) {
  ctx->flipState.frontBufferName = GL_FRONT;
  // A single-buffered visual gives both buffers the name GL_FRONT, the same rule
  // __wglSetColorBufferRegisters follows.
  ctx->flipState.backBufferName = ctx->visualConfig.visualFlags.doubleBuffer ? GL_BACK : GL_FRONT;
}

void __wglReleaseCommandBuffer(RenderingContext* ctx) { __glReleaseCommandBuffer(ctx); }
