// Matrix stacks and transforms: stack limits, the matrices the commands build
// against the GL definitions, types, the composite and the inverse.
#include <array>
#include <cmath>
#include "geometry_context.h"

namespace {
using namespace geometry_test;
using Mat = std::array<double, 16>;

Mat identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// GL's C = A·B in column-major storage (B applied first).
Mat glProduct(const Mat& a, const Mat& b) {
  // The braces zero the matrix, which the sums below rely on.
  Mat c{};
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row)
      for (int k = 0; k < 4; ++k) c[col * 4 + row] += a[k * 4 + row] * b[col * 4 + k];
  return c;
}

// Reference rotation for any non-zero axis, which is scaled to unit length first. Each source line
// of the result is one column, so the matrix looks transposed on the page.
Mat rotation(double angle, double x, double y, double z) {
  double len = std::sqrt(x * x + y * y + z * z);
  x /= len, y /= len, z /= len;
  double r = angle * M_PI / 180.0, c = std::cos(r), s = std::sin(r);
  return {x * x * (1 - c) + c,     y * x * (1 - c) + z * s, x * z * (1 - c) - y * s, 0,
          x * y * (1 - c) - z * s, y * y * (1 - c) + c,     y * z * (1 - c) + x * s, 0,
          x * z * (1 - c) + y * s, y * z * (1 - c) - x * s, z * z * (1 - c) + c,     0,
          0,                       0,                       0,                       1};
}

// Column-major again: the -1 lands at index 11, row 3 of column 2, which makes the resulting w
// equal to minus the eye z.
Mat frustum(double l, double r, double b, double t, double n, double f) {
  return {2 * n / (r - l), 0, 0, 0, 0, 2 * n / (t - b), 0, 0, (r + l) / (r - l), (t + b) / (t - b),
          -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
}

Mat ortho(double l, double r, double b, double t, double n, double f) {
  return {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -2 / (f - n), 0,
          -(r + l) / (r - l), -(t + b) / (t - b), -(f + n) / (f - n), 1};
}

// The tolerance is absolute near zero and relative for large values: an expected 0 allows 2e-6, an
// expected 16 allows 3.4e-5.
void expectMatrix(const TransformMatrix& m, const Mat& expected, const char* what) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i], expected[i], 2e-6 * (1 + std::fabs(expected[i]))) << what << " " << i;
}

// The accessors follow the current stack tops and return references, so a result kept across a
// later matrix command sees the new values. Tests that need the old ones copy the matrix first.
class Matrices : public GeometryTest {
 protected:
  const TransformMatrix& modelview() { return ctx->modelviewTop->matrix; }
  const TransformMatrix& projection() { return ctx->projectionTop->matrix; }
  // Checks the composite stored in the top modelview entry without asking for an update first, so
  // it must already be current after the last matrix command.
  void expectCompositeIsProduct() {
    expectMatrix(ctx->modelviewTop->composite,
                 glProduct(Mat(toMat(projection())), toMat(modelview())), "composite");
  }
  static Mat toMat(const TransformMatrix& m) {
    Mat r;
    for (int i = 0; i < 16; ++i) r[i] = m.m[i];
    return r;
  }
};

// A stack starts with one entry, so depth 32 allows 31 pushes and the next one overflows. That
// failed push must not move the top: exactly 31 pops then reach the bottom entry, and one more
// underflows.
TEST_F(Matrices, StackDepthLimits) {
  struct {
    GLenum mode;
    int depth;
  } stacks[] = {{GL_MODELVIEW, 32}, {GL_PROJECTION, 2}, {GL_TEXTURE, 10}};
  for (auto s : stacks) {
    glMatrixMode(s.mode);
    for (int i = 1; i < s.depth; ++i) glPushMatrix();
    EXPECT_EQ(takeError(), GLenum(GL_NO_ERROR)) << s.mode;
    glPushMatrix();
    EXPECT_EQ(takeError(), GLenum(GL_STACK_OVERFLOW)) << s.mode;
    for (int i = 1; i < s.depth; ++i) glPopMatrix();
    EXPECT_EQ(takeError(), GLenum(GL_NO_ERROR)) << s.mode;
    glPopMatrix();
    EXPECT_EQ(takeError(), GLenum(GL_STACK_UNDERFLOW)) << s.mode;
  }
}

// The expected matrix grows by multiplying each new command on the right, as GL defines it, so the
// last command issued is the first applied to a vertex.
TEST_F(Matrices, CommandsBuildTheGlMatrices) {
  glRotatef(30.0f, 1.0f, 2.0f, 3.0f);
  Mat m = rotation(30, 1, 2, 3);
  expectMatrix(modelview(), m, "rotate");
  EXPECT_EQ(modelview().matrixType, uint32_t(kMatrixAffine));
  glScalef(2.0f, 3.0f, 4.0f);
  m = glProduct(m, Mat{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1});
  expectMatrix(modelview(), m, "scale");
  glTranslatef(1.0f, -2.0f, 0.5f);
  m = glProduct(m, Mat{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, -2, 0.5, 1});
  expectMatrix(modelview(), m, "translate");
  const GLfloat load[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // The bottom row of this matrix is 4, 8, 12, 16 instead of 0, 0, 0, 1, so the product can no
  // longer be typed affine.
  glMultMatrixf(load);
  Mat l;
  for (int i = 0; i < 16; ++i) l[i] = load[i];
  expectMatrix(modelview(), glProduct(m, l), "multiply");
  EXPECT_EQ(modelview().matrixType, uint32_t(kMatrixGeneral));

  glMatrixMode(GL_PROJECTION);
  glFrustum(-1, 2, -0.5, 1.5, 0.5, 10);
  expectMatrix(projection(), frustum(-1, 2, -0.5, 1.5, 0.5, 10), "frustum");
  EXPECT_EQ(projection().matrixType, uint32_t(kMatrixGeneral));
  glLoadIdentity();
  glOrtho(-2, 6, -1, 3, -4, 12);
  expectMatrix(projection(), ortho(-2, 6, -1, 3, -4, 12), "ortho");
  EXPECT_EQ(projection().matrixType, uint32_t(kMatrixScaleTranslate));
  expectCompositeIsProduct();
  EXPECT_EQ(takeError(), GLenum(GL_NO_ERROR));
}

// The comparison is exact, without a tolerance: the double commands must end in the same float
// values as the float commands.
TEST_F(Matrices, DoubleFormsMatchTheFloatForms) {
  glRotated(45.0, 0.0, 1.0, 0.0);
  glTranslated(1.0, 2.0, 3.0);
  glScaled(2.0, 2.0, 2.0);
  // Copied by value, because modelview() refers to the live entry that glLoadIdentity is about to
  // overwrite.
  TransformMatrix fromDoubles = modelview();
  glLoadIdentity();
  glRotatef(45.0f, 0.0f, 1.0f, 0.0f);
  glTranslatef(1.0f, 2.0f, 3.0f);
  glScalef(2.0f, 2.0f, 2.0f);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(fromDoubles.m[i], modelview().m[i]) << i;
  const GLdouble d[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
  glLoadMatrixd(d);
  EXPECT_EQ(modelview().m[10], 2.0f);
  // The loaded matrix is a plain uniform scale, yet its type is general: a load does not earn a
  // narrower type from its values.
  EXPECT_EQ(modelview().matrixType, uint32_t(kMatrixGeneral));
}

// The type records how a matrix was built, not what it contains, and it decides which transform
// procedures may be used.
TEST_F(Matrices, TypesFollowConstruction) {
  glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
  EXPECT_EQ(modelview().matrixType, uint32_t(kMatrixPlanar));
  glLoadIdentity();
  // Negative zero equals zero in a comparison, but here it turns a planar rotation into an affine
  // one, so the axis test depends on the sign of zero.
  glRotatef(90.0f, -0.0f, 0.0f, 1.0f);
  EXPECT_EQ(modelview().matrixType, uint32_t(kMatrixAffine));
  glLoadIdentity();
  EXPECT_EQ(modelview().matrixType, uint32_t(kMatrixIdentity));
  // Scaling by ones leaves identity values, but the type still moves on from identity.
  glScalef(1.0f, 1.0f, 1.0f);
  EXPECT_EQ(modelview().matrixType, uint32_t(kMatrixScaleTranslate));
  glRotatef(10.0f, 0.0f, 0.0f, 1.0f);
  EXPECT_EQ(modelview().matrixType, uint32_t(kMatrixPlanar));
  glMatrixMode(GL_PROJECTION);
  glFrustum(-1, 1, -1, 1, 1, 2);
  // The composite combines the two types.
  EXPECT_EQ(ctx->modelviewTop->composite.matrixType, uint32_t(kMatrixGeneral));
}

// Each rejected call must report its error and leave the matrix, the mode and the stack top as
// they were. The bad arguments are a near plane of zero, equal left and right, a negative far
// plane and equal near and far.
TEST_F(Matrices, ArgumentErrorsChangeNothing) {
  glMatrixMode(GL_PROJECTION);
  TransformMatrix before = projection();
  glFrustum(-1, 1, -1, 1, 0, 10);
  EXPECT_EQ(takeError(), GLenum(GL_INVALID_VALUE));
  glFrustum(1, 1, -1, 1, 1, 10);
  EXPECT_EQ(takeError(), GLenum(GL_INVALID_VALUE));
  glFrustum(-1, 1, -1, 1, 1, -10);
  EXPECT_EQ(takeError(), GLenum(GL_INVALID_VALUE));
  glOrtho(-1, 1, -1, 1, 3, 3);
  EXPECT_EQ(takeError(), GLenum(GL_INVALID_VALUE));
  glMatrixMode(GL_COLOR_INDEX);
  EXPECT_EQ(takeError(), GLenum(GL_INVALID_ENUM));
  EXPECT_EQ(ctx->matrixMode, GLenum(GL_PROJECTION));
  // A begin state of 1 makes matrix commands illegal, as between glBegin and glEnd. It is set by
  // hand and put back to 0 before the state is compared.
  ctx->beginState = 1;
  glLoadIdentity();
  glTranslatef(1, 1, 1);
  glPushMatrix();
  EXPECT_EQ(takeError(), GLenum(GL_INVALID_OPERATION));
  ctx->beginState = 0;
  for (int i = 0; i < 16; ++i) EXPECT_EQ(projection().m[i], before.m[i]);
  EXPECT_EQ(ctx->projectionTop, ctx->projectionStack);
}

// A projection change is carried by a new serial and an immediate rebuild of the top composite,
// leaving the begin state and dirty bits alone. A modelview change instead sets begin state 2 and
// dirty bit 0x400.
TEST_F(Matrices, ModelviewChangesMarkValidationProjectionChangesDoNot) {
  ctx->beginState = 0;
  ctx->dirtyBits = 0;
  glMatrixMode(GL_PROJECTION);
  uint32_t serial = ctx->projectionTop->compositeSerial;
  glOrtho(-1, 1, -1, 1, -1, 1);
  EXPECT_EQ(ctx->beginState, 0);
  EXPECT_EQ(ctx->dirtyBits, 0u);
  EXPECT_NE(ctx->projectionTop->compositeSerial, serial);
  EXPECT_EQ(ctx->modelviewTop->compositeSerial, ctx->projectionTop->compositeSerial);
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(0, 0, 1);
  EXPECT_EQ(ctx->beginState, 2);
  EXPECT_EQ(ctx->dirtyBits, 0x400u);
  // The inverse is only flagged here; updateInverseMatrix does the work and clears the flag.
  EXPECT_EQ(ctx->modelviewTop->inverseStale, 1);
  expectCompositeIsProduct();
}

TEST_F(Matrices, PoppingTheProjectionRestoresTheComposite) {
  glTranslatef(1, 2, 3);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glFrustum(-1, 1, -1, 1, 1, 5);
  expectCompositeIsProduct();
  glPopMatrix();
  expectCompositeIsProduct();
  // The restored projection is the identity, so the composite is the translation itself and holds
  // its z offset of 3.
  EXPECT_EQ(ctx->modelviewTop->composite.m[14], 3.0f);
  glMatrixMode(GL_MODELVIEW);
  // The projection changes while a pushed entry is on top, so the entry below keeps a composite
  // built from the old projection. The pop has to notice this and rebuild it.
  glPushMatrix();
  glMatrixMode(GL_PROJECTION);
  glOrtho(-2, 2, -2, 2, -2, 2);
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  expectCompositeIsProduct();
}

// A composite is current when its entry's serial equals that of the top projection. When the
// counter runs out, numbering restarts, and an old entry could then match a reused number by
// chance. The lower modelview entry is therefore set to 0, which differs from the new projection
// serial 1, and the pop rebuilds its composite.
TEST_F(Matrices, SerialWrapRenumbersAndRebuilds) {
  glTranslatef(0, 0, 2);
  glPushMatrix();
  glMatrixMode(GL_PROJECTION);
  ctx->projectionSerial = 0xFFFFFFFFu;
  glScalef(0.5f, 0.5f, 0.5f);
  EXPECT_EQ(ctx->projectionSerial, 3u);
  EXPECT_EQ(ctx->projectionTop->compositeSerial, 1u);
  EXPECT_EQ(ctx->modelviewStack[0].compositeSerial, 0u);
  expectCompositeIsProduct();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  expectCompositeIsProduct();
  EXPECT_EQ(ctx->modelviewTop->compositeSerial, 1u);
}

TEST_F(Matrices, InverseTransposeAndSingularMatrices) {
  glRotatef(30.0f, 0.0f, 0.0f, 1.0f);
  glTranslatef(3.0f, 0.0f, 0.0f);
  glScalef(2.0f, 2.0f, 2.0f);
  MatrixStackEntry* mv = ctx->modelviewTop;
  ctx->updateInverseMatrix(ctx, mv);
  EXPECT_EQ(mv->inverseStale, 0);
  // (M^-1)^T: transpose(inverse) · M^T is the identity.
  Mat inv = toMat(mv->inverse), m = toMat(mv->matrix), invt;
  // The stored inverse is already transposed, so swapping rows and columns gives the plain inverse
  // to multiply with the matrix.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) invt[c * 4 + r] = inv[r * 4 + c];
  Mat product = glProduct(invt, m);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(product[i], identity()[i], 1e-6) << i;

  // The second column is all zero, so the determinant is 0 and no inverse exists. The update must
  // then leave the previous inverse in place, bit for bit in value.
  const GLfloat singular[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  TransformMatrix kept = mv->inverse;
  glLoadMatrixf(singular);
  ctx->updateInverseMatrix(ctx, mv);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(mv->inverse.m[i], kept.m[i]) << i;
}

TEST_F(Matrices, GeneralInverseByCofactors) {
  // Entries 3 and 12 are non-zero, so the bottom row is not 0, 0, 0, 1 and an affine shortcut
  // would give a wrong result. The determinant is 12 * (2 * 1 - 1 * 1) = 12, so an inverse exists.
  const GLfloat m[16] = {2, 0, 0, 1, 0, 3, 0, 0, 0, 0, 4, 0, 1, 0, 0, 1};
  glLoadMatrixf(m);
  ctx->updateInverseMatrix(ctx, ctx->modelviewTop);
  Mat inv = toMat(ctx->modelviewTop->inverse), mt;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) mt[c * 4 + r] = inv[r * 4 + c];
  Mat product = glProduct(mt, toMat(ctx->modelviewTop->matrix));
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(product[i], identity()[i], 1e-6) << i;
}

// The zero vector must stay zero instead of becoming NaN through a division by its length. The
// others have lengths 5, 1 and 3.
TEST_F(Matrices, NormalizeVector) {
  struct {
    float in[3], out[3];
  } cases[] = {{{0, 0, 0}, {0, 0, 0}}, {{0, 3, 4}, {0, 0.6f, 0.8f}}, {{1, 0, 0}, {1, 0, 0}},
               {{-2, 2, 1}, {-2.0f / 3, 2.0f / 3, 1.0f / 3}}};
  for (auto& c : cases) {
    float r[3];
    __glNormalizeVector(r, c.in);
    // Two Newton steps from the bit-pattern estimate: about 5e-6 relative.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i], c.out[i], 5e-6f) << i;
  }
  // Length exactly 1.0: copied bit for bit.
  const float unit[3] = {0.0f, -1.0f, 0.0f};
  float r[3];
  __glNormalizeVector(r, unit);
  EXPECT_EQ(std::vector<float>(r, r + 3), std::vector<float>(unit, unit + 3));
}

// The procedures are chosen from the values as well as the type: an affine matrix holding identity
// values gets a plain copy, while its type stays affine. A y translation of 0.5 brings back the
// full transform, and so does -0.0f, although it compares equal to zero.
TEST_F(Matrices, IdentityValuedAffineMatrixCopiesPoints) {
  TransformMatrix m;
  __glMatrixIdentity(&m);
  m.matrixType = kMatrixAffine;
  __glBoardPickMatrixProcs(ctx, &m);
  EXPECT_EQ(m.transformProcs[1], __glCopyVec3W1);
  EXPECT_EQ(m.matrixType, uint32_t(kMatrixAffine));
  m.m[13] = 0.5f;
  __glBoardPickMatrixProcs(ctx, &m);
  EXPECT_EQ(m.transformProcs[1], __glXformPoint3Affine);
  m.m[13] = -0.0f;
  __glBoardPickMatrixProcs(ctx, &m);
  EXPECT_EQ(m.transformProcs[1], __glXformPoint3Affine);
}

// The inputs are small binary fractions, so the results are exact in float and can be compared
// without a tolerance. For the first point, x is 2 * 1.5 + 0.25 * 2 + 5 * 2 = 13.5.
TEST_F(Matrices, PointTransformsAgreeWithTheGeneralProduct) {
  // A planar matrix through every type's procedures that can represent it.
  TransformMatrix t{};
  const float m[16] = {2, 0.5f, 0, 0, -0.25f, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1};
  std::memcpy(t.m, m, sizeof m);
  const float p[4] = {1.5f, -2.0f, 0.25f, 2.0f};
  float expected[4], got[4];
  __glXformPoint4GeneralAlt(expected, p, &t);
  for (PointTransformProc proc : {__glXformPoint4General, __glXformPoint4Affine, __glXformPoint4Plane}) {
    proc(got, p, &t);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], expected[i]) << i;
  }
  // With w = 1 the four-component product gives what the three-component procedures must produce,
  // so it serves as their reference. Here x becomes 3.5 + 5 = 8.5.
  const float p3[4] = {1.5f, -2.0f, 0.25f, 1.0f};
  __glXformPoint4GeneralAlt(expected, p3, &t);
  for (PointTransformProc proc : {__glXformPoint3General, __glXformPoint3Affine, __glXformPoint3Plane}) {
    proc(got, p3, &t);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], expected[i]) << i;
  }
  float in[4] = {1, 2, 3, 4};
  // Source and destination are the same array, which the copy has to tolerate.
  __glCopyVec4(in, in, &t);
  EXPECT_EQ(in[3], 4.0f);
}

// The eye position is taken back through the inverse modelview: the origin under a translation by
// (1, 2, 3) becomes (-1, -2, -3). With the object flag set, the given object position is used as
// it stands.
TEST_F(Matrices, CullVertexPositionInObjectSpace) {
  ctx->enables |= EnableCullVertex;
  glTranslatef(1.0f, 2.0f, 3.0f);
  const float eye[4] = {0, 0, 0, 1};
  std::memcpy(ctx->cullVertexEyePosition, eye, sizeof eye);
  __glUpdateCullVertexPosition(ctx);
  EXPECT_EQ(ctx->cullVertexDerived[0], -1.0f);
  EXPECT_EQ(ctx->cullVertexDerived[1], -2.0f);
  EXPECT_EQ(ctx->cullVertexDerived[2], -3.0f);
  ctx->cullVertexUsesObject = 1;
  ctx->cullVertexObjectPosition[0] = 9.0f;
  __glUpdateCullVertexPosition(ctx);
  EXPECT_EQ(ctx->cullVertexDerived[0], 9.0f);
}
}  // namespace
