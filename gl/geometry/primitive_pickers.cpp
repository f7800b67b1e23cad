// The core point, line, triangle, clip and bitmap pickers. Each primitive
// picker ends with the synchronising first-use wrapper in front of the
// procedure it chose.
#include "pickers.h"
#include "board/empty_procs.h"
#include "dispatch_stubs.h"
#include "empty_procs.h"
#include "feedback.h"
#include "gl/raster/bitmap_render.h"
#include "gl/raster/fog_triangle_wrapper.h"
#include "gl/raster/line_span.h"
#include "gl/raster/point_renderers.h"
#include "gl/raster/span_procs.h"
#include "gl/spanlets/fast_path_picker.h"
#include "primitives.h"

// Renderers, fills and array procedures of the rasterizer and the array
// path; until they are linked in, the pickers install empty procedures.
void __glFillTriangleAntialiased(RenderingContext*, VertexRecord*, VertexRecord*, VertexRecord*)
    __attribute__((weak));
// These four carry no weak attribute, unlike the fill above, so the program must link them and the
// pickers install them without orEmpty.
void __glArrayLineStrip(RenderingContext*, int32_t, int32_t, const uint32_t*);
void __glArrayTriangleStrip(RenderingContext*, int32_t, int32_t, const uint32_t*);
void __glRenderFanBatch(RenderingContext*, int32_t, int32_t, int32_t, const uint32_t*, int32_t, int32_t);
void __glRenderPolygonBatch(RenderingContext*, int32_t, int32_t, int32_t, const uint32_t*, int32_t, int32_t);

namespace {
// An unlinked weak function has a null address. The argument types are deduced from the procedure,
// so the empty one returned in its place has the same signature, and a slot filled through here is
// never null.
template <class... A>
auto orEmpty(void (*procedure)(RenderingContext*, A...)) -> void (*)(RenderingContext*, A...) {
  return procedure ? procedure : __glEmptyProc<A...>;
}

uint32_t flags(const RenderingContext* ctx) { return ctx->rasterModeFlags; }

// True when fog is worked out per vertex while shading is flat; with RasterSmoothShade set as well
// it is false. The point, line and triangle pickers all use it to decide whether a fog wrapper
// goes in front of the renderer.
bool flatFogPerVertex(const RenderingContext* ctx) {
  return (flags(ctx) & RasterFogVertex) && !(flags(ctx) & RasterSmoothShade);
}

// The order of the tests is the priority. Smooth points win over size and texture, and a size
// other than 1 wins over texture, so the textured renderer gets only one-pixel points that are not
// smoothed.
VertexProc renderPointProc(RenderingContext* ctx) {
  if (ctx->enables & EnablePointSmooth)
    return orEmpty(ctx->visualConfig.visualFlags.rgba ? __glRenderPointAntialiasedRgba
                                                      : __glRenderPointAntialiasedIndex);
  if (ctx->pointSizeInt != 1) return orEmpty(__glRenderPointWide);
  if (flags(ctx) & RasterTexture) return orEmpty(__glRenderPointTextured);
  return orEmpty(__glRenderPoint);
}

// Lines draw nothing while the depth test never passes and no stencil
// operation runs.
bool linesDrawNothing(const RenderingContext* ctx) {
  // A failed depth test can still change the stencil buffer, so GL_NEVER alone is not enough.
  // Without RasterDepthBuffer the depth function is not considered.
  return !(flags(ctx) & RasterStencil) && (flags(ctx) & RasterDepthBuffer) && ctx->depthFunc == GL_NEVER;
}
}  // namespace

void __glChoosePointVertexProcs(RenderingContext* ctx) {
  ctx->pointVertexProc = ctx->vertexNeeds[1] ? __glPointVertex : __glPointVertexComplete;
  ctx->renderTriangleAsPoints = __glRenderTriangleVertices;
}

void __glChooseLineVertexProcs(RenderingContext* ctx) {
  // Filled by position, so the order must follow the fields of lineVertexProcs.
  ctx->lineVertexProcs = {ctx->vertexNeeds[1] ? __glLineStripNextVertexClip : __glLineStripNextVertex,
                          __glLinesSecondVertex, __glLineLoopSecondVertex, __glEndLineLoop};
  ctx->renderTriangleAsLines = __glRenderTriangleEdges;
}

void __glChooseTriangleVertexProcs(RenderingContext* ctx) {
  // Also filled by position. The quad state machines fetch their last step from the quads and
  // quadStrip fields, so swapping two entries here would send vertices to the wrong emitter.
  ctx->triangleVertexProcs = {__glEmitTriangleFan,  __glEmitTriangleStripEven, __glEmitTriangleStripOdd,
                              __glTriangleVertex3,  __glEmitQuadStrip,         __glEmitQuad,
                              __glPolygonVertex,    __glEndPolygon};
}

void __glChooseFaceMap(RenderingContext* ctx) {
  // Positive area is front for GL_CCW on a bottom-up drawable; GL_CW or a
  // top-down drawable swaps the faces, both together restore them.
  const bool positiveIsFront = (ctx->frontFace == GL_CCW) == !ctx->yInverted;
  // The first two entries turn the sign of the area into a face, 0 for front and 1 for back as in
  // culledFace. GL_CCW on a bottom-up drawable gives {1, 0}, so index 1 stands for positive area;
  // GL_CW alone gives {0, 1}.
  ctx->faceMap[0] = positiveIsFront ? 1 : 0;
  ctx->faceMap[1] = positiveIsFront ? 0 : 1;
  // The low four bits turn GL_POINT, GL_LINE and GL_FILL (0x1B00 to 0x1B02) into 0, 1 and 2.
  ctx->faceMap[2] = uint8_t(ctx->polygonModeFront & 0xF);
  ctx->faceMap[3] = uint8_t(ctx->polygonModeBack & 0xF);
  __glChooseSmoothTriangleNeeds(ctx);
}

void __glChoosePointProcs(RenderingContext* ctx) {
  __glChoosePointVertexProcs(ctx);
  VertexProc r;
  if (ctx->renderMode == GL_FEEDBACK) {
    r = __glFeedbackPointProc;
  } else if (ctx->renderMode == GL_SELECT) {
    r = __glSelectPointProc;
  } else {
    r = renderPointProc(ctx);
    if (flatFogPerVertex(ctx) || (flags(ctx) & RasterFogPixel)) {
      // The renderer must be saved before r is replaced, as firstUsePointTarget will hold the fog
      // step instead.
      ctx->savedDrawPointProc = r;
      r = orEmpty(__glRenderPointConvertColor);
    }
  }
  // The target holds the real procedure, while the two slots below hold the wrapper that stands in
  // front of it until first use.
  ctx->firstUsePointTarget = r;
  ctx->firstUsePoint = ctx->drawPointProc = __glSyncRestoreProcsThenPoint;
}

void __glChooseLineProcs(RenderingContext* ctx) {
  __glChooseLineVertexProcs(ctx);
  // Set ahead of the mode branches, so the early return below leaves the array slots filled too.
  ctx->savedArrayDrawProcs[0] = ctx->savedArrayDrawProcs[1] = __glArrayLineStrip;
  LineProc r;
  if (ctx->renderMode == GL_FEEDBACK) {
    r = __glFeedbackLineProc;
  } else if (ctx->renderMode == GL_SELECT) {
    r = __glSelectLineProc;
  } else {
    r = orEmpty((ctx->enables & EnableLineSmooth) ? __glRenderLineAntialiased : __glRenderLineAliased);
    // Built for rendering only; feedback and selection do not reach it. It also runs before the
    // GL_NEVER return.
    __glBuildLineSpanLists(ctx);
    if (linesDrawNothing(ctx)) {
      // No wrapper: the first-use slots take the same procedure, so no other
      // kind's wrapper re-arms an older one.
      ctx->drawLineProc = ctx->firstUseLine = ctx->firstUseLineTarget = r;
      return;
    }
    if (flatFogPerVertex(ctx)) {
      ctx->savedDrawLineProc = r;
      r = orEmpty(__glFogLineWrapper);
    }
  }
  ctx->firstUseLineTarget = r;
  ctx->firstUseLine = ctx->drawLineProc = __glSyncRestoreProcsThenLine;
}

void __glChooseTriangleProcs(RenderingContext* ctx) {
  __glChooseTriangleVertexProcs(ctx);
  ctx->renderPolygonBatch = __glRenderPolygonBatch;
  ctx->renderFanBatch = __glRenderFanBatch;
  ctx->renderClippedPolygon = __wglStubReturnZero<int32_t, RenderingContext*, VertexRecord**, int32_t>;
  ctx->savedArrayDrawProcs[2] = ctx->savedArrayDrawProcs[3] = __glArrayTriangleStrip;

  // Overwrites drawTriangleProc, so whatever was chosen there must be copied to
  // firstUseTriangleTarget first.
  auto armTriangle = [ctx] { ctx->firstUseTriangle = ctx->drawTriangleProc = __glSyncRestoreProcsThenTriangle; };

  // 0 culls front, 1 culls back, and 2 matches neither face, so nothing is culled.
  ctx->culledFace = 2;
  if (flags(ctx) & RasterCullFace) {
    if (ctx->cullFaceMode == GL_FRONT) {
      ctx->culledFace = 0;
    } else if (ctx->cullFaceMode == GL_BACK) {
      ctx->culledFace = 1;
    } else {
      // Both faces are culled, so no triangle can be drawn. The no-op becomes the target, and the
      // face map and fill choices below are skipped.
      ctx->triangleFill = nullptr;
      ctx->firstUseTriangleTarget = __glNoOp2;
      return armTriangle();
    }
  }

  __glChooseFaceMap(ctx);

  // Placed after the culling and face map choices, so these modes get current values of both, but
  // before any rasterizer choice.
  if (ctx->renderMode == GL_FEEDBACK || ctx->renderMode == GL_SELECT) {
    if (ctx->renderMode == GL_FEEDBACK) ctx->triangleFill = nullptr;
    ctx->firstUseTriangleTarget =
        ctx->renderMode == GL_FEEDBACK ? __glFeedbackTriangleProc : __glSelectTriangleProc;
    return armTriangle();
  }

  // A true result means the fast path has already left its procedure in drawTriangleProc, which is
  // read below as the target.
  if (!__glChooseFastPath(ctx)) {
    // The span-procedure fill serves the states the spanlet path declines.
    const bool filled = ctx->polygonModeFront == GL_FILL && ctx->polygonModeBack == GL_FILL;
    // One face in point or line mode is enough to take the polygon-mode procedure, whatever the
    // shading.
    ctx->drawTriangleProc = !filled ? __glRenderTrianglePolygonMode
                            : (flags(ctx) & RasterSmoothShade) ? __glRenderTriangleSmooth
                                                               : __glRenderTriangleFlat;
    ctx->triangleFill =
        orEmpty((ctx->enables & EnablePolygonSmooth) ? __glFillTriangleAntialiased : __glFillTriangleBySpans);
    if (flatFogPerVertex(ctx)) {
      // Fog wraps the fill and not the triangle procedure, so the chosen fill is saved before its
      // slot is taken over.
      ctx->savedTriangleFill = ctx->triangleFill;
      ctx->triangleFill = __glFogTriangleWrapper;
    }
  }
  // Must come before armTriangle, which would otherwise make the wrapper its own target.
  ctx->firstUseTriangleTarget = ctx->drawTriangleProc;
  armTriangle();
}

void __glChooseClipProcs(RenderingContext* ctx) {
  // Only the line procedure depends on the shade model; clipped triangles take one procedure for
  // both.
  ctx->clipLineProc = ctx->shadeModel == GL_FLAT ? __glRenderLineFlatShaded : __glRenderLineSmoothShaded;
  ctx->clipTriangleProc = __glClipAndRenderTriangle;
}

void __glChooseBitmapProc(RenderingContext* ctx) { ctx->bitmapSpanProc = __glRenderBitmapGeneric; }
