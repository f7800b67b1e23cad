// The board's pickers: each runs the core picker where the chip does not
// draw its kind, and otherwise chooses the core's vertex procedures with
// the board's mode bits, faces and renderers.
#include "board_glue.h"
#include "board_validation.h"
#include "board/board_emitters.h"
#include "board/clip_code_frustum.h"
#include "board/fan_polygon_batches.h"
#include "dispatch_stubs.h"
#include "gl/geometry/array_path.h"
#include "gl/geometry/primitives.h"
#include "gl/geometry/vertex_path.h"
#include "gl/raster/clip_rect_triangles.h"
#include "gl/state/neighbour_procs.h"
#include "gl/state/validation.h"

// The board's batch renderers of polygons and fans; a missing one keeps the
// core form.
void __glBoardRenderPolygonBatchSmooth(RenderingContext*, int32_t, int32_t, int32_t, const uint32_t*, int32_t, int32_t)
    __attribute__((weak));
void __glBoardRenderPolygonBatchSmoothTex2(RenderingContext*, int32_t, int32_t, int32_t, const uint32_t*, int32_t,
                                           int32_t) __attribute__((weak));
void __glBoardRenderPolygonBatchFlat(RenderingContext*, int32_t, int32_t, int32_t, const uint32_t*, int32_t, int32_t)
    __attribute__((weak));
void __glBoardRenderPolygonBatchFlatTex2(RenderingContext*, int32_t, int32_t, int32_t, const uint32_t*, int32_t,
                                         int32_t) __attribute__((weak));
void __glBoardRenderFanBatchSmooth(RenderingContext*, int32_t, int32_t, int32_t, const uint32_t*, int32_t, int32_t)
    __attribute__((weak));
void __glBoardRenderFanBatchSmoothTex2(RenderingContext*, int32_t, int32_t, int32_t, const uint32_t*, int32_t,
                                       int32_t) __attribute__((weak));
int32_t __glBoardRenderClippedPolygonSmooth(RenderingContext*, VertexRecord**, int32_t) __attribute__((weak));
int32_t __glBoardRenderClippedPolygonSmoothTex2(RenderingContext*, VertexRecord**, int32_t) __attribute__((weak));
int32_t __glBoardRenderClippedPolygonFlat(RenderingContext*, VertexRecord**, int32_t) __attribute__((weak));
int32_t __glBoardRenderClippedPolygonFlatTex2(RenderingContext*, VertexRecord**, int32_t) __attribute__((weak));

namespace {
// Polygon offset, either fog and two-sided colours keep the core batch
// renderers.
constexpr uint32_t kCoreBatchStates = 0x103400;
// Bit n stands for primitive mode n: bits 4 to 9 here, bits 1 to 3 in the line mask below.
constexpr uint32_t kTriangleArrayModes = 0x3F0;   // GL_TRIANGLES to GL_POLYGON
constexpr uint32_t kLineArrayModes = 0xE;         // GL_LINES to GL_LINE_STRIP

// A weak procedure that nothing defines has a null address, so the test keeps the core's. Callers
// pass the slot's present value as `core`, which must therefore already hold a valid choice.
template <class P>
P orCore(P board, P core) {
  return board ? board : core;
}

// Clears as well as sets, so that a bit left by an earlier pick does not outlive its state. A
// masked flag word passed as `on` counts as true when any of its bits is set.
void setBit(uint32_t& word, uint32_t bit, bool on) { word = on ? word | bit : word & ~bit; }

// Mode-word bits shared by triangles and lines.
void setCommonModeBits(const RenderingContext* ctx, uint32_t& mode, bool offset) {
  // Only these three bits are rewritten. The others in the word, kModeDrawNothing among them, keep
  // their value until their own setter runs.
  const uint32_t flags = ctx->rasterModeFlags;
  setBit(mode, kModeOffset, offset);
  setBit(mode, kModeSmooth, flags & RasterColorInterp);
  setBit(mode, kModeSecondBlock, flags & (RasterBlend | RasterAlphaTest | RasterAlpha));
}

// Prepares both row numbers that validation's triangleRow may choose from: the mode word for one
// texture and twoUnitRow for two.
void setTriangleModeBits(RenderingContext* ctx) {
  const uint32_t flags = ctx->rasterModeFlags;
  const bool offset = ctx->enables & EnablePolygonOffsetFill;
  setCommonModeBits(ctx, ctx->boardModeBits[0], offset);
  // The two-unit rows are numbered by adding 1 for interpolated colour, 2 for offset and 4 for
  // either fog. Offset with smooth colour and no fog gives base + 3; fog as well gives base + 7.
  ctx->boardTextureSlots.twoUnitRow = kTwoUnitEmitterRow + (offset ? 2 : 0) +
                                      ((flags & (RasterFogPixel | RasterFogVertex)) ? 4 : 0) +
                                      ((flags & RasterColorInterp) ? 1 : 0);
}

// Replaces each slot on its own, so one missing board renderer does not hold back the others. The
// slots must hold the core forms beforehand, because orCore falls back on what it finds there.
void useBoardBatchRenderers(RenderingContext* ctx, bool smooth) {
  const bool two = ctx->bothTexturesActive;
  if (smooth) {
    ctx->renderPolygonBatch = orCore(two ? __glBoardRenderPolygonBatchSmoothTex2 : __glBoardRenderPolygonBatchSmooth,
                                     ctx->renderPolygonBatch);
    ctx->renderClippedPolygon =
        orCore(two ? __glBoardRenderClippedPolygonSmoothTex2 : __glBoardRenderClippedPolygonSmooth,
               ctx->renderClippedPolygon);
    ctx->renderFanBatch =
        orCore(two ? __glBoardRenderFanBatchSmoothTex2 : __glBoardRenderFanBatchSmooth, ctx->renderFanBatch);
  } else {
    // No flat fan renderer is declared for the board, so renderFanBatch stays as it was in this
    // branch.
    ctx->renderPolygonBatch =
        orCore(two ? __glBoardRenderPolygonBatchFlatTex2 : __glBoardRenderPolygonBatchFlat, ctx->renderPolygonBatch);
    ctx->renderClippedPolygon = orCore(two ? __glBoardRenderClippedPolygonFlatTex2 : __glBoardRenderClippedPolygonFlat,
                                       ctx->renderClippedPolygon);
  }
}

// Keeps the chosen procedure as the target and puts the restoring wrapper in front of it. It has
// to come after every other change to drawTriangleProc, and once per pick: a second call would
// store the wrapper as its own target.
void armTriangles(RenderingContext* ctx) {
  ctx->firstUseTriangleTarget = ctx->drawTriangleProc;
  ctx->firstUseTriangle = ctx->drawTriangleProc = __glRestoreProcsThenTriangle;
}
}  // namespace

// Resets all three slots together. The clipped-polygon stub answers 0, where the board's renderers
// answer 1 after drawing the run. Validation calls this too when a pending drop means that no
// vertices may be written.
void __glUseCoreBatchRenderers(RenderingContext* ctx) {
  ctx->renderPolygonBatch = __glRenderPolygonBatch;
  ctx->renderFanBatch = __glRenderFanBatch;
  ctx->renderClippedPolygon = __wglStubReturnZero<int32_t, RenderingContext*, VertexRecord**, int32_t>;
}

// The order matters: core defaults go in first, then the board's choices replace them, then the
// wrappers go around the result. Slot 3 of savedArrayDrawProcs holds the real strip procedure
// behind the wrapper, and validation's pickStripArrays may later put the board's own there.
void __glBoardPickPrimitiveProcs(RenderingContext* ctx) {
  ctx->arrayDrawProcs[kTriangleStripEntry] = ctx->savedArrayDrawProcs[2] = __glRestoreProcsThenArrayTriangleStrip;
  ctx->savedArrayDrawProcs[3] = __glArrayTriangleStrip;
  __glUseCoreBatchRenderers(ctx);
  if (!(ctx->boardUsable & kBoardTriangles)) return __glChooseTriangleProcs(ctx);
  __glChooseTriangleVertexProcs(ctx);
  setTriangleModeBits(ctx);
  // 2 matches neither face, so nothing is culled unless a case below stores 0 for front or 1 for
  // back.
  ctx->culledFace = 2;
  if (ctx->rasterModeFlags & RasterCullFace) {
    if (ctx->cullFaceMode == GL_FRONT_AND_BACK) {
      ctx->boardModeBits[0] |= kModeDrawNothing;
      // Wrapped like every other choice, so that a point or line drawn first
      // cannot re-arm an older triangle procedure.
      ctx->drawTriangleProc = __glNoOp2;
      // Leaving here keeps the core batch renderers in their slots, since the board's would write
      // vertices without asking drawTriangleProc.
      return armTriangles(ctx);
    }
    ctx->culledFace = ctx->cullFaceMode == GL_FRONT ? 0 : 1;
  }
  // The core's face map: both paths cull the same faces.
  __glChooseFaceMap(ctx);
  const uint32_t flags = ctx->rasterModeFlags;
  // Only when both faces are filled can the board's batch renderers serve. With a point or line
  // mode on either face, the core ones set at the start remain.
  if (ctx->polygonModeFront == GL_FILL && ctx->polygonModeBack == GL_FILL) {
    const bool smooth = flags & RasterSmoothShade;
    ctx->drawTriangleProc = smooth ? __glRenderTriangleSmooth : __glRenderTriangleFlat;
    useBoardBatchRenderers(ctx, smooth);
  } else {
    ctx->drawTriangleProc = __glRenderTrianglePolygonMode;
  }
  // Wrapped before arming, so that the first-use target is the clip-rectangle procedure.
  // Validation's smoothTriangles then no longer sees __glRenderTriangleSmooth, and strips keep the
  // core's array procedure.
  if (flags & RasterFrontBuffer) {
    ctx->savedDrawTriangleProc = ctx->drawTriangleProc;
    ctx->drawTriangleProc = __glRenderTriangleClipRects;
  }
  // Takes back the batch renderers chosen above when the state rules them out. Smooth untextured
  // triangles, for example, get the board's renderers in the fill case and lose them here, while
  // drawTriangleProc stays as chosen.
  if ((flags & kCoreBatchStates) || !(flags & RasterTexture) ||
      ctx->modelviewTop->matrix.matrixType == kMatrixIdentity)
    __glUseCoreBatchRenderers(ctx);
  armTriangles(ctx);
}

// The mode word built here is the row number with which validation's pickLines indexes the line
// emitters, so a stale bit would select the wrong emitter.
void __glBoardPickLineProcs(RenderingContext* ctx) {
  if (!(ctx->boardUsable & kBoardLines)) return __glChooseLineProcs(ctx);
  __glChooseLineVertexProcs(ctx);
  uint32_t& mode = ctx->boardModeBits[1];
  setCommonModeBits(ctx, mode, ctx->enables & EnablePolygonOffsetLine);
  setBit(mode, kModeLineSmooth, ctx->enables & EnableLineSmooth);
}

// Only the vertex side is chosen here for board points. The drawing procedure is set by
// validation's pickPoint, which tests the same kBoardPoints bit.
void __glBoardPickPointProcs(RenderingContext* ctx) {
  if (!(ctx->boardUsable & kBoardPoints)) return __glChoosePointProcs(ctx);
  __glChoosePointVertexProcs(ctx);
}

// The core's choice runs first and the board's modes are then taken out of its mask. A mask of
// 0x3FF with both kinds on the board becomes 0x001, which leaves only GL_POINTS.
void __glBoardPickArrayProcs(RenderingContext* ctx) {
  __glChooseArrayBatchProcs(ctx);
  if (ctx->boardUsable & kBoardTriangles) ctx->arrayAccessMask &= ~kTriangleArrayModes;
  if (ctx->boardUsable & kBoardLines) ctx->arrayAccessMask &= ~kLineArrayModes;
}

// The comparison follows the core picker so that it sees the buffer now in use. The address
// registers are rewritten only when that buffer differs from boardFrameState.
void __glBoardPickBufferProcs(RenderingContext* ctx) {
  __glChooseBufferProcs(ctx);
  if (ctx->drawColorBuffer != ctx->boardFrameState) __wglSetBufferAddressRegisters(ctx);
}

void __glBoardPickVertexCacheProcs(RenderingContext* ctx) { __glChooseVertexCacheProcs(ctx); }

// The replacement does more than compute clip codes: it also stores invW and, for a vertex inside
// the volume, its window coordinates. A slot holding any other procedure is left alone.
void __glBoardPickVertexProcs(RenderingContext* ctx) {
  __glChooseVertexProcs(ctx);
  // Only where no user clip plane needs testing.
  for (ClipCodeProc* slot : {&ctx->clipVertex2, &ctx->clipVertex3, &ctx->clipVertex4})
    if (*slot == __glClipCodeFrustum) *slot = __glBoardTransformVertex;
}

void __glBoardPickDepthProcs(RenderingContext* ctx) {
  if (ctx->visualConfig.visualFlags.hasDepth) __glChooseDepthTestProc(ctx);
  // Cleared before either way out, so that an earlier GL_NEVER does not go on dropping primitives.
  ctx->boardPickKey &= ~kPickDepthNever;
  // Without a depth buffer the bits are those of a masked write, and function code 0 is the one
  // GL_ALWAYS has.
  if (!(ctx->rasterModeFlags & RasterDepthBuffer)) {
    ctx->depthWriteBits = 0x70;
    ctx->depthFuncBits = 0;
    return;
  }
  ctx->depthWriteBits = ctx->depthWriteMask ? 0x30 : 0x70;
  // The code sits in bits 8 and up: GL_LEQUAL has code 5 and gives 0x500.
  ctx->depthFuncBits = __glBoardFunctionCode(ctx->depthFunc) << 8;
  // __glBoardFunctionCode gives GL_NEVER the same 0 as GL_ALWAYS, so the register alone would let
  // everything pass. The key bit makes validation choose the drawing-nothing rows instead.
  if (ctx->depthFunc == GL_NEVER) {
    ctx->depthWriteBits = 0x70;
    ctx->boardPickKey |= kPickDepthNever;
  }
}
