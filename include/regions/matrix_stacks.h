#pragma once
#include "context_types.h"
#include "transform_matrix.h"
#include "vertex_record.h"

struct MatrixStacksRegion {
  MatrixStackEntry* modelviewStack;
  MatrixStackEntry* modelviewTop;
  MatrixStackEntry* projectionStack;
  MatrixStackEntry* projectionTop;
  MatrixStackEntry* textureMatrixStack;
  MatrixStackEntry* textureMatrixTop;
  uint32_t projectionSerial;
  VertexRecord* scratchVertices;         // 2 × (maxClipPlanes + 6) clip scratch records
  VertexRecord* scratchVertexNext;
  int32_t clipBox[4];                    // x0, y0, x1, y1 in biased window coordinates, x1 and y1 exclusive
  float cullVertexDerived[4];            // the cull-vertex position in object space
};
