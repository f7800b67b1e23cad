// The core primitive pickers run by validation, and the first-use wrappers
// they put in front of the procedures they choose.
#pragma once
#include "rendering_context.h"

void __glChoosePointProcs(RenderingContext* ctx);
void __glChooseLineProcs(RenderingContext* ctx);
void __glChooseTriangleProcs(RenderingContext* ctx);
void __glChooseClipProcs(RenderingContext* ctx);
void __glChooseBitmapProc(RenderingContext* ctx);
// Parts of the primitive pickers the board's pickers share: the vertex
// procedures of each kind, and the face map (which face a triangle's sign
// of area is, and the polygon modes).
void __glChoosePointVertexProcs(RenderingContext* ctx);
void __glChooseLineVertexProcs(RenderingContext* ctx);
void __glChooseTriangleVertexProcs(RenderingContext* ctx);
void __glChooseFaceMap(RenderingContext* ctx);

void __glSyncRestoreProcsThenPoint(RenderingContext* ctx, VertexRecord* v);
void __glSyncRestoreProcsThenLine(RenderingContext* ctx, VertexRecord* a, VertexRecord* b);
void __glSyncRestoreProcsThenTriangle(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c);
void __glRestoreProcsThenPoint(RenderingContext* ctx, VertexRecord* v);
void __glRestoreProcsThenLine(RenderingContext* ctx, VertexRecord* a, VertexRecord* b);
void __glRestoreProcsThenTriangle(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c);
void __glRestoreProcsThenArrayLineStrip(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices);
void __glRestoreProcsThenArrayTriangleStrip(RenderingContext* ctx, int32_t first, int32_t count,
                                            const uint32_t* indices);
