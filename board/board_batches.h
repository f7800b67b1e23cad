// Whole array batches through the chip: the line-strip renderers with their
// pick table, the fan, polygon and clipped-polygon renderers of the batch
// slots, and the triangle-strip array procedures.
#pragma once
#include <array>
#include <cstdint>
#include "rendering_context.h"

// GL_LINE_STRIP array procedures: A smooth runs, B flat runs, C pairs only.
void __glRenderLineBatchA(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices);
void __glRenderLineBatchB(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices);
void __glRenderLineBatchC(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices);
constexpr uint32_t kLineBatchRows = 32;
// Indexed by the line mode word (0-31).
extern const std::array<ArrayDrawProc, kLineBatchRows> LineBatchPicks;

// renderPolygonBatch / renderFanBatch procedures; the Tex2 forms write the
// ten-word vertices of two texture units.
void __glBoardRenderPolygonBatchFlat(RenderingContext* ctx, int32_t firstSlot, int32_t centre, int32_t count,
                                     const uint32_t* indices, int32_t rangeFirst, int32_t rangeEnd);
void __glBoardRenderPolygonBatchSmooth(RenderingContext* ctx, int32_t firstSlot, int32_t centre, int32_t count,
                                       const uint32_t* indices, int32_t rangeFirst, int32_t rangeEnd);
void __glBoardRenderPolygonBatchFlatTex2(RenderingContext* ctx, int32_t firstSlot, int32_t centre, int32_t count,
                                         const uint32_t* indices, int32_t rangeFirst, int32_t rangeEnd);
void __glBoardRenderPolygonBatchSmoothTex2(RenderingContext* ctx, int32_t firstSlot, int32_t centre, int32_t count,
                                           const uint32_t* indices, int32_t rangeFirst, int32_t rangeEnd);
void __glBoardRenderFanBatchSmooth(RenderingContext* ctx, int32_t firstSlot, int32_t centre, int32_t count,
                                   const uint32_t* indices, int32_t rangeFirst, int32_t rangeEnd);
void __glBoardRenderFanBatchSmoothTex2(RenderingContext* ctx, int32_t firstSlot, int32_t centre, int32_t count,
                                       const uint32_t* indices, int32_t rangeFirst, int32_t rangeEnd);

// renderClippedPolygon procedures: the clipper's run as one reservation of
// count - 2 triangles; they always draw it (1).
int32_t __glBoardRenderClippedPolygonFlat(RenderingContext* ctx, VertexRecord** run, int32_t count);
int32_t __glBoardRenderClippedPolygonSmooth(RenderingContext* ctx, VertexRecord** run, int32_t count);
int32_t __glBoardRenderClippedPolygonFlatTex2(RenderingContext* ctx, VertexRecord** run, int32_t count);
int32_t __glBoardRenderClippedPolygonSmoothTex2(RenderingContext* ctx, VertexRecord** run, int32_t count);

// GL_TRIANGLE_STRIP array procedures behind the smooth emitters: four-word
// vertices, and eight-word vertices of texture unit 0.
void __glBoardDrawArraysTriangleStrip(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices);
void __glBoardDrawArraysTriangleStripTex(RenderingContext* ctx, int32_t first, int32_t count,
                                         const uint32_t* indices);
