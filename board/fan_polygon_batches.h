// Array draw procedures of GL_TRIANGLE_FAN and GL_POLYGON and the core batch
// renderers behind renderFanBatch and renderPolygonBatch.
#pragma once
#include "rendering_context.h"

void __glDrawArraysTriangleFan(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices);
void __glDrawArraysPolygon(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices);
void __glRenderFanBatch(RenderingContext* ctx, int32_t firstSlot, int32_t centre, int32_t count,
                        const uint32_t* indices, int32_t rangeFirst, int32_t rangeEnd);
void __glRenderPolygonBatch(RenderingContext* ctx, int32_t firstSlot, int32_t centre, int32_t count,
                            const uint32_t* indices, int32_t rangeFirst, int32_t rangeEnd);
