// Lighting over a stand-in context: the specular table cache, the choice of
// the lighting procedures, colour-index lighting, vertex fog and the helpers
// the lighting procedures share.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <GL/gl.h>
#include "board/empty_procs.h"
#include "gl/geometry/lighting.h"
#include "gl/geometry/specular_tables.h"
#include "state_context.h"

namespace {
// --- the specular table cache -------------------------------------------------------

TEST(SpecularCache, MaterialsAndSpotsShareATablePerExponent) {
  StateContext sc;
  // Shininess on both faces and the spot exponent are all 10, so three users ask for the same
  // table.
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 10);
  glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, 10);
  // A cutoff other than 180 makes the light a spot; only then does it need a table for its
  // exponent.
  glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 45);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  // The tables are looked up during validation, so the derived pointers may be read only after
  // this.
  sc.validate();
  SpecularTable* t = sc->frontMaterialDerived.specularTableRef;
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(sc->backMaterialDerived.specularTableRef, t);
  EXPECT_EQ(sc->lightDerived[0].spotTable, t);
  EXPECT_EQ(t->refCount, 4);   // the cache and three users
  EXPECT_EQ(t->exponent, 10.0f);
  EXPECT_EQ(sc->errorCode, GLenum(GL_NO_ERROR));
}

TEST(SpecularCache, TablesOfTheExtremeExponents) {
  StateContext sc;
  // Anything to the power 0 is 1, so the table starts at 0 and is 1 throughout.
  SpecularTable* flat = __glFindSpecularTable(sc.get(), 0.0f);
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(flat->minimum, 0.0f);
  for (float v : flat->values) EXPECT_EQ(v, 1.0f);
  SpecularTable* sharp = __glFindSpecularTable(sc.get(), 128.0f);
  ASSERT_NE(sharp, nullptr);
  // The table covers only the part where the power is at least 0.0007. For 128 that begins at
  // 0.0007 to the power 1/128 = 0.94483, so its entries crowd into the narrow range just below 1.
  EXPECT_NEAR(sharp->minimum, std::pow(0.0007, 1.0 / 128.0), 1e-6);
  EXPECT_NEAR(sharp->minimum, 0.94483f, 1e-5);
  // The 256 entries span 255 steps over 1 - 0.94483 = 0.05517, about 4622 steps per unit of N.H.
  EXPECT_NEAR(sharp->scale, 255.0 / (1.0 - sharp->minimum), 1e-2);
  EXPECT_NEAR(sharp->values[0], 0.0007f, 1e-6);
  EXPECT_EQ(sharp->values[255], 1.0f);
  // Each successful find hands the caller a reference that has to be given back.
  __glReleaseSpecularTable(sc.get(), flat);
  __glReleaseSpecularTable(sc.get(), sharp);
}

TEST(SpecularCache, SearchBetweenExponentsGivesTheInsertionPosition) {
  StateContext sc;
  SpecularTable* held[3];
  const float exponents[3] = {5, 1, 20};
  // Inserted out of order on purpose: the cache must keep them sorted as 1, 5, 20.
  for (int i = 0; i < 3; ++i) held[i] = __glFindSpecularTable(sc.get(), exponents[i]);
  SpecularTableCache* cache = sc->specularTableCache;
  EXPECT_EQ(cache->count, 3);
  int32_t position = -1;
  EXPECT_EQ(__glSearchSpecularCache(cache, 7.0f, &position), nullptr);
  // 7 belongs between 5 at position 1 and 20 at position 2, so a new table would go in at 2. On a
  // hit the same variable receives the position of the table found.
  EXPECT_EQ(position, 2);
  EXPECT_EQ(__glSearchSpecularCache(cache, 0.5f, &position), nullptr);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(__glSearchSpecularCache(cache, 20.0f, &position), held[2]);
  EXPECT_EQ(position, 2);
  EXPECT_EQ(__glSpecularCacheEntries(cache)[0].exponent, 1.0f);
  for (SpecularTable* t : held) __glReleaseSpecularTable(sc.get(), t);
}

TEST(SpecularCache, BeyondThirtyTwoEntriesOneUnusedTableIsDropped) {
  StateContext sc;
  std::vector<SpecularTable*> held;
  // Every table is held, so none of the 32 counts as unused yet.
  for (int i = 0; i < 32; ++i) held.push_back(__glFindSpecularTable(sc.get(), float(i)));
  // Points at the context's cache pointer and not at the cache, because growing may move the cache
  // to a new block.
  SpecularTableCache* const* cache = &sc->specularTableCache;
  EXPECT_EQ((*cache)->count, 32);
  // Every table still in use: the 33rd is simply added.
  held.push_back(__glFindSpecularTable(sc.get(), 40.0f));
  EXPECT_EQ((*cache)->count, 33);
  // Two held by the cache alone: only the first from the start goes.
  __glReleaseSpecularTable(sc.get(), held[7]);
  // Released after 7 but stored before it, which tells apart dropping the first from the start and
  // dropping the one released first.
  __glReleaseSpecularTable(sc.get(), held[3]);
  // Cleared so that the loop at the end does not give these references back a second time.
  held[7] = held[3] = nullptr;
  held.push_back(__glFindSpecularTable(sc.get(), 50.0f));
  // One table was dropped and one added, so the count stays at 33; it does not go back to 32.
  EXPECT_EQ((*cache)->count, 33);
  int32_t position = 0;
  EXPECT_EQ(__glSearchSpecularCache(*cache, 3.0f, &position), nullptr);
  EXPECT_NE(__glSearchSpecularCache(*cache, 7.0f, &position), nullptr);
  EXPECT_NE(__glSearchSpecularCache(*cache, 50.0f, &position), nullptr);
  for (SpecularTable* t : held) __glReleaseSpecularTable(sc.get(), t);
}

int gAllocationsLeft = 0;
// Gives zeroed memory for as many calls as gAllocationsLeft allows, then null. With 1 left the
// first call succeeds and the second fails. Failed calls also count down, so each step of the test
// sets the number afresh.
void* failingAlloc(RenderingContext*, size_t n) { return gAllocationsLeft-- > 0 ? std::calloc(1, n) : nullptr; }

TEST(SpecularCache, WithoutMemoryThereIsNoTableAndNoSpecularTerm) {
  StateContext sc;
  // Installed after the context is built, so the context's own allocations do not use up the
  // budget.
  sc->imports.allocMemory = failingAlloc;
  gAllocationsLeft = 0;
  EXPECT_EQ(__glFindSpecularTable(sc.get(), 3.0f), nullptr);
  EXPECT_EQ(sc->errorCode, GLenum(GL_OUT_OF_MEMORY));
  EXPECT_EQ(sc->specularTableCache->count, 0);
  // The cache is full (room for one): the table is built but the cache cannot grow.
  gAllocationsLeft = 1;
  SpecularTable* first = __glFindSpecularTable(sc.get(), 1.0f);
  ASSERT_NE(first, nullptr);
  // The single allocation goes to the new table, and enlarging the cache then fails. The find must
  // return null and leave the one cached table in place.
  gAllocationsLeft = 1;
  EXPECT_EQ(__glFindSpecularTable(sc.get(), 2.0f), nullptr);
  EXPECT_EQ(sc->specularTableCache->count, 1);
  __glReleaseSpecularTable(sc.get(), first);
  // A face without a table is lit without its specular term.
  const GLfloat white[4] = {1, 1, 1, 1};
  glMaterialfv(GL_FRONT, GL_SPECULAR, white);
  glMaterialf(GL_FRONT, GL_SHININESS, 9);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  // No allocation is left, so the table for exponent 9 cannot be built during validation and the
  // face keeps a null reference.
  sc.validate();
  EXPECT_EQ(sc->frontMaterialDerived.specularTableRef, nullptr);
  VertexRecord v{};
  v.normal[2] = 1.0f;
  v.eyeCoords[3] = 1.0f;
  sc->lightVertexProc(sc.get(), 0, &v);
  // Vertex colours are in 0 to 255 units. The white specular colour would have pushed this beyond
  // 0.84, so the value shows that the term was left out.
  EXPECT_NEAR(v.frontColor[0], 0.84f * 255.0f, 1e-3);
}

TEST(SpecularLookup, ArgumentsOutsideTheTable) {
  float values[kSpecularTableSize];
  // Each entry holds its own index, so the result tells which entry was read.
  for (int k = 0; k < kSpecularTableSize; ++k) values[k] = float(k);
  // The scale is 255 / (1 - 0.5) = 510. A negative result means no highlight; NaN and a missing
  // table are answered the same way.
  EXPECT_LT(__glSpecularLookup(values, 0.5f, 510.0f, 0.25f), 0.0f);   // below the minimum
  EXPECT_LT(__glSpecularLookup(values, 0.5f, 510.0f, NAN), 0.0f);
  EXPECT_LT(__glSpecularLookup(nullptr, 0.0f, 255.0f, 0.5f), 0.0f);
  // Past the end the answer is 1.0 itself and not the last entry, which would be 255 here.
  EXPECT_EQ(__glSpecularLookup(values, 0.5f, 510.0f, 1e30f), 1.0f);   // a huge N.H
  EXPECT_EQ(__glSpecularLookup(values, 0.5f, 510.0f, INFINITY), 1.0f);
  // The position is rounded to the nearest entry: 255.4 still reads the last one, while 255.6
  // rounds to 256 and lies past the end.
  EXPECT_EQ(__glSpecularLookup(values, 0.0f, 255.0f, 255.4f / 255.0f), 255.0f);
  EXPECT_EQ(__glSpecularLookup(values, 0.0f, 255.0f, 255.6f / 255.0f), 1.0f);
  EXPECT_EQ(__glSpecularLookup(values, 0.0f, 255.0f, 10.5f / 255.0f), 11.0f);   // half up
}

// --- the lighting procedures chosen --------------------------------------------------

struct PickCase {
  const char* name;
  bool rgba;
  void (*setUp)(RenderingContext* ctx);
  // The procedure for lighting alone, expected in lightVertexPlainProc. The slot field is what
  // lightVertexProc holds, where vertex fog may be added.
  LightVertexProc plain;
  LightVertexProc slot;
};

// Light 3 is the one the variants below change, while light 0 stays directional, so the choice has
// to look beyond the first enabled light.
void lit(RenderingContext*) {
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_LIGHT3);
}
void positional(RenderingContext* ctx) {
  lit(ctx);
  // Writes the eye position directly, bypassing glLightfv; a non-zero last component makes the
  // light positional.
  ctx->lights[3].eyePosition[3] = 1.0f;
}
void spot(RenderingContext* ctx) {
  lit(ctx);
  glLightf(GL_LIGHT3, GL_SPOT_CUTOFF, 30);
}
void localViewer(RenderingContext* ctx) {
  lit(ctx);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
}
void vertexFog(RenderingContext*) { glEnable(GL_FOG); }
void litWithFog(RenderingContext* ctx) {
  lit(ctx);
  vertexFog(ctx);
}

const LightVertexProc kNoOp = __glNoOp1<int32_t, VertexRecord*>;

// The fast procedures serve directional lights without a spot or local viewer; otherwise the
// general ones are chosen. Fog enters the slot only when it is worked out per vertex, so flat
// shading, a GL_NICEST fog hint and feedback mode leave it out.
const PickCase kPickCases[] = {
    {"Off", true, [](RenderingContext*) {}, kNoOp, kNoOp},
    {"Directional", true, lit, __glLightVertexRgb, __glLightVertexRgb},
    {"Positional", true, positional, __glLightVertexRgbGeneral, __glLightVertexRgbGeneral},
    {"Spot", true, spot, __glLightVertexRgbGeneral, __glLightVertexRgbGeneral},
    {"LocalViewer", true, localViewer, __glLightVertexRgbGeneral, __glLightVertexRgbGeneral},
    {"IndexDirectional", false, lit, __glLightVertexIndex, __glLightVertexIndex},
    {"IndexPositional", false, positional, __glLightVertexIndexGeneral, __glLightVertexIndexGeneral},
    {"FogAlone", true, vertexFog, kNoOp, __glFogVertexRgb},
    {"IndexFogAlone", false, vertexFog, kNoOp, __glFogVertexIndex},
    {"FogFlat", true, [](RenderingContext*) { glEnable(GL_FOG), glShadeModel(GL_FLAT); }, kNoOp, kNoOp},
    {"FogPerPixel", true, [](RenderingContext*) { glEnable(GL_FOG), glHint(GL_FOG_HINT, GL_NICEST); }, kNoOp, kNoOp},
    {"LitWithFog", true, litWithFog, __glLightVertexRgb, __glLightFogVertexRgb},
    {"IndexLitWithFog", false, litWithFog, __glLightVertexIndex, __glLightFogVertexIndex},
    {"LitWithFogInFeedback", true, [](RenderingContext* ctx) { litWithFog(ctx), ctx->renderMode = GL_FEEDBACK; },
     __glLightVertexRgb, __glLightVertexRgb},
};

class LightingPicker : public ::testing::TestWithParam<PickCase> {};

TEST_P(LightingPicker, ChoosesTheProcedureOfTheState) {
  VisualOptions options;
  options.rgba = GetParam().rgba;
  options.indexBits = 8;
  StateContext sc(options);
  GetParam().setUp(sc.get());
  // Validation picks the procedures from the state; before it the slots say nothing about the
  // set-up just made.
  sc.validate();
  EXPECT_EQ(sc->lightVertexPlainProc, GetParam().plain);
  EXPECT_EQ(sc->lightVertexProc, GetParam().slot);
  if (GetParam().slot == __glLightFogVertexRgb || GetParam().slot == __glLightFogVertexIndex) {
    // A combined procedure does its lighting through the inner slot, so that must hold the plain
    // procedure. The other slots do not need it and it is not checked for them.
    EXPECT_EQ(sc->lightVertexInnerProc, GetParam().plain);
  }
}

INSTANTIATE_TEST_SUITE_P(States, LightingPicker, ::testing::ValuesIn(kPickCases),
                         [](const ::testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

TEST(LightingNeeds, PositionalLightsAndSpotsNeedEyeCoordinates) {
  StateContext sc;
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT2);
  sc.validate();
  // The mask leaves out needs unrelated to lighting. A directional light asks for the normal only.
  EXPECT_EQ(sc->vertexNeeds[1] & (VertexEyeCoords | VertexEyeNormal), uint32_t(VertexEyeNormal));
  // The light is still directional, so the spot cutoff alone is enough to require eye coordinates.
  glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 45);
  sc.validate();
  EXPECT_EQ(sc->vertexNeeds[1] & VertexEyeCoords, uint32_t(VertexEyeCoords));
}

// --- colour-index lighting ------------------------------------------------------------

class IndexLighting : public ::testing::Test {
 protected:
  IndexLighting() : sc_(indexVisual()) {}
  // Static because it runs in the initialiser of sc_, before that member exists; the context needs
  // its visual when it is built.
  static VisualOptions indexVisual() {
    VisualOptions o;
    o.rgba = false;
    o.indexBits = 8;
    return o;
  }
  void SetUp() override {
    // Ambient, diffuse and specular index. Their wide spacing makes it easy to see from a result
    // which of them contributed.
    const GLfloat indexes[3] = {10, 100, 200};
    glMaterialfv(GL_FRONT, GL_COLOR_INDEXES, indexes);
    const GLfloat noSpecular[4] = {0, 0, 0, 1};
    // Light 0 has a white specular colour by default, which would pull the index towards 200 and
    // hide the diffuse part.
    glLightfv(GL_LIGHT0, GL_SPECULAR, noSpecular);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
  }
  // Validates, lights one vertex at the eye-space origin as a front face and returns the index,
  // which the procedures leave in the first colour channel. A test may change state between calls.
  float indexFor(float nx, float ny, float nz) {
    sc_.validate();
    VertexRecord v{};
    v.normal[0] = nx, v.normal[1] = ny, v.normal[2] = nz;
    v.eyeCoords[3] = 1.0f;
    sc_->lightVertexProc(sc_.get(), 0, &v);
    return v.frontColor[0];
  }
  StateContext sc_;
};

TEST_F(IndexLighting, DiffuseMovesFromTheAmbientToTheDiffuseIndex) {
  // A light of unit strength: luminances in 0..1 units, not buffer units.
  EXPECT_NEAR(indexFor(0, 0.6f, 0.8f), 82.0f, 1e-4);
  // The index runs from 10 to 100 with N.L: 0.8 gives 10 + 90 × 0.8 = 82, 1 gives 100, and a
  // normal facing away leaves 10.
  EXPECT_NEAR(indexFor(0, 0, 1), 100.0f, 1e-4);
  EXPECT_NEAR(indexFor(0, 0, -1), 10.0f, 1e-4);
}

TEST_F(IndexLighting, TheGeneralProcedureAttenuates) {
  sc_->lights[0].eyePosition[2] = 3.0f;
  sc_->lights[0].eyePosition[3] = 1.0f;
  // At distance 3 the light is weakened to 1 / (1 + 3) = 0.25, so the index is 10 + 90 × 0.25 =
  // 32.5.
  glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 1);
  EXPECT_NEAR(indexFor(0, 0, 1), 10.0f + 90.0f * 0.25f, 1e-4);
  // Checked after indexFor, whose validation installs the procedure.
  EXPECT_EQ(sc_->lightVertexProc, __glLightVertexIndexGeneral);
}

TEST_F(IndexLighting, AFullSpecularSumGivesTheSpecularIndex) {
  const GLfloat white[4] = {1, 1, 1, 1};
  glLightfv(GL_LIGHT0, GL_SPECULAR, white);
  // With shininess 0 the specular sum is 1, which replaces the ambient and diffuse share
  // altogether and leaves exactly 200.
  EXPECT_EQ(indexFor(0, 0, 1), 200.0f);
  // A huge normal never goes beyond the specular index.
  EXPECT_EQ(indexFor(0, 0, 1e30f), 200.0f);
}

// --- vertex fog ---------------------------------------------------------------------------

TEST(VertexFog, BlendsTowardsTheFogColourAndLimitsTheIndex) {
  StateContext sc;
  const GLfloat fog[4] = {1, 0, 0.5f, 1};
  glFogfv(GL_FOG_COLOR, fog);
  VertexRecord v{};
  // The fog value is the share of the vertex's own colour that is kept; the other 0.75 comes from
  // the fog colour scaled to 0 to 255.
  v.fogValue = 0.25f;
  v.backColor[0] = 100, v.backColor[1] = 200, v.backColor[2] = 0, v.backColor[3] = 7;
  // Face 1 selects backColor and face 0 frontColor, as in the lighting procedures.
  __glFogVertexRgb(sc.get(), 1, &v);
  EXPECT_FLOAT_EQ(v.backColor[0], 0.25f * 100 + 0.75f * 255);
  EXPECT_FLOAT_EQ(v.backColor[1], 50.0f);
  EXPECT_FLOAT_EQ(v.backColor[2], 0.75f * 127.5f);
  // Fog leaves alpha alone.
  EXPECT_EQ(v.backColor[3], 7.0f);
  // With this set the second call must change nothing; fogging again would turn the 50 into 12.5.
  sc->boardFogState = 1;
  __glFogVertexRgb(sc.get(), 1, &v);
  EXPECT_FLOAT_EQ(v.backColor[1], 50.0f);

  VisualOptions index;
  index.rgba = false;
  index.indexBits = 4;
  StateContext ci(index);
  glFogi(GL_FOG_INDEX, 12);
  VertexRecord w{};
  w.fogValue = 0.5f;
  w.frontColor[0] = 3;
  __glFogVertexIndex(ci.get(), 0, &w);
  // An index is not blended: the fog index is added in proportion, 3 + (1 - 0.5) × 12 = 9. The
  // next call adds 6 again and reaches 15, the largest index of a 4-bit visual.
  EXPECT_EQ(w.frontColor[0], 9.0f);
  __glFogVertexIndex(ci.get(), 0, &w);
  EXPECT_EQ(w.frontColor[0], 15.0f);   // 2^4 - 1
}

// --- helpers ----------------------------------------------------------------------------

TEST(LightHelpers, DirectionBetweenHomogeneousPoints) {
  struct Case {
    const char* name;
    // The function gives the direction from p to q by their fourth components. Both 0 give the
    // plain difference; one 0 gives the direction of the point at infinity, negated when that is
    // p. Otherwise it cross-multiplies and does not divide: 4 × 2 - 1 × 1 = 7. A negative zero
    // counts as zero.
    float p[4], q[4], out[3];
  } cases[] = {
      {"BothAtInfinity", {1, 2, 3, 0}, {4, 6, 8, -0.0f}, {3, 4, 5}},
      {"LightAtInfinity", {1, 2, 3, 1}, {4, 6, 8, 0}, {4, 6, 8}},
      {"VertexAtInfinity", {1, 2, 3, -0.0f}, {4, 6, 8, 1}, {-1, -2, -3}},
      {"BothPoints", {1, 2, 3, 2}, {4, 6, 8, 1}, {7, 10, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float out[3];
    __glVectorBetweenPoints(out, c.p, c.q);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], c.out[i]);
  }
}

TEST(LightHelpers, FastNormalisation) {
  float out[3];
  const float unit[3] = {0.6f, 0.8f, 0.0f};
  __glNormalizeFast(out, unit);
  EXPECT_EQ(out[0], 0.6f);   // q of exactly 1 is taken as it is
  const float three[3] = {0, 0, 3};
  __glNormalizeFast(out, three);
  EXPECT_NEAR(out[2], 1.0f, 1e-5);   // two Newton steps from the bit-pattern estimate
  const float zero[3] = {0, -0.0f, 0};
  // A zero vector has no direction and must come out as zeros, with no NaN from a division by its
  // length.
  __glNormalizeFast(out, zero);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[1], 0.0f);
  EXPECT_EQ(out[2], 0.0f);
}

TEST(LightCommands, SpotDirectionInEyeSpace) {
  StateContext sc;
  const GLfloat down[3] = {0, 0, -2};
  for (MatrixStackEntry* e : {sc->modelviewTop})
    for (TransformMatrix* m : {&e->matrix, &e->inverse}) m->transformProcs[2] = [](float* d, const float* s,
                                                                                   const TransformMatrix* t) {
      // Elements are stored column by column, so m[12] to m[15] hold the translation.
      for (int i = 0; i < 4; ++i) d[i] = t->m[i] * s[0] + t->m[4 + i] * s[1] + t->m[8 + i] * s[2] + t->m[12 + i] * s[3];
    };
  glLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, down);
  EXPECT_EQ(sc->lights[1].spotDirection[2], -2.0f);
  // The direction as given is kept for queries, while the eye-space copy is brought to unit
  // length.
  EXPECT_NEAR(sc->lightDerived[1].spotDirectionEye[2], -1.0f, 1e-5);
  const GLfloat none[3] = {0, 0, 0};
  // A zero direction must stay zero in eye space and not turn into NaN.
  glLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, none);
  EXPECT_EQ(sc->lightDerived[1].spotDirectionEye[2], 0.0f);
  EXPECT_EQ(sc->dirtyBits & DirtyLighting, uint32_t(DirtyLighting));
}

TEST(MaterialCommands, ChangeBitsOfEachParameter) {
  StateContext sc;
  // A material outside the context, so the returned bits and stored values can be checked without
  // changing the context's own.
  MaterialState m{};
  const GLfloat v[4] = {0.5f, 0.25f, 1, 1};
  EXPECT_EQ(__glStoreMaterialfv(sc.get(), &m, GL_AMBIENT, v), 0x01u);
  EXPECT_EQ(__glStoreMaterialfv(sc.get(), &m, GL_DIFFUSE, v), 0x02u);
  EXPECT_EQ(__glStoreMaterialfv(sc.get(), &m, GL_SPECULAR, v), 0x04u);
  EXPECT_EQ(__glStoreMaterialfv(sc.get(), &m, GL_EMISSION, v), 0x08u);
  // Emission is stored in 0 to 255 units, while the diffuse colour checked below stays in 0 to 1.
  EXPECT_EQ(m.emission[0], 0.5f * 255.0f);
  EXPECT_EQ(__glStoreMaterialfv(sc.get(), &m, GL_SHININESS, v), 0x10u);
  EXPECT_EQ(__glStoreMaterialfv(sc.get(), &m, GL_COLOR_INDEXES, v), 0x20u);
  EXPECT_EQ(m.colorIndexes[1], 1.0f);   // the specular index, kept second
  // The combined parameter returns the bits of both, 0x01 and 0x02.
  EXPECT_EQ(__glStoreMaterialfv(sc.get(), &m, GL_AMBIENT_AND_DIFFUSE, v), 0x03u);
  // The smallest int is written as a difference because 2147483648 does not fit an int. It maps to
  // -1, and negative colours are stored unclamped.
  const GLint full[4] = {2147483647, -2147483647 - 1, 0, 0};
  EXPECT_EQ(__glStoreMaterialiv(sc.get(), &m, GL_DIFFUSE, full), 0x02u);
  EXPECT_NEAR(m.diffuse[0], 1.0f, 1e-6);
  EXPECT_NEAR(m.diffuse[1], -1.0f, 1e-6);
  // Every comparison with NaN is false, so a check that only looks for values below 0 or above 128
  // would let it through. A return of 0 means accepted.
  EXPECT_EQ(__glCheckMaterialParam(GL_FRONT, GL_SHININESS, NAN), GLenum(GL_INVALID_VALUE));
  EXPECT_EQ(__glCheckMaterialParam(GL_BACK, GL_SHININESS, 128), 0u);
}

TEST(MaterialCommands, InsideBeginCompletesGivenVerticesAndKeepsBeginState) {
  StateContext sc;
  glEnable(GL_LIGHTING);
  sc.validate();
  // Static so that the lambda below needs no capture and still converts to a plain function
  // pointer; it is reset by hand for repeated runs.
  static int completions;
  completions = 0;
  sc->completePendingVertices = [](RenderingContext*) { ++completions; };
  sc->beginState = 1;
  // No vertex needs a lit front colour, so nothing given earlier depends on the material and no
  // completion is due.
  sc->vertexNeeds[3] = 0;
  const GLfloat red[4] = {1, 0, 0, 0.5f};
  glMaterialfv(GL_FRONT, GL_DIFFUSE, red);
  EXPECT_EQ(completions, 0);
  // Now the vertices already given need their front colour, so they must be completed with the old
  // material before the new one is stored, even when it is the back face that changes.
  sc->vertexNeeds[3] = VertexFrontLit;
  glMaterialfv(GL_BACK, GL_DIFFUSE, red);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(sc->beginState, 1);
  EXPECT_EQ(sc->errorCode, GLenum(GL_NO_ERROR));
  // The derived values are updated by the command itself, as no validation takes place inside
  // glBegin. Derived alpha is in 0 to 255 units.
  EXPECT_EQ(sc->backMaterialDerived.diffuseAlpha, 0.5f * 255.0f);
  EXPECT_EQ(sc->frontMaterialDerived.diffuseAlpha, 0.5f * 255.0f);
  // Leaves the simulated glBegin before the context is destroyed.
  sc->beginState = 0;
}
}  // namespace

namespace {
// Queries answer at once also while a list is compiled.
TEST(LightQueries, FillTheirListCompileSlots) {
  // The slots must hold the very functions that run outside a list: a query returns its values to
  // the caller at once and so cannot be recorded for later.
  const DispatchSlots& compile = ListCompilePrototypeTable.slots;
  EXPECT_EQ(compile.glGetLightfv, &glGetLightfv);
  EXPECT_EQ(compile.glGetLightiv, &glGetLightiv);
  EXPECT_EQ(compile.glGetMaterialfv, &glGetMaterialfv);
  EXPECT_EQ(compile.glGetMaterialiv, &glGetMaterialiv);
}
}  // namespace
