// The per-vertex path: entries, clip codes, window coordinates, attribute
// copies and lazy completion.
#include <cmath>
#include "geometry_context.h"

namespace {
using namespace geometry_test;

class VertexPath : public GeometryTest {
 protected:
  // Validates, then sends vertices outside glBegin/glEnd: they are
  // transformed, clip-coded and left in record 0.
  void SetUp() override {
    GeometryTest::SetUp();
    // Validation picks the context's clip and copy functions from its state. Tests that write
    // state fields directly must call it again before the choice follows.
    standInValidate(ctx);
    ctx->beginState = 0;
  }
  const VertexRecord& v0() const { return ctx->vertexBuffer[0]; }
  uint32_t code() const { return v0().vertexFlags & kVertexClipCodes; }
};

TEST_F(VertexPath, ViewVolumeClipCodes) {
  struct {
    float x, y, z, w;
    uint32_t code;
  } cases[] = {
      {1.0f, 0.0f, 0.0f, 1.0f, 0},
      {std::nextafter(1.0f, 2.0f), 0.0f, 0.0f, 1.0f, kVertexClipRight},
      {-2.0f, 0.0f, 0.0f, 1.0f, kVertexClipLeft},
      {0.0f, 3.0f, -3.0f, 1.0f, kVertexClipTop | kVertexClipNear},
      {0.0f, -3.0f, 3.0f, 1.0f, kVertexClipBottom | kVertexClipFar},
      {0.5f, 0.0f, 0.0f, 0.0f, kVertexClipRight | 0x3C0000},
      {0.5f, 0.0f, -2.0f, -1.0f, 0x3F0000 & ~uint32_t(kVertexClipFar)},
      {2.0f, 2.0f, 2.0f, 2.0f, 0},
  };
  for (auto& c : cases) {
    glVertex4f(c.x, c.y, c.z, c.w);
    EXPECT_EQ(code(), c.code) << c.x << "," << c.y << "," << c.z << "," << c.w;
    EXPECT_TRUE(v0().vertexFlags & kVertexWindowDone);
    EXPECT_EQ(v0().vertexFlags & kVertexCoords4, uint32_t(kVertexCoords4));
  }
  glVertex4f(2.0f, -2.0f, 1.0f, 4.0f);
  // Dividing by w = 4 gives (0.5, -0.5, 0.25). The viewport maps these to 75, 25 and 0.625, with a
  // constant 6144 added to x and y.
  EXPECT_EQ(v0().invW, 0.25f);
  EXPECT_EQ(v0().winCoords[0], 6144.0f + 75.0f);
  EXPECT_EQ(v0().winCoords[1], 6144.0f + 25.0f);
  EXPECT_EQ(v0().winCoords[2], 0.625f);
}

TEST_F(VertexPath, TwoComponentVerticesUseTheSidesOnly) {
  // z is 0 and w is 1 here, so near and far need no test until a matrix moves z. The translation
  // by 2 below does, and the full frustum test must take over without another validation.
  EXPECT_EQ(ctx->clipVertex2, __glClipCodeSidesOnly);
  glVertex2f(0.5f, 3.0f);
  EXPECT_EQ(code(), uint32_t(kVertexClipTop));
  glVertex2f(0.5f, 0.5f);
  EXPECT_EQ(code(), 0u);
  EXPECT_EQ(v0().winCoords[2], ctx->viewportTransform[kViewZOffset]);
  EXPECT_EQ(v0().vertexFlags & kVertexCoords4, uint32_t(kVertexCoords2));
  EXPECT_EQ(v0().objCoords[2], 0.0f);
  EXPECT_EQ(v0().objCoords[3], 1.0f);
  glTranslatef(0.0f, 0.0f, 2.0f);
  EXPECT_EQ(ctx->clipVertex2, __glClipCodeFrustum);
  glVertex2f(0.0f, 0.0f);
  EXPECT_EQ(code(), uint32_t(kVertexClipFar));
}

TEST_F(VertexPath, OtherFormsConvertAndGoThroughTheTable) {
  glVertex4d(1e300, 0.0, 0.0, 1.0);
  // 1e300 exceeds the float range and becomes infinity, which must still be coded as beyond the
  // right side.
  EXPECT_EQ(v0().objCoords[0], float(1e300));
  EXPECT_EQ(code(), uint32_t(kVertexClipRight));
  const GLshort s[3] = {-1, 1, 0};
  glVertex3sv(s);
  EXPECT_EQ(std::vector<float>(v0().objCoords, v0().objCoords + 4), (std::vector<float>{-1, 1, 0, 1}));
  EXPECT_EQ(v0().vertexFlags & kVertexCoords4, uint32_t(kVertexCoords3));
  glVertex2i(0, 1);
  EXPECT_EQ(v0().vertexFlags & kVertexCoords4, uint32_t(kVertexCoords2));
  static int redirected;
  redirected = 0;
  // Replaces one slot of the dispatch table. The double, integer and float forms must all arrive
  // through it, giving 3 calls. The counter is static because a lambda without captures can then
  // reach it.
  ctx->executeTable->slots.glVertex3fv = [](const GLfloat*) { ++redirected; };
  glVertex3d(1, 2, 3);
  glVertex3i(1, 2, 3);
  glVertex3f(1, 2, 3);
  EXPECT_EQ(redirected, 3);
}

TEST_F(VertexPath, UserClipPlanesUseEyeCoordinates) {
  const GLdouble plane[4] = {1.0, 0.0, 0.0, 0.0};   // x >= 0
  glClipPlane(GL_CLIP_PLANE0, plane);
  ctx->clipPlaneEnables = 1;
  standInValidate(ctx);
  EXPECT_EQ(ctx->clipVertex3, __glClipCodePlanesXYZ);
  glVertex3f(0.0f, 0.0f, 0.0f);
  EXPECT_EQ(code(), 0u);
  EXPECT_TRUE(v0().vertexFlags & kVertexEyeCoords);
  glVertex3f(-0.0001f, 0.0f, 0.0f);
  EXPECT_EQ(code(), uint32_t(kVertexUserClip0));
  glVertex2f(-0.5f, 5.0f);
  // The user plane and the view volume are coded independently: x = -0.5 fails the plane and y = 5
  // the top, so both bits appear.
  EXPECT_EQ(code(), kVertexUserClip0 | kVertexClipTop);
  glVertex4f(1.0f, 0.0f, 0.0f, 0.0f);
  // A vertex with w = 0 gets a reciprocal of 0, not infinity.
  EXPECT_EQ(v0().invW, 0.0f);
}

TEST_F(VertexPath, FeedbackModeCopiesEveryAttribute) {
  ctx->renderMode = GL_FEEDBACK;
  standInValidate(ctx);
  // Feedback may report any attribute, so all are copied. Rendering copies what the state needs:
  // colour when unlit, the normal when lit, the index in colour-index mode.
  EXPECT_EQ(ctx->copyVertexAttributes, __glCopyNormalColorTexCoordToVertex);
  ctx->renderMode = GL_RENDER;
  standInValidate(ctx);
  EXPECT_EQ(ctx->copyVertexAttributes, __glCopyColorToVertex);
  ctx->enables |= EnableLighting;
  standInValidate(ctx);
  EXPECT_EQ(ctx->copyVertexAttributes, __glCopyNormalToVertex);
  ctx->visualConfig.visualFlags.rgba = 0;
  ctx->enables &= ~uint32_t(EnableLighting);
  standInValidate(ctx);
  EXPECT_EQ(ctx->copyVertexAttributes, __glCopyIndexToVertex);
}

// The unit not selected by activeTexture is still copied when in effect.
TEST_F(VertexPath, EveryTextureUnitInEffectIsCopied) {
  ctx->textureActive[0] = ctx->textureActive[1] = ctx->anyTextureActive = 1;
  standInValidate(ctx);
  glTexCoord2f(1, 2);
  ctx->activeTexture = 1;
  glTexCoord2f(3, 4);
  glVertex2f(0, 0);
  EXPECT_EQ(v0().texCoords[0][0], 1.0f);
  EXPECT_EQ(v0().texCoords[1][0], 3.0f);
  ctx->textureActive[0] = 0;
  ctx->textureUnit1.texgen[0].mode = GL_SPHERE_MAP;
  ctx->textureEnables[1] = EnableTexGenS;
  standInValidate(ctx);
  // Sphere mapping computes texture coordinates from the normal, so the normal must be copied
  // although lighting is off.
  EXPECT_EQ(ctx->copyVertexAttributes, __glCopyNormalColorTexCoordToVertex);
}

TEST_F(VertexPath, CompletionComputesOnlyWhatIsMissingOnce) {
  glTranslatef(1.0f, 2.0f, 3.0f);
  glVertex3f(1.0f, 1.0f, 1.0f);
  VertexRecord& v = ctx->vertexBuffer[0];
  v.vertexFlags &= ~uint32_t(kVertexEyeCoords);
  __glCompleteVertexXYZ(ctx, &v, kVertexEyeCoords);
  EXPECT_EQ(std::vector<float>(v.eyeCoords, v.eyeCoords + 4), (std::vector<float>{2, 3, 4, 1}));
  EXPECT_TRUE(v.vertexFlags & kVertexEyeCoords);
  // A marker value: the eye-coordinate flag is now set, so a second completion must leave 99
  // alone.
  v.eyeCoords[0] = 99.0f;
  __glCompleteVertexXYZ(ctx, &v, kVertexEyeCoords);
  EXPECT_EQ(v.eyeCoords[0], 99.0f);

  // The eye normal: the inverse transpose of a scale, then normalised.
  glLoadIdentity();
  glScalef(2.0f, 4.0f, 1.0f);
  ctx->updateInverseMatrix(ctx, ctx->modelviewTop);
  v.normal[0] = 1.0f, v.normal[1] = 1.0f, v.normal[2] = 0.0f;
  __glCompleteVertexXYZ(ctx, &v, kVertexEyeNormal);
  // The inverse transpose of scale (2, 4, 1) multiplies by (1/2, 1/4, 1), so (1, 1, 0) becomes
  // (0.5, 0.25, 0). Below, (0, 3, 0) becomes 0.75 in y and normalising brings it to 1. The flag is
  // cleared in between, or the completed normal would be kept.
  EXPECT_EQ(v.normal[0], 0.5f);
  EXPECT_EQ(v.normal[1], 0.25f);
  ctx->enables |= EnableNormalize;
  v.vertexFlags &= ~uint32_t(kVertexEyeNormal);
  v.normal[0] = 0.0f, v.normal[1] = 3.0f, v.normal[2] = 0.0f;
  __glCompleteVertexXYZ(ctx, &v, kVertexEyeNormal);
  EXPECT_NEAR(v.normal[1], 1.0f, 1e-5f);
}

TEST_F(VertexPath, GeneralInverseCarriesThePlaneConstant) {
  // The 0.5 makes w depend on z, so the inverse is not affine and the general path is needed. For
  // n = (0, 0, 1) and p = (1, 2, 3) the plane constant is -3.
  const GLfloat projective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0.5f, 0, 0, 0, 1};
  glLoadMatrixf(projective);
  ctx->updateInverseMatrix(ctx, ctx->modelviewTop);
  VertexRecord& v = ctx->vertexBuffer[0];
  v.vertexFlags = kVertexCoords3;
  v.objCoords[0] = 1, v.objCoords[1] = 2, v.objCoords[2] = 3, v.objCoords[3] = 1;
  v.normal[0] = 0, v.normal[1] = 0, v.normal[2] = 1;
  __glCompleteVertexXYZ(ctx, &v, kVertexEyeNormal);
  // −n·p is transformed with the normal, as a plane.
  float plane[4] = {0, 0, 1, -3}, expected[4];
  __glXformPoint4GeneralAlt(expected, plane, &ctx->modelviewTop->inverse);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(v.normal[i], expected[i]) << i;
  EXPECT_EQ(v.normalDot, expected[3]);
}

TEST_F(VertexPath, FrustumCodesByBitPattern) {
  VertexRecord v{};
  v.clipCoords[0] = 0.5f, v.clipCoords[1] = -0.0f, v.clipCoords[2] = 0.0f, v.clipCoords[3] = -0.0f;
  // w = −0: y and z (magnitude 0) get both bits, x only the bit of its sign.
  EXPECT_EQ(__glClipCodeFrustum(ctx, &v), kVertexClipRight | 0x3C0000u);
  v.clipCoords[3] = 1.0f;
  EXPECT_EQ(__glClipCodeFrustum(ctx, &v), 0u);
  EXPECT_EQ(v.invW, 1.0f);
  EXPECT_EQ(v.winCoords[0], 6144.0f + 75.0f);
}
}  // namespace
