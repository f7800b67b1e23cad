// The span-list picker: the stages of the span path, in order, each with its
// masked twin at the same position, and the runner.
#include "gl/raster/span_procs.h"
#include <empty_procs.h>
#include "neighbour_procs.h"

namespace {
using SpanList = SpanStageList;

uint32_t flags(const RenderingContext* ctx) { return ctx->rasterModeFlags; }

// If one table is absent, the caller treats the stencil test as off and goes on with the depth
// test alone.
bool stencilTablesPresent(const RenderingContext* ctx) {
  const StencilBuffer& s = ctx->stencilBuffer;
  return s.passTable && s.failTable && s.depthFailTable && s.depthPassTable;
}

// The stencil-and-depth group; false when nothing can pass and nothing
// needs updating (the depth test never passes, no stencil operation runs).
bool addStencilAndDepth(RenderingContext* ctx, SpanList& list) {
  const uint32_t f = flags(ctx);
  const bool offset = (f & RasterPolygonOffset) != 0;
  if ((f & RasterStencil) && stencilTablesPresent(ctx)) {
    list.add(__glStencilTestSpan, __glStencilTestSpanMasked);
    // The stencil operation depends on the depth result, so one stage does both. Without a depth
    // buffer only the stencil operation follows the test.
    if (f & RasterDepthBuffer) {
      if (offset) list.add(__glDepthStencilTestSpanByTable, __glDepthStencilTestSpanByTableMasked);
      else list.add(__glDepthStencilTestSpan, __glDepthStencilTestSpanMasked);
    } else {
      list.add(__glStencilOpSpan, __glStencilOpSpanMasked);
    }
    // Returns true even for a depth function of GL_NEVER, since the stencil buffer may still have
    // to be updated.
    return true;
  }
  if (!(f & RasterDepthBuffer)) return true;
  if (ctx->depthBuffer.testFunc == GL_NEVER) return false;
  if (offset) list.add(__glDepthTestSpanByTable, __glDepthTestSpanByTableMasked);
  else list.add(__glDepthTestSpan, __glDepthTestSpanMasked);
  return true;
}

void addShading(const RenderingContext* ctx, SpanList& list) {
  const uint32_t f = flags(ctx);
  const bool interpolate = (f & RasterColorInterp) != 0;
  SpanProc p = (f & RasterRgba) ? (interpolate ? __glShadeSpanRgbaSmooth : __glShadeSpanRgbaFlat)
                                 : (interpolate ? __glShadeSpanIndexSmooth : __glShadeSpanIndexFlat);
  // The same procedure fills both lists, which keeps the plain and masked stages at equal
  // positions.
  list.add(p, p);
}

// Tells whether the old pixels must be read. Blending with GL_ONE and GL_ZERO needs no fetch,
// while a destination factor other than GL_ZERO does.
bool needsDestination(const RenderingContext* ctx) {
  const uint32_t f = flags(ctx);
  if (f & (RasterLogicOp | RasterMaskedWrite)) return true;
  if (!(f & RasterBlend)) return false;
  const GLenum s = ctx->blendSrc;
  return ctx->blendDst != GL_ZERO || s == GL_DST_COLOR || s == GL_ONE_MINUS_DST_COLOR || s == GL_DST_ALPHA ||
         s == GL_ONE_MINUS_DST_ALPHA || s == GL_SRC_ALPHA_SATURATE;
}

void addColorStages(const RenderingContext* ctx, const ColorBuffer* b, SpanList& list) {
  const uint32_t f = flags(ctx);
  const bool rgba = (f & RasterRgba) != 0;
  // The fetch must come before the blend, logic operation and mask stages, which use the pixels it
  // reads.
  if (needsDestination(ctx)) list.add(b->fetchSpan, b->fetchSpanMasked);
  if (f & RasterBlend) list.add(__glBlendSpanProcOf(ctx), __glBlendSpanMasked);
  if (f & RasterDither) {
    if (rgba) list.add(__glDitherSpanRgba, __glDitherSpanRgbaMasked);
    else list.add(__glDitherSpanIndex, __glDitherSpanIndexMasked);
  } else if (rgba) {
    list.add(__glQuantizeSpanRgba, __glQuantizeSpanRgbaMasked);
  } else {
    list.add(__glQuantizeSpanIndex, __glQuantizeSpanIndexMasked);
  }
  if (f & RasterLogicOp) list.add(__glLogicOpSpan, __glLogicOpSpanMasked);
  if (f & RasterMaskedWrite) {
    SpanProc m = rgba ? __glColorMaskSpan : __glIndexMaskSpan;
    list.add(m, m);
  }
}
}  // namespace

void __glChooseSpanProcs(RenderingContext* ctx) {
  const uint32_t f = flags(ctx);
  SpanList list;
  if (!ctx->noScissorStage) list.add(__glScissorSpan, nullptr);
  if (f & RasterPolygonStipple) list.add(__glStippleSpan, __glStippleSpanMasked);
  const bool alphaTest = (f & RasterAlphaTest) && ctx->frontColorBuffer && ctx->frontColorBuffer->alphaTestTable;
  // Without an alpha test, stencil and depth run before shading, so hidden fragments cost no
  // colour work.
  if (!alphaTest && !addStencilAndDepth(ctx, list)) {
    // The stage arrays and counts keep their earlier contents here; only renderSpan is replaced.
    ctx->renderSpan = __glEmptyProc;
    return;
  }
  addShading(ctx, list);
  if ((f & RasterTexture) && ctx->textureSampleProc) list.add(__glTextureSpan, __glTextureSpanMasked);
  if (f & RasterFogPixel) {
    if (ctx->hints[HintFog] == GL_NICEST) list.add(__glFogSpanNicest, __glFogSpanNicestMasked);
    else list.add(__glFogSpan, __glFogSpanMasked);
  }
  if (alphaTest) {
    list.add(__glAlphaTestSpan, __glAlphaTestSpanMasked);
    // With an alpha test this group has to wait until texture and fog are done. Run earlier, it
    // would update depth or stencil for fragments the alpha test then discards.
    if (!addStencilAndDepth(ctx, list)) {
      ctx->renderSpan = __glEmptyProc;
      return;
    }
  }
  // Stages before this index do not depend on a colour buffer; those after it come from the draw
  // buffer.
  const int32_t split = list.count;
  const ColorBuffer* b = ctx->drawColorBuffer;
  if (b && b->spanColorOps) addColorStages(ctx, b, list);
  if (b) list.add(b->storeSpan, b->storeSpanMasked);

  for (int32_t i = 0; i < list.count; ++i) {
    ctx->spanProcs[i] = list.plain[i];
    ctx->maskedSpanProcs[i] = list.masked[i];
  }
  ctx->spanProcCount = list.count;
  // Scissor, depth test, shade, quantise and store make five stages with a split of 3. With a
  // single buffer the split equals the count, so no stage lies behind it.
  ctx->spanProcSplit = ctx->drawToBoth ? split : list.count;
  ctx->renderSpan = ctx->drawToBoth ? __glRunSpanProcsBothBuffers : __glRunSpanProcs;
}
