// Matrices of the transform stacks. Elements are in GL order (column-major):
// x' = m0·x + m4·y + m8·z + m12·w, and so on.
#pragma once
#include <cstdint>

struct TransformMatrix;
// Transforms one point (2, 3 or 4 input components, the rest implied as z = 0
// and w = 1) into four output floats.
using PointTransformProc = void (*)(float* dst, const float* src, const TransformMatrix* m);

enum MatrixType : uint32_t {
  kMatrixGeneral = 0,
  kMatrixAffine = 1,          // last row 0, 0, 0, 1
  kMatrixPlanar = 2,          // affine, z depends on z only
  kMatrixScaleTranslate = 3,  // m0, m5, m10 and the translation
  kMatrixIdentity = 4,
};

struct TransformMatrix {
  float m[16];
  uint32_t matrixType;
  PointTransformProc transformProcs[3];   // 2, 3 and 4 input components
};

struct MatrixStackEntry {
  TransformMatrix matrix;
  TransformMatrix inverse;     // inverse transpose of matrix (modelview only)
  TransformMatrix composite;   // matrix × projection top (modelview only)
  uint32_t compositeSerial;    // projection serial composite was built with
  uint8_t inverseStale;
};
