// The frame-buffer stages of the pixel pipeline: the fetch chosen by what the
// destination wants, and the store, with glDrawPixels' direct integer stores.
#include "frame_span_procs.h"
#include "pipeline_stages.h"
#include "span_procs.h"

namespace pixel_pipeline {
namespace {
// The tables an unsigned-byte colour store reads: the plain conversion
// tables, or the transfer tables built when stale. False when they cannot be
// had (the float path serves then).
bool colorTablesReady(RenderingContext* ctx, GLfloat* const* tables, uint8_t* valid, ContextProc build) {
  // A null valid pointer marks the plain conversion tables, which are never rebuilt here.
  if (valid && !*valid) build(ctx);
  // The four tables are tested before one is published, so a failure leaves ctx->ubyteColorTables
  // as it was.
  for (int c = 0; c < 4; ++c)
    if (!tables[c]) return false;
  for (int c = 0; c < 4; ++c) ctx->ubyteColorTables[c] = tables[c];
  return true;
}

// The table comes by value, unlike the array in colorTablesReady, so the pointer must be fetched
// again from the context after a build; the old copy could still be null.
bool indexTableReady(RenderingContext* ctx, GLfloat* table, uint8_t* valid, ContextProc build) {
  if (valid && !*valid) {
    build(ctx);
    table = ctx->ubyteIndexTransferTable;
  }
  if (!table) return false;
  ctx->ubyteIndexTable = table;
  return true;
}

}  // namespace

// C: a frame-buffer source, chosen by what the destination wants.
bool addFrameBufferSource(RenderingContext* ctx, PixelOpRecord* op, const Flags& f, PipelineSpec* spec,
                          Appender* out) {
  // The destination's format decides what is fetched: an RGBA buffer asked for GL_DEPTH_COMPONENT
  // yields depth.
  const GLenum format = op->dest.format;
  const uint8_t* flags = ctx->pixelPathFlags;
  // Only a shrinking copy clears atLeastOne, and it drops pixels in the fetch; enlarging is left
  // to the store.
  const bool unzoomed = f.atLeastOne;
  bool raw = false;
  switch (format) {
    case GL_COLOR_INDEX:
      spec->fetchProc = slot(ctx, unzoomed ? PixelFetchIndexSlot : PixelFetchIndexZoomedSlot);
      if (flags[IndexTransfer]) out->add(__glShiftOffsetIndexSpan);
      break;
    case GL_STENCIL_INDEX:
      spec->fetchProc = slot(ctx, unzoomed ? PixelFetchStencilSlot : PixelFetchStencilZoomedSlot);
      if (flags[StencilTransfer]) out->add(__glShiftOffsetStencilSpan);
      break;
    case GL_DEPTH_COMPONENT:
      spec->fetchProc = slot(ctx, unzoomed ? PixelFetchDepthSlot : PixelFetchDepthZoomedSlot);
      // Scale and bias work on floats, so an active depth transfer rules out the raw fetch below.
      if (flags[DepthTransfer]) {
        out->add(__glScaleBiasDepthSpan);
      } else if (spec->pathKind == ReadPath && op->dest.type == GL_UNSIGNED_INT &&
                 depthIsAllOnes(depthValueMaximum(ctx))) {
        // Overrides the slot's fetch set above. A GLfloat has 24 significant bits, so a 32-bit
        // depth sent through floats would lose its low bits.
        spec->fetchProc = __glPixelFetchDepthRaw;
        raw = true;
      }
      break;
    default:
      if (ctx->visualConfig.visualFlags.rgba) {
        spec->fetchProc = slot(ctx, unzoomed ? PixelFetchRgbaSlot : PixelFetchRgbaZoomedSlot);
        // The order matters: colours are normalized before the transfer proc sees them. Without a
        // transfer the fetched colours pass on untouched.
        if (flags[ColorTransfer]) out->add(__glNormalizeRgba), out->add(__glTransferRgba);
      } else {
        // An index buffer read as colour gets the index step whatever the IndexTransfer flag says,
        // unlike the GL_COLOR_INDEX case, since the stages after it expect RGBA pixels.
        spec->fetchProc = slot(ctx, unzoomed ? PixelFetchIndexSlot : PixelFetchIndexZoomedSlot);
        out->add(__glShiftOffsetIndexSpan);
      }
      break;
  }
  return raw;
}

// E's direct integer stores of glDrawPixels; false when the float path serves.
bool chooseDirectStore(RenderingContext* ctx, const PixelOpRecord* op, DirectStore* store) {
  // Besides choosing the procs this publishes the lookup tables the byte stores read, so a true
  // result must be followed by the chosen store.
  const ClientImageLayout& s = op->source;
  const uint8_t* flags = ctx->pixelPathFlags;
  const bool rgba = ctx->visualConfig.visualFlags.rgba;
  // Entries 0 to 3 serve red, green, blue and alpha; entry 4, used further down, serves indices.
  GLfloat* const* plainColor = ctx->pixelMapTables;
  if (s.type == GL_UNSIGNED_BYTE) {
    switch (s.format) {
      case GL_RGB:
      case GL_RGBA: {
        const bool ready = flags[ColorTransfer]
                               ? colorTablesReady(ctx, ctx->ubyteRgbaTransferTables, &ctx->ubyteRgbaTransferValid,
                                                  __glBuildUByteRgbaTransferTables)
                               : colorTablesReady(ctx, plainColor, nullptr, nullptr);
        // Without tables the caller goes on to the float stages, which need none of them.
        if (!ready) return false;
        *store = s.format == GL_RGB
                     ? DirectStore{__glPixelRenderRgbUByte, __glPixelRenderRgbUByteZoomed, __glPickZoomed3Bytes}
                     : DirectStore{__glPixelRenderRgbaUByte, __glPixelRenderRgbaUByteZoomed, __glPickZoomed4Bytes};
        return true;
      }
      case GL_STENCIL_INDEX:
        // There is no transfer table for stencil bytes, so an active shift or offset needs the
        // float path.
        if (flags[StencilTransfer]) return false;
        *store = {__glPixelStoreStencilUByte, __glPixelStoreStencilUByteZoomed, __glPickZoomed1Byte};
        return true;
      case GL_COLOR_INDEX:
        // Indices drawn into an RGBA buffer go through the index-to-RGBA tables with or without an
        // index transfer, so no flag is tested.
        if (rgba) {
          if (!colorTablesReady(ctx, ctx->ubyteIndexToRgbaTables, &ctx->ubyteIndexToRgbaValid,
                                __glBuildUByteIndexToRgbaTables))
            return false;
          *store = {__glPixelRenderIndexToRgbaUByte, __glPixelRenderIndexToRgbaUByteZoomed, __glPickZoomed1Byte};
          return true;
        }
        // With the transfer on, the table has the transfer built in; otherwise the plain index
        // table serves.
        if (!(flags[IndexTransfer] ? indexTableReady(ctx, ctx->ubyteIndexTransferTable, &ctx->ubyteIndexTransferValid,
                                                     __glBuildUByteIndexTransferTable)
                                   : indexTableReady(ctx, ctx->pixelMapTables[4], nullptr, nullptr)))
          return false;
        *store = {__glPixelRenderIndexUByte, __glPixelRenderIndexUByteZoomed, __glPickZoomed1Byte};
        return true;
      default: return false;
    }
  }
  // The 16- and 32-bit stores use no tables, so an active transfer excludes them. Their null pick
  // tells the builder to add the row repair, which also swaps, aligns or shrinks.
  if (s.type == GL_UNSIGNED_SHORT && s.format == GL_COLOR_INDEX && !flags[IndexTransfer]) {
    *store = {__glPixelRenderIndexUShort, __glPixelRenderIndexUShortZoomed, nullptr};
    return true;
  }
  if (s.type == GL_UNSIGNED_SHORT && s.format == GL_STENCIL_INDEX && !flags[StencilTransfer]) {
    *store = {__glPixelStoreStencilUShort, __glPixelStoreStencilUShortZoomed, nullptr};
    return true;
  }
  if (s.type == GL_UNSIGNED_INT && s.format == GL_COLOR_INDEX && !flags[IndexTransfer]) {
    *store = {__glPixelRenderIndexUInt, __glPixelRenderIndexUIntZoomed, nullptr};
    return true;
  }
  // The client's value is stored unscaled, which is right only if the buffer's maximum and its
  // value mask both cover the full word; a shallower buffer takes the float path, which can scale.
  if (s.type == GL_UNSIGNED_INT && s.format == GL_DEPTH_COMPONENT && !flags[DepthTransfer] &&
      depthIsAllOnes(depthValueMaximum(ctx)) && depthIsAllOnes(ctx->depthBuffer.valueMask)) {
    *store = {__glPixelRenderDepthUInt, __glPixelRenderDepthUIntZoomed, nullptr};
    return true;
  }
  return false;
}

// E: the frame-buffer store of the destination format.
FrameBufferSpanProc frameBufferStore(const RenderingContext* ctx, GLenum format, bool unzoomed) {
  // Here unzoomed means atMostOne, not atLeastOne as in the fetch: a store needs its zoomed form
  // only when one pixel becomes several.
  switch (format) {
    case GL_COLOR_INDEX: return slot(ctx, unzoomed ? PixelRenderIndexSlot : PixelRenderIndexZoomedSlot);
    case GL_STENCIL_INDEX: return slot(ctx, unzoomed ? PixelStoreStencilSlot : PixelStoreStencilZoomedSlot);
    case GL_DEPTH_COMPONENT: return slot(ctx, unzoomed ? PixelRenderDepthSlot : PixelRenderDepthZoomedSlot);
    // Every colour format ends here, since the source stage has already turned the row into RGBA.
    default: return slot(ctx, unzoomed ? PixelRenderRgbaSlot : PixelRenderRgbaZoomedSlot);
  }
}
}  // namespace pixel_pipeline
