// Whether the window of a context's first make-current covers the display
// mode, and the board flag that says so.
#include <cstring>
#include "board_glue.h"
#include "wgl_process.h"
#include "context_hooks.h"
#include "ddraw_process.h"

uint32_t fullScreenWindow;

void __wglUpdateFullScreenFlag(RenderingContext* ctx) {
  fullScreenWindow = 0;
  IDirectDraw* object = __wglAcquireDirectDraw();
  if (!object) return;
  DDSurfaceDesc mode;
  std::memset(&mode, 0, sizeof mode);
  mode.size = sizeof mode;
  if (object->GetDisplayMode(&mode) == DD_OK && ctx->drawable) {
    DrawableGeometry g = ctx->drawable->getGeometry(ctx->drawable);
    if (static_cast<DWORD>(g.width) == mode.width && static_cast<DWORD>(g.height) == mode.height)
      fullScreenWindow = 1;
  }
  __wglReleaseDirectDraw(object);
}

void __wglApplyFullScreenBoardFlag(RenderingContext* ctx) {
  if (fullScreenWindow) ctx->boardFlags |= 0x8000000u;
}
