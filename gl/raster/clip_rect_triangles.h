// Triangle drawing into the front buffer through the drawable's clip list.
#pragma once
#include "rendering_context.h"

// A clip rectangle in biased window coordinates; x1 and y1 are exclusive
// pixel borders.
struct RectClipBounds {
  float x0, y0, x1, y1;
};

// A local copy of a vertex with its side bits against one rectangle.
struct RectClipVertex {
  VertexRecord vertex;
  uint32_t rectClipCode;
};

// The sides of `r` that v lies outside of: 0x10000 left of x0, 0x20000
// right of x1, 0x80000 below y0, 0x40000 above y1.
uint32_t __glRectClipCodeOf(const VertexRecord* v, const RectClipBounds& r);
void __glComputeClipRectCodes(RenderingContext* ctx, RectClipVertex* copy, const RectClipBounds* rect);

// The drawTriangleProc while drawing to the front buffer; the triangle
// procedure it cuts for is in savedDrawTriangleProc.
void __glRenderTriangleClipRects(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c);

// Marks the batch whose window box (boardBatchWindowBox) the drawable's lone
// clip rectangle holds, under a primitive's granted access bracket: its
// triangles need no test of their own until the mark is cleared.
void __glMarkBatchInsideLoneClipRect(RenderingContext* ctx);
