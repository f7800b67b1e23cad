// Matrix arithmetic of the context: copy, identity, product, inverse
// transpose, vector normalisation and the type of a product.
#include <cstring>
#include "matrix.h"

void __glMatrixCopy(TransformMatrix* dst, const TransformMatrix* src) {
  std::memcpy(dst->m, src->m, sizeof dst->m);
  dst->matrixType = src->matrixType;
}

void __glMatrixIdentity(TransformMatrix* t) {
  std::memset(t->m, 0, sizeof t->m);
  t->m[0] = t->m[5] = t->m[10] = t->m[15] = 1.0f;
  t->matrixType = kMatrixIdentity;
}

// dst = a × b (a applied first): element [4i + j] = Σk a[4i + k]·b[4k + j].
// dst may be b.
void __glMatrixMultiply(TransformMatrix* dst, const TransformMatrix* a, const TransformMatrix* b) {
  float r[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r[4 * i + j] = a->m[4 * i] * b->m[j] + a->m[4 * i + 1] * b->m[4 + j] + a->m[4 * i + 2] * b->m[8 + j] +
                     a->m[4 * i + 3] * b->m[12 + j];
  std::memcpy(dst->m, r, sizeof r);
}

uint32_t __glCombineMatrixTypes(uint32_t a, uint32_t b) {
  switch (a) {
    case kMatrixGeneral: return kMatrixGeneral;
    case kMatrixAffine: return b == kMatrixGeneral ? kMatrixGeneral : kMatrixAffine;
    case kMatrixPlanar: return b < kMatrixPlanar ? b : kMatrixPlanar;
    case kMatrixScaleTranslate: return b < kMatrixScaleTranslate ? b : kMatrixScaleTranslate;
    default: return b;
  }
}

void __glCombineMatrixTypes(TransformMatrix* result, const TransformMatrix* a, const TransformMatrix* b) {
  result->matrixType = __glCombineMatrixTypes(a->matrixType, b->matrixType);
}

namespace {
// 3×3 determinant of the rows r0, r1, r2 and columns c0, c1, c2 of m.
float minor3(const float* m, int r0, int r1, int r2, int c0, int c1, int c2) {
  return m[4 * r0 + c0] * (m[4 * r1 + c1] * m[4 * r2 + c2] - m[4 * r1 + c2] * m[4 * r2 + c1]) -
         m[4 * r0 + c1] * (m[4 * r1 + c0] * m[4 * r2 + c2] - m[4 * r1 + c2] * m[4 * r2 + c0]) +
         m[4 * r0 + c2] * (m[4 * r1 + c0] * m[4 * r2 + c1] - m[4 * r1 + c1] * m[4 * r2 + c0]);
}

// Inverse transpose of the whole matrix by cofactors: the transposed inverse
// is the cofactor matrix over the determinant.
void invertGeneral(TransformMatrix* dst, const float* m) {
  float cof[16];
  for (int r = 0; r < 4; ++r) {
    int rows[3], n = 0;
    for (int i = 0; i < 4; ++i)
      if (i != r) rows[n++] = i;
    for (int c = 0; c < 4; ++c) {
      int cols[3], k = 0;
      for (int j = 0; j < 4; ++j)
        if (j != c) cols[k++] = j;
      float minor = minor3(m, rows[0], rows[1], rows[2], cols[0], cols[1], cols[2]);
      cof[4 * r + c] = ((r + c) & 1) ? -minor : minor;
    }
  }
  float det = m[0] * cof[0] + m[1] * cof[1] + m[2] * cof[2] + m[3] * cof[3];
  if (det == 0.0f) return;
  float inv = 1.0f / det;
  for (int i = 0; i < 16; ++i) dst->m[i] = cof[i] * inv;
}

// The 3×3 part by cofactors, then the row that carries the translation back.
void invertAffine(TransformMatrix* dst, const float* m) {
  float c0 = m[5] * m[10] - m[6] * m[9];
  float c4 = -(m[1] * m[10] - m[2] * m[9]);
  float c8 = m[1] * m[6] - m[2] * m[5];
  float det = m[0] * c0 + m[4] * c4 + m[8] * c8;
  if (det == 0.0f) return;
  float inv = 1.0f / det;
  float* d = dst->m;
  d[0] = c0 * inv;
  d[1] = -(m[4] * m[10] - m[6] * m[8]) * inv;
  d[2] = (m[4] * m[9] - m[5] * m[8]) * inv;
  d[4] = c4 * inv;
  d[5] = (m[0] * m[10] - m[2] * m[8]) * inv;
  d[6] = -(m[0] * m[9] - m[1] * m[8]) * inv;
  d[8] = c8 * inv;
  d[9] = -(m[0] * m[6] - m[2] * m[4]) * inv;
  d[10] = (m[0] * m[5] - m[1] * m[4]) * inv;
  for (int i = 0; i < 3; ++i) d[4 * i + 3] = -(m[12] * d[4 * i] + m[13] * d[4 * i + 1] + m[14] * d[4 * i + 2]);
  d[12] = d[13] = d[14] = 0.0f;
  d[15] = 1.0f;
}
}  // namespace

// dst = the inverse transpose of src; a singular matrix leaves dst's values.
void __glInvertMatrix(TransformMatrix* dst, const TransformMatrix* src) {
  dst->matrixType = src->matrixType;
  float m[16];
  std::memcpy(m, src->m, sizeof m);
  if (src->matrixType == kMatrixGeneral) invertGeneral(dst, m);
  else invertAffine(dst, m);
}

void __glNormalizeVector(float* dst, const float* src) {
  float x = src[0], y = src[1], z = src[2];
  float s = x * x + y * y + z * z;
  if (!(s > 0.0f)) {
    dst[0] = dst[1] = dst[2] = 0.0f;
    return;
  }
  if (s == 1.0f) {
    dst[0] = x, dst[1] = y, dst[2] = z;
    return;
  }
  uint32_t bits;
  std::memcpy(&bits, &s, sizeof bits);
  bits = 0x5F375A00u - (bits >> 1);
  float e0;
  std::memcpy(&e0, &bits, sizeof e0);
  // Two Newton steps for 1/√s folded into one expression.
  float d = s * (e0 * e0);
  float f = 3.0f - d;
  float e = (12.0f - d * (f * f)) * f * e0 * 0.0625f;
  dst[0] = x * e;
  dst[1] = y * e;
  dst[2] = z * e;
}
