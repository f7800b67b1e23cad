// Texture environments of the per-fragment path: the texel, its bytes as
// floats from 0 to 1, combined with the fragment colour in channel units.
// Products are formed in double and stored as floats.
#include "board/empty_procs.h"
#include "fragment_sampling.h"
#include "texel_bytes.h"

namespace {
// Combines a filtered texel with the fragment colour in place, one function for each supported
// pairing of mode and base format. Texel bytes become floats from 0 to 1, while the fragment
// colour runs up to the colour buffer's channel maxima. Modulating therefore needs no scaling, but
// putting texel colour in place of fragment colour multiplies it by the maxima. Luminance and
// intensity are read from the red byte. __glTextureEnvFor picks the function, and functions for
// formats without alpha leave the fragment's alpha as it was.
enum Channel { R = 0, G = 1, B = 2, A = 3 };

GLfloat unit(uint8_t byte) { return kTexelByteToFloat[byte]; }

// Red, green and blue maxima and the alpha maximum of the colour buffers.
const GLfloat* channelMaxima(const RenderingContext* ctx) { return ctx->frontColorBuffer->channelMax; }
GLfloat alphaMaximum(const RenderingContext* ctx) { return ctx->frontColorBuffer->alphaMax; }
// Mixed with the fragment colour without scaling, so it must already be in channel units.
const GLfloat* envColor(const RenderingContext* ctx) { return ctx->textureUnit0.env[0].color; }

// The double product of two floats is exact, so rounding happens once, on the return to float.
GLfloat product(GLfloat a, GLfloat b) { return GLfloat(double(a) * double(b)); }
// x × c + (1 - x) × f.
GLfloat mix(const RenderingContext* ctx, GLfloat x, GLfloat c, GLfloat f) {
  // With x = 0.25, c = 100 and f = 200 the result is 25 + 150 = 175. The subtraction from constOne
  // is done in float, before widening.
  return GLfloat(double(x) * double(c) + double(ctx->constOne - x) * double(f));
}

void modulateColor(GLfloat* color, GLfloat r, GLfloat g, GLfloat b) {
  color[R] = product(color[R], r), color[G] = product(color[G], g), color[B] = product(color[B], b);
}
// The incoming colour is dropped, so the texel must be brought to channel units: 0.5 with a
// maximum of 255 gives 127.5.
void replaceColor(const RenderingContext* ctx, GLfloat* color, GLfloat r, GLfloat g, GLfloat b) {
  const GLfloat* m = channelMaxima(ctx);
  color[R] = product(r, m[R]), color[G] = product(g, m[G]), color[B] = product(b, m[B]);
}
// Each texel channel is the weight of its own channel: 0 keeps the fragment's value, 1 gives the
// environment colour.
void blendColor(const RenderingContext* ctx, GLfloat* color, GLfloat r, GLfloat g, GLfloat b) {
  const GLfloat* c = envColor(ctx);
  color[R] = mix(ctx, r, c[R], color[R]), color[G] = mix(ctx, g, c[G], color[G]), color[B] = mix(ctx, b, c[B], color[B]);
}
void modulateAlpha(GLfloat* color, const uint8_t* texel) { color[A] = product(color[A], unit(texel[A])); }
void replaceAlpha(const RenderingContext* ctx, GLfloat* color, const uint8_t* texel) {
  color[A] = product(unit(texel[A]), alphaMaximum(ctx));
}
}  // namespace

void __glTexEnvModulateL(RenderingContext*, GLfloat color[4], const uint8_t* texel) {
  const GLfloat l = unit(texel[R]);
  modulateColor(color, l, l, l);
}
void __glTexEnvModulateLA(RenderingContext* ctx, GLfloat color[4], const uint8_t* texel) {
  // The colour step writes only red, green and blue and the alpha step only alpha, so neither sees
  // the other's result.
  __glTexEnvModulateL(ctx, color, texel);
  modulateAlpha(color, texel);
}
void __glTexEnvModulateRGB(RenderingContext*, GLfloat color[4], const uint8_t* texel) {
  modulateColor(color, unit(texel[R]), unit(texel[G]), unit(texel[B]));
}
void __glTexEnvModulateRGBA(RenderingContext* ctx, GLfloat color[4], const uint8_t* texel) {
  __glTexEnvModulateRGB(ctx, color, texel);
  modulateAlpha(color, texel);
}
void __glTexEnvModulateA(RenderingContext*, GLfloat color[4], const uint8_t* texel) { modulateAlpha(color, texel); }
void __glTexEnvModulateI(RenderingContext*, GLfloat color[4], const uint8_t* texel) {
  const GLfloat i = unit(texel[R]);
  modulateColor(color, i, i, i);
  // Intensity also drives alpha, and it must come from the red byte: a blend of texels forms only
  // byte 0 for this format, so texel[A] need not hold it.
  color[A] = product(color[A], i);
}
void __glTexEnvModulateIndex(RenderingContext*, GLfloat color[4], const uint8_t* texel) {
  // In the index environments color[0] is the only element in use; the other three stay untouched.
  color[0] = product(color[0], unit(texel[0]));
}

// The texel's alpha weighs texel colour against fragment colour, and the fragment keeps its own
// alpha. With maximum 255, texel colour 1, alpha 0.25 and fragment 100, the result is 63.75 + 75 =
// 138.75.
void __glTexEnvDecalRGBA(RenderingContext* ctx, GLfloat color[4], const uint8_t* texel) {
  const GLfloat* m = channelMaxima(ctx);
  const GLfloat a = unit(texel[A]);
  const double keep = double(ctx->constOne - a);
  // Relies on R, G and B being consecutive, and stops before A.
  for (int c = R; c <= B; ++c)
    color[c] = GLfloat(double(unit(texel[c])) * double(m[c]) * double(a) + keep * double(color[c]));
}

void __glTexEnvBlendL(RenderingContext* ctx, GLfloat color[4], const uint8_t* texel) {
  const GLfloat l = unit(texel[R]);
  blendColor(ctx, color, l, l, l);
}
void __glTexEnvBlendLA(RenderingContext* ctx, GLfloat color[4], const uint8_t* texel) {
  __glTexEnvBlendL(ctx, color, texel);
  // Blending applies to colour only: alpha is multiplied by the texel's alpha, not mixed with the
  // environment's.
  modulateAlpha(color, texel);
}
void __glTexEnvBlendRGB(RenderingContext* ctx, GLfloat color[4], const uint8_t* texel) {
  blendColor(ctx, color, unit(texel[R]), unit(texel[G]), unit(texel[B]));
}
void __glTexEnvBlendRGBA(RenderingContext* ctx, GLfloat color[4], const uint8_t* texel) {
  __glTexEnvBlendRGB(ctx, color, texel);
  modulateAlpha(color, texel);
}
void __glTexEnvBlendI(RenderingContext* ctx, GLfloat color[4], const uint8_t* texel) {
  const GLfloat i = unit(texel[R]);
  blendColor(ctx, color, i, i, i);
  // Unlike the other blend functions, intensity mixes alpha as well, towards the environment
  // colour's alpha.
  color[A] = mix(ctx, i, envColor(ctx)[A], color[A]);
}

void __glTexEnvReplaceL(RenderingContext* ctx, GLfloat color[4], const uint8_t* texel) {
  const GLfloat l = unit(texel[R]);
  replaceColor(ctx, color, l, l, l);
}
void __glTexEnvReplaceLA(RenderingContext* ctx, GLfloat color[4], const uint8_t* texel) {
  __glTexEnvReplaceL(ctx, color, texel);
  replaceAlpha(ctx, color, texel);
}
void __glTexEnvReplaceRGB(RenderingContext* ctx, GLfloat color[4], const uint8_t* texel) {
  replaceColor(ctx, color, unit(texel[R]), unit(texel[G]), unit(texel[B]));
}
void __glTexEnvReplaceRGBA(RenderingContext* ctx, GLfloat color[4], const uint8_t* texel) {
  __glTexEnvReplaceRGB(ctx, color, texel);
  replaceAlpha(ctx, color, texel);
}
// An alpha texture has no colour to give, so the fragment's red, green and blue stay.
void __glTexEnvReplaceA(RenderingContext* ctx, GLfloat color[4], const uint8_t* texel) {
  replaceAlpha(ctx, color, texel);
}
void __glTexEnvReplaceI(RenderingContext* ctx, GLfloat color[4], const uint8_t* texel) {
  const GLfloat i = unit(texel[R]);
  replaceColor(ctx, color, i, i, i);
  // The one intensity byte supplies alpha too, scaled by the alpha maximum and not by a colour
  // maximum.
  color[A] = product(i, alphaMaximum(ctx));
}
// Stored as the byte table gives it, with no channel maximum applied.
void __glTexEnvReplaceIndex(RenderingContext*, GLfloat color[4], const uint8_t* texel) { color[0] = unit(texel[0]); }
void __glTexEnvAddIndex(RenderingContext*, GLfloat color[4], const uint8_t* texel) {
  color[0] = GLfloat(double(color[0]) + double(unit(texel[0])));
}

// Maps the base format to a column and the mode to a table. GL_BLEND with GL_LUMINANCE takes
// column 3 of kBlend, __glTexEnvBlendL. The result is never null, so it can be called without a
// test.
TextureEnvProc __glTextureEnvFor(GLenum mode, GLenum baseFormat) {
  constexpr TextureEnvProc none = __glNoOp1<GLfloat*, const uint8_t*>;
  // Columns: alpha, RGB, RGBA, luminance, luminance-alpha, intensity, index.
  static constexpr TextureEnvProc kModulate[7] = {__glTexEnvModulateA,  __glTexEnvModulateRGB, __glTexEnvModulateRGBA,
                                                  __glTexEnvModulateL,  __glTexEnvModulateLA,  __glTexEnvModulateI,
                                                  __glTexEnvModulateIndex};
  // An RGB texel has no alpha to weigh with, so decal replaces the colour outright and keeps the
  // fragment's alpha.
  static constexpr TextureEnvProc kDecal[7] = {none, __glTexEnvReplaceRGB, __glTexEnvDecalRGBA, none, none, none,
                                               none};
  // An alpha texture has no colour to use as a blend weight, so it only modulates alpha.
  static constexpr TextureEnvProc kBlend[7] = {__glTexEnvModulateA, __glTexEnvBlendRGB, __glTexEnvBlendRGBA,
                                               __glTexEnvBlendL,    __glTexEnvBlendLA,  __glTexEnvBlendI,
                                               none};
  static constexpr TextureEnvProc kReplace[7] = {__glTexEnvReplaceA,  __glTexEnvReplaceRGB, __glTexEnvReplaceRGBA,
                                                 __glTexEnvReplaceL,  __glTexEnvReplaceLA,  __glTexEnvReplaceI,
                                                 __glTexEnvReplaceIndex};
  // Adding is defined here for index textures alone; the other formats get the empty environment.
  static constexpr TextureEnvProc kAdd[7] = {none, none, none, none, none, none, __glTexEnvAddIndex};
  int column;
  switch (baseFormat) {
    case GL_ALPHA: column = 0; break;
    case GL_RGB: column = 1; break;
    case GL_RGBA: column = 2; break;
    case GL_LUMINANCE: column = 3; break;
    case GL_LUMINANCE_ALPHA: column = 4; break;
    case GL_INTENSITY: column = 5; break;
    // A format not named above counts as an index format. Column numbers must match the order of
    // all five tables.
    default: column = 6; break;
  }
  switch (mode) {
    case GL_MODULATE: return kModulate[column];
    case GL_DECAL: return kDecal[column];
    case GL_BLEND: return kBlend[column];
    case GL_REPLACE: return kReplace[column];
    case GL_ADD: return kAdd[column];
    default: return none;
  }
}
