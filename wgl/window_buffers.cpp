// The set-up of a window drawable's buffers.
#include "ddraw_buffers.h"
#include "memory_drawables.h"

BOOL __wglInitWindowBuffers(WglDrawableRecord* drawable) {
  DrawableBuffers& b = drawable->buffers;
  const VisualConfig& v = *b.visualCopy;
  b.alignX = b.alignY = 1;
  // DirectDraw surfaces hold their rows top-down, as the screen does.
  b.topDown = 1;
  b.refreshClipList = __wglDDrawUpdateClipList;
  drawable->swapProc = __wglSwapByBlit;
  if (!__wglInitDDrawPrimary(&b.front, &b)) return FALSE;
  if (v.visualFlags.doubleBuffer) __wglInitBackBuffer(&b.back, v.visualFlags.colorIndex ? v.indexBits : v.colorBits, kBufferBack);
  if (v.visualFlags.hasAccum)
    __wglInitMemoryBuffer(&b.accum, v.accumRedBits + v.accumGreenBits + v.accumBlueBits + v.accumAlphaBits);
  if (v.visualFlags.hasDepth) __wglInitDepthBuffer(&b.depth, v.depthBits);
  if (v.visualFlags.hasStencil) __wglInitBackBuffer(&b.stencil, v.stencilBits, kBufferStencil);
  return TRUE;
}
