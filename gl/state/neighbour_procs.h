// Procedures of other parts of the driver that validation and the state
// commands call or install. Those not in the driver yet have weak stand-ins
// (fallback_procs.cpp) that give the outcome of their feature being off.
#pragma once
#include "gl/geometry/color_helpers.h"
#include "gl/raster/frame_buffers.h"
#include "rendering_context.h"

// Texture selection and texturing.
void __glSelectCurrentTexture(RenderingContext* ctx);
void __glChooseTextureProcs(RenderingContext* ctx);
void __glChooseTexGenProcs(RenderingContext* ctx);
void __glTexGenNeedsNormal(RenderingContext* ctx);
void __glChooseFogProcs(RenderingContext* ctx);
void __glChoosePixelProcs(RenderingContext* ctx);

// Geometry.
void __glRetransformLights(RenderingContext* ctx);
void __glUpdateCullVertexPosition(RenderingContext* ctx);
void __glChooseArrayProcs(RenderingContext* ctx);
void __glChooseArrayBatchProcs(RenderingContext* ctx);
void __glChooseVertexProcs(RenderingContext* ctx);
void __glChooseVertexCacheProcs(RenderingContext* ctx);
void __glChooseClipInterpTable(RenderingContext* ctx);
void __glPrepareLighting(RenderingContext* ctx);
void __glChooseColorEntries(RenderingContext* ctx);
void __glApplyCurrentColor(RenderingContext* ctx);
void __glUpdateClipBounds(RenderingContext* ctx);
void __glPushModelView(RenderingContext* ctx);
void __glPopModelView(RenderingContext* ctx);
void __glLoadModelView(RenderingContext* ctx);
void __glPushProjection(RenderingContext* ctx);
void __glPopProjection(RenderingContext* ctx);
void __glLoadProjection(RenderingContext* ctx);
void __glPushTexture(RenderingContext* ctx);
void __glPopTexture(RenderingContext* ctx);
void __glLoadTexture(RenderingContext* ctx);
GLfloat __glWindowXToViewport(RenderingContext* ctx, GLfloat x);
GLfloat __glWindowYToViewport(RenderingContext* ctx, GLfloat y);


// Primitive, span and fragment pickers.
void __glChoosePointProcs(RenderingContext* ctx);
void __glChooseLineProcs(RenderingContext* ctx);
void __glChooseTriangleProcs(RenderingContext* ctx);
void __glChooseClipProcs(RenderingContext* ctx);
void __glChooseBitmapProc(RenderingContext* ctx);
void __glChooseSpanProcs(RenderingContext* ctx);
void __glBuildAlphaTestTable(RenderingContext* ctx);
void __glChooseFragmentProcs(RenderingContext* ctx);
void __glChooseBlendProcs(RenderingContext* ctx);

// Window system: whether the process holds a full-screen flip chain.
extern uint32_t flipChainActive;
