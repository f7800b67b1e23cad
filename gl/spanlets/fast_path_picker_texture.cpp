// The texturing part of the fast-path choice: the texture function code of
// the colour stages, the samplers, the texel fetch and the GL_BLEND
// environment colour, all for the texture of unit 0.
#include "fast_path_picker.h"
#include "gl/texture/filtered_texel_fetches.h"
#include "gl/texture/span_sampler_picks.h"
#include "gl/texture/span_samplers.h"

namespace {

// Texture function codes of ColorSpanletIndex (bits 2-5).
constexpr uint32_t kCodeReplace = 0x04;        // the texel replaces the colour
constexpr uint32_t kCodeDecalAlpha = 0x08;     // GL_DECAL with texel alpha; GL_ADD
constexpr uint32_t kCodeModulate = 0x0c;
constexpr uint32_t kCodeBlend = 0x10;
constexpr uint32_t kCodeBlendIntensity = 0x14;
constexpr uint32_t kCodeTexelAlpha = 0x20;
constexpr uint32_t kCodeAlphaReplace = 0x38;
constexpr uint32_t kCodeAlphaModulate = 0x3c;

// By group (affine, perspective, min/mag, mipmap), then output (A, index,
// RGB, RGBA).
const SpanletProc TexelFetchFamily[4][4] = {
    {__glFetchTexelsFilteredAffineA, __glFetchTexelsFilteredAffineIndex, __glFetchTexelsFilteredAffineRGB,
     __glFetchTexelsFilteredAffineRGBA},
    {__glFetchTexelsFilteredPerspA, __glFetchTexelsFilteredPerspIndex, __glFetchTexelsFilteredPerspRGB,
     __glFetchTexelsFilteredPerspRGBA},
    {__glFetchTexelsFilteredMinMagA, __glFetchTexelsFilteredMinMagIndex, __glFetchTexelsFilteredMinMagRGB,
     __glFetchTexelsFilteredMinMagRGBA},
    {__glFetchTexelsFilteredMipmapA, __glFetchTexelsFilteredMipmapIndex, __glFetchTexelsFilteredMipmapRGB,
     __glFetchTexelsFilteredMipmapRGBA},
};

TexelFilterProc samplerFor(GLenum filter) {
  switch (filter) {
    case GL_NEAREST: return __glSampleTexelNearestScaled;
    case GL_LINEAR: return __glSampleTexelLinearScaled;
    case GL_NEAREST_MIPMAP_NEAREST: return __glSampleNearestMipmapNearest;
    case GL_LINEAR_MIPMAP_NEAREST: return __glSampleLinearMipmapNearest;
    case GL_NEAREST_MIPMAP_LINEAR: return __glSampleNearestMipmapLinear;
    case GL_LINEAR_MIPMAP_LINEAR: return __glSampleLinearMipmapLinear;
    default: return nullptr;
  }
}

bool isMipmapFilter(GLenum filter) {
  return filter == GL_NEAREST_MIPMAP_NEAREST || filter == GL_LINEAR_MIPMAP_NEAREST ||
         filter == GL_NEAREST_MIPMAP_LINEAR || filter == GL_LINEAR_MIPMAP_LINEAR;
}

// The environment colour in bytes of the front buffer's scale; dithered
// buffers keep it below the channel maximum once the threshold is added.
void setEnvColorBytes(RenderingContext* ctx, const TextureEnvState* env) {
  const ColorBuffer* front = ctx->frontColorBuffer;
  const VisualConfig& v = ctx->visualConfig;
  const int32_t bits[4] = {v.redBits, v.greenBits, v.blueBits, v.alphaBits};
  const bool dither = ctx->rasterModeFlags & RasterDither;
  for (int i = 0; i < 4; ++i) {
    const float reciprocal = front ? front->channelReciprocal[i] : 0.0f;
    // Held to the byte: a buffer without the channel has no finite reciprocal.
    const float scaled = env->color[i] * reciprocal * 255.0f + 0.5f;
    uint32_t b = scaled > 0.0f ? (scaled < 255.0f ? static_cast<uint32_t>(scaled) : 255u) : 0u;
    if (dither && (i < 3 || bits[3] > 0)) b -= b >> bits[i];
    ctx->texEnvColorBytes[2 * i] = static_cast<uint8_t>(b);
  }
}

// GL_MODULATE and GL_BLEND of an alpha-only texture: the texel's alpha
// scales the fragment's when alpha is needed, and nothing changes otherwise.
// False when the texture is not alpha-only.
bool alphaOnlyChoice(FastPathTexture* out, bool alphaOnly, bool alphaNeeded) {
  if (!alphaOnly) return false;
  if (alphaNeeded)
    out->colorCode |= kCodeAlphaModulate;
  else
    out->texturingOff = true;
  return true;
}

}  // namespace

FastPathTexture __glChooseFastPathTexture(RenderingContext* ctx, bool alphaNeeded) {
  FastPathTexture out{};
  const TextureObject* texture = ctx->currentTexture[0];
  const TextureEnvState* env = ctx->textureUnit0.env;
  if (!texture || !env || !texture->levels || !texture->levels[0]) {
    out.decline = true;
    return out;
  }
  const GLenum minFilter = texture->texParams.minFilter, magFilter = texture->texParams.magFilter;
  const bool filtersDiffer = minFilter != magFilter;
  out.genericFill = filtersDiffer;
  ctx->minFilterProc = __glPickSpanSampler(texture, minFilter, samplerFor(minFilter));
  ctx->magFilterProc = __glPickSpanSampler(texture, magFilter, samplerFor(magFilter));

  const bool rgba = ctx->visualConfig.visualFlags.rgba;
  const GLenum base = texture->baseFormat;
  bool texelAlpha = false;
  if (rgba && ((base == GL_RGBA && (alphaNeeded || env->mode == GL_DECAL)) ||
               ((base == GL_LUMINANCE_ALPHA || base == GL_INTENSITY) && alphaNeeded))) {
    texelAlpha = true;
    out.colorCode |= kCodeTexelAlpha;
  }
  const bool hasAlpha = rgba && (base == GL_LUMINANCE_ALPHA || base == GL_RGBA);
  const bool alphaOnly = base == GL_ALPHA;
  switch (env->mode) {
    case GL_REPLACE:
      if (alphaOnly && alphaNeeded) {
        out.colorCode |= kCodeAlphaReplace;
        out.genericFill = true;
      } else if (alphaOnly) {
        out.texturingOff = true;
      } else {
        out.colorCode |= kCodeReplace;
      }
      break;
    case GL_MODULATE:
      if (!alphaOnlyChoice(&out, alphaOnly, alphaNeeded)) out.colorCode |= kCodeModulate;
      break;
    case GL_DECAL: out.colorCode |= hasAlpha ? kCodeDecalAlpha : kCodeReplace; break;
    case GL_ADD: out.colorCode |= kCodeDecalAlpha; break;
    case GL_BLEND:
      if (!alphaOnlyChoice(&out, alphaOnly, alphaNeeded))
        out.colorCode |= (base == GL_INTENSITY && alphaNeeded) ? kCodeBlendIntensity : kCodeBlend;
      setEnvColorBytes(ctx, env);
      break;
    default: out.decline = true; break;
  }
  if (out.texturingOff) {
    ctx->rasterModeFlags &= ~uint32_t(RasterTexture | RasterPerspective);
    out.colorCode = 0;
  }

  const bool perspective = ctx->rasterModeFlags & RasterPerspective;
  const int group = !filtersDiffer ? (perspective ? 1 : 0) : (isMipmapFilter(minFilter) ? 3 : 2);
  const int output = !rgba ? 1 : alphaOnly ? 0 : texelAlpha ? 3 : 2;
  ctx->texelFetchProc = TexelFetchFamily[group][output];
  // Only stages that use texels need the fetch and the samplers.
  if (!out.texturingOff && (!ctx->texelFetchProc || !ctx->minFilterProc || !ctx->magFilterProc)) out.decline = true;
  return out;
}
