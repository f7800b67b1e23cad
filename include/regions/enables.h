/*
 * Packs on/off state into bit words, so one mask can test several capabilities at once. Depth and
 * scissor tests together read 0x10 | 0x4000 = 0x4010 in `enables`. The texture bits reuse the same
 * low values, so a mask from one enum must not be applied to the other's word.
 */
#pragma once
#include "context_types.h"

// EnableBits: one bit of `enables` per capability.
enum EnableBits : uint32_t {
  kEnableAlphaTest = 0x1,
  kEnableBlend = 0x2,
  kEnableIndexLogicOp = 0x4,
  kEnableDither = 0x8,
  kEnableDepthTest = 0x10,
  kEnableFog = 0x20,
  kEnableLighting = 0x40,
  kEnableColorMaterial = 0x80,
  kEnableLineStipple = 0x100,
  kEnableLineSmooth = 0x200,
  kEnablePointSmooth = 0x400,
  kEnablePolygonSmooth = 0x800,
  kEnableCullFace = 0x1000,
  kEnablePolygonStipple = 0x2000,
  kEnableScissorTest = 0x4000,
  kEnableStencilTest = 0x8000,
  kEnableNormalize = 0x10000,
  kEnableAutoNormal = 0x20000,
  kEnablePolygonOffsetPoint = 0x40000,
  kEnablePolygonOffsetLine = 0x80000,
  kEnablePolygonOffsetFill = 0x100000,
  kEnableColorLogicOp = 0x200000,
  kEnableCullVertex = 0x400000,
};

// textureEnables bits, one word per unit.
enum TextureEnableBits : uint32_t {
  kEnableTexture1D = 0x1,
  kEnableTexture2D = 0x2,
  kEnableTexGenS = 0x4,
  kEnableTexGenT = 0x8,
  kEnableTexGenR = 0x10,
  kEnableTexGenQ = 0x20,
};

struct EnablesRegion {
  uint32_t enables;
  // Indexed by unit: 2D texturing with generated s and t gives 0x2 | 0x4 | 0x8 = 0xE.
  uint32_t textureEnables[2];
  uint32_t lightEnables;
  uint32_t clipPlaneEnables;
};
