// The texture-coordinate procedures the picker installs, and the wrappers
// that scale coordinates to texels and multiply them by 1/w, over a
// geometry stand-in context.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "geometry_context.h"
#include "gl/texture/tex_gen_procs.h"
#include "gl/texture/texture_objects.h"

namespace {
using Floats = std::vector<float>;

// Checks two things about texture-coordinate procedures: which one the chooser stores in the
// context, and what each does to a hand-built vertex. SetUp puts the generators of both units in a
// known mode and prepares a 64 by 32 level, which a test binds itself when it needs texels. Enable
// bits and modes have to be written before install(), which stores the raster flags, runs the
// chooser and returns the outermost procedure. The parameterised suites compare procedure
// pointers; the plain tests run a procedure in place on a vertex and compare four coordinates per
// unit.
class TexGenProcs : public geometry_test::GeometryTest {
 protected:
  void SetUp() override {
    GeometryTest::SetUp();
    // With eye linear everywhere, a test that names one or two modes still knows what the
    // remaining generators hold.
    for (TextureUnitState* u : {&ctx->textureUnit0, &ctx->textureUnit1})
      for (TexGenState& g : u->texgen) g.mode = GL_EYE_LINEAR;
    levels[0] = &level0;
    texture.levels = levels;
    level0.innerWidth = 64;
    level0.innerHeight = 32;
  }
  // Modes are assigned from S onwards, so a short list leaves the later generators as they were.
  // Nothing is chosen here; the context keeps its old procedures until install() runs.
  void generate(uint32_t unit, uint32_t bits, std::initializer_list<GLenum> modes) {
    ctx->textureEnables[unit] = bits;
    int i = 0;
    for (GLenum m : modes) __glTextureUnit(ctx, unit)->texgen[i++].mode = m;
  }
  // With raster bits set, the plain procedure has to be the inner one, without the scaling
  // wrapper. With none there is no wrapper, and plain and outermost are the same procedure.
  VertexProc install(uint32_t rasterBits = 0) {
    ctx->rasterModeFlags = rasterBits;
    __glChooseTexGenProcs(ctx);
    EXPECT_EQ(ctx->texGenPlainProc, rasterBits ? ctx->texGenInnerProc : ctx->texGenProc);
    return ctx->texGenProc;
  }
  // Both units get the same coordinates, so a write to the wrong unit shows up. The values and the
  // 1/w of 0.5 are exact in binary, which lets the tests compare floats with EXPECT_EQ. The flags
  // start at zero, meaning no clip code.
  VertexRecord vertex(Floats st) {
    VertexRecord v{};
    for (int u = 0; u < 2; ++u) {
      v.texCoords[u][0] = st[0], v.texCoords[u][1] = st[1], v.texCoords[u][2] = 0.75f, v.texCoords[u][3] = 1.0f;
    }
    v.objCoords[3] = v.eyeCoords[3] = 1.0f;
    v.invW = 0.5f;
    return v;
  }
  static Floats coords(const VertexRecord& v, int unit) { return Floats(v.texCoords[unit], v.texCoords[unit] + 4); }

  TextureLevel level0{};
  TextureLevel* levels[1] = {};
  TextureObject texture{};
};

struct Installation {
  const char* name;
  uint32_t unit0Bits;
  GLenum sMode, tMode;
  uint32_t unit1Bits;
  VertexProc expected;
};
// An ST form is expected when unit 0 enables exactly S and T and both modes agree. Differing
// modes, an added R or S alone give the mixed procedure. With no bits on unit 0 the matrix
// transform is chosen, even when unit 1 generates.
const Installation kInstallations[] = {
    {"EyeLinearST", EnableTexGenS | EnableTexGenT, GL_EYE_LINEAR, GL_EYE_LINEAR, 0, __glTexGenEyeLinearST},
    {"ObjectLinearST", EnableTexGenS | EnableTexGenT, GL_OBJECT_LINEAR, GL_OBJECT_LINEAR, 0,
     __glTexGenObjectLinearST},
    {"SphereMapST", EnableTexGenS | EnableTexGenT, GL_SPHERE_MAP, GL_SPHERE_MAP, 0, __glTexGenSphereMapST},
    {"EyeSObjectT", EnableTexGenS | EnableTexGenT, GL_EYE_LINEAR, GL_OBJECT_LINEAR, 0, __glTexGenMixed},
    {"SphereSEyeT", EnableTexGenS | EnableTexGenT, GL_SPHERE_MAP, GL_EYE_LINEAR, 0, __glTexGenMixed},
    {"STAndR", EnableTexGenS | EnableTexGenT | EnableTexGenR, GL_EYE_LINEAR, GL_EYE_LINEAR, 0, __glTexGenMixed},
    {"SOnly", EnableTexGenS, GL_EYE_LINEAR, GL_EYE_LINEAR, 0, __glTexGenMixed},
    {"NoneOnEitherUnit", 0, GL_EYE_LINEAR, GL_EYE_LINEAR, 0, __glTransformTexCoords},
    {"OnlyUnitOneGenerates", 0, GL_EYE_LINEAR, GL_EYE_LINEAR, EnableTexGenS | EnableTexGenT, __glTransformTexCoords},
};

class TexGenInstallation : public TexGenProcs, public ::testing::WithParamInterface<Installation> {};
std::string installationName(const ::testing::TestParamInfo<Installation>& info) { return info.param.name; }

TEST_P(TexGenInstallation, FollowsUnitZerosEnablesAndModes) {
  const Installation& c = GetParam();
  generate(0, c.unit0Bits, {c.sMode, c.tMode});
  // Unit 1 gets its bits without modes, because SetUp already left its generators at eye linear.
  ctx->textureEnables[1] = c.unit1Bits;
  EXPECT_EQ(install(), c.expected);
  EXPECT_EQ(ctx->texGenPlainProc, c.expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, TexGenInstallation, ::testing::ValuesIn(kInstallations), installationName);

struct Wrapping {
  const char* name;
  uint32_t rasterBits;
  bool generation;
  VertexProc expected;
};
// The two raster bits in their three non-zero combinations, each with and without generation.
// Without generation the Matrix variant of the wrapper is expected.
const Wrapping kWrappings[] = {
    {"InvW", RasterTexCoordsDivided, true, __glTexCoordsTimesInvW},
    {"InvWMatrix", RasterTexCoordsDivided, false, __glTexCoordsTimesInvWMatrix},
    {"Texels", RasterTexCoordsInTexels, true, __glTexCoordsToTexels},
    {"TexelsMatrix", RasterTexCoordsInTexels, false, __glTexCoordsToTexelsMatrix},
    {"TexelsInvW", RasterTexCoordsInTexels | RasterTexCoordsDivided, true, __glTexCoordsToTexelsTimesInvW},
    {"TexelsInvWMatrix", RasterTexCoordsInTexels | RasterTexCoordsDivided, false,
     __glTexCoordsToTexelsTimesInvWMatrix},
};
class TexGenWrapping : public TexGenProcs, public ::testing::WithParamInterface<Wrapping> {};
std::string wrappingName(const ::testing::TestParamInfo<Wrapping>& info) { return info.param.name; }

TEST_P(TexGenWrapping, TheRasterBitsPutAWrapperAroundTheGeneration) {
  const Wrapping& c = GetParam();
  if (c.generation) generate(0, EnableTexGenS | EnableTexGenT, {GL_OBJECT_LINEAR, GL_OBJECT_LINEAR});
  EXPECT_EQ(install(c.rasterBits), c.expected);
  // The wrapper does not replace the generation: the procedure it surrounds must stay in the inner
  // slot for it to call.
  EXPECT_EQ(ctx->texGenInnerProc, c.generation ? VertexProc(__glTexGenObjectLinearST) : __glTransformTexCoords);
}
INSTANTIATE_TEST_SUITE_P(Cases, TexGenWrapping, ::testing::ValuesIn(kWrappings), wrappingName);

TEST_F(TexGenProcs, TheTexelStepScalesByLevelZeroOfTheActiveUnitsTexture) {
  ctx->currentTexture[0] = &texture;
  VertexRecord v = vertex({0.5f, 0.25f});
  install(RasterTexCoordsInTexels)(ctx, &v);
  // 0.5 × 64 = 32 and 0.25 × 32 = 8; r and q are not scaled. Unit 1 keeps its coordinates.
  EXPECT_EQ(coords(v, 0), (Floats{32, 8, 0.75f, 1}));
  EXPECT_EQ(coords(v, 1), (Floats{0.5f, 0.25f, 0.75f, 1}));
}

TEST_F(TexGenProcs, TheInvWStepSkipsVerticesWithAClipCodeAndLeavesR) {
  VertexRecord v = vertex({0.5f, 0.25f});
  // A q other than 1 makes it visible that q is multiplied along with s and t.
  v.texCoords[0][3] = 2.0f;
  const VertexProc proc = install(RasterTexCoordsDivided);
  // The procedure changes its vertex in place, so the clipped copy is taken before either run.
  VertexRecord clipped = v;
  clipped.vertexFlags = 0x10000;
  proc(ctx, &clipped);
  EXPECT_EQ(coords(clipped, 0), (Floats{0.5f, 0.25f, 0.75f, 2}));
  proc(ctx, &v);
  // With 1/w at 0.5, s goes from 0.5 to 0.25, t from 0.25 to 0.125 and q from 2 to 1, while r
  // stays 0.75.
  EXPECT_EQ(coords(v, 0), (Floats{0.25f, 0.125f, 0.75f, 1}));

  // Texels and 1/w together; a clipped vertex gets only the texels.
  ctx->currentTexture[0] = &texture;
  const VertexProc both = install(RasterTexCoordsDivided | RasterTexCoordsInTexels);
  VertexRecord w = vertex({0.5f, 0.25f});
  both(ctx, &w);
  // Both factors apply: s is 0.5 × 64 × 0.5 = 16 and t is 0.25 × 32 × 0.5 = 4. q takes 1/w alone
  // and becomes 0.5.
  EXPECT_EQ(coords(w, 0), (Floats{16, 4, 0.75f, 0.5f}));
  VertexRecord c = vertex({0.5f, 0.25f});
  // The highest flag bit has to count as well as the lower one used above, so a signed or narrowed
  // test of the flags would fail here.
  c.vertexFlags = 0x80000000u;
  both(ctx, &c);
  EXPECT_EQ(coords(c, 0), (Floats{32, 8, 0.75f, 1}));
}

TEST_F(TexGenProcs, TheMatrixAppliesOnlyToUnitsWithATexture) {
  glMatrixMode(GL_TEXTURE);
  glScalef(2, 4, 1);
  glMatrixMode(GL_MODELVIEW);
  ctx->currentTexture[1] = &texture;
  VertexRecord v = vertex({0.5f, 0.25f});
  __glTransformTexCoords(ctx, &v);
  EXPECT_EQ(coords(v, 0), (Floats{0.5f, 0.25f, 0.75f, 1}));
  // Unit 1 has a texture, so 0.5 × 2 = 1 and 0.25 × 4 = 1. Unit 0 has none at this point and keeps
  // its input despite the scale.
  EXPECT_EQ(coords(v, 1), (Floats{1, 1, 0.75f, 1}));
  // The Matrix wrapper runs it only while the matrix is not the identity.
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  ctx->currentTexture[0] = &texture;
  const VertexProc wrapper = install(RasterTexCoordsInTexels);
  EXPECT_EQ(wrapper, __glTexCoordsToTexelsMatrix);
  VertexRecord u = vertex({0.5f, 0.25f});
  wrapper(ctx, &u);
  EXPECT_EQ(coords(u, 0), (Floats{32, 8, 0.75f, 1}));
}

TEST_F(TexGenProcs, MixedGenerationWritesTheActiveUnitAndTheSTFormsUnitZero) {
  ctx->activeTexture = 1;
  // The second plane in the initialiser is the one object-linear mode reads. The first stays zero,
  // so a mix-up of the two would give 0 for s.
  ctx->textureUnit1.texgen[0] = {GL_OBJECT_LINEAR, {0, 0, 0, 0}, {1, 0, 0, 0.5f}};
  ctx->textureUnit1.texgen[3] = {GL_OBJECT_LINEAR, {0, 0, 0, 0}, {0, 0, 0, 3}};
  ctx->textureEnables[1] = EnableTexGenS | EnableTexGenQ;
  VertexRecord v = vertex({0.5f, 0.25f});
  v.objCoords[0] = 0.25f;
  __glTexGenMixed(ctx, &v);
  // s is 0.25 × 1 + 1 × 0.5 = 0.75 and q is 3 × 1 = 3. T and R are not enabled and keep their
  // values.
  EXPECT_EQ(coords(v, 1), (Floats{0.75f, 0.25f, 0.75f, 3}));
  EXPECT_EQ(coords(v, 0), (Floats{0.5f, 0.25f, 0.75f, 1}));

  // Unit 1 is still active here, yet the ST form has to read the planes of unit 0 and write the
  // coordinates of unit 0.
  ctx->textureUnit0.texgen[0].objectPlane[1] = 1;
  ctx->textureUnit0.texgen[1].objectPlane[3] = 2;
  VertexRecord w = vertex({0.5f, 0.25f});
  w.objCoords[1] = 0.125f;
  __glTexGenObjectLinearST(ctx, &w);
  EXPECT_EQ(coords(w, 0), (Floats{0.125f, 2, 0.75f, 1}));
  EXPECT_EQ(coords(w, 1), (Floats{0.5f, 0.25f, 0.75f, 1}));
}

struct SphereCase {
  const char* name;
  Floats eye, normal, st;
};
// The tilted case works out as follows: the eye vector normalises to (0, 0, -1) and its dot
// product with the normal is -0.8, so the reflection is (0, 0.96, 0.28). The divisor is 2 ×
// sqrt(0.96² + 1.28²) = 3.2, and t is 0.96 / 3.2 + 0.5 = 0.8. In the degenerate case the
// reflection is (0, 0, -1) and that divisor is zero; the result has to be the centre, not a NaN.
const SphereCase kSpheres[] = {
    {"FacingTheViewer", {0, 0, -1}, {0, 0, 1}, {0.5f, 0.5f}},
    {"DegenerateReflection", {0, 0, 1}, {0, 0, 1}, {0.5f, 0.5f}},
    {"Tilted", {0, 0, -2}, {0, 0.6f, 0.8f}, {0.5f, 0.8f}},
    {"ZeroEyeVector", {0, 0, 0}, {0, 0, 1}, {0.5f, 0.5f}},
};
class SphereMap : public TexGenProcs, public ::testing::WithParamInterface<SphereCase> {};
std::string sphereName(const ::testing::TestParamInfo<SphereCase>& info) { return info.param.name; }

TEST_P(SphereMap, ReflectsTheNormalisedEyeVector) {
  const SphereCase& c = GetParam();
  VertexRecord v{};
  for (int i = 0; i < 3; ++i) v.eyeCoords[i] = c.eye[size_t(i)], v.normal[i] = c.normal[size_t(i)];
  // No valid result is -1, so an output left unwritten fails.
  float st[2] = {-1, -1};
  __glComputeSphereMapCoords(ctx, &v, st);
  EXPECT_NEAR(st[0], c.st[0], 1e-6f);
  EXPECT_NEAR(st[1], c.st[1], 1e-6f);
}
INSTANTIATE_TEST_SUITE_P(Cases, SphereMap, ::testing::ValuesIn(kSpheres), sphereName);

TEST_F(TexGenProcs, SphereMappingRefreshesAStaleModelviewInverse) {
  glMatrixMode(GL_MODELVIEW);
  glScalef(2, 2, 2);
  ASSERT_TRUE(ctx->modelviewTop->inverseStale);
  __glTexGenNeedsNormal(ctx);
  // With no sphere mapping enabled the normal is not needed, and the inverse may stay stale.
  EXPECT_TRUE(ctx->modelviewTop->inverseStale);
  // Sphere mapping on T alone has to be enough; S is neither enabled nor sphere mapped.
  generate(0, EnableTexGenT, {GL_EYE_LINEAR, GL_SPHERE_MAP});
  __glTexGenNeedsNormal(ctx);
  EXPECT_FALSE(ctx->modelviewTop->inverseStale);
}
}  // namespace
