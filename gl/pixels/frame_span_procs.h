// The two ends of the pixel pipeline at the frame buffer: fetches of a row,
// stores that turn a span into fragments or stencil writes, glDrawPixels'
// direct integer stores, the fragment proc of pixel rectangles, and the
// DrawPixels proc with its straight-to-memory paths.
#pragma once
#include "pixel_op.h"

#define KORVEL_FRAME_PROC(name) void name(RenderingContext* ctx, PixelOpRecord* op, void* span)

void __glDrawPixelsProc(RenderingContext* ctx, GLsizei width, GLsizei height, GLenum format, GLenum type,
                        const GLvoid* pixels, int plainImage);
void __glDrawPixelsDirectIndex(RenderingContext* ctx, PixelOpRecord* op);
void __glDrawPixelsDirectRgb(RenderingContext* ctx, PixelOpRecord* op);
void __glDrawPixelsDirectRgbMasked(RenderingContext* ctx, PixelOpRecord* op);
void __glDrawPixelsDirectRgba(RenderingContext* ctx, PixelOpRecord* op);
void __glDrawPixelsDirectRgbaOrdered(RenderingContext* ctx, PixelOpRecord* op);

// Texturing (unit 0) and fog of one pixel fragment, then its store.
void __glPixelFragmentProc(ColorBuffer* buffer, const Fragment* fragment);

// The lazy transfer tables of the unsigned-byte stores.
void __glBuildUByteRgbaTransferTables(RenderingContext* ctx);
void __glBuildUByteIndexTransferTable(RenderingContext* ctx);
void __glBuildUByteIndexToRgbaTables(RenderingContext* ctx);

// Frame-buffer fetches.
KORVEL_FRAME_PROC(__glPixelFetchIndexZoomed);
KORVEL_FRAME_PROC(__glPixelFetchIndex);
KORVEL_FRAME_PROC(__glPixelFetchRgbaZoomed);
KORVEL_FRAME_PROC(__glPixelFetchRgba);
KORVEL_FRAME_PROC(__glPixelFetchDepthZoomed);
KORVEL_FRAME_PROC(__glPixelFetchDepth);
KORVEL_FRAME_PROC(__glPixelFetchZoomed);
KORVEL_FRAME_PROC(__glPixelFetch);
KORVEL_FRAME_PROC(__glPixelFetchDepthRaw);

// Frame-buffer stores.
KORVEL_FRAME_PROC(__glPixelRenderIndexZoomed);
KORVEL_FRAME_PROC(__glPixelRenderIndex);
KORVEL_FRAME_PROC(__glPixelRenderRgbaZoomed);
KORVEL_FRAME_PROC(__glPixelRenderRgba);
KORVEL_FRAME_PROC(__glPixelRenderDepthZoomed);
KORVEL_FRAME_PROC(__glPixelRenderDepth);
KORVEL_FRAME_PROC(__glPixelStoreStencilZoomed);
KORVEL_FRAME_PROC(__glPixelStoreStencil);
KORVEL_FRAME_PROC(__glPixelRenderRgbUByteZoomed);
KORVEL_FRAME_PROC(__glPixelRenderRgbUByte);
KORVEL_FRAME_PROC(__glPixelRenderRgbaUByteZoomed);
KORVEL_FRAME_PROC(__glPixelRenderRgbaUByte);
KORVEL_FRAME_PROC(__glPixelRenderIndexToRgbaUByteZoomed);
KORVEL_FRAME_PROC(__glPixelRenderIndexToRgbaUByte);
KORVEL_FRAME_PROC(__glPixelRenderIndexUByteZoomed);
KORVEL_FRAME_PROC(__glPixelRenderIndexUByte);
KORVEL_FRAME_PROC(__glPixelRenderIndexUShortZoomed);
KORVEL_FRAME_PROC(__glPixelRenderIndexUShort);
KORVEL_FRAME_PROC(__glPixelRenderIndexUIntZoomed);
KORVEL_FRAME_PROC(__glPixelRenderIndexUInt);
KORVEL_FRAME_PROC(__glPixelRenderDepthUIntZoomed);
KORVEL_FRAME_PROC(__glPixelRenderDepthUInt);
KORVEL_FRAME_PROC(__glPixelStoreStencilUByteZoomed);
KORVEL_FRAME_PROC(__glPixelStoreStencilUByte);
KORVEL_FRAME_PROC(__glPixelStoreStencilUShortZoomed);
KORVEL_FRAME_PROC(__glPixelStoreStencilUShort);

