#pragma once
#include "context_types.h"
#include "vertex_record.h"

struct CurrentAttributesRegion {
  VertexRecord rasterPos;
  uint8_t rasterPosValid;
  uint32_t currentEdgeFlag;      // 0x1000 for GL_TRUE, else 0
  GLfloat currentColor[4];       // as given, unclamped
  GLfloat currentIndex;
  GLfloat currentScaledColor[4]; // clamped and in buffer units; the index in colour-index mode
  GLfloat currentNormal[3];
  GLfloat currentTexCoord[2][4]; // per texture unit
  uint8_t colorChanged;
};
