// Samplers of the span path: one texel of a level from 16.16 coordinates,
// nearest or bilinear, one level or two.
#pragma once
#include "rendering_context.h"

// Coordinates in texel units of level k.
void __glSampleTexelNearest(const TextureObject* texture, int32_t k, int32_t s, int32_t t, uint8_t* texel);
void __glSampleTexelLinear(const TextureObject* texture, int32_t k, int32_t s, int32_t t, uint8_t* texel);
// Normalised coordinates on level 0.
void __glSampleTexelNearestScaled(const TextureObject* texture, int32_t k, int32_t s, int32_t t, uint8_t* texel);
void __glSampleTexelLinearScaled(const TextureObject* texture, int32_t k, int32_t s, int32_t t, uint8_t* texel);
// Normalised coordinates; the level from the 16.16 LOD.
void __glSampleNearestMipmapNearest(const TextureObject* texture, int32_t lod, int32_t s, int32_t t, uint8_t* texel);
void __glSampleLinearMipmapNearest(const TextureObject* texture, int32_t lod, int32_t s, int32_t t, uint8_t* texel);
void __glSampleNearestMipmapLinear(const TextureObject* texture, int32_t lod, int32_t s, int32_t t, uint8_t* texel);
void __glSampleLinearMipmapLinear(const TextureObject* texture, int32_t lod, int32_t s, int32_t t, uint8_t* texel);
