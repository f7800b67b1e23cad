// __glChooseFastPath: the keys of the current state, the spanlet chain in
// the context's stage slots, the triangle procedure and the triangle fill.
// Every pick-table lookup is checked: a state whose stage, store or fill
// entry is missing declines rather than leave an empty slot on the chain.
#include "fast_path_picker.h"
#include "board/empty_procs.h"
#include "gl/fills/ci_triangle_fill.h"
#include "gl/fills/rgba_triangle_fill.h"
#include "gl/geometry/primitives.h"
#include "gl/raster/clip_rect_triangles.h"
#include "gl/raster/fog_triangle_wrapper.h"
#include "gl/raster/spanlet_triangle_fill.h"
#include "spanlet_picks.h"

namespace {

// The working values of one choice.
struct FastPathChoice {
  // Gathers one bit per feature the fill must step: smooth colour, alpha, depth, stencil, dither,
  // texture and perspective. chooseFill looks the specialised fill up by it.
  uint32_t fillKey = 0;      // TriangleFillKey
  uint32_t storeIndex = 0;   // StoreSpanletIndex
  uint32_t colorIndex = 0;   // ColorSpanletIndex
  uint32_t depthIndex = 0;   // DepthTestSpanletIndex
  // Set by the switch, an RGB888 buffer, a partial write mask, a blend pair without a fast store,
  // or drawing to both buffers.
  bool genericStore = false;
  bool genericFill = false;
  bool separateStore = false;   // a colour stage, then a store
  bool writeNothing = false;
  bool alphaNeeded = false;
};

// Source and destination codes of the blend pair; false for a factor
// outside the table, which then counts as 0.
bool blendSourceCode(GLenum factor, uint32_t* code) {
  // The code is written on both paths, so the caller may add it up without looking at the answer
  // first.
  switch (factor) {
    case GL_SRC_ALPHA: *code = BlendSrcSrcAlpha; return true;
    case GL_ONE_MINUS_SRC_ALPHA: *code = BlendSrcOneMinusSrcAlpha; return true;
    case GL_SRC_ALPHA_SATURATE: *code = BlendSrcSaturate; return true;
    default: *code = 0; return false;
  }
}

bool blendDestinationCode(GLenum factor, uint32_t* code) {
  switch (factor) {
    case GL_ZERO: *code = BlendDstZero; return true;
    case GL_ONE: *code = BlendDstOne; return true;
    case GL_SRC_ALPHA: *code = BlendDstSrcAlpha; return true;
    case GL_ONE_MINUS_SRC_ALPHA: *code = BlendDstOneMinusSrcAlpha; return true;
    default: *code = 0; return false;
  }
}

// A null description is refused, and so is any mixed layout such as 24 bits in 4 bytes. What is
// left are the two key widths of the depth stages, z >> 16 and the full z.
bool depthElementsServed(const BufferDescription* d) {
  return d && ((d->bitsPerElement == 16 && d->bytesPerElement == 2) ||
               (d->bitsPerElement == 32 && d->bytesPerElement == 4));
}

// The formats, buffers and state the spanlet path serves.
bool served(const RenderingContext* ctx, uint32_t f, FastPathChoice* ch) {
  // Runs before chooseKeys and buildChain, which read the colour and depth descriptions without
  // testing them for null. Besides answering, it may turn on genericStore.
  const ColorBuffer* draw = ctx->drawColorBuffer;
  if (!draw || !draw->header.description) return false;
  const int32_t p = draw->pixelFormat;
  if (f & RasterRgba) {
    if (p == PixelFormatRgb888)
      ch->genericStore = true;
    else if (p != PixelFormatRgb332 && p != PixelFormatRgb555 && p != PixelFormatRgb565 &&
             p != PixelFormatXrgb8888)
      return false;
  } else if (p != PixelFormatCi8 || draw->header.description->bytesPerElement != 1) {
    return false;
  }
  if ((f & RasterDepthBuffer) && !depthElementsServed(ctx->depthBuffer.header.description)) return false;
  if (f & RasterStencil) {
    const BufferDescription* s = ctx->stencilBuffer.header.description;
    if (!s || s->bytesPerElement != 1) return false;
  }
  if (f & RasterPolygonOffset) return false;
  // The specialised fills draw aliased triangles only: smooth polygons are
  // left to the antialiased fill.
  if (ctx->enables & EnablePolygonSmooth) return false;
  // Drawing to both buffers also needs a described front buffer.
  if (ctx->drawToBoth && (!ctx->frontColorBuffer || !ctx->frontColorBuffer->header.description)) return false;
  return true;
}

// Picks between three cases. A mask of {255, 0, 0, 0} still writes something and needs the generic
// store, {0, 0, 0, 0} writes no colour at all, and without RasterMaskedWrite the mask is not
// looked at.
void chooseWriteMask(const RenderingContext* ctx, uint32_t f, FastPathChoice* ch) {
  if (f & RasterMaskedWrite) {
    bool writes;
    if (f & RasterRgba) {
      const uint8_t* m = ctx->colorWriteMask;
      writes = m[0] || m[1] || m[2] || m[3];
    } else {
      writes = ctx->indexWriteMask != 0;
    }
    if (writes)
      ch->genericStore = true;
    else
      ch->writeNothing = true;
  }
  // GL_NONE: the tests and their depth and stencil writes still run, no
  // colour is written.
  if (ctx->drawBufferMask == 0) ch->writeNothing = true;
}

// Adds to the alpha bit the alpha test may have left in storeIndex, hence the |= throughout. A
// logic operation takes precedence: with it on, the blend factors are never read.
void chooseStoreIndex(const RenderingContext* ctx, uint32_t f, FastPathChoice* ch) {
  if (f & RasterLogicOp) {
    // The logic operations are numbered upwards from GL_CLEAR (0x1500), so GL_XOR (0x1506) becomes
    // 6 before the mask.
    ch->storeIndex |= (ctx->logicOp - GL_CLEAR) & StoreIndexOpMask;
    ch->separateStore = true;
  } else if (f & RasterBlend) {
    ch->colorIndex |= ColorIndexAlpha;
    ch->storeIndex |= StoreIndexAlpha;
    ch->fillKey |= FillKeyAlpha;
    ch->separateStore = ch->alphaNeeded = true;
    uint32_t source, destination;
    // The single & makes both calls run. With && an unknown source factor would skip the second
    // call and leave destination unset when the two are added below.
    const bool known = blendSourceCode(ctx->blendSrc, &source) & blendDestinationCode(ctx->blendDst, &destination);
    const uint32_t pair = source + destination;
    if (known && isFastBlendPair(pair))
      ch->storeIndex |= StoreIndexBlend | pair;
    else
      ch->genericStore = true;
  } else {
    ch->storeIndex |= kStoreIndexCopy;
  }
}

// The keys of steps that depend only on rasterModeFlags and the state words.
void chooseKeys(const RenderingContext* ctx, uint32_t f, FastPathChoice* ch) {
  if (ctx->drawToBoth) ch->genericFill = ch->genericStore = true;
  // These are plain assignments, so they must come before the steps that OR further bits into the
  // fill and colour keys.
  if (f & RasterColorInterp) {
    ch->fillKey = FillKeySmooth;
    ch->colorIndex = ColorIndexSmooth;
  }
  // Fog per pixel is a stage between colour and store, so the combined colour-and-store member
  // can't serve it.
  if (f & RasterFogPixel) ch->separateStore = ch->genericFill = true;
  if ((f & RasterRgba) && (f & RasterAlphaTest)) {
    ch->storeIndex = StoreIndexAlpha;
    ch->fillKey |= FillKeyAlpha;
    ch->colorIndex |= ColorIndexAlpha;
    ch->separateStore = ch->alphaNeeded = true;
  }
  chooseWriteMask(ctx, f, ch);
  if (f & RasterStencil) ch->fillKey |= FillKeyStencil;
  if (f & RasterDepthBuffer) {
    ch->fillKey |= FillKeyDepth;
    // GL_NEVER is 0x0200, so the low bits of the function are its offset from GL_NEVER: GL_LEQUAL
    // (0x0203) gives 3. Of the depths served() admits, 16 bits is narrow and 32 bits is wide.
    ch->depthIndex = (ctx->depthFunc & DepthIndexFuncMask) |
                     (ctx->depthBuffer.header.description->bitsPerElement > 16 ? DepthIndexWide : 0u) |
                     (ctx->depthWriteMask ? DepthIndexWrite : 0u) | ((f & RasterStencil) ? DepthIndexStencil : 0u);
  }
  // Must precede the dither step, which asks separateStore whether the store or the colour stage
  // does the dithering.
  chooseStoreIndex(ctx, f, ch);
  if (f & RasterDither) {
    ch->fillKey |= FillKeyDither;
    if (ch->separateStore)
      ch->storeIndex |= StoreIndexDither;
    else
      ch->colorIndex |= ColorIndexDither;
  }
  // With alpha planes, a colour stage that hands its result to another stage has to deliver alpha
  // as well.
  if (ctx->visualConfig.alphaBits > 0 && (ch->separateStore || ch->genericStore)) ch->colorIndex |= ColorIndexAlpha;
}

// Places stages one after another: each goes into the slot the previous
// one calls on. A missing stage spoils the chain.
class ChainBuilder {
 public:
  explicit ChainBuilder(SpanletProc* first) : slot_(first) {}
  // Leave next null for the last stage. Nothing may be placed after it, as there is then no slot
  // to write to. A null stage is still stored, and complete() reports it.
  void place(SpanletProc stage, SpanletProc* next = nullptr) {
    if (!stage) complete_ = false;
    *slot_ = stage;
    slot_ = next;
  }
  // For procedures that a stage calls through a field of its own, outside the chain's slots, but
  // which must exist all the same.
  void require(SpanletProc stage) {
    if (!stage) complete_ = false;
  }
  bool complete() const { return complete_; }

 private:
  SpanletProc* slot_;
  bool complete_ = true;
};

SpanletProc fogStageOf(const RenderingContext* ctx, uint32_t f) {
  const bool nicest = ctx->hints[HintFog] == GL_NICEST;
  if (f & RasterRgba) return nicest ? __glFogSpanletRgbaNicest : __glFogSpanletRgba;
  return nicest ? __glFogSpanletIndexNicest : __glFogSpanletIndex;
}

// Ends the chain, with the shortest form first: nothing, one combined colour-and-store stage, or
// colour, optional fog and store. With the alpha test on, buildChain has already placed the colour
// stage, so it is not placed again here.
void placeFinalStages(RenderingContext* ctx, uint32_t f, const FastPathChoice& ch, int32_t p, ChainBuilder& chain) {
  if (ch.writeNothing) return chain.place(__glEmptyProc);
  if (!ch.separateStore && !ch.genericStore) return chain.place(__glPickColorStoreSpanlet(p, ch.colorIndex));
  if (!(f & RasterAlphaTest)) chain.place(__glPickColorSpanlet(p, ch.colorIndex), &ctx->afterColorStage);
  if (f & RasterFogPixel) chain.place(fogStageOf(ctx, f), &ctx->afterFogStage);
  if (!ch.genericStore) return chain.place(__glPickStoreSpanlet(p, ch.storeIndex));
  const SpanletProc generic = __glPickGenericStoreSpanlet(p);
  if (!ctx->drawToBoth) return chain.place(generic);
  // The both-buffers stage takes the chain's slot and the generic store goes into
  // bothBuffersStore, so place() never sees it and its presence is checked here.
  chain.require(generic);
  ctx->bothBuffersStore = generic;
  chain.place(__glBothBuffersSpanlet);
}

// Stage order is scissor, stipple, colour and alpha test, stencil, depth, stencil update, then
// colour and store. Disabled stages take no slot: with depth alone, firstSpanlet is the depth test
// and afterDepthStage the colour store. The slots are already overwritten when this answers false.
bool buildChain(RenderingContext* ctx, uint32_t f, const FastPathChoice& ch) {
  const int32_t p = ctx->drawColorBuffer->pixelFormat;
  ChainBuilder chain(&ctx->firstSpanlet);
  if (!ctx->noScissorStage) chain.place(__glScissorSpanlet, &ctx->afterScissorStage);
  if (f & RasterPolygonStipple) chain.place(__glStippleSpanlet, &ctx->afterStippleStage);
  if (f & RasterAlphaTest) {
    // The alpha test needs the fragment's alpha, so colour is computed ahead of the stencil and
    // depth tests.
    chain.place(__glPickColorSpanlet(p, ch.colorIndex), &ctx->afterColorStage);
    chain.place(__glAlphaTestSpanlet, &ctx->afterAlphaStage);
  }
  if (f & RasterStencil) {
    chain.place(__glStencilTestSpanlet, &ctx->afterStencilStage);
    ctx->stencilFailOp = __glChooseStencilOpSpanlet(ctx->stencilOpFail);
    ctx->depthFailOp = __glChooseStencilOpSpanlet(ctx->stencilOpDepthFail);
    ctx->depthPassOp = __glChooseStencilOpSpanlet(ctx->stencilOpDepthPass);
    chain.require(ctx->stencilFailOp);
    chain.require(ctx->depthFailOp);
    chain.require(ctx->depthPassOp);
  }
  // GL_ALWAYS without writes can neither reject a pixel nor change the buffer, so the stage is
  // left out and the next one takes its slot.
  if ((f & RasterDepthBuffer) && (ctx->depthWriteMask || ctx->depthFunc != GL_ALWAYS))
    chain.place(__glPickDepthTestSpanlet(ch.depthIndex), &ctx->afterDepthStage);
  // Depth members keyed for stencil call on even when no pixel passed, so this stage is reached
  // then too.
  if (f & RasterStencil) chain.place(__glStencilDepthResultSpanlet, &ctx->afterStencilUpdate);
  placeFinalStages(ctx, f, ch, p, chain);
  // Replaces the head alone. The rest was still built, so a missing stage declines as it would
  // without the switch.
  if (__glFastPathSwitches().nullSpanlets) ctx->firstSpanlet = __glEmptyProc;
  return chain.complete();
}

// The direct procedures need both faces filled; any other polygon mode goes through the general
// one. For the front buffer the choice is saved and the clip-rectangle procedure installed in its
// place.
void chooseTriangleProc(RenderingContext* ctx, uint32_t f) {
  TriangleProc proc = __glRenderTrianglePolygonMode;
  if (ctx->polygonModeFront == GL_FILL && ctx->polygonModeBack == GL_FILL)
    proc = (f & RasterSmoothShade) ? __glRenderTriangleSmooth : __glRenderTriangleFlat;
  if (f & RasterFrontBuffer) {
    ctx->savedDrawTriangleProc = proc;
    proc = __glRenderTriangleClipRects;
  }
  if (__glFastPathSwitches().nullTriangleRender) proc = __glNoOp2;
  ctx->drawTriangleProc = proc;
}

void chooseFill(RenderingContext* ctx, uint32_t f, const FastPathChoice& ch) {
  TriangleFillProc fill = nullptr;
  if (!ch.genericFill && !__glFastPathSwitches().genericSetup) {
    if (f & RasterRgba)
      fill = __glPickRgbaTriangleFill(ctx, ch.fillKey);
    else
      fill = __glPickCiTriangleFill(ctx, ch.fillKey);
  }
  // Reached when the generic fill was asked for and also when the table has no entry for the key,
  // so a missing fill does not decline the state.
  if (!fill) fill = __glFillTriangleGeneric;
  if (__glFastPathSwitches().nullTriangleFill) fill = __glNoOp2;
  // The wrapper takes the place of the chosen fill, which must be saved first. This comes last so
  // that it also wraps the null fill.
  if ((f & RasterFogVertex) && !(f & RasterSmoothShade)) {
    ctx->savedTriangleFill = fill;
    fill = __glFogTriangleWrapper;
  }
  ctx->triangleFill = fill;
}

}  // namespace

bool __glChooseFastPath(RenderingContext* ctx) {
  __glReadFastPathSwitches();
  const FastPathSwitches& switches = __glFastPathSwitches();
  if (switches.disableFastPath) return false;
  FastPathChoice ch;
  ch.genericStore = switches.genericStore;
  ch.genericFill = switches.genericSetup;
  if (!served(ctx, ctx->rasterModeFlags, &ch)) return false;
  // Settles alphaNeeded from the alpha test and blending, which the texture choice below takes as
  // input.
  chooseKeys(ctx, ctx->rasterModeFlags, &ch);
  if (ctx->rasterModeFlags & RasterTexture) {
    ch.fillKey |= FillKeyTexture;
    if (ctx->rasterModeFlags & RasterPerspective) ch.fillKey |= FillKeyPerspective;
    const FastPathTexture texture = __glChooseFastPathTexture(ctx, ch.alphaNeeded);
    if (texture.decline) return false;
    ch.colorIndex |= texture.colorCode;
    ch.genericFill |= texture.genericFill;
  }
  // Read again because the texture choice clears RasterTexture and RasterPerspective when
  // texturing changes nothing, as for GL_MODULATE with an alpha-only texture and no alpha needed.
  const uint32_t f = ctx->rasterModeFlags;
  // Built before the two choices below, so a declined chain leaves drawTriangleProc and
  // triangleFill as they were.
  if (!buildChain(ctx, f, ch)) return false;
  chooseTriangleProc(ctx, f);
  chooseFill(ctx, f, ch);
  return true;
}
