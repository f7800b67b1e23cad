// The software point and line renderers.
#pragma once
#include "rendering_context.h"

// One-vertex entries draw points and two-vertex entries take the ends of a line, with their state
// read from the context.
void __glRenderPoint(RenderingContext* ctx, VertexRecord* v);
void __glRenderPointTextured(RenderingContext* ctx, VertexRecord* v);
void __glRenderPointWide(RenderingContext* ctx, VertexRecord* v);
void __glRenderPointAntialiasedRgba(RenderingContext* ctx, VertexRecord* v);
void __glRenderPointAntialiasedIndex(RenderingContext* ctx, VertexRecord* v);
// Needs savedDrawPointProc set beforehand, and changes the vertex's colour pointer for the
// duration of that call.
void __glRenderPointConvertColor(RenderingContext* ctx, VertexRecord* v);
void __glRenderLineAliased(RenderingContext* ctx, VertexRecord* a, VertexRecord* b);
void __glRenderLineAntialiased(RenderingContext* ctx, VertexRecord* a, VertexRecord* b);
void __glFogLineWrapper(RenderingContext* ctx, VertexRecord* a, VertexRecord* b);
