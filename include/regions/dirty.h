#pragma once
#include "context_types.h"

struct ColorBuffer;

// Groups of dirtyBits: state changed since the last validation.
enum DirtyBits : uint32_t {
  DirtyGeneral = 0x1,
  DirtyLines = 0x2,
  DirtyPolygons = 0x4,
  DirtyPoints = 0x8,
  DirtyPixels = 0x10,
  DirtyLighting = 0x20,
  DirtyStippleConversion = 0x40,
  DirtyDepth = 0x80,
  DirtyScissor = 0x100,
  DirtyArrays = 0x200,
  DirtyMatrices = 0x400,
  DirtyTexture = 0x800,
  DirtyAll = 0x7ff,
};

// Tables of dirtyBits2 to rebuild.
enum DirtyBits2 : uint32_t {
  DirtyAlphaTable = 0x1,
  DirtyStencilFunc = 0x2,
  DirtyStencilOp = 0x4,
};

struct ContextDirtyRegion {
  uint32_t dirtyBits2;
  uint32_t dirtyBits;
  ColorBuffer* drawColorBuffer;
  ColorBuffer* readColorBuffer;
  // Vertex completion needs: every vertex, front faces, back faces, before a
  // state change inside glBegin/glEnd (done-bit values of vertexFlags).
  uint32_t vertexNeeds[4];
};
