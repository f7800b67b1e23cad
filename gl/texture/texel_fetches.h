// The single-texel fetches of every storage layout, plain and bordered.
#pragma once
#include "rendering_context.h"

#define KORVEL_TEXEL_FETCH_LAYOUTS(X) \
  X(L) X(LA) X(RGB) X(RGB332) X(RGB555) X(RGB565) X(RGBA) X(RGBA4444) X(ARGB4444) X(RGBA5551) X(ARGB1555) X(A) \
  X(I) X(Index8) X(Index16) X(BGRA)

#define KORVEL_DECLARE_FETCHES(Name)                                                                    \
  void __glFetchTexel##Name(const TextureLevel*, const TextureObject*, int32_t, int32_t, uint8_t*);     \
  void __glFetchTexelBordered##Name(const TextureLevel*, const TextureObject*, int32_t, int32_t, uint8_t*);
KORVEL_TEXEL_FETCH_LAYOUTS(KORVEL_DECLARE_FETCHES)
#undef KORVEL_DECLARE_FETCHES

// Bytes of one palette entry of the base format; 0 for a format without one.
uint32_t __glPaletteEntrySize(GLenum paletteBaseFormat);
