// The per-fragment texture path: level samplers, filters, the sample and
// level-of-detail procedures and the texture environments. Coordinates are
// floats; only unit 0's texture object is sampled.
#pragma once
#include "rendering_context.h"

// Level samplers: s and t in texel units of the level.
void __glSampleNearest1D(const TextureObject* texture, const TextureLevel* level, GLfloat s, GLfloat t, uint8_t* texel);
void __glSampleNearest2D(const TextureObject* texture, const TextureLevel* level, GLfloat s, GLfloat t, uint8_t* texel);
void __glSampleLinear1D(const TextureObject* texture, const TextureLevel* level, GLfloat s, GLfloat t, uint8_t* texel);
void __glSampleLinear2D(const TextureObject* texture, const TextureLevel* level, GLfloat s, GLfloat t, uint8_t* texel);

// Filters. The unscaled two take texel units of level 0, the others
// normalised coordinates.
#define KORVEL_TEXTURE_FILTERS(X)                                                                            \
  X(__glFilterNearest) X(__glFilterLinear) X(__glFilterNearestScaled) X(__glFilterLinearScaled)              \
  X(__glFilterNearestMipmapNearest) X(__glFilterLinearMipmapNearest) X(__glFilterNearestMipmapLinear)        \
  X(__glFilterLinearMipmapLinear)
#define KORVEL_DECLARE_FILTER(name) \
  void name(const TextureObject* texture, uint8_t* texel, GLfloat lambda, GLfloat s, GLfloat t);
KORVEL_TEXTURE_FILTERS(KORVEL_DECLARE_FILTER)
#undef KORVEL_DECLARE_FILTER

// The level a one-level mipmap filter reads and the levels and weight of a
// two-level one, clamped to [0, maxLevel]; a NaN lambda reads level 0.
int32_t __glMipmapNearestLevel(const TextureObject* texture, GLfloat lambda);
struct MipmapBlend {
  int32_t fine;       // level d, weight 1 - f
  int32_t coarse;     // level d + 1, weight f; equal to fine when only one level is read
  GLfloat fraction;   // f
};
MipmapBlend __glMipmapLinearLevels(const TextureObject* texture, GLfloat lambda);

// Sample procedures: filter the unit-0 texture, then its environment.
void __glTexSampleSingleFilter(RenderingContext* ctx, GLfloat color[4], GLfloat s, GLfloat t, GLfloat lambda);
void __glTexSampleMinMag(RenderingContext* ctx, GLfloat color[4], GLfloat s, GLfloat t, GLfloat lambda);
void __glTexSampleMipmap(RenderingContext* ctx, GLfloat color[4], GLfloat s, GLfloat t, GLfloat lambda);
void __glTexSampleScaledCoords(RenderingContext* ctx, GLfloat color[4], GLfloat s, GLfloat t, GLfloat lambda);
// The mipmap level value of a squared scale factor: half a piecewise-linear
// log2.
GLfloat __glMipmapLambda(GLfloat lambda);

// Level of detail (rho squared) at a point of the perspective values
// s × q, t × q and q.
GLfloat __glTexLodZero(RenderingContext* ctx, GLfloat sq, GLfloat tq, GLfloat q);
GLfloat __glTexLodPolygon(RenderingContext* ctx, GLfloat sq, GLfloat tq, GLfloat q);
GLfloat __glTexLodLine(RenderingContext* ctx, GLfloat sq, GLfloat tq, GLfloat q);

// Texture environments of the per-fragment path.
#define KORVEL_TEXTURE_ENVS(X)                                                                                \
  X(__glTexEnvModulateL) X(__glTexEnvModulateLA) X(__glTexEnvModulateRGB) X(__glTexEnvModulateRGBA)           \
  X(__glTexEnvModulateA) X(__glTexEnvModulateI) X(__glTexEnvModulateIndex) X(__glTexEnvDecalRGBA)             \
  X(__glTexEnvBlendL) X(__glTexEnvBlendLA) X(__glTexEnvBlendRGB) X(__glTexEnvBlendRGBA) X(__glTexEnvBlendI)   \
  X(__glTexEnvReplaceL) X(__glTexEnvReplaceLA) X(__glTexEnvReplaceRGB) X(__glTexEnvReplaceRGBA)               \
  X(__glTexEnvReplaceA) X(__glTexEnvReplaceI) X(__glTexEnvReplaceIndex) X(__glTexEnvAddIndex)
#define KORVEL_DECLARE_ENV(name) void name(RenderingContext* ctx, GLfloat color[4], const uint8_t* texel);
KORVEL_TEXTURE_ENVS(KORVEL_DECLARE_ENV)
#undef KORVEL_DECLARE_ENV
// The environment of unit 0's mode for a base format; the empty one
// (__glNoOp1) where the mode does not combine that format.
TextureEnvProc __glTextureEnvFor(GLenum mode, GLenum baseFormat);
