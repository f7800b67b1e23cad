#pragma once
#include "context_types.h"

// One bit per capability of glEnable / glDisable.
enum EnableBits : uint32_t {
  EnableAlphaTest = 0x1,
  EnableBlend = 0x2,
  EnableIndexLogicOp = 0x4,
  EnableDither = 0x8,
  EnableDepthTest = 0x10,
  EnableFog = 0x20,
  EnableLighting = 0x40,
  EnableColorMaterial = 0x80,
  EnableLineStipple = 0x100,
  EnableLineSmooth = 0x200,
  EnablePointSmooth = 0x400,
  EnablePolygonSmooth = 0x800,
  EnableCullFace = 0x1000,
  EnablePolygonStipple = 0x2000,
  EnableScissorTest = 0x4000,
  EnableStencilTest = 0x8000,
  EnableNormalize = 0x10000,
  EnableAutoNormal = 0x20000,
  EnablePolygonOffsetPoint = 0x40000,
  EnablePolygonOffsetLine = 0x80000,
  EnablePolygonOffsetFill = 0x100000,
  EnableColorLogicOp = 0x200000,
  EnableCullVertex = 0x400000,
};

// Bits of each unit's textureEnables word.
enum TextureEnableBits : uint32_t {
  EnableTexture1D = 0x1,
  EnableTexture2D = 0x2,
  EnableTexGenS = 0x4,
  EnableTexGenT = 0x8,
  EnableTexGenR = 0x10,
  EnableTexGenQ = 0x20,
};

struct EnablesRegion {
  uint32_t enables;            // EnableBits
  uint32_t textureEnables[2];  // per texture unit
  uint32_t lightEnables;       // bit i = GL_LIGHTi
  uint32_t clipPlaneEnables;   // bit i = GL_CLIP_PLANEi
  uint32_t map1Enables;        // bit (cap - GL_MAP1_COLOR_4)
  uint32_t map2Enables;        // bit (cap - GL_MAP2_COLOR_4)
};
