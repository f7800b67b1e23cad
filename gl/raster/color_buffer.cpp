// The RGBA colour buffer object: layout from the visual, and the store and
// clear procedures chosen at validation.
#include <bit>
#include "frame_buffers.h"

namespace {
// Sets up a colour buffer in two stages. Initialisation derives channel shifts and maxima from the
// visual, installs general procedures, picks the pixel fetch by depth and classifies the format.
// The validateProc chosen there later selects stores and clears from the raster flags, the write
// mask and the buffer description. storePixel stays null until that second stage, so validation
// has to come before the generic clear, which stores through it.
uint32_t allChannels(const RenderingContext* ctx) {
  const uint32_t* m = ctx->visualConfig.channelMasks;
  return m[0] | m[1] | m[2] | m[3];
}

// The write and keep masks of the colour write mask; nothing is written with
// draw buffer GL_NONE.
void chooseMasks(const RenderingContext* ctx, ColorBuffer* b) {
  const uint32_t all = allChannels(ctx);
  if (ctx->drawBuffer == GL_NONE) {
    b->pixelWriteMask = 0;
    b->pixelKeepMask = all;
    return;
  }
  uint32_t write = 0;
  for (int c = 0; c < 4; ++c)
    if (ctx->colorWriteMask[c]) write |= ctx->visualConfig.channelMasks[c];
  // With 5-6-5 masks and green switched off, write becomes 0xF81F and keep 0x07E0; together they
  // cover the visual's channel bits without overlapping.
  b->pixelWriteMask = write;
  b->pixelKeepMask = all & ~write;
}

int32_t bytesPerPixel(const RenderingContext* ctx, const ColorBuffer* b) {
  const BufferDescription* d = b->header.description;
  // Without a description the depth is rounded up to whole bytes, so 15 bits give (15 + 7) / 8 =
  // 2.
  return d ? d->bytesPerElement : (ctx->visualConfig.colorBits + 7) / 8;
}

// A description's fill serves the clear only when it writes the value it is given.
bool hasValueFill(const ColorBuffer* b) {
  const BufferDescription* d = b->header.description;
  return d && d->fillProc && !d->fillIgnoresValue;
}

// Blending or a logic operation rules out the specialised span stores; the choosers then leave the
// general one in place.
bool plainStore(const RenderingContext* ctx) { return !(ctx->rasterModeFlags & (RasterLogicOp | RasterBlend)); }
}  // namespace

// Each channel's maximum is its mask moved down to bit 0, so that colours
// scaled by the maximum and shifted back up land inside the mask.
void __glSetColorChannelLayout(ColorBuffer* b, const VisualConfig& v) {
  for (int c = 0; c < 3; ++c) {
    const uint32_t mask = v.channelMasks[c];
    // countr_zero of an empty mask is 32, and shifting a 32-bit value by that is undefined, so a
    // missing channel takes shift 0 and maximum 0. Mask 0xF800 gives shift 11 and maximum 31.
    const uint32_t shift = mask ? uint32_t(std::countr_zero(mask)) : 0u;
    const uint32_t max = mask >> shift;
    b->channelShift[c] = shift;
    b->channelMaxInt[c] = max;
    b->quantizeMax[c] = max;
    b->channelMax[c] = float(max);
  }
  const uint32_t alphaMask = v.channelMasks[3];
  const uint32_t alphaShift = alphaMask ? uint32_t(std::countr_zero(alphaMask)) : 0u;
  b->channelShift[3] = alphaShift;
  // Without alpha bits the maximum is 255 rather than 0, so alpha still scales to a nonzero range.
  b->alphaMaxInt = alphaMask ? alphaMask >> alphaShift : 255u;
  b->alphaMax = float(b->alphaMaxInt);
}

void __glInitColorBuffer(ColorBuffer* b, RenderingContext* ctx) {
  __glInitBufferObject(&b->header);
  b->spanColorOps = 0;
  b->fetchRun = __glFetchPixelRun;
  b->storeAccumRun = __glStoreAccumRun;
  b->clearProc = __glClearColorBuffer;
  b->clearRectProc = __glClearColorRectGeneric;
  b->validateProc = __glChooseColorBufferProcs;
  b->fetchSpan = b->fetchSpanMasked = __glFetchSpanDestColors;
  b->storeSpan = __glStoreColorSpan;
  b->storeSpanMasked = __glStoreColorSpanMasked;
  // Left empty here because the choice depends on validation state; both choosers fill it.
  b->storePixel = nullptr;

  const VisualConfig& v = ctx->visualConfig;
  __glSetColorChannelLayout(b, v);
  const uint32_t alphaMask = v.channelMasks[3];
  b->pixelWriteMask = allChannels(ctx);
  b->pixelKeepMask = 0;

  PixelFetchProc fetch = nullptr;
  switch (v.colorBits) {
    case 8: fetch = __glFetchPixel8; break;
    case 16:
      fetch = __glFetchPixel16;
      // Replaces the general chooser set above, so 16-bit visuals are validated by their own
      // procedure.
      b->validateProc = __glChooseColorBufferProcs16;
      break;
    case 24: fetch = __glFetchPixel24; break;
    case 32: fetch = alphaMask ? __glFetchPixel32Alpha : __glFetchPixel32; break;
    default: break;
  }
  b->fetchPixel = b->fetchPixelForRun = fetch;
  // Reads channelShift, so the channel layout must already be set.
  __glClassifyPixelFormat(ctx, b);
}

// 8-, 24- and 32-bit pixels.
void __glChooseColorBufferProcs(RenderingContext* ctx, ColorBuffer* b) {
  chooseMasks(ctx, b);
  const uint32_t all = allChannels(ctx);
  const bool fullMask = b->pixelWriteMask == all;
  const int32_t bytes = bytesPerPixel(ctx, b);
  switch (bytes) {
    case 1: b->storePixel = __glStorePixel8; break;
    case 2: b->storePixel = __glStorePixel16; break;
    case 3:
      b->storePixel = __glStorePixel24;
      // Assigned on each validation in both directions, so a later blend, logic operation or
      // partial mask takes the 24-bit span store out again.
      b->storeSpan = plainStore(ctx) && fullMask ? __glStoreColorSpan24 : __glStoreColorSpan;
      break;
    default: b->storePixel = ctx->visualConfig.channelMasks[3] ? __glStorePixel32Alpha : __glStorePixel32; break;
  }
  // The generic pair is installed first because it goes through storePixel one pixel at a time; a
  // partial write mask returns with it still in place.
  b->clearProc = __glClearColorBuffer;
  b->clearRectProc = __glClearColorRectGeneric;
  if (!fullMask) return;
  if (hasValueFill(b)) {
    b->clearProc = __glClearColorBufferDevice;
    // The device clear fills through the description and needs no rectangle procedure;
    // __glClearColorBuffer would return at once on this null.
    b->clearRectProc = nullptr;
  } else if (ctx->rasterModeFlags & RasterDither) {
    b->clearRectProc = bytes == 1 ? __glClearColorRectDithered8 : __glClearColorRectDithered16;
  } else {
    b->clearRectProc = bytes == 3 ? __glClearColorRect24 : __glClearColorRect;
  }
}

void __glChooseColorBufferProcs16(RenderingContext* ctx, ColorBuffer* b) {
  chooseMasks(ctx, b);
  b->storePixel = __glStorePixel16;
  b->storeSpan = __glStoreColorSpan16Generic;
  b->clearProc = __glClearColorBuffer;
  b->clearRectProc = __glClearColorRectGeneric;
  // A partial mask keeps the generic span store and clear set just above.
  if (b->pixelWriteMask != allChannels(ctx)) return;
  const bool dither = (ctx->rasterModeFlags & RasterDither) != 0;
  if (plainStore(ctx)) b->storeSpan = dither ? __glStoreColorSpan16Dithered : __glStoreColorSpan16;
  if (hasValueFill(b)) {
    b->clearProc = __glClearColorBufferDevice;
    b->clearRectProc = nullptr;
  } else {
    b->clearRectProc = dither ? __glClearColorRectDithered16 : __glClearColorRect;
  }
}

// The pixel-format number of the spanlet pick tables.
void __glClassifyPixelFormat(RenderingContext* ctx, ColorBuffer* b) {
  const VisualConfig& v = ctx->visualConfig;
  const uint32_t* s = b->channelShift;
  auto shifts = [s](uint32_t r, uint32_t g, uint32_t bl) { return s[0] == r && s[1] == g && s[2] == bl; };
  // Zero remains for a layout that matches none of the cases below.
  b->pixelFormat = 0;
  if (v.visualFlags.colorIndex) {
    if (v.colorBits == 8 || v.colorBits == 16 || v.colorBits == 24 || v.colorBits == 32) b->pixelFormat = 1;
    return;
  }
  switch (v.colorBits) {
    case 8:
      if (shifts(5, 2, 0)) b->pixelFormat = 2;
      break;
    case 16:
      // Red at bit 10 covers two formats, told apart by alpha: shift 15 gives 6. Without an alpha
      // mask the shift is 0, which gives 4.
      if (shifts(11, 5, 0)) b->pixelFormat = 5;
      else if (shifts(10, 5, 0)) b->pixelFormat = s[3] == 15 ? 6 : 4;
      break;
    case 24:
      if (shifts(16, 8, 0)) b->pixelFormat = 7;
      break;
    case 32:
      if (!shifts(16, 8, 0)) break;
      if (!v.channelMasks[3]) b->pixelFormat = 10;
      else if (s[3] == 24) b->pixelFormat = 13;
      break;
    default: break;
  }
}
