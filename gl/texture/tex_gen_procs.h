// Texture-coordinate procedures of the vertex completion: generation, the
// texture matrix, and the wrappers that scale to texels and multiply by 1/w.
#pragma once
#include "rendering_context.h"

// Declares procedures that rewrite a vertex's texture coordinates in place and the chooser that
// installs them in the context. The TimesInvW and ToTexels wrappers call whatever generator the
// chooser left in texGenInnerProc, so they depend on it having run.
void __glTexGenMixed(RenderingContext* ctx, VertexRecord* v);
void __glTexGenEyeLinearST(RenderingContext* ctx, VertexRecord* v);
void __glTexGenObjectLinearST(RenderingContext* ctx, VertexRecord* v);
void __glTexGenSphereMapST(RenderingContext* ctx, VertexRecord* v);
void __glTransformTexCoords(RenderingContext* ctx, VertexRecord* v);

void __glTexCoordsTimesInvW(RenderingContext* ctx, VertexRecord* v);
void __glTexCoordsTimesInvWMatrix(RenderingContext* ctx, VertexRecord* v);
void __glTexCoordsToTexels(RenderingContext* ctx, VertexRecord* v);
void __glTexCoordsToTexelsMatrix(RenderingContext* ctx, VertexRecord* v);
void __glTexCoordsToTexelsTimesInvW(RenderingContext* ctx, VertexRecord* v);
void __glTexCoordsToTexelsTimesInvWMatrix(RenderingContext* ctx, VertexRecord* v);

// Writes two floats to st; v->eyeCoords and v->normal must be filled in before.
void __glComputeSphereMapCoords(RenderingContext* ctx, const VertexRecord* v, float* st);
inline float __glDot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void __glChooseTexGenProcs(RenderingContext* ctx);
void __glTexGenNeedsNormal(RenderingContext* ctx);
