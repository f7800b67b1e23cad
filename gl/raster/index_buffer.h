// The colour-index form of the front and back colour buffers: a pixel holds
// an index of the visual's colour bits in 8, 16 or 32 bits of storage, and a
// fragment carries its index in the first float of its colour.
#pragma once
#include "rendering_context.h"

void __glInitIndexBuffer(ColorBuffer* buffer, RenderingContext* ctx);
void __glChooseIndexBufferProcs(RenderingContext* ctx, ColorBuffer* buffer);

void __glFetchIndex8(ColorBuffer* buffer, int32_t x, int32_t y, GLfloat out[4]);
void __glFetchIndex16(ColorBuffer* buffer, int32_t x, int32_t y, GLfloat out[4]);
void __glFetchIndex32(ColorBuffer* buffer, int32_t x, int32_t y, GLfloat out[4]);
void __glStoreIndex8(ColorBuffer* buffer, const Fragment* fragment);
void __glStoreIndex16(ColorBuffer* buffer, const Fragment* fragment);
void __glStoreIndex32(ColorBuffer* buffer, const Fragment* fragment);
int __glStoreIndexSpan(RenderingContext* ctx);
int __glStoreIndexSpanMasked(RenderingContext* ctx);

void __glClearIndexBuffer(ColorBuffer* buffer);
void __glClearIndexBufferByFill(ColorBuffer* buffer);
void __glClearIndexRect(ColorBuffer* buffer, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// The bits an index value leaves in a pixel before masking: its floor, as the
// spanlet path's arithmetic shift gives it (so -1 leaves all ones), in the
// range of a 32-bit index (signed or not), saturating beyond it; NaN gives 0.
uint32_t __glIndexBits(double index);
