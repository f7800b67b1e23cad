// Procedures of other parts of the driver that validation and the state
// commands call or install. Those not in the driver yet have weak defaults
// (include/weak_defaults.def) that give the outcome of their feature being off.
#pragma once
#include "gl/geometry/color_helpers.h"
#include "gl/geometry/current_color.h"
#include "gl/geometry/matrix.h"
#include "gl/geometry/pickers.h"
#include "gl/geometry/vertex_path.h"
#include "gl/geometry/viewport.h"
#include "gl/raster/frame_buffers.h"
#include "rendering_context.h"

// Texture selection and texturing.
void __glSelectCurrentTexture(RenderingContext* ctx);
void __glChooseTextureProcs(RenderingContext* ctx);
void __glChooseTexGenProcs(RenderingContext* ctx);
void __glTexGenNeedsNormal(RenderingContext* ctx);
void __glChooseFogProcs(RenderingContext* ctx);
// The index of the highest set bit of n, 0 for n = 0 or 1.
int32_t __glFindHighestBit(uint32_t n);
void __glChoosePixelProcs(RenderingContext* ctx);

// Geometry.
void __glRetransformLights(RenderingContext* ctx);
void __glChooseArrayProcs(RenderingContext* ctx);
void __glChooseArrayBatchProcs(RenderingContext* ctx);
void __glChooseVertexCacheProcs(RenderingContext* ctx);
void __glChooseClipInterpTable(RenderingContext* ctx);
void __glPrepareLighting(RenderingContext* ctx);

// Span and fragment pickers.
void __glChooseSpanProcs(RenderingContext* ctx);
void __glBuildAlphaTestTable(RenderingContext* ctx);
void __glChooseFragmentProcs(RenderingContext* ctx);
void __glChooseBlendProcs(RenderingContext* ctx);

// Window system: whether the process holds a full-screen flip chain.
extern uint32_t flipChainActive;
