// The line span lists: the stages of a software line in order, each with its
// masked twin at the same position, the three counts that cut the list, and
// the runners.
#include "empty_procs.h"
#include "line_span.h"
#include "span_procs.h"

namespace {
using LineList = SpanStageList;

uint32_t flags(const RenderingContext* ctx) { return ctx->rasterModeFlags; }

// The stencil-and-depth group; false when the depth test never passes and
// no stencil operation runs, so that the line draws nothing.
bool addStencilAndDepth(const RenderingContext* ctx, LineList& list) {
  const uint32_t f = flags(ctx);
  // Stencil is looked at before the GL_NEVER check, because a line whose every pixel fails can
  // still change the stencil buffer through the fail table and so has to run.
  if (f & RasterStencil) {
    list.add(__glLineStencilTest, __glLineStencilTestMasked);
    // Without a depth buffer, each pixel left by the stencil test takes the depth-pass operation,
    // in a stage that removes no pixel.
    if (f & RasterDepthBuffer) list.add(__glLineDepthStencilTest, __glLineDepthStencilTestMasked);
    else list.add(__glLineStencilPassOp, __glLineStencilPassOpMasked);
    return true;
  }
  if (!(f & RasterDepthBuffer)) return true;
  if (ctx->depthBuffer.testFunc == GL_NEVER) return false;
  list.add(__glLineDepthTest, __glLineDepthTestMasked);
  return true;
}

struct WriterPair {
  SpanProc plain, masked;
};

WriterPair writerOf(const RenderingContext* ctx, bool smooth) {
  const uint32_t f = flags(ctx);
  const ColorBuffer* b = ctx->drawColorBuffer;
  const WriterPair generic{__glLineStoreGeneric, __glLineStoreGenericMasked};
  // Blending, logic ops, the front buffer, kept bits or a buffer without a plain description go
  // through the buffer's own storePixel, one call per pixel. The test also keeps the description
  // read below from meeting a null.
  if (!b || !b->header.description || b->pixelKeepMask != 0 || (f & (RasterFrontBuffer | RasterBlend | RasterLogicOp)))
    return generic;
  const int32_t bytes = b->header.description->bytesPerElement;
  const bool dither = (f & RasterDither) != 0;
  // An antialiased line varies too: its coverage goes into the low index bits.
  const bool varies = smooth || (f & (RasterColorInterp | RasterTexture | RasterFogPixel));
  if (!(f & RasterRgba) && bytes == 1) {
    if (dither) return varies ? WriterPair{__glLineStoreIndex8Dither, __glLineStoreIndex8DitherMasked}
                              : WriterPair{__glLineStoreIndex8FlatDither, __glLineStoreIndex8FlatDitherMasked};
    return varies ? WriterPair{__glLineStoreIndex8, __glLineStoreIndex8Masked}
                  : WriterPair{__glLineStoreIndex8Flat, __glLineStoreIndex8FlatMasked};
  }
  if ((f & RasterRgba) && bytes == 2) {
    // Dithered 16-bit colour has a single writer for flat and varying lines, so `varies` is not
    // asked here, unlike the 8-bit case.
    if (dither) return {__glLineStoreRgb16Dither, __glLineStoreRgb16DitherMasked};
    return varies ? WriterPair{__glLineStoreRgb16, __glLineStoreRgb16Masked}
                  : WriterPair{__glLineStoreRgb16Flat, __glLineStoreRgb16FlatMasked};
  }
  return generic;
}

void addColorStages(const RenderingContext* ctx, LineList& list) {
  const uint32_t f = flags(ctx);
  const bool interpolate = (f & RasterColorInterp) != 0;
  const SpanProc shade = (f & RasterRgba) ? (interpolate ? __glShadeSpanRgbaSmooth : __glShadeSpanRgbaFlat)
                                          : (interpolate ? __glShadeSpanIndexSmooth : __glShadeSpanIndexFlat);
  // One function stands in both positions, so its result must suit both protocols: nonzero means a
  // written mask in one and no pixel left in the other.
  list.add(shade, shade);
  if ((f & RasterTexture) && ctx->textureSampleProc) list.add(__glTextureSpan, __glTextureSpanMasked);
  if (f & RasterFogPixel) {
    // Follows the same hint as fogInput, which starts the walk from eye z under GL_NICEST and from
    // the vertex's fogValue otherwise. The two choices must agree.
    if (ctx->hints[HintFog] == GL_NICEST) list.add(__glFogSpanNicest, __glFogSpanNicestMasked);
    else list.add(__glFogSpan, __glFogSpanMasked);
  }
}

// Entries past lineSpanCount keep what an earlier build left there; the runners stop at the cuts
// and never reach them.
void install(RenderingContext* ctx, const LineList& list) {
  for (int32_t i = 0; i < list.count; ++i) {
    ctx->lineSpanProcs[i] = list.plain[i];
    ctx->maskedLineSpanProcs[i] = list.masked[i];
  }
  ctx->lineSpanCount = list.count;
}
}  // namespace

// The state read here is fixed into the lists, so a change to it shows only after another build.
// Stages [0, wideSplit) run once, [wideSplit, bothSplit) once per pass, and the rest once per
// colour buffer.
void __glBuildLineSpanLists(RenderingContext* ctx) {
  const uint32_t f = flags(ctx);
  const bool smooth = (ctx->enables & EnableLineSmooth) != 0;
  LineList list;
  // Stipple stands before the wide cut so that the pattern moves once per pixel of length, not
  // once per pass. It needs no masked twin: it is stage 0, and a run starts unmasked. Antialiased
  // lines apply the pattern in their coverage stage.
  if (!smooth && (f & RasterLineStipple)) list.add(__glLineStipple, nullptr);
  const bool wide = !smooth && ctx->lineWidthInt > 1;
  const int32_t wideSplit = list.count;
  // Clipping belongs to the repeated part, since each pass shifts the line by a pixel and may
  // leave the box elsewhere. It precedes every stage that addresses a buffer.
  list.add(__glLineClipToWindow, __glLineClipToWindowMasked);
  // With the alpha test the stencil and depth stages follow it, so that a
  // fragment whose alpha fails changes neither.
  const bool alphaTest = (f & RasterAlphaTest) && ctx->frontColorBuffer && ctx->frontColorBuffer->alphaTestTable;
  // Testing first spares hidden pixels the shading. An antialiased line has to wait, because a
  // pixel without coverage must not touch depth or stencil.
  const bool groupFirst = !smooth && !alphaTest;
  if (groupFirst && !addStencilAndDepth(ctx, list)) {
    // The arrays and cuts of the previous build stay in place, but nothing runs them while this
    // proc is installed.
    ctx->renderLineSpan = __glEmptyProc;
    return;
  }
  addColorStages(ctx, list);
  // Coverage scales the final alpha, after texture and fog, and the alpha test then sees the
  // scaled value.
  if (smooth) list.add(__glLineCoverageSpan, __glLineCoverageSpanMasked);
  if (alphaTest) list.add(__glAlphaTestSpan, __glAlphaTestSpanMasked);
  if (!groupFirst && !addStencilAndDepth(ctx, list)) {
    ctx->renderLineSpan = __glEmptyProc;
    return;
  }
  int32_t bothSplit = list.count;
  // GL_NONE runs the tests and writes no colour: its buffer is not locked.
  if (ctx->drawBufferMask != 0) {
    const WriterPair writer = writerOf(ctx, smooth);
    list.add(writer.plain, writer.masked);
  }
  install(ctx, list);

  const ContextProc none = __glEmptyProc;
  const ContextProc both = ctx->drawToBoth ? __glRunLineSpanProcsBothBuffers : none;
  const ContextProc bothMasked = ctx->drawToBoth ? __glRunLineSpanProcsBothBuffersMasked : none;
  // With one buffer the writer joins the part before the cut. For clip, depth, shade and writer
  // the cut is 4, or 3 when drawing to both, so that only the writer is repeated.
  if (!ctx->drawToBoth) bothSplit = list.count;
  ctx->lineSpanBothSplit = bothSplit;
  if (wide) {
    ctx->lineSpanNext = __glRunWideLineSpanProcs;
    ctx->maskedLineSpanNext = __glRunWideLineSpanProcsMasked;
    ctx->lineSpanLast = both;
    ctx->maskedLineSpanLast = bothMasked;
    ctx->lineSpanWideSplit = wideSplit;
  } else {
    ctx->lineSpanNext = both;
    ctx->maskedLineSpanNext = bothMasked;
    ctx->lineSpanLast = ctx->maskedLineSpanLast = none;
    // A narrow line has no repeated passes: the first part runs straight up to the colour cut.
    ctx->lineSpanWideSplit = bothSplit;
  }
  // Clip, shade and writer make the three-stage case. Excluding wide lines and double buffers
  // ensures that the first part is the whole list, which the fixed count relies on.
  ctx->renderLineSpan = !wide && !ctx->drawToBoth && list.count == 3 ? __glRunLineSpanProcs3 : __glRunLineSpanProcs;
}
