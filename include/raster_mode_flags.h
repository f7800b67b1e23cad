// The derived raster-mode word, rewritten whole by every validation.
#pragma once
#include <cstdint>

enum RasterModeFlags : uint32_t {
  RasterRgba = 0x1,
  RasterColorInterp = 0x2,
  RasterDepthBuffer = 0x4,
  RasterTexture = 0x8,
  RasterPolygonStipple = 0x10,
  RasterStencil = 0x20,
  RasterDither = 0x40,
  RasterLogicOp = 0x80,
  RasterBlend = 0x100,
  RasterAlphaTest = 0x200,
  RasterTwoSided = 0x400,
  RasterMaskedWrite = 0x800,
  RasterFogPixel = 0x1000,
  RasterFogVertex = 0x2000,
  RasterDepthTest = 0x4000,
  RasterLineStipple = 0x8000,
  RasterCullFace = 0x10000,
  RasterSmoothShade = 0x20000,
  RasterPolygonOffset = 0x100000,
  RasterFrontBuffer = 0x400000,
  RasterTexCoordsDivided = 0x800000,    // texture coordinates already divided by w
  RasterTexCoordsInTexels = 0x1000000,  // texture coordinates in texel units
  RasterPerspective = 0x2000000,
  RasterMipmap = 0x4000000,
  RasterAlpha = 0x8000000,
};
