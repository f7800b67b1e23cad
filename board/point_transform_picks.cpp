/*
 * Fills a matrix's transformProcs from tables indexed by matrix type. Both pickers first pass the
 * type through the same check, which turns an affine matrix holding exact identity values into the
 * identity type and so selects plain copies. They write into one array, so for slots 1 and 2 the
 * picker that ran last decides.
 */
#include "board/point_transform_picks.h"
#include <cstring>
#include <initializer_list>
#include "gl/geometry/matrix.h"

void __glCopyVec2W1(float* dst, const float* src, const TransformMatrix*) {
  // In place nothing is written, so z and w stay as the caller left them instead of becoming 0 and
  // 1.
  if (dst == src) return;
  dst[0] = src[0];
  dst[1] = src[1];
  dst[2] = 0.0f;
  dst[3] = 1.0f;
}

void __glCopyVec3W1(float* dst, const float* src, const TransformMatrix*) {
  if (dst == src) return;
  dst[0] = src[0];
  dst[1] = src[1];
  dst[2] = src[2];
  dst[3] = 1.0f;
}

void __glCopyVec4(float* dst, const float* src, const TransformMatrix*) {
  if (dst == src) return;
  std::memcpy(dst, src, 4 * sizeof(float));
}

namespace {
// Lets the identity test tell -0.0f (0x80000000) from 0.0f (0), which compare equal as floats; a
// matrix with a negative zero keeps its affine procedures.
uint32_t bitsOf(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// A matrix built as affine whose elements are exactly the identity's.
bool isIdentityValued(const TransformMatrix* t) {
  const float* m = t->m;
  if (m[0] != 1.0f || m[5] != 1.0f || m[10] != 1.0f) return false;
  for (int i : {1, 2, 4, 6, 8, 9, 12, 13, 14})
    if (bitsOf(m[i]) != 0) return false;
  return true;
}

uint32_t effectiveType(const TransformMatrix* t) {
  return t->matrixType == kMatrixAffine && isIdentityValued(t) ? uint32_t(kMatrixIdentity) : t->matrixType;
}

constexpr PointTransformProc MatrixTransformPicks[5][3] = {
    {__glXformPoint2General, __glXformPoint3General, __glXformPoint4General},
    {__glXformPoint2Affine, __glXformPoint3Affine, __glXformPoint4Affine},
    {__glXformPoint2Plane, __glXformPoint3Plane, __glXformPoint4Plane},
    {__glXformPoint2Scale, __glXformPoint3Scale, __glXformPoint4Scale},
    {__glCopyVec2W1, __glCopyVec3W1, __glCopyVec4},
};

// Column 0 goes to transformProcs[1] and column 1 to transformProcs[2]; slot 0 is left alone.
constexpr PointTransformProc InverseTransformPicks[5][2] = {
    {__glXformPoint4GeneralAlt, __glXformPoint4GeneralAlt},
    {__glXformPoint3AffineAlt, __glXformPoint4GeneralAlt},
    {__glXformPoint3Plane, __glXformPoint4GeneralAlt},
    {__glXformPoint3Scale, __glXformPoint4GeneralAlt},
    {__glCopyVec3W1, __glCopyVec4},
};
}  // namespace

void __glBoardPickMatrixProcs(RenderingContext*, TransformMatrix* m) {
  uint32_t type = effectiveType(m);
  // A type past the last table row keeps the procedures already set, and the table is not indexed.
  if (type > kMatrixIdentity) return;
  for (int i = 0; i < 3; ++i) m->transformProcs[i] = MatrixTransformPicks[type][i];
}

void __glBoardPickMatrixProcs2(RenderingContext*, TransformMatrix* m) {
  uint32_t type = effectiveType(m);
  if (type > kMatrixIdentity) return;
  m->transformProcs[1] = InverseTransformPicks[type][0];
  m->transformProcs[2] = InverseTransformPicks[type][1];
}
