// What the span triangle fill shares with the antialiased fill: the vertex
// in fill units, the walk of a triangle's two halves with the edges and start
// values of spanState, and the per-row work of those halves.
#pragma once
#include "rendering_context.h"

// A vertex as the span fills read it: x and y with the half-pixel shift, z in
// depth-buffer units, colours in colour-buffer units (the index in the first
// word), s, t, q (times 1/w for perspective) and the level of detail, the
// interpolated fog input and the eye z.
struct SpanVertex {
  GLfloat x, y, z;
  GLfloat color[4];
  GLfloat tex[4];
  GLfloat fog;
  GLfloat eyeZ;
};

// How a fill walks a triangle: `prepared` sees the sorted vertices (top,
// middle, bottom) once every slope of spanState is set, before any row;
// `walkHalf` draws rows yStart to yEnd - 1 from the edges and start values
// then in spanState.
struct SpanFillWalk {
  void (*prepared)(RenderingContext* ctx, const SpanVertex* const sorted[3], void* work);
  void (*walkHalf)(RenderingContext* ctx, int32_t yStart, int32_t yEnd, void* work);
  void* work;
};

// Whether a vertex lies where the fills' fixed-point edges hold.
bool __glInSpanFillRange(const VertexRecord* v);
// Whether every buffer the current state writes or tests is there.
bool __glSpanFillBuffersPresent(const RenderingContext* ctx);
// Sorts, sets the slopes and walks both halves; false for a triangle without
// area, of which nothing is walked.
bool __glWalkTriangleHalves(RenderingContext* ctx, const VertexRecord* a, const VertexRecord* b,
                            const VertexRecord* c, const SpanFillWalk& walk);

// Row work of a half: the depth and stencil offsets at the left edge of row
// yStart; one row's span of `length` pixels from `skip` pixels right of the
// left edge (start values advanced to it, and restored after); the step of an
// edge (1 when it carried) and of every start value to the next row.
void __glBeginSpanRows(RenderingContext* ctx, int32_t yStart);
void __glRenderSpanRow(RenderingContext* ctx, int32_t y, int32_t skip, int32_t length);
int32_t __glStepSpanEdge(EdgeWalker* edge);
void __glStepSpanRow(RenderingContext* ctx, int32_t carry, int64_t* z);
