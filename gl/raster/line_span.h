// Lines through the span stages: a software line is one span of spanLength
// pixels that follow the walk of lineState. The picker builds lineSpanProcs
// (and the masked twins) and the runners; the renderers set up the walk and
// the start values and call renderLineSpan.
#pragma once
#include "rendering_context.h"

struct PreparedVertex;

// The list builder, run by the line picker in GL_RENDER mode.
void __glBuildLineSpanLists(RenderingContext* ctx);

// Runners.
void __glRunLineSpanProcs(RenderingContext* ctx);
void __glRunLineSpanProcs3(RenderingContext* ctx);
void __glRunWideLineSpanProcs(RenderingContext* ctx);
void __glRunWideLineSpanProcsMasked(RenderingContext* ctx);
void __glRunLineSpanProcsBothBuffers(RenderingContext* ctx);
void __glRunLineSpanProcsBothBuffersMasked(RenderingContext* ctx);

// Stages (span-stage protocol: unmasked forms return nonzero when they wrote
// spanMask or set spanKilled, masked forms when no covered pixel is left).
int __glLineClipToWindow(RenderingContext* ctx);
int __glLineClipToWindowMasked(RenderingContext* ctx);
int __glLineStipple(RenderingContext* ctx);
int __glLineStencilTest(RenderingContext* ctx);
int __glLineStencilTestMasked(RenderingContext* ctx);
int __glLineDepthTest(RenderingContext* ctx);
int __glLineDepthTestMasked(RenderingContext* ctx);
int __glLineDepthStencilTest(RenderingContext* ctx);
int __glLineDepthStencilTestMasked(RenderingContext* ctx);
int __glLineStencilPassOp(RenderingContext* ctx);
int __glLineStencilPassOpMasked(RenderingContext* ctx);
int __glLineStoreGeneric(RenderingContext* ctx);
int __glLineStoreGenericMasked(RenderingContext* ctx);
int __glLineCoverageSpan(RenderingContext* ctx);
int __glLineCoverageSpanMasked(RenderingContext* ctx);

// The writers of the common buffers, and their masked twins.
int __glLineStoreIndex8Flat(RenderingContext* ctx);
int __glLineStoreIndex8FlatMasked(RenderingContext* ctx);
int __glLineStoreIndex8(RenderingContext* ctx);
int __glLineStoreIndex8Masked(RenderingContext* ctx);
int __glLineStoreIndex8FlatDither(RenderingContext* ctx);
int __glLineStoreIndex8FlatDitherMasked(RenderingContext* ctx);
int __glLineStoreIndex8Dither(RenderingContext* ctx);
int __glLineStoreIndex8DitherMasked(RenderingContext* ctx);
int __glLineStoreRgb16Flat(RenderingContext* ctx);
int __glLineStoreRgb16FlatMasked(RenderingContext* ctx);
int __glLineStoreRgb16(RenderingContext* ctx);
int __glLineStoreRgb16Masked(RenderingContext* ctx);
int __glLineStoreRgb16Dither(RenderingContext* ctx);
int __glLineStoreRgb16DitherMasked(RenderingContext* ctx);

// Set-up and drawing. __glSetupLine walks the aliased line from a to b
// (window coordinates as they stand, pixel i covering [i, i + 1)); false
// when it draws no pixel. __glSetLineStartValues sets the start values and
// slopes along the walk from the first pixel's offset; __glDrawLineWalk
// hands the walk to renderLineSpan, only the part inside the clip box and
// in spans the span arrays hold.
// The walk's start and steps from the first pixel's major coordinate, the
// direction of travel, the minor coordinate at that pixel's centre (less
// the offset across of the first pass) and the minor change per pixel.
void __glSetLineSteps(LineState* s, bool yMajor, int32_t major, int32_t dir, double minor, double slope);
bool __glSetupLine(RenderingContext* ctx, const PreparedVertex& a, const PreparedVertex& b);
void __glSetLineStartValues(RenderingContext* ctx, const PreparedVertex& a, const PreparedVertex& b,
                            const VertexRecord* va, const VertexRecord* vb);
void __glDrawLineWalk(RenderingContext* ctx, bool stippleStage);
