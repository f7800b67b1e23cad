// The generic spanlet triangle fill: every state of the spanlet path that no
// specialised fill serves (colour index, per-pixel fog, texture level of
// detail, both colour buffers, the 24-bit layout). It shares the snap, sort,
// range guard, plane arithmetic and buffer bracket of the specialised fills,
// so that both give the same pixels wherever both may draw.
#pragma once
#include "gl/fills/plane_setup.h"
#include "gl/fills/triangle_setup.h"
#include "rendering_context.h"

void __glFillTriangleGeneric(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c);

// The level-of-detail plane (lambda x q) of a triangle whose texture filters
// differ, from the x and y slopes of texSQ, texTQ and texQ already set up;
// s, t, q are the perspective texture values of top, middle and bottom.
void __glComputeTriangleLod(RenderingContext* ctx, SpanletRecord* record, const PlaneTerms& terms,
                            const float s[3], const float t[3], const float q[3]);

// The squared texture scale factor of one pixel at a vertex with the
// perspective values s, t, q.
float __glComputeVertexLodRho(const RenderingContext* ctx, const SpanletRecord* record, float s, float t,
                              float q);
