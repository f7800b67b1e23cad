#pragma once
#include "context_types.h"
#include "vertex_record.h"

struct CurrentAttributesRegion {
  VertexRecord rasterPos;
  uint8_t rasterPosValid;
  uint32_t currentEdgeFlag;       // 0x1000 for GL_TRUE, ready to OR into vertexFlags
  float currentColor[4];
  float currentIndex;
  float currentScaledColor[4];    // colour-buffer units; the index in colour-index mode
  float currentNormal[3];
  float currentTexCoord[2][4];
};
