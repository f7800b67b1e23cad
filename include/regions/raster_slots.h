#pragma once
#include "context_types.h"
#include "vertex_record.h"

using BitmapProc = void (*)(RenderingContext* ctx, GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig,
                            GLfloat xmove, GLfloat ymove, const GLubyte* bitmap);

struct RasterSlotsRegion {
  BitmapProc bitmapProc;
  TriangleFillProc triangleFill;
  TriangleFillProc savedTriangleFill;
};
