// The format-independent stages of the spanlet chain. Each is a SpanletProc;
// those that pass pixels on call the successor slot named beside them.
#pragma once
#include "empty_procs.h"
#include "rendering_context.h"
#include "spanlet_record.h"

// Cuts the mask to clipBox; calls afterScissorStage when pixels remain.
void __glScissorSpanlet(uint32_t mask, SpanletRecord* record);
// ANDs the mask with the polygon stipple row; calls afterStippleStage when
// pixels remain.
void __glStippleSpanlet(uint32_t mask, SpanletRecord* record);
// Sits in afterColorStage: removes the pixels whose colorBuf alpha fails the
// front buffer's alphaTestTable; calls afterAlphaStage when pixels remain.
void __glAlphaTestSpanlet(uint32_t mask, SpanletRecord* record);

// Sets stencilPassMask; the failing pixels go to stencilFailOp, then the
// passing ones to afterStencilStage (each only when there are any).
void __glStencilTestSpanlet(uint32_t mask, SpanletRecord* record);
// Sits in afterDepthStage, which calls it even with no pixel left: the
// stencil-passed pixels that failed the depth test go to depthFailOp, the
// passing ones to depthPassOp and then afterStencilUpdate.
void __glStencilDepthResultSpanlet(uint32_t mask, SpanletRecord* record);

// Stencil operations on the covered pixels, through the low byte of
// stencilWriteMask; they call nothing after them.
void __glStencilOpZeroSpanlet(uint32_t mask, SpanletRecord* record);
void __glStencilOpReplaceSpanlet(uint32_t mask, SpanletRecord* record);
void __glStencilOpIncrSpanlet(uint32_t mask, SpanletRecord* record);
void __glStencilOpDecrSpanlet(uint32_t mask, SpanletRecord* record);
void __glStencilOpInvertSpanlet(uint32_t mask, SpanletRecord* record);
// GL_KEEP gives the empty procedure; a value that is no stencil operation
// gives null.
SpanletProc __glChooseStencilOpSpanlet(GLenum op);

// Per-pixel fog of colorBuf from fogIter; they call afterFogStage with the
// mask received. The Nicest forms take fogIter as the eye-space z.
void __glFogSpanletRgba(uint32_t mask, SpanletRecord* record);
void __glFogSpanletRgbaNicest(uint32_t mask, SpanletRecord* record);
void __glFogSpanletIndex(uint32_t mask, SpanletRecord* record);
void __glFogSpanletIndexNicest(uint32_t mask, SpanletRecord* record);

// Drawing to front and back: calls bothBuffersStore into the back buffer at
// destPtr, then into the front buffer at dest2Ptr with the same dither
// position, and restores destPtr.ptr and drawColorBuffer.
void __glBothBuffersSpanlet(uint32_t mask, SpanletRecord* record);
