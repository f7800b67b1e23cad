// The triangle fill of flat-shaded triangles fogged per vertex.
#pragma once
#include "rendering_context.h"

// In triangleFill in front of the real fill (savedTriangleFill): each corner
// gets the flat colour fogged by its own fog value, and the fill
// interpolates the three.
void __glFogTriangleWrapper(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c);
