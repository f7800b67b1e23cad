#pragma once
#include "context_types.h"
#include "vertex_record.h"

struct CurrentAttributesRegion {
  VertexRecord rasterPos;
  uint8_t rasterPosValid;
  uint32_t currentEdgeFlag;        // 0x1000 for GL_TRUE, ready to OR into vertexFlags
  float currentColor[4];           // as given, not clamped
  float currentIndex;
  float currentScaledColor[4];     // clamped and scaled to the colour maxima; the index in colour-index mode
  float currentNormal[3];
  float currentTexCoord[2][4];     // s, t, r, q per texture unit
  uint8_t colorChanged;
};
