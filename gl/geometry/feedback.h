// Feedback and selection: what the point, line and triangle slots hold in
// GL_FEEDBACK and GL_SELECT render modes.
#pragma once
#include "rendering_context.h"

// Declares the procedures that take primitives in feedback and selection. Both sets offer point,
// line and triangle forms with matching signatures, so either can fill the same drawing slots. The
// feedback side adds forms for bitmaps and pixel operations, which take the raster position as
// their vertex, and sends its output through __glPutFeedbackWord one float at a time.
void __glPutFeedbackWord(RenderingContext* ctx, float value);
void __glFeedbackVertex(RenderingContext* ctx, VertexRecord* v);
void __glFeedbackPointProc(RenderingContext* ctx, VertexRecord* v);
void __glFeedbackLineProc(RenderingContext* ctx, VertexRecord* a, VertexRecord* b);
void __glFeedbackTriangleProc(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c);
void __glFeedbackBitmap(RenderingContext* ctx, VertexRecord* rasterPos);
void __glFeedbackDrawPixels(RenderingContext* ctx, VertexRecord* rasterPos);
void __glFeedbackCopyPixels(RenderingContext* ctx, VertexRecord* rasterPos);

void __glRecordSelectHit(RenderingContext* ctx, float windowZ);
void __glSelectPointProc(RenderingContext* ctx, VertexRecord* v);
void __glSelectLineProc(RenderingContext* ctx, VertexRecord* a, VertexRecord* b);
void __glSelectTriangleProc(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c);
