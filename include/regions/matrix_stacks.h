#pragma once
#include "context_types.h"

struct TransformMatrix;
using PointTransformProc = void (*)(GLfloat* destination, const GLfloat* source, const TransformMatrix* m);

struct TransformMatrix {
  GLfloat m[16];        // GL order
  uint32_t matrixType;  // 0 general, 1 affine, 2 planar, 3 scale and translate, 4 identity
  PointTransformProc transformProcs[3];   // 2, 3 and 4 input components
};

struct MatrixStackEntry {
  TransformMatrix matrix;
  TransformMatrix inverse;
  TransformMatrix composite;
  uint32_t compositeSerial;
  uint8_t inverseStale;
};

struct MatrixStacksRegion {
  MatrixStackEntry* modelviewStack;
  MatrixStackEntry* modelviewTop;
  MatrixStackEntry* projectionStack;
  MatrixStackEntry* projectionTop;
  MatrixStackEntry* textureMatrixStack;
  MatrixStackEntry* textureMatrixTop;
  uint32_t projectionSerial;
};
