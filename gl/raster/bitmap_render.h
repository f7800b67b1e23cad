// glBitmap's drawing: the client's bitmap packed into whole-byte rows, then
// its set bits stored as fragments at the raster position.
#pragma once
#include "rendering_context.h"

// What bitmapSpanProc receives: the request and its packed image (rows of
// whole bytes, most significant bit first; none when nothing is drawn).
struct BitmapImage {
  GLsizei width, height;
  GLfloat xorig, yorig, xmove, ymove;
  const uint8_t* bits;
};

void __glRenderBitmapDevice(RenderingContext* ctx, GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig,
                            GLfloat xmove, GLfloat ymove, const GLubyte* bitmap);
void __glRenderBitmapGeneric(RenderingContext* ctx, const void* image);
