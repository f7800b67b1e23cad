// Make-current and lose-current of a RenderingContext.
#include "context_hooks.h"
#include "context_lifecycle.h"
#include "dispatch.h"

// Makes a context current on its drawable and lets it go again. Bit 0x2 of contextFlags marks the
// first make-current as done: until then buffer objects are made before the drawable is bound, and
// board procedures, GL defaults, viewport and scissor follow after it. Later calls only rerun the
// viewport and scissor hooks. Bit 0x1 does the same for colour rescaling and the staging surface.
// The board registers are written last, from the finished state.
int __wglBoardMakeCurrent(RenderingContext* ctx) {
  const bool first = !(ctx->contextFlags & 0x2);
  __wglSetCurrentContext(ctx);
  ctx->executeTable = &ctx->dispatchTable;
  ctx->dispatchTable = ImmediatePrototypeTable;
  ctx->listCompileTable = ListCompilePrototypeTable;
  ctx->beginState = 2;
  ctx->dirtyBits |= 0x80;
  if (first) __wglInitContextBuffers(ctx);
  __glBindDrawable(ctx);
  if (first) __wglInstallBoardProcs(ctx);
  if (ctx->visualConfig.visualFlags.hasDepth) __glApplyDepthRange(ctx);
  if (first) {
    __wglResetContextDefaults(ctx);
    __wglSetBoardStrings(ctx);
    DrawableGeometry g = ctx->drawable ? ctx->drawable->getGeometry(ctx->drawable) : DrawableGeometry{};
    // The GL entries take no context argument, so they depend on the context having been made
    // current at the top.
    ctx->dispatchTable.slots.glViewport(0, 0, g.width, g.height);
    ctx->dispatchTable.slots.glScissor(0, 0, g.width, g.height);
    __wglUpdateFullScreenFlag(ctx);
  } else {
    if (ctx->viewportChanged) ctx->viewportChanged(ctx);
    if (ctx->scissorChanged) ctx->scissorChanged(ctx);
  }
  if (!(ctx->contextFlags & 0x1)) {
    __wglRescaleContextColors(ctx);
    if (ctx->validateProc) ctx->validateProc(ctx);
    __wglCreateStagingSurface(ctx);
  }
  if (ctx->listIndex) {
    // A list is being compiled: the immediate table waits aside.
    ctx->savedImmediateTable = ctx->dispatchTable;
    ctx->executeTable = &ctx->savedImmediateTable;
    __wglInstallDispatchTable(&ctx->listCompileTable, &ctx->dispatchTable);
  } else {
    ctx->executeTable = &ctx->dispatchTable;
  }
  ctx->contextFlags |= 0x3;
  __wglSetBufferConfig(ctx);
  __wglSetBufferAddressRegisters(ctx);
  __wglSetColorBufferRegisters(ctx);
  __wglApplyFullScreenBoardFlag(ctx);
  return TRUE;
}

// Refused inside glBegin/glEnd; the caller makes the NullContext current.
int __wglBoardLoseCurrent(RenderingContext* ctx) {
  // The test comes before anything is flushed or unbound, so a refusal leaves the context fully
  // usable.
  if (__glGetCurrentContext()->beginState == 1) return FALSE;
  if (ctx->finishForSwapProc) ctx->finishForSwapProc(ctx);
  __glUnbindDrawable(ctx);
  __wglSetCurrentContext(nullptr);
  return TRUE;
}
