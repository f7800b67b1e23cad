// Point transforms by matrix type: each reads its inputs before writing, so
// the destination may be the source (normals are transformed in place).
#include "matrix.h"

// Points are row vectors multiplied from the left, so dst[j] is the sum of src[i] · m[4i + j],
// with the translation in elements 12 to 14. The variants differ in how many coordinates they
// read, a missing z counting as 0 and a missing w as 1, and in which elements they assume to be 0
// or 1 for the matrix type. A matrix must therefore carry a type wide enough for its contents. All
// of them write four floats, even for two-coordinate input.
void __glXformPoint2General(float* dst, const float* src, const TransformMatrix* mt) {
  const float* m = mt->m;
  float x = src[0], y = src[1];
  dst[0] = m[0] * x + m[4] * y + m[12];
  dst[1] = m[1] * x + m[5] * y + m[13];
  dst[2] = m[2] * x + m[6] * y + m[14];
  dst[3] = m[3] * x + m[7] * y + m[15];
}

void __glXformPoint3General(float* dst, const float* src, const TransformMatrix* mt) {
  const float* m = mt->m;
  float x = src[0], y = src[1], z = src[2];
  dst[0] = m[0] * x + m[4] * y + m[8] * z + m[12];
  dst[1] = m[1] * x + m[5] * y + m[9] * z + m[13];
  dst[2] = m[2] * x + m[6] * y + m[10] * z + m[14];
  dst[3] = m[3] * x + m[7] * y + m[11] * z + m[15];
}

void __glXformPoint4GeneralAlt(float* dst, const float* src, const TransformMatrix* mt) {
  const float* m = mt->m;
  float x = src[0], y = src[1], z = src[2], w = src[3];
  dst[0] = m[0] * x + m[4] * y + m[8] * z + m[12] * w;
  dst[1] = m[1] * x + m[5] * y + m[9] * z + m[13] * w;
  dst[2] = m[2] * x + m[6] * y + m[10] * z + m[14] * w;
  dst[3] = m[3] * x + m[7] * y + m[11] * z + m[15] * w;
}

// With w = 1 the three-coordinate form gives the same result without the multiplications by w.
void __glXformPoint4General(float* dst, const float* src, const TransformMatrix* mt) {
  if (src[3] == 1.0f) __glXformPoint3General(dst, src, mt);
  else __glXformPoint4GeneralAlt(dst, src, mt);
}

// An affine matrix has 0, 0, 0, 1 in its last column, so w is 1 without reading elements 3, 7, 11
// and 15.
void __glXformPoint2Affine(float* dst, const float* src, const TransformMatrix* mt) {
  const float* m = mt->m;
  float x = src[0], y = src[1];
  dst[0] = m[0] * x + m[4] * y + m[12];
  dst[1] = m[1] * x + m[5] * y + m[13];
  dst[2] = m[2] * x + m[6] * y + m[14];
  dst[3] = 1.0f;
}

void __glXformPoint3Affine(float* dst, const float* src, const TransformMatrix* mt) {
  const float* m = mt->m;
  float x = src[0], y = src[1], z = src[2];
  dst[0] = m[0] * x + m[4] * y + m[8] * z + m[12];
  dst[1] = m[1] * x + m[5] * y + m[9] * z + m[13];
  dst[2] = m[2] * x + m[6] * y + m[10] * z + m[14];
  dst[3] = 1.0f;
}

void __glXformPoint4Affine(float* dst, const float* src, const TransformMatrix* mt) {
  if (src[3] == 1.0f) return __glXformPoint3Affine(dst, src, mt);
  const float* m = mt->m;
  float x = src[0], y = src[1], z = src[2], w = src[3];
  dst[0] = m[0] * x + m[4] * y + m[8] * z + m[12] * w;
  dst[1] = m[1] * x + m[5] * y + m[9] * z + m[13] * w;
  dst[2] = m[2] * x + m[6] * y + m[10] * z + m[14] * w;
  // The last column passes w through unchanged, so a direction with w = 0 stays a direction.
  dst[3] = w;
}

// Leaves out elements 12 to 14 but uses the last column. This suits an affine inverse transpose,
// where invertAffine sets those three to 0 and stores the translation terms in elements 3, 7 and
// 11.
void __glXformPoint3AffineAlt(float* dst, const float* src, const TransformMatrix* mt) {
  const float* m = mt->m;
  float x = src[0], y = src[1], z = src[2];
  dst[0] = m[0] * x + m[4] * y + m[8] * z;
  dst[1] = m[1] * x + m[5] * y + m[9] * z;
  dst[2] = m[2] * x + m[6] * y + m[10] * z;
  dst[3] = m[3] * x + m[7] * y + m[11] * z + m[15];
}

// In a planar matrix x and y mix only with each other and z stands alone, so elements 2, 6, 8 and
// 9 are not read. With z = 0, only the offset m[14] is left for dst[2].
void __glXformPoint2Plane(float* dst, const float* src, const TransformMatrix* mt) {
  const float* m = mt->m;
  float x = src[0], y = src[1];
  dst[0] = m[0] * x + m[4] * y + m[12];
  dst[1] = m[1] * x + m[5] * y + m[13];
  dst[2] = m[14];
  dst[3] = 1.0f;
}

void __glXformPoint3Plane(float* dst, const float* src, const TransformMatrix* mt) {
  const float* m = mt->m;
  float x = src[0], y = src[1], z = src[2];
  dst[0] = m[0] * x + m[4] * y + m[12];
  dst[1] = m[1] * x + m[5] * y + m[13];
  dst[2] = z * m[10] + m[14];
  dst[3] = 1.0f;
}

// The translation is weighted by w, and w itself is passed through.
void __glXformPoint4Plane(float* dst, const float* src, const TransformMatrix* mt) {
  if (src[3] == 1.0f) return __glXformPoint3Plane(dst, src, mt);
  const float* m = mt->m;
  float x = src[0], y = src[1], z = src[2], w = src[3];
  dst[0] = m[0] * x + m[4] * y + m[12] * w;
  dst[1] = m[1] * x + m[5] * y + m[13] * w;
  dst[2] = z * m[10] + w * m[14];
  dst[3] = w;
}

// Only the diagonal and the translation are used: m[0] = 2 and m[12] = 5 send x = 3 to 11.
void __glXformPoint2Scale(float* dst, const float* src, const TransformMatrix* mt) {
  const float* m = mt->m;
  float x = src[0], y = src[1];
  dst[0] = x * m[0] + m[12];
  dst[1] = y * m[5] + m[13];
  dst[2] = m[14];
  dst[3] = 1.0f;
}

void __glXformPoint3Scale(float* dst, const float* src, const TransformMatrix* mt) {
  const float* m = mt->m;
  float x = src[0], y = src[1], z = src[2];
  dst[0] = x * m[0] + m[12];
  dst[1] = y * m[5] + m[13];
  dst[2] = z * m[10] + m[14];
  dst[3] = 1.0f;
}

// With the same numbers and w = 0 the translation drops out, and x = 3 gives 6.
void __glXformPoint4Scale(float* dst, const float* src, const TransformMatrix* mt) {
  if (src[3] == 1.0f) return __glXformPoint3Scale(dst, src, mt);
  const float* m = mt->m;
  float x = src[0], y = src[1], z = src[2], w = src[3];
  dst[0] = x * m[0] + w * m[12];
  dst[1] = y * m[5] + w * m[13];
  dst[2] = z * m[10] + w * m[14];
  dst[3] = w;
}

// Multiplies by rows where the point forms use columns, which amounts to using the transposed
// matrix. Given an inverse transpose it applies the plain inverse to a point; given the matrix
// itself it carries plane coefficients back to the space before the transform.
void __glXformPlane4(float* dst, const float* src, const TransformMatrix* mt) {
  const float* m = mt->m;
  float x = src[0], y = src[1], z = src[2], w = src[3];
  dst[0] = m[0] * x + m[1] * y + m[2] * z + m[3] * w;
  dst[1] = m[4] * x + m[5] * y + m[6] * z + m[7] * w;
  dst[2] = m[8] * x + m[9] * y + m[10] * z + m[11] * w;
  dst[3] = m[12] * x + m[13] * y + m[14] * z + m[15] * w;
}
