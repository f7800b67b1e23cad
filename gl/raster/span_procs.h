// The span-procedure path of the software rasterizer: blending and fog in
// floats, the span stages and their runners, and the span triangle fill.
// A span is spanLength pixels from (spanStartX, spanStartY); its stages
// compute colours into spanColors and coverage into spanMask.
#pragma once
#include "rendering_context.h"

// Blending (colours in the colour buffer's units).
void __glChooseBlendProcs(RenderingContext* ctx);
void __glBlendFragment(RenderingContext* ctx, ColorBuffer* buffer, const Fragment* fragment, GLfloat out[4]);
void __glBlendFragmentNoDst(RenderingContext* ctx, ColorBuffer* buffer, const Fragment* fragment, GLfloat out[4]);
void __glBlendNone(RenderingContext* ctx, const GLfloat s[4], const GLfloat d[4], GLfloat out[4]);
void __glBlendTerms(RenderingContext* ctx, const GLfloat s[4], const GLfloat d[4], GLfloat out[4]);
void __glBlendTermsClamped(RenderingContext* ctx, const GLfloat s[4], const GLfloat d[4], GLfloat out[4]);
void __glBlendAddColor(const GLfloat term[4], GLfloat out[4]);
void __glBlendSrcAlphaZero(RenderingContext* ctx, const GLfloat s[4], const GLfloat d[4], GLfloat out[4]);
void __glBlendSrcAlphaOne(RenderingContext* ctx, const GLfloat s[4], const GLfloat d[4], GLfloat out[4]);
void __glBlendSrcAlphaOneMinusSrcAlpha(RenderingContext* ctx, const GLfloat s[4], const GLfloat d[4],
                                       GLfloat out[4]);
void __glBlendOneMinusSrcAlphaSrcAlpha(RenderingContext* ctx, const GLfloat s[4], const GLfloat d[4],
                                       GLfloat out[4]);
// The factor procedures, by factor: entry for the source side, then the
// destination side (null where GL allows no such factor on that side).
BlendProc __glBlendSourceFactorOf(GLenum factor);
BlendProc __glBlendDestFactorOf(GLenum factor);
int __glBlendSpan(RenderingContext* ctx);
int __glBlendSpanMasked(RenderingContext* ctx);
int __glBlendSpanSrcAlphaOneMinusSrcAlpha(RenderingContext* ctx);
int __glBlendSpanOneMinusSrcAlphaSrcAlpha(RenderingContext* ctx);
int __glBlendSpanSrcAlphaZero(RenderingContext* ctx);
int __glBlendSpanSrcAlphaOne(RenderingContext* ctx);
// The fast span form of the current factor pair, or __glBlendSpan.
SpanProc __glBlendSpanProcOf(const RenderingContext* ctx);

// Fog.
GLfloat __glFogFactor(const RenderingContext* ctx, GLfloat eyeZ);
GLfloat __glComputeVertexFogFactor(RenderingContext* ctx, VertexRecord* v);
GLfloat __glComputeVertexFogFactorLinear(RenderingContext* ctx, VertexRecord* v);
void __glBlendFogColor(RenderingContext* ctx, GLfloat out[4], const GLfloat color[4], GLfloat f);
void __glFogOneColor(RenderingContext* ctx, Fragment* fragment, GLfloat eyeZ);
void __glChooseFogProcs(RenderingContext* ctx);
int __glFogSpan(RenderingContext* ctx);
int __glFogSpanMasked(RenderingContext* ctx);
int __glFogSpanNicest(RenderingContext* ctx);
int __glFogSpanNicestMasked(RenderingContext* ctx);

// Span stages. Unmasked forms: nonzero when the stage wrote spanMask or set
// spanKilled. Masked forms: nonzero when no covered pixel is left.
int __glScissorSpan(RenderingContext* ctx);
int __glStippleSpan(RenderingContext* ctx);
int __glStippleSpanMasked(RenderingContext* ctx);
int __glAlphaTestSpan(RenderingContext* ctx);
int __glAlphaTestSpanMasked(RenderingContext* ctx);
int __glStencilTestSpan(RenderingContext* ctx);
int __glStencilTestSpanMasked(RenderingContext* ctx);
int __glStencilOpSpan(RenderingContext* ctx);
int __glStencilOpSpanMasked(RenderingContext* ctx);
int __glDepthTestSpan(RenderingContext* ctx);
int __glDepthTestSpanMasked(RenderingContext* ctx);
int __glDepthStencilTestSpan(RenderingContext* ctx);
int __glDepthStencilTestSpanMasked(RenderingContext* ctx);
int __glDepthTestSpanByTable(RenderingContext* ctx);
int __glDepthTestSpanByTableMasked(RenderingContext* ctx);
int __glDepthStencilTestSpanByTable(RenderingContext* ctx);
int __glDepthStencilTestSpanByTableMasked(RenderingContext* ctx);
int __glShadeSpanRgbaSmooth(RenderingContext* ctx);
int __glShadeSpanRgbaFlat(RenderingContext* ctx);
int __glShadeSpanIndexSmooth(RenderingContext* ctx);
int __glShadeSpanIndexFlat(RenderingContext* ctx);
int __glTextureSpan(RenderingContext* ctx);
int __glTextureSpanMasked(RenderingContext* ctx);

// Colour stages, for colour buffers with spanColorOps.
int __glDitherSpanRgba(RenderingContext* ctx);
int __glDitherSpanRgbaMasked(RenderingContext* ctx);
int __glDitherSpanIndex(RenderingContext* ctx);
int __glDitherSpanIndexMasked(RenderingContext* ctx);
int __glQuantizeSpanRgba(RenderingContext* ctx);
int __glQuantizeSpanRgbaMasked(RenderingContext* ctx);
int __glQuantizeSpanIndex(RenderingContext* ctx);
int __glQuantizeSpanIndexMasked(RenderingContext* ctx);
int __glLogicOpSpan(RenderingContext* ctx);
int __glLogicOpSpanMasked(RenderingContext* ctx);
int __glColorMaskSpan(RenderingContext* ctx);
int __glIndexMaskSpan(RenderingContext* ctx);

// Runners and the picker.
void __glRunSpanProcs(RenderingContext* ctx);
void __glRunSpanProcsBothBuffers(RenderingContext* ctx);
void __glChooseSpanProcs(RenderingContext* ctx);

// The span triangle fill and polygon offset.
void __glFillTriangleBySpans(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c);
void __glInitEdgeFixedPoint(EdgeWalker* edge, GLfloat x, GLfloat slope);
void __glSetupEdgeFixedPoint(RenderingContext* ctx, GLfloat x, GLfloat slope);
uint32_t __glComputePolygonOffset(RenderingContext* ctx, GLfloat vertexZ, GLfloat dxFirst, GLfloat dyFirst);
// The depth offset of the current slopes zSlopeX, zSlopeY.
GLfloat __glPolygonOffsetOfSlopes(const RenderingContext* ctx);
void __glFillTriangleSpans(RenderingContext* ctx, int32_t yStart, int32_t yEnd);

// The antialiased fill of GL_POLYGON_SMOOTH; its row walk of one half, with
// the fill's working record of the triangle.
void __glFillTriangleAntialiased(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c);
void __glWalkAntialiasedSpans(RenderingContext* ctx, int32_t yStart, int32_t yEnd, void* work);

// A stage list as a picker builds it: unmasked forms, and masked forms at
// the same positions.
struct SpanStageList {
  SpanProc plain[kSpanStageLimit];
  SpanProc masked[kSpanStageLimit];
  int32_t count = 0;

  void add(SpanProc p, SpanProc m) {
    plain[count] = p;
    masked[count] = m;
    ++count;
  }
};

// A float held to [0, 2^32 - 1] and truncated; not-a-number gives 0.
inline uint32_t __glSaturateToUnsigned(double v) {
  if (!(v > 0.0)) return 0;
  if (v >= 4294967295.0) return 0xFFFFFFFFu;
  return uint32_t(v);
}
// A float held to the int32 range and truncated; not-a-number gives 0.
inline int32_t __glSaturateToInt(double v) {
  if (!(v == v)) return 0;
  if (v <= -2147483648.0) return INT32_MIN;
  if (v >= 2147483647.0) return INT32_MAX;
  return int32_t(v);
}
