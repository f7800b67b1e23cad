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

// One fragment through the per-fragment tests and into the colour buffer.
using FragmentStoreProc = void (*)(ColorBuffer* buffer, const Fragment* fragment);
// Texturing and fog of a single fragment (the pixel path and bitmaps): the
// colour replaced by its texture sample at (s, t), or fogged by the eye distance.
using TextureFragmentProc = void (*)(RenderingContext* ctx, GLfloat color[4], GLfloat s, GLfloat t, GLfloat lambda);

using BitmapProc = void (*)(RenderingContext* ctx, GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig,
                            GLfloat xmove, GLfloat ymove, const GLubyte* bitmap);

struct RasterSlotsRegion {
  BitmapProc bitmapProc;
  TriangleFillProc triangleFill;
  TriangleFillProc savedTriangleFill;
  FragmentBlendProc blendSpanProc;
  DepthCompareProc depthCompareProc;
  FragmentStoreProc storeFragment;
  FragmentStoreProc writeFragmentColor;
  TextureFragmentProc textureFragmentProc;
};
