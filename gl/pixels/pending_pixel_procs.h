// Procs of the pixel path that other parts of the driver define: the
// frame-buffer fetches and stores, the direct DrawPixels proc, the transfer
// procs and the packers. They are named through weak references, so a driver
// without one of them leaves the reference null and the pipeline that would
// need it transfers nothing.
#pragma once
#include "pixel_op.h"

// A driver can link with such a proc undefined: its address is then null, is put into the pipeline
// like any other, and __glPipelineComplete reports it. A definition that has seen one of these
// declarations becomes weak too, so a second, strong definition would silently replace it.
#define KORVEL_PENDING_SPAN(name) \
  void name(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out) __attribute__((weak))
// Frame procs get one span, since their other end is the frame buffer; they fill fetchProc or
// storeProc and never enter the spanProcs list.
#define KORVEL_PENDING_FRAME(name) void name(RenderingContext* ctx, PixelOpRecord* op, void* span) __attribute__((weak))
// Table builders take no operation: what they build is kept in the context and reused until its
// valid flag is cleared.
#define KORVEL_PENDING_TABLES(name) void name(RenderingContext* ctx) __attribute__((weak))

void __glDrawPixelsProc(RenderingContext* ctx, GLsizei width, GLsizei height, GLenum format, GLenum type,
                        const GLvoid* pixels, int plainImage) __attribute__((weak));

// Frame-buffer fetches.
KORVEL_PENDING_FRAME(__glPixelFetchIndexZoomed);
KORVEL_PENDING_FRAME(__glPixelFetchIndex);
KORVEL_PENDING_FRAME(__glPixelFetchRgbaZoomed);
KORVEL_PENDING_FRAME(__glPixelFetchRgba);
KORVEL_PENDING_FRAME(__glPixelFetchDepthZoomed);
KORVEL_PENDING_FRAME(__glPixelFetchDepth);
KORVEL_PENDING_FRAME(__glPixelFetchZoomed);
KORVEL_PENDING_FRAME(__glPixelFetch);
// Replaces the slot's depth fetch for a 32-bit read without depth transfer. Its span already holds
// integers, so addMemoryDest must not add a float packer after it.
KORVEL_PENDING_FRAME(__glPixelFetchDepthRaw);

// Frame-buffer stores.
KORVEL_PENDING_FRAME(__glPixelRenderIndexZoomed);
KORVEL_PENDING_FRAME(__glPixelRenderIndex);
KORVEL_PENDING_FRAME(__glPixelRenderRgbaZoomed);
KORVEL_PENDING_FRAME(__glPixelRenderRgba);
KORVEL_PENDING_FRAME(__glPixelRenderDepthZoomed);
KORVEL_PENDING_FRAME(__glPixelRenderDepth);
KORVEL_PENDING_FRAME(__glPixelStoreStencilZoomed);
KORVEL_PENDING_FRAME(__glPixelStoreStencil);
// From here to the end of the group the stores take the client's integers, not floats. The byte
// colour stores look values up in ctx->ubyteColorTables, so chooseDirectStore must have filled
// those pointers first.
KORVEL_PENDING_FRAME(__glPixelRenderRgbUByteZoomed);
KORVEL_PENDING_FRAME(__glPixelRenderRgbUByte);
KORVEL_PENDING_FRAME(__glPixelRenderRgbaUByteZoomed);
KORVEL_PENDING_FRAME(__glPixelRenderRgbaUByte);
KORVEL_PENDING_FRAME(__glPixelRenderIndexToRgbaUByteZoomed);
KORVEL_PENDING_FRAME(__glPixelRenderIndexToRgbaUByte);
// Reads through ctx->ubyteIndexTable, which indexTableReady sets; the wider index stores below are
// picked only while the index transfer is off.
KORVEL_PENDING_FRAME(__glPixelRenderIndexUByteZoomed);
KORVEL_PENDING_FRAME(__glPixelRenderIndexUByte);
KORVEL_PENDING_FRAME(__glPixelRenderIndexUShortZoomed);
KORVEL_PENDING_FRAME(__glPixelRenderIndexUShort);
KORVEL_PENDING_FRAME(__glPixelRenderIndexUIntZoomed);
KORVEL_PENDING_FRAME(__glPixelRenderIndexUInt);
KORVEL_PENDING_FRAME(__glPixelRenderDepthUIntZoomed);
KORVEL_PENDING_FRAME(__glPixelRenderDepthUInt);
KORVEL_PENDING_FRAME(__glPixelStoreStencilUByteZoomed);
KORVEL_PENDING_FRAME(__glPixelStoreStencilUByte);
KORVEL_PENDING_FRAME(__glPixelStoreStencilUShortZoomed);
KORVEL_PENDING_FRAME(__glPixelStoreStencilUShort);

// Pixel transfer.
KORVEL_PENDING_SPAN(__glTransferRedAlpha);
// Serves both directions: added after an index fetch from the frame buffer and after an index row
// has been read from memory.
KORVEL_PENDING_SPAN(__glShiftOffsetIndexSpan);
KORVEL_PENDING_SPAN(__glShiftOffsetStencilSpan);
KORVEL_PENDING_SPAN(__glScaleBiasDepthSpan);
// A transfer proc stands in for the format's expansion instead of following it, so it has to
// deliver RGBA pixels by itself.
KORVEL_PENDING_SPAN(__glTransferRed);
KORVEL_PENDING_SPAN(__glTransferGreen);
KORVEL_PENDING_SPAN(__glTransferBlue);
KORVEL_PENDING_SPAN(__glTransferAlpha);
KORVEL_PENDING_SPAN(__glTransferRgb);
KORVEL_PENDING_SPAN(__glTransferRgba);
KORVEL_PENDING_SPAN(__glTransferLuminance);
KORVEL_PENDING_SPAN(__glTransferLuminanceAlpha);
KORVEL_PENDING_SPAN(__glTransferAbgr);
KORVEL_PENDING_SPAN(__glTransferBgr);
KORVEL_PENDING_SPAN(__glTransferBgra);
// Called by chooseDirectStore when the matching valid flag is 0; the caller reads the table
// pointers again afterwards.
KORVEL_PENDING_TABLES(__glBuildUByteRgbaTransferTables);
KORVEL_PENDING_TABLES(__glBuildUByteIndexTransferTable);
KORVEL_PENDING_TABLES(__glBuildUByteIndexToRgbaTables);

// Extraction to client formats.
KORVEL_PENDING_SPAN(__glNormalizeRgbaToRedAlpha);
KORVEL_PENDING_SPAN(__glRgbaToRedAlpha);
// In each pair the normalizing form is taken when op->scaleToColorMax is set, the other when it is
// not.
KORVEL_PENDING_SPAN(__glNormalizeRed);
KORVEL_PENDING_SPAN(__glExtractRed);
KORVEL_PENDING_SPAN(__glNormalizeGreen);
KORVEL_PENDING_SPAN(__glExtractGreen);
KORVEL_PENDING_SPAN(__glNormalizeBlue);
KORVEL_PENDING_SPAN(__glExtractBlue);
KORVEL_PENDING_SPAN(__glNormalizeAlpha);
KORVEL_PENDING_SPAN(__glExtractAlpha);
KORVEL_PENDING_SPAN(__glNormalizeRgbaToRgb);
KORVEL_PENDING_SPAN(__glRgbaToRgb);
KORVEL_PENDING_SPAN(__glNormalizeRgbaToLuminance);
KORVEL_PENDING_SPAN(__glNormalizeRgbaToLuminanceAlpha);
// ABGR and BGRA have no plain partner here: reversing four components, or exchanging red and blue,
// is its own inverse, so addExtraction reuses __glExpandAbgr and __glExpandBgra.
KORVEL_PENDING_SPAN(__glNormalizeRgbaToAbgr);
KORVEL_PENDING_SPAN(__glNormalizeRgbaToBgr);
KORVEL_PENDING_SPAN(__glRgbaToBgr);
KORVEL_PENDING_SPAN(__glNormalizeRgbaToBgra);

// Packers to client types.
KORVEL_PENDING_SPAN(__glPackBitmapSpan);
// The signed index packers keep one bit less than the unsigned ones: 200 is stored as 200 & 0x7F =
// 72 here, but as 200 by __glPackUByteSpan.
KORVEL_PENDING_SPAN(__glPackByteSpan);
KORVEL_PENDING_SPAN(__glPackUByteSpan);
KORVEL_PENDING_SPAN(__glPackShortSpan);
KORVEL_PENDING_SPAN(__glPackUShortSpan);
KORVEL_PENDING_SPAN(__glPackIntSpan);
KORVEL_PENDING_SPAN(__glPackUIntSpan);
KORVEL_PENDING_SPAN(__glPackRGB565);
// Takes three floats and sets bit 15 in every pixel, so black is stored as 0x8000;
// __glPackARGB1555 takes a fourth float for that bit.
KORVEL_PENDING_SPAN(__glPackRGB1555Opaque);
KORVEL_PENDING_SPAN(__glPackARGB1555);
KORVEL_PENDING_SPAN(__glPackARGB4444);
// With a ubyteMax of 255, 1.0 gives floor(127.5) = 127 and -1.0 gives floor(-127.5) = -128, so
// both ends of the signed range are reached.
KORVEL_PENDING_SPAN(__glFloatToByteScaled);
KORVEL_PENDING_SPAN(__glFloatToUByteScaled);
KORVEL_PENDING_SPAN(__glFloatToShortScaled);
KORVEL_PENDING_SPAN(__glFloatToUShortScaled);
KORVEL_PENDING_SPAN(__glFloatToIntScaled);
KORVEL_PENDING_SPAN(__glFloatToUIntScaled);
KORVEL_PENDING_SPAN(__glPackRGB332);
KORVEL_PENDING_SPAN(__glPackRGBA4444);
KORVEL_PENDING_SPAN(__glPackRGBA5551);
KORVEL_PENDING_SPAN(__glPackRGBA8888);
KORVEL_PENDING_SPAN(__glPackRGBA1010102);
// Chosen by element size alone for raw components; they run over __glDestElements values, where
// the index packers stop at spanWidth.
KORVEL_PENDING_SPAN(__glPackUByteComponents);
KORVEL_PENDING_SPAN(__glPackUShortComponents);
KORVEL_PENDING_SPAN(__glPackUIntComponents);

#undef KORVEL_PENDING_SPAN
#undef KORVEL_PENDING_FRAME
#undef KORVEL_PENDING_TABLES
