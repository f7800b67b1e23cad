// Procedures the context life cycle calls in other parts of the driver: the
// board glue, the surfaces, the GL core's module set-up and release, and the
// pixel, texture and display-list services. Those of the GL core not in the
// driver yet have a weak default (include/weak_defaults.def) that behaves as
// a driver without that part; the part's own definition replaces it.
#pragma once
#include <GL/gl.h>
#include <cstdint>
#include "host/win_types.h"

struct RenderingContext;
struct WglDrawableRecord;
struct NameSpace;

// Board context glue and surfaces.
#include "board_glue.h"
BOOL __wglHasHardwareAccess();
void __wglInitBoardContextState(RenderingContext* ctx);   // register image, command buffer words
void __wglInitFlipState(RenderingContext* ctx);           // page-flip bookkeeping
void __wglInitContextBuffers(RenderingContext* ctx);
void __wglInstallBoardProcs(RenderingContext* ctx);
void __wglUpdateFullScreenFlag(RenderingContext* ctx);
void __wglApplyFullScreenBoardFlag(RenderingContext* ctx);
void __wglReleaseCommandBuffer(RenderingContext* ctx);
// Texture objects leave board memory when the display changes.
void __glEvictTexturesForDisplayChange(RenderingContext* ctx);

// Buffer objects of the GL core.
struct BufferMaxima {
  float red, green, blue, alpha;   // channel maxima of the front colour buffer
  uint32_t indexMask;              // index bits of a colour-index front buffer
  uint32_t depthMaxValue;          // the depth buffer's largest value
};
void __glGetBufferMaxima(RenderingContext* ctx, BufferMaxima* maxima);
void __glSetFrontBufferReciprocals(RenderingContext* ctx);
void __glBindDrawable(RenderingContext* ctx);
void __glUnbindDrawable(RenderingContext* ctx);
int __glResizeAncillaryBuffers(RenderingContext* ctx);
void __glFreeAncillaryBuffers(RenderingContext* ctx);
void __glFreeFrontBufferTable(RenderingContext* ctx);

// Geometry and state modules.
void __glAllocClipPlanes(RenderingContext* ctx);
int __glAllocMatrixStacks(RenderingContext* ctx);
void __glApplyDepthRange(RenderingContext* ctx);
void __glInitEvaluators(RenderingContext* ctx);
void __glFreeEvaluators(RenderingContext* ctx);
void __glInitMatrixStacks(RenderingContext* ctx);
void __glFreeMatrixStacks(RenderingContext* ctx);
void __glInitSpecularCache(RenderingContext* ctx);
void __glFreeSpecularCache(RenderingContext* ctx);
void __glReleaseSpecularTable(RenderingContext* ctx, struct SpecularTable* table);
void __glSetUpVertexArrayState(RenderingContext* ctx);
void __glFreeArrayVertexBuffer(RenderingContext* ctx);
void __glInitVertexCache(RenderingContext* ctx);
void __glFreeAttribStackRecords(RenderingContext* ctx);

// Pixel, texture and display-list services.
void __glSetUpPixelState(RenderingContext* ctx);
void __glReleasePixelState(RenderingContext* ctx);
void __glSetUpTextureState(RenderingContext* ctx);
void __glResetTextureState(RenderingContext* ctx);
void __glReleaseTextureState(RenderingContext* ctx);
NameSpace* __glShareTextureNamespace(RenderingContext* taker, RenderingContext* giver);
void __glShareTextureManager(RenderingContext* taker, RenderingContext* giver);
void __glInitListNameSpace(RenderingContext* ctx);
void __glReleaseListNameSpace(RenderingContext* ctx);
void __glShareListNameSpace(RenderingContext* taker, RenderingContext* giver);
