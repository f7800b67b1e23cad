// The derived raster-mode word, computed whole from the GL state.
#include "state_command.h"
#include "validation.h"

namespace {
// Without a front buffer or its description, the visual's colour bits are rounded up to whole
// bytes: 15 bits give (15 + 7) / 8 = 2.
int32_t frontBufferBytesPerPixel(const RenderingContext* ctx) {
  const ColorBuffer* front = ctx->frontColorBuffer;
  if (front && front->header.description) return front->header.description->bytesPerElement;
  return (ctx->visualConfig.colorBits + 7) / 8;
}

uint32_t colorFlags(const RenderingContext* ctx, uint32_t e) {
  if (!ctx->visualConfig.visualFlags.rgba) return (e & EnableIndexLogicOp) ? uint32_t(RasterLogicOp) : 0u;
  uint32_t f = RasterRgba;
  // The logic operation wins over blending: with both enabled RasterBlend stays clear, and the
  // span picker then adds no blend stage.
  if (e & EnableColorLogicOp)
    f |= RasterLogicOp;
  else if (e & EnableBlend)
    f |= RasterBlend | RasterAlpha;
  if (e & EnableAlphaTest) f |= RasterAlphaTest | RasterAlpha;
  if (ctx->visualConfig.alphaBits > 0) f |= RasterAlpha;
  return f;
}

bool maskedWrite(const RenderingContext* ctx) {
  if (!ctx->visualConfig.visualFlags.rgba) return ctx->indexWriteMask != __glIndexMaximum(ctx);
  const uint8_t* m = ctx->colorWriteMask;
  // A cleared alpha mask counts only when the visual stores alpha; otherwise it would force a
  // needless fetch and mask stage.
  return !m[0] || !m[1] || !m[2] || (!m[3] && ctx->visualConfig.alphaBits > 0);
}

uint32_t textureFlags(const RenderingContext* ctx) {
  uint32_t f = ctx->anyTextureActive ? uint32_t(RasterTexture) : 0u;
  for (const TextureObject* t : ctx->currentTexture) {
    if (!t) continue;
    const TexObjectParams& p = t->texParams;
    // The flags accumulate over the bound textures, so one texture is enough to set them.
    // Perspective stays off only if the hint is GL_FASTEST and each bound texture has equal
    // filters.
    if (ctx->hints[HintPerspectiveCorrection] != GL_FASTEST || p.minFilter != p.magFilter) f |= RasterPerspective;
    if (p.minFilter != GL_NEAREST && p.minFilter != GL_LINEAR) f |= RasterMipmap;
  }
  return f;
}

// Expects f to hold the texture flags already, so it must be called after textureFlags.
uint32_t fogFlags(const RenderingContext* ctx, uint32_t f) {
  if (!(ctx->enables & EnableFog)) return 0;
  const TextureEnvState* env0 = ctx->textureUnit0.env;
  bool textureBeforeFog = (f & RasterTexture) && !(env0 && env0->mode == GL_ADD);
  if (ctx->hints[HintFog] == GL_NICEST || textureBeforeFog) return RasterFogPixel;
  // Fog applied at the vertices varies across the primitive, so the colour must be interpolated
  // even with flat shading.
  return RasterFogVertex | RasterColorInterp;
}
}  // namespace

uint32_t __glComputeRasterModeFlags(const RenderingContext* ctx) {
  const uint32_t e = ctx->enables;
  const VisualConfig& visual = ctx->visualConfig;
  uint32_t f = colorFlags(ctx, e);
  if (maskedWrite(ctx)) f |= RasterMaskedWrite;
  f |= textureFlags(ctx);
  if (ctx->shadeModel == GL_SMOOTH) f |= RasterSmoothShade | RasterColorInterp;
  if ((e & EnableDepthTest) && visual.visualFlags.hasDepth) {
    f |= RasterDepthBuffer | RasterDepthTest;
    // An offset of zero for both terms changes no depth, so the flag stays clear and the span
    // picker keeps the depth stages that do not go by table.
    if ((e & EnablePolygonOffsetFill) && (ctx->polygonOffsetFactor != 0.0f || ctx->polygonOffsetUnits != 0.0f))
      f |= RasterPolygonOffset;
  }
  if (e & EnableCullFace) f |= RasterCullFace;
  // Dithering is limited to pixels of one or two bytes.
  if ((e & EnableDither) && frontBufferBytesPerPixel(ctx) < 3) f |= RasterDither;
  if (e & EnablePolygonStipple) f |= RasterPolygonStipple;
  if (e & EnableLineStipple) f |= RasterLineStipple;
  if ((e & EnableStencilTest) && visual.stencilBits > 0) f |= RasterStencil;
  if ((e & EnableLighting) && ctx->lightModelTwoSide) f |= RasterTwoSided;
  f |= fogFlags(ctx, f);
  if (ctx->drawBuffer == GL_FRONT || ctx->drawBuffer == GL_FRONT_AND_BACK) f |= RasterFrontBuffer;
  return f;
}
