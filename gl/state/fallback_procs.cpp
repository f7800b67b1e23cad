// Weak stand-ins for procedures that other parts of the driver define. A
// stand-in gives the outcome of its feature being off (nothing textured,
// lighting off, nothing to lock, primitives dropped) and fills every slot its
// picker owns, so no later call reaches an empty slot. The real definitions
// replace them at link time.
#include "dispatch.h"
#include "empty_procs.h"
#include "neighbour_procs.h"

#define WEAK __attribute__((weak))

WEAK uint32_t flipChainActive = 0;

WEAK void __glSelectCurrentTexture(RenderingContext* ctx) {
  ctx->currentTexture[0] = ctx->currentTexture[1] = nullptr;
  ctx->textureActive[0] = ctx->textureActive[1] = 0;
  ctx->anyTextureActive = 0;
  ctx->bothTexturesActive = 0;
}
WEAK void __glChooseTextureProcs(RenderingContext*) {}
WEAK void __glChooseTexGenProcs(RenderingContext*) {}
WEAK void __glTexGenNeedsNormal(RenderingContext*) {}
WEAK void __glChooseFogProcs(RenderingContext*) {}
WEAK void __glChoosePixelProcs(RenderingContext*) {}

WEAK void __glRetransformLights(RenderingContext*) {}
WEAK void __glUpdateCullVertexPosition(RenderingContext*) {}
WEAK void __glChooseArrayProcs(RenderingContext*) {}
WEAK void __glChooseArrayBatchProcs(RenderingContext*) {}
WEAK void __glChooseVertexProcs(RenderingContext*) {}
WEAK void __glChooseVertexCacheProcs(RenderingContext*) {}
WEAK void __glChooseClipInterpTable(RenderingContext*) {}
WEAK void __glUpdateClipBounds(RenderingContext*) {}

WEAK void __glPrepareLighting(RenderingContext* ctx) {
  ctx->lightVertexProc = ctx->lightVertexInnerProc = ctx->lightVertexPlainProc = __glNoOp<GLuint, VertexRecord*>;
}

// Colour material unavailable: lit vertices ignore the scaled colour, unlit
// RGBA vertices copy it.
WEAK void __glChooseColorEntries(RenderingContext* ctx) {
  bool unlitRgba = ctx->visualConfig.visualFlags.rgba && !(ctx->enables & EnableLighting);
  ctx->colorApplyProc = unlitRgba ? __glApplyCurrentColor : __glEmptyProc;
}

namespace {
// Clamp to [0, 1] by the float's bit pattern, then scale to the maximum.
GLfloat clampScaleBits(GLfloat c, GLfloat maximum) {
  int32_t bits;
  __builtin_memcpy(&bits, &c, sizeof bits);
  if (bits <= 0) return 0.0f;
  if (bits >= 0x3F800000) return maximum;
  return c * maximum;
}
GLfloat clampTo(GLfloat v, GLfloat maximum) { return v < 0.0f ? 0.0f : (v > maximum ? maximum : v); }
constexpr ColorConstantIndex kChannelConstant[4] = {ConstRed, ConstGreen, ConstBlue, ConstAlpha};
}  // namespace

WEAK void __glApplyCurrentColor(RenderingContext* ctx) {
  for (int c = 0; c < 4; ++c)
    ctx->currentScaledColor[c] = clampScaleBits(ctx->currentColor[c], ctx->colorMax[kChannelConstant[c]]);
}

WEAK void __glScaleClampColor(RenderingContext* ctx, GLfloat out[4], const GLfloat in[4]) {
  for (int c = 0; c < 4; ++c) {
    GLfloat maximum = ctx->colorMax[kChannelConstant[c]];
    out[c] = clampTo(in[c] * maximum, maximum);
  }
}

WEAK void __glScaleClampIntColor(RenderingContext* ctx, GLfloat out[4], const GLint in[4]) {
  for (int c = 0; c < 4; ++c) {
    GLfloat maximum = ctx->colorMax[kChannelConstant[c]];
    GLfloat unit = (2.0f * static_cast<GLfloat>(in[c]) + 1.0f) * ctx->uintMaxInverse;
    out[c] = clampTo(unit * maximum, maximum);
  }
}

WEAK void __glUnscaleColor(RenderingContext* ctx, GLfloat out[4], const GLfloat in[4]) {
  for (int c = 0; c < 4; ++c) out[c] = in[c] * ctx->colorMaxInverse[kChannelConstant[c]];
}

WEAK GLfloat __glWindowXToViewport(RenderingContext* ctx, GLfloat x) { return x - ctx->windowOffsetXf; }
WEAK GLfloat __glWindowYToViewport(RenderingContext* ctx, GLfloat y) {
  GLfloat local = y - ctx->windowOffsetYf;
  if (ctx->yInverted) return (static_cast<GLfloat>(ctx->drawableHeight) - ctx->windowBiasUlp) - local;
  return local;
}

WEAK void __glPushModelView(RenderingContext*) {}
WEAK void __glPopModelView(RenderingContext*) {}
WEAK void __glLoadModelView(RenderingContext*) {}
WEAK void __glPushProjection(RenderingContext*) {}
WEAK void __glPopProjection(RenderingContext*) {}
WEAK void __glLoadProjection(RenderingContext*) {}
WEAK void __glPushTexture(RenderingContext*) {}
WEAK void __glPopTexture(RenderingContext*) {}
WEAK void __glLoadTexture(RenderingContext*) {}

// Without rasterizers every primitive is dropped.
WEAK void __glChoosePointProcs(RenderingContext* ctx) {
  ctx->pointVertexProc = __glNoOp<VertexRecord*>;
  ctx->renderTriangleAsPoints = __glNoOp<VertexRecord*, VertexRecord*, VertexRecord*>;
  ctx->firstUsePointTarget = ctx->firstUsePoint = ctx->drawPointProc = __glNoOp<VertexRecord*>;
}
WEAK void __glChooseLineProcs(RenderingContext* ctx) {
  for (VertexProc& p : ctx->lineVertexProcs) p = __glNoOp<VertexRecord*>;
  ctx->renderTriangleAsLines = __glNoOp<VertexRecord*, VertexRecord*, VertexRecord*>;
  ctx->firstUseLineTarget = ctx->firstUseLine = ctx->drawLineProc = __glNoOp<VertexRecord*, VertexRecord*>;
}
WEAK void __glChooseTriangleProcs(RenderingContext* ctx) {
  for (VertexProc& p : ctx->triangleVertexProcs) p = __glNoOp<VertexRecord*>;
  ctx->culledFace = 2;
  ctx->triangleFill = nullptr;
  ctx->firstUseTriangleTarget = ctx->firstUseTriangle = ctx->drawTriangleProc =
      __glNoOp<VertexRecord*, VertexRecord*, VertexRecord*>;
}
WEAK void __glChooseClipProcs(RenderingContext*) {}
WEAK void __glChooseBitmapProc(RenderingContext*) {}
WEAK void __glChooseSpanProcs(RenderingContext*) {}
WEAK int __glChooseDepthTestProc(RenderingContext*) { return 0; }
WEAK void __glBuildAlphaTestTable(RenderingContext*) {}
WEAK void __glChooseFragmentProcs(RenderingContext*) {}
WEAK void __glChooseBlendProcs(RenderingContext*) {}

WEAK void __glBeginBufferAccessMask(RenderingContext*, uint32_t) {}
WEAK void __glEndBufferAccessMask(RenderingContext*, uint32_t) {}
WEAK void __glBeginBufferAccess(RenderingContext*) {}
WEAK void __glEndBufferAccess(RenderingContext*) {}
WEAK void __glBeginColorBufferAccess(RenderingContext*) {}
WEAK void __glEndColorBufferAccess(RenderingContext*) {}
WEAK void __glBeginColorDepthBufferAccess(RenderingContext*) {}
WEAK void __glEndColorDepthBufferAccess(RenderingContext*) {}
