#pragma once
#include "context_types.h"
#include "vertex_record.h"

struct ColorBuffer;
struct Fragment;
// Blends a fragment with the destination: the result in `out`, buffer units.
using FragmentBlendProc = void (*)(RenderingContext* ctx, ColorBuffer* buffer, const Fragment* fragment,
                                   GLfloat out[4]);
// Per-pixel depth compare: the value already shifted and carrying the epoch.
using DepthCompareProc = int (*)(uint32_t value, void* address);

using BitmapProc = void (*)(RenderingContext* ctx, GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig,
                            GLfloat xmove, GLfloat ymove, const GLubyte* bitmap);

struct RasterSlotsRegion {
  BitmapProc bitmapProc;
  TriangleFillProc triangleFill;
  TriangleFillProc savedTriangleFill;
  FragmentBlendProc blendSpanProc;
  DepthCompareProc depthCompareProc;
};
