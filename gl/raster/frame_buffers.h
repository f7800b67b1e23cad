// The buffer objects of the software rasterizer: binding to the drawable,
// buffer access, the colour, depth, stencil and accumulation buffers, glClear
// and the clear fills.
#pragma once
#include <array>
#include "context_hooks.h"
#include "rendering_context.h"

// Shared constants: DitherLevels4x4 (levels of the ordered dither, indexed
// (y AND 3) × 4 + (x AND 3)), DitherOffsets4x4 ((level − 7.5) / 16 in the
// same order) and ByteHeadMasks (entry k keeps the k lowest-addressed bytes
// of an aligned word).
extern const int8_t DitherLevels4x4[16];
extern const float DitherOffsets4x4[16];
extern const uint32_t ByteHeadMasks[4];

// Buffer objects and the drawable (binding, resize and release are the
// context hooks of the window-system layer).
void __glInitBufferObject(BufferHeader* buffer);
void __glAttachBuffer(BufferHeader* buffer, BufferDescription* description, RenderingContext* ctx);
void __glDetachBuffer(BufferHeader* buffer, RenderingContext* ctx);
void __glInitContextBufferObjects(RenderingContext* ctx);
void __glReleaseDrawableBuffers(DrawableBuffers* drawable);

// Buffer access. The begin procedures return 0 when a buffer could not be
// locked; the matching end must still be called, and undoes what the begin did.
int __glBeginBufferAccessMask(RenderingContext* ctx, uint32_t buffers);
void __glEndBufferAccessMask(RenderingContext* ctx, uint32_t buffers);
int __glBeginBufferAccess(RenderingContext* ctx);
void __glEndBufferAccess(RenderingContext* ctx);
int __glBeginColorBufferAccess(RenderingContext* ctx);
void __glEndColorBufferAccess(RenderingContext* ctx);
int __glBeginColorDepthBufferAccess(RenderingContext* ctx);
void __glEndColorDepthBufferAccess(RenderingContext* ctx);
bool __glPointInClipRects(RenderingContext* ctx, int32_t x, int32_t y);
// Whether an open access bracket of the context already holds its drawable
// lock (the software path's begin took it), so that work inside needs no
// lock of its own.
inline bool __glAccessHoldsDrawableLock(const RenderingContext* ctx) {
  const int32_t n = ctx->bufferAccessNesting;
  return ctx->bufferAccessDepth > 0 && n > 0 && n <= kBufferAccessNestingLimit &&
         ctx->bufferAccessRecords[n - 1].drawableLocked;
}
// A front-buffer pixel hidden by another window: stores skip it, fetches give 0.
inline bool __glOutsideFrontClip(RenderingContext* ctx, int32_t x, int32_t y) {
  return (ctx->rasterModeFlags & RasterFrontBuffer) && !__glPointInClipRects(ctx, x, y);
}
// What a store adds before truncating: (2 × level + 1) / 32 of the ordered
// dither at (x, y), or one half.
inline float __glStoreRounding(const RenderingContext* ctx, int32_t x, int32_t y) {
  if (!(ctx->rasterModeFlags & RasterDither)) return ctx->constHalf;
  return float(2 * DitherLevels4x4[(y & 3) * 4 + (x & 3)] + 1) * (1.0f / 32.0f);
}

// The rasterizer's bracket: the first level opens buffer access, the last
// closes it. Open answers whether the buffers may be addressed; the caller
// draws only then, and closes in every case.
inline bool __glOpenBufferAccess(RenderingContext* ctx) {
  if (++ctx->bufferAccessDepth == 1) ctx->bufferAccessGranted = ctx->beginBufferAccess ? ctx->beginBufferAccess(ctx) != 0 : 1;
  return ctx->bufferAccessGranted != 0;
}
inline void __glCloseBufferAccess(RenderingContext* ctx) {
  if (--ctx->bufferAccessDepth == 0 && ctx->endBufferAccess) ctx->endBufferAccess(ctx);
}

// Colour buffer.
void __glInitColorBuffer(ColorBuffer* buffer, RenderingContext* ctx);
void __glSetColorChannelLayout(ColorBuffer* buffer, const VisualConfig& visual);
void __glChooseColorBufferProcs(RenderingContext* ctx, ColorBuffer* buffer);
void __glChooseColorBufferProcs16(RenderingContext* ctx, ColorBuffer* buffer);
void __glClassifyPixelFormat(RenderingContext* ctx, ColorBuffer* buffer);
int __glFetchPixelRun(ColorBuffer* buffer, int32_t x, int32_t y, GLfloat (*colors)[4], int32_t count);
int __glFetchSpanDestColors(RenderingContext* ctx);
int __glStoreColorSpan(RenderingContext* ctx);
int __glStoreColorSpanMasked(RenderingContext* ctx);
int __glStoreColorSpan24(RenderingContext* ctx);
int __glStoreColorSpan16Generic(RenderingContext* ctx);
int __glStoreColorSpan16(RenderingContext* ctx);
int __glStoreColorSpan16Dithered(RenderingContext* ctx);
void __glFetchPixel8(ColorBuffer* buffer, int32_t x, int32_t y, GLfloat out[4]);
void __glFetchPixel16(ColorBuffer* buffer, int32_t x, int32_t y, GLfloat out[4]);
void __glFetchPixel24(ColorBuffer* buffer, int32_t x, int32_t y, GLfloat out[4]);
void __glFetchPixel32(ColorBuffer* buffer, int32_t x, int32_t y, GLfloat out[4]);
void __glFetchPixel32Alpha(ColorBuffer* buffer, int32_t x, int32_t y, GLfloat out[4]);
void __glStorePixel8(ColorBuffer* buffer, const Fragment* fragment);
void __glStorePixel16(ColorBuffer* buffer, const Fragment* fragment);
void __glStorePixel24(ColorBuffer* buffer, const Fragment* fragment);
void __glStorePixel32(ColorBuffer* buffer, const Fragment* fragment);
void __glStorePixel32Alpha(ColorBuffer* buffer, const Fragment* fragment);

// One-fragment procedures: FragmentProcPicks by 1 alpha | 2 stencil | 4 depth
// test, each testing the clip box first.
extern const std::array<FragmentStoreProc, 8> FragmentProcPicks;
void __glStoreFragmentClipped(ColorBuffer* buffer, const Fragment* fragment);
void __glStoreFragmentBothBuffers(ColorBuffer* buffer, const Fragment* fragment);
void __glChooseFragmentProcs(RenderingContext* ctx);

// Depth buffer.
void __glInitDepthBuffer(DepthBuffer* buffer, RenderingContext* ctx);
void __glAttachDepthBuffer(BufferHeader* buffer, BufferDescription* description, RenderingContext* ctx);
void __glReleaseDepthBuffer(BufferDescription* description, DrawableBuffers* drawable);
int __glResizeDepthBuffer(BufferHeader* buffer, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t bit);
void __glChooseDepthFragmentTest(RenderingContext* ctx, DepthBuffer* buffer, int32_t index);
int __glChooseDepthTestProc(RenderingContext* ctx);
void __glFlipDepthEpoch(DepthBuffer* buffer);
uint32_t __glDepthClearValue(DepthBuffer* buffer);
void __glClearDepthBuffer(DepthBuffer* buffer);
void __glClearDepthBuffer24(RenderingContext* ctx, DepthBuffer* buffer, uint32_t topBits);
bool __glDepthRangeFlipped(RenderingContext* ctx);
// By (function − GL_NEVER) + 8 without depth writes + 16 for elements of more
// than 16 bits.
extern const std::array<DepthFragmentProc, 32> DepthFragmentTestPicks;
extern const std::array<DepthCompareProc, 32> DepthComparePicks;

// Stencil buffer.
void __glInitStencilBuffer(StencilBuffer* buffer);
void __glValidateStencilBuffer(RenderingContext* ctx, StencilBuffer* buffer);
void __glBuildStencilTables(RenderingContext* ctx);
void __glFillStencilOpTable(RenderingContext* ctx, uint8_t* table, GLenum operation, uint32_t reference,
                            uint32_t writeMask);
void __glFreeStencilTables(BufferHeader* buffer, RenderingContext* ctx);
void __glStoreStencil(StencilBuffer* buffer, int32_t x, int32_t y, uint32_t value);
uint32_t __glFetchStencil(StencilBuffer* buffer, int32_t x, int32_t y);
uint8_t __glTestStencil(StencilBuffer* buffer, int32_t x, int32_t y);
void __glStencilOpFail(StencilBuffer* buffer, int32_t x, int32_t y);
void __glStencilOpDepthFail(StencilBuffer* buffer, int32_t x, int32_t y);
void __glStencilOpDepthPass(StencilBuffer* buffer, int32_t x, int32_t y);
void __glClearStencilBuffer(StencilBuffer* buffer);

// Accumulation buffer.
void __glInitAccumBuffer(AccumBuffer* buffer, RenderingContext* ctx);
void __glClearAccumBuffer(AccumBuffer* buffer);
void __glAccumLoad(AccumBuffer* buffer, GLfloat value);
void __glAccumAccumulate(AccumBuffer* buffer, GLfloat value);
void __glAccumReturn(AccumBuffer* buffer, GLfloat value);
void __glAccumMult(AccumBuffer* buffer, GLfloat value);
void __glAccumAdd(AccumBuffer* buffer, GLfloat value);
void __glStoreAccumRun(ColorBuffer* buffer, int32_t x, int32_t y, const int16_t* elements, GLfloat value,
                       int32_t count);
// The front buffer's maxima of R, G, B and A, which scale every buffer's values.
inline void __glAccumFrontMaxima(const RenderingContext* ctx, GLfloat out[4]) {
  const ColorBuffer& front = ctx->frontBuffer;
  out[0] = front.channelMax[0];
  out[1] = front.channelMax[1];
  out[2] = front.channelMax[2];
  out[3] = front.alphaMax;
}

// Clears and fills.
void __glClearColorBuffer(ColorBuffer* buffer);
void __glClearColorBufferRects(ColorBuffer* buffer, ColorRectClearProc fill);
void __glClearColorBufferDevice(ColorBuffer* buffer);
void __glClearColorRect(ColorBuffer* buffer, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void __glClearColorRectDithered8(ColorBuffer* buffer, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void __glClearColorRectDithered16(ColorBuffer* buffer, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void __glClearColorRect24(ColorBuffer* buffer, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void __glClearColorRectGeneric(ColorBuffer* buffer, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void __glFillWords32(RenderingContext* ctx, uint8_t* dst, int32_t width, int32_t height, int32_t skip, uint32_t value);
void __glFillWords16(RenderingContext* ctx, uint8_t* dst, int32_t width, int32_t height, int32_t skip, uint32_t value);
void __glFillBytes(RenderingContext* ctx, uint8_t* dst, int32_t width, int32_t height, int32_t skip, uint32_t value);
// The fill of one of the above for elements of `bytes` bytes (1, 2, else 4).
using MemoryFillProc = void (*)(RenderingContext* ctx, uint8_t* dst, int32_t width, int32_t height, int32_t skip,
                                uint32_t value);
MemoryFillProc __glMemoryFillFor(int32_t bytes);
