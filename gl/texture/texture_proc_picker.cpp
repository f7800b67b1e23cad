// The texture-proc picker: the per-fragment sampling chain of unit 0's
// texture (sample, filter, level sampler and environment procedures, the
// base format sampled and the magnification threshold) and the context's
// sample and level-of-detail slots.
#include "fragment_sampling.h"
#include "gl/state/neighbour_procs.h"

namespace {
// True for the two filters that read level 0 alone and so need no mipmap level chosen.
bool isPlainFilter(GLenum filter) { return filter == GL_NEAREST || filter == GL_LINEAR; }

// A colour-index texture drawn in RGBA samples its palette.
GLenum sampledBaseFormat(const RenderingContext* ctx, const TextureObject* texture) {
  // In a colour-index context a GL_COLOR_INDEX texture keeps that base format; levels[0] must
  // exist either way.
  const GLenum base = texture->levels[0]->levelBaseFormat;
  return base == GL_COLOR_INDEX && ctx->visualConfig.visualFlags.rgba ? texture->paletteBaseFormat : base;
}

// Only the two plain filters come in two variants, picked by texelUnits. The default serves
// GL_LINEAR_MIPMAP_LINEAR, and with it whatever value the cases above do not list.
TextureFilterProc filterFor(GLenum filter, bool texelUnits) {
  switch (filter) {
    case GL_NEAREST: return texelUnits ? __glFilterNearest : __glFilterNearestScaled;
    case GL_LINEAR: return texelUnits ? __glFilterLinear : __glFilterLinearScaled;
    case GL_NEAREST_MIPMAP_NEAREST: return __glFilterNearestMipmapNearest;
    case GL_LINEAR_MIPMAP_NEAREST: return __glFilterLinearMipmapNearest;
    case GL_NEAREST_MIPMAP_LINEAR: return __glFilterNearestMipmapLinear;
    default: return __glFilterLinearMipmapLinear;
  }
}
}  // namespace

// Works from currentTexture[0], so it has to run after that choice is made, and again after a
// change to the texture's filters or formats, the environment mode or RasterTexCoordsInTexels.
// Most choices are stored in the texture object itself.
void __glChooseTextureProcs(RenderingContext* ctx) {
  TextureObject* texture = ctx->currentTexture[0];
  if (!texture) {
    // Without a texture just these two slots are cleared; the level-of-detail slots keep their
    // last values.
    ctx->textureSampleProc = nullptr;
    ctx->textureFragmentProc = nullptr;
    return;
  }
  const TexObjectParams& p = texture->texParams;
  ctx->lineTextureLodProc = __glTexLodLine;
  ctx->triangleTextureLodProc = __glTexLodPolygon;
  // With equal plain filters, minifying and magnifying give the same sample, so computing a level
  // of detail would be wasted work.
  if (isPlainFilter(p.minFilter) && p.minFilter == p.magFilter) {
    texture->texSampleProc = __glTexSampleSingleFilter;
    ctx->lineTextureLodProc = ctx->triangleTextureLodProc = __glTexLodZero;
    texture->lodThreshold = 1.0f;
  } else if (isPlainFilter(p.minFilter)) {
    texture->texSampleProc = __glTexSampleMinMag;
    texture->lodThreshold = 1.0f;
  } else {
    texture->texSampleProc = __glTexSampleMipmap;
    const bool nearestLevel = p.minFilter == GL_NEAREST_MIPMAP_NEAREST || p.minFilter == GL_LINEAR_MIPMAP_NEAREST;
    texture->lodThreshold = p.magFilter == GL_LINEAR && nearestLevel ? 2.0f : 1.0f;
  }
  texture->baseFormat = sampledBaseFormat(ctx, texture);
  // The environment procedure depends on the base format, so baseFormat has to be settled first.
  texture->texEnvProc = __glTextureEnvFor(ctx->textureUnit0.env[0].mode, texture->baseFormat);
  if (texture->texDimension == 1) {
    texture->texNearestSampleProc = __glSampleNearest1D;
    texture->texLinearSampleProc = __glSampleLinear1D;
  } else {
    texture->texNearestSampleProc = __glSampleNearest2D;
    texture->texLinearSampleProc = __glSampleLinear2D;
  }
  const bool texelUnits = ctx->rasterModeFlags & RasterTexCoordsInTexels;
  texture->texMinFilterProc = filterFor(p.minFilter, texelUnits);
  texture->texMagFilterProc = filterFor(p.magFilter, texelUnits);
  ctx->textureSampleProc = texture->texSampleProc;
  // The fragment slot can differ from textureSampleProc: with coordinates in texels it holds
  // __glTexSampleScaledCoords, while textureSampleProc still names the texture's own sampler.
  ctx->textureFragmentProc = texelUnits ? __glTexSampleScaledCoords : texture->texSampleProc;
}
