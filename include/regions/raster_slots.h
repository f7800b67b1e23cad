#pragma once
#include "context_types.h"

using BitmapProc = void (*)(RenderingContext* ctx, GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig,
                            GLfloat xmove, GLfloat ymove, const GLubyte* bitmap);

struct RasterSlotsRegion {
  BitmapProc bitmapProc;
};
