// Clip interpolation, its picker, the one-plane clipper's bounds and the
// flat-fog triangle wrapper, over a context made for the geometry tests.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "geometry_context.h"
#include "gl/geometry/clip_interpolation.h"
#include "gl/raster/fog_triangle_wrapper.h"

namespace {
using namespace geometry_test;

// Marks words that must not be written; the interpolated values in these tests stay far below it.
constexpr float kUntouched = 12345.0f;

// Every word of A is 4 and of B 2 (w 4 and 2, so the middle w is 3), apart
// from the fog value (8 and 6) and the texture coordinates (A's divided:
// 1.5 stored is 6 in clip space; B's, outside a plane, 2 as stored).
struct Ends {
  VertexRecord far{}, near{};
  Ends(bool farHasFog, bool divided) {
    for (VertexRecord* v : {&far, &near}) {
      const float k = v == &far ? 4.0f : 2.0f;
      for (float& f : v->clipCoords) f = k;
      for (float& f : v->frontColor) f = k;
      for (float& f : v->backColor) f = k;
      for (float& f : v->eyeCoords) f = k;
      for (auto& unit : v->texCoords)
        for (float& f : unit) f = k;
      v->fogValue = k + 4.0f;
    }
    far.vertexFlags = farHasFog ? kVertexFogDone : 0u;
    // The clip code marks this end as outside a plane, so its texture coordinates count as
    // undivided even under a divided key.
    near.vertexFlags = kVertexClipRight | kVertexFogDone;
    // Index 2 keeps its 4, because r is stored undivided.
    if (divided)
      for (auto& unit : far.texCoords) unit[0] = unit[1] = unit[3] = 1.5f;
  }
};

VertexRecord untouchedRecord() {
  VertexRecord v;
  float* words = reinterpret_cast<float*>(&v);
  // Stops short of colorPtr so that the pointer is not filled with float bits. The flags and the
  // pointer then get values of their own that the test can recognise.
  for (size_t i = 0; i < offsetof(VertexRecord, colorPtr) / sizeof(float); ++i) words[i] = kUntouched;
  v.vertexFlags = 0x1234;
  v.colorPtr = v.backColor;
  return v;
}

class ClipInterpolation : public GeometryTest {};

TEST_F(ClipInterpolation, EachMemberWritesTheWordsOfItsKeyAndNothingElse) {
  for (int key = 0; key < kClipInterpKeyCount; ++key) {
    // The key is colour + 5 × fog + 10 × texture. Key 47 is colour 2, with fog, texture 4: both
    // units, divided.
    const int color = key % 5, texture = key / 10;
    const bool fog = key / 5 % 2 == 1, divided = texture == 2 || texture == 4;
    for (bool farHasFog : {true, false}) {
      for (float t : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE("key " + std::to_string(key) + " t " + std::to_string(t) + (farHasFog ? " fog" : " eye z"));
        // Texture kinds 1 and 2 write one unit only. Choosing unit 1 shows that they follow this
        // field and do not simply take the first.
        ctx->singleTextureUnit = 1;
        Ends e(farHasFog, divided);
        VertexRecord d = untouchedRecord();
        ClipInterpTable[size_t(key)](ctx, &d, &e.far, &e.near, t);
        // t runs from the near end to the far one: 0 gives 2, 0.5 gives 3 and 1 gives 4.
        const float mid = 2.0f + 2.0f * t;   // every plain word
        for (float c : d.clipCoords) EXPECT_EQ(c, mid);
        EXPECT_EQ(d.invW, 1.0f / mid);
        // The flags are replaced, not added to: nothing of the earlier 0x1234 remains.
        EXPECT_EQ(d.vertexFlags, 0xFFFF0000u);
        EXPECT_EQ(d.colorPtr, d.backColor) << "the clipper aims the colour";
        for (int i = 0; i < 4; ++i) {
          // Colour kinds: 0 writes none, 1 the first front component, 2 the whole front colour, 3
          // the first component of front and back, 4 both colours whole.
          const bool front = color == 2 || color == 4 || (i == 0 && color != 0);
          const bool back = color == 4 || (i == 0 && color == 3);
          EXPECT_EQ(d.frontColor[i], front ? mid : kUntouched) << "front " << i;
          EXPECT_EQ(d.backColor[i], back ? mid : kUntouched) << "back " << i;
          EXPECT_EQ(d.objCoords[i], kUntouched);
        }
        // Fog values are interpolated only if the far end already has one. Otherwise the eye z is
        // interpolated in its place, and the fog value is left alone.
        EXPECT_EQ(d.fogValue, fog && farHasFog ? 6.0f + 2.0f * t : kUntouched);
        EXPECT_EQ(d.eyeCoords[2], fog && !farHasFog ? mid : kUntouched);
        EXPECT_EQ(d.eyeCoords[0], kUntouched);
        EXPECT_EQ(d.winCoords[0], kUntouched);
        for (int unit = 0; unit < 2; ++unit) {
          const bool written = texture >= 3 || (texture >= 1 && unit == 1);
          // Divided keys: A's 1.5 × w 4 = 6 and B's 2 as stored; its r as stored.
          const float s = divided ? 2.0f + 4.0f * t : mid;
          EXPECT_EQ(d.texCoords[unit][0], written ? s : kUntouched) << "unit " << unit;
          EXPECT_EQ(d.texCoords[unit][2], written ? mid : kUntouched) << "unit " << unit;
          EXPECT_EQ(d.texCoords[unit][3], written ? s : kUntouched) << "unit " << unit;
        }

        // The made record may be the far end itself.
        Ends same(farHasFog, divided);
        // Destination and far end are the same record here, so a member must not read a far value
        // again after writing over it.
        ClipInterpTable[size_t(key)](ctx, &same.far, &same.far, &same.near, t);
        VertexRecord separate = untouchedRecord();
        Ends fresh(farHasFog, divided);
        // Starting from a copy of the far end makes the words this key leaves alone equal as well,
        // so the comparison covers everything before colorPtr.
        std::memcpy(&separate, &fresh.far, sizeof separate);
        ClipInterpTable[size_t(key)](ctx, &separate, &fresh.far, &fresh.near, t);
        EXPECT_EQ(std::memcmp(&same.far, &separate, offsetof(VertexRecord, colorPtr)), 0);
      }
    }
  }
}

TEST_F(ClipInterpolation, AnEdgeThroughWZeroGivesInverseWZero) {
  VertexRecord far{}, near{}, d{};
  far.clipCoords[3] = 1.0f;
  near.clipCoords[3] = -1.0f;
  // Halfway between w 1 and −1 the new w is exactly 0, and the inverse is set to 0 where a
  // division would give infinity.
  ClipInterpTable[2](ctx, &d, &far, &near, 0.5f);
  EXPECT_EQ(d.clipCoords[3], 0.0f);
  EXPECT_EQ(d.invW, 0.0f);
}

TEST_F(ClipInterpolation, ThePickerKeysFollowShadingFacesFogAndTexturing) {
  // The last two columns are the keys expected for lines and polygons. Lines take front colours
  // only, so two-sided lighting gives them 2 where polygons get 4. The back colour also needs
  // lighting enabled and smooth shading. BothUnitsDividedFlatFogged is 0 + 5 + 40 = 45.
  struct Case {
    const char* name;
    GLenum shade;
    bool rgba, lighting, twoSide;
    GLenum renderMode;
    uint32_t flags;
    uint8_t anyTexture, bothTextures;
    int line, polygon;
  } cases[] = {
      {"FlatRgba", GL_FLAT, true, false, false, GL_RENDER, 0, 0, 0, 0, 0},
      {"SmoothRgba", GL_SMOOTH, true, false, false, GL_RENDER, 0, 0, 0, 2, 2},
      {"TwoSidedLighting", GL_SMOOTH, true, true, true, GL_RENDER, 0, 0, 0, 2, 4},
      {"TwoSideWithoutLighting", GL_SMOOTH, true, false, true, GL_RENDER, 0, 0, 0, 2, 2},
      {"FlatTwoSidedLighting", GL_FLAT, true, true, true, GL_RENDER, 0, 0, 0, 0, 0},
      {"SmoothIndex", GL_SMOOTH, false, false, false, GL_RENDER, 0, 0, 0, 1, 1},
      {"TwoSidedIndex", GL_SMOOTH, false, true, true, GL_RENDER, 0, 0, 0, 1, 3},
      {"FogPerPixel", GL_SMOOTH, true, false, false, GL_RENDER, RasterFogPixel, 0, 0, 7, 7},
      {"FlatFogPerVertex", GL_FLAT, true, false, false, GL_RENDER, RasterFogVertex, 0, 0, 5, 5},
      {"OneUnit", GL_SMOOTH, true, false, false, GL_RENDER, 0, 1, 0, 12, 12},
      {"OneUnitDivided", GL_SMOOTH, true, false, false, GL_RENDER, RasterTexCoordsDivided, 1, 0, 22, 22},
      {"BothUnits", GL_SMOOTH, true, true, true, GL_RENDER, 0, 1, 1, 32, 34},
      {"FeedbackInterpolatesTextureCoordinates", GL_SMOOTH, true, false, false, GL_FEEDBACK, 0, 0, 0, 32, 32},
      {"BothUnitsDividedFlatFogged", GL_FLAT, true, false, false, GL_RENDER, RasterTexCoordsDivided | RasterFogVertex, 1, 1,
       45, 45},
  };
  for (const Case& c : cases) {
    ctx->shadeModel = c.shade;
    ctx->visualConfig.visualFlags.rgba = c.rgba;
    ctx->enables = c.lighting ? uint32_t(EnableLighting) : 0u;
    ctx->lightModelTwoSide = c.twoSide;
    ctx->renderMode = c.renderMode;
    ctx->rasterModeFlags = c.flags;
    ctx->anyTextureActive = c.anyTexture;
    ctx->bothTexturesActive = c.bothTextures;
    __glChooseClipInterpTable(ctx);
    EXPECT_EQ(ctx->lineClipInterpProc, ClipInterpTable[size_t(c.line)]) << c.name;
    EXPECT_EQ(ctx->clipInterpProc, ClipInterpTable[size_t(c.polygon)]) << c.name;
  }
}

// --- the polygon clipper's bounds -------------------------------------------

std::vector<std::vector<const VertexRecord*>> drawn;
// Keeps the pointers themselves, so a test can tell a scratch record from one of its own vertices.
void recordDrawn(RenderingContext*, VertexRecord* a, VertexRecord* b, VertexRecord* c) { drawn.push_back({a, b, c}); }

class ClipBounds : public GeometryTest {
 protected:
  void SetUp() override {
    GeometryTest::SetUp();
    standInValidate(ctx);
    ctx->beginState = 0;
    // Installed after validation, which would otherwise choose the procedure again.
    ctx->drawTriangleProc = recordDrawn;
    drawn.clear();
  }

  // A vertex at clip (and eye) coordinates x, y, z, w = 1, with its codes
  // against the view volume and the enabled user planes.
  void place(VertexRecord* v, float x, float y, float z) {
    *v = VertexRecord{};
    const float c[4] = {x, y, z, 1.0f};
    std::memcpy(v->clipCoords, c, sizeof c);
    std::memcpy(v->eyeCoords, c, sizeof c);
    v->colorPtr = v->frontColor;
    v->vertexFlags = kVertexEdgeFlag | kVertexCoords4 | kVertexWindowDone | kVertexEyeCoords;
    // Strict comparisons: a vertex exactly on a side, such as x = 1, gets no code and counts as
    // inside.
    if (x < -1) v->vertexFlags |= kVertexClipLeft;
    if (x > 1) v->vertexFlags |= kVertexClipRight;
    if (y < -1) v->vertexFlags |= kVertexClipBottom;
    if (y > 1) v->vertexFlags |= kVertexClipTop;
    if (z < -1) v->vertexFlags |= kVertexClipNear;
    if (z > 1) v->vertexFlags |= kVertexClipFar;
    for (int i = 0; i < 6; ++i) {
      if (!(ctx->clipPlaneEnables & (1u << i))) continue;
      // Reads the planes as they stand now, so user planes must be set before the vertices are
      // placed.
      const float* p = ctx->clipPlanes[i];
      if (p[0] * x + p[1] * y + p[2] * z + p[3] < 0.0f) v->vertexFlags |= kVertexUserClip0 << i;
    }
  }
  void setUserPlane(int i, float a, float b, float c, float d) {
    const float p[4] = {a, b, c, d};
    // Written straight into the context. Eye and clip coordinates are equal in these tests, so one
    // set of numbers serves for both.
    std::memcpy(ctx->clipPlanes[i], p, sizeof p);
    ctx->clipPlaneEnables |= 1u << i;
  }
  uint32_t clip(std::vector<VertexRecord>& vertices) {
    std::vector<VertexRecord*> p;
    uint32_t codes = 0;
    // The clipper is given the codes of all vertices combined, so a plane no vertex is outside of
    // has no bit.
    for (VertexRecord& v : vertices) p.push_back(&v), codes |= v.vertexFlags;
    __glClipPolygonVertices(ctx, p.data(), int32_t(p.size()), codes);
    return codes & kVertexClipCodes;
  }
  ptrdiff_t scratchUsed() const { return ctx->scratchVertexNext - ctx->scratchVertices; }
};

// The polygon lies in the plane z = 3x and reaches beyond all six sides and
// six user planes, which each cut it twice.
TEST_F(ClipBounds, TwelvePlanesStayWithinTheScratchRecords) {
  // The six planes keep |x| <= 5, |y| <= 5, x + y <= 6 and x − y <= 6, all looser than the view
  // volume but each crossed by the triangle.
  setUserPlane(0, -1, 0, 0, 5);
  setUserPlane(1, 1, 0, 0, 5);
  setUserPlane(2, 0, -1, 0, 5);
  setUserPlane(3, 0, 1, 0, 5);
  setUserPlane(4, -1, -1, 0, 6);
  setUserPlane(5, -1, 1, 0, 6);
  std::vector<VertexRecord> v(3);
  place(&v[0], -10, -10, -30);
  place(&v[1], 10, -10, 30);
  place(&v[2], 0, 20, 0);
  EXPECT_EQ(clip(v), 0xFFF0000u) << "every plane is crossed";
  EXPECT_EQ(scratchUsed(), 24) << "two new vertices on every plane: all 24 records";
  // Near and far limit z = 3x to ±1, which gives |x| <= 1/3, tighter than left and right.
  ASSERT_EQ(drawn.size(), 2u) << "the rectangle |x| <= 1/3, |y| <= 1 as two triangles";
  for (const auto& triangle : drawn)
    for (const VertexRecord* p : triangle) {
      // No original vertex survives the cuts, so every corner must be a clip-made one.
      EXPECT_GE(p, ctx->scratchVertices);
      EXPECT_LT(p, ctx->scratchVertices + 24);
      EXPECT_NEAR(std::fabs(p->clipCoords[0]), 1.0f / 3.0f, 1e-6f);
      EXPECT_NEAR(std::fabs(p->clipCoords[1]), 1.0f, 1e-6f);
      EXPECT_GE(p->winCoords[1], 6144.0f);
      EXPECT_LE(p->winCoords[1], 6244.0f);
    }
}

// The zig-zag crosses the right plane four times; with 22 records already
// used the third crossing must not take a 25th.
TEST_F(ClipBounds, ANonConvexPolygonIsDiscardedBeforeAThirdRecord) {
  std::vector<VertexRecord> v(5);
  const float xs[5] = {0, 2, 0, 2, 0};
  for (int i = 0; i < 5; ++i) place(&v[size_t(i)], xs[i], 0.1f * float(i), 0);
  VertexRecord* in[5];
  for (int i = 0; i < 5; ++i) in[i] = &v[size_t(i)];
  VertexRecord* out[8];
  // Leaves room for two of the 24 records, just what a convex polygon needs at one plane.
  ctx->scratchVertexNext = ctx->scratchVertices + 22;
  EXPECT_EQ(__glClipPolygonToFrustumPlane(ctx, in, 5, out, 1), 0);
  // The refused polygon leaves the count where it was, with no record used up.
  EXPECT_EQ(scratchUsed(), 22);

  EXPECT_NE(clip(v), 0u);
  EXPECT_TRUE(drawn.empty());
}

TEST_F(ClipBounds, ABatchSizedPolygonCutByEveryPlaneFitsAndLargerOnesAreRefused) {
  for (int i = 0; i < 6; ++i) {
    const float a = 6.2831853f * float(i) / 6.0f;
    // Six planes 60 degrees apart, each at distance 1.2 from the centre. The polygon has radius
    // 1.5, so it pokes through every one of them.
    setUserPlane(i, -std::cos(a), -std::sin(a), 0, 1.2f);
  }
  auto circle = [this](int n) {
    std::vector<VertexRecord> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      const float a = 6.2831853f * (float(i) + 0.5f) / float(n);
      const float x = 1.5f * std::cos(a), y = 1.5f * std::sin(a);
      // z = 2y reaches almost ±3, which makes the near and far planes cut as well.
      place(&v[size_t(i)], x, y, 2.0f * y);
    }
    return v;
  };
  // The size of a full later array batch: 36 new elements and the two carried over.
  std::vector<VertexRecord> batch = circle(38);
  EXPECT_EQ(clip(batch), 0xFFF0000u);
  EXPECT_FALSE(drawn.empty());
  // A convex polygon gains at most two vertices per plane, so twelve planes need no more than 24
  // however many vertices it starts with.
  EXPECT_LE(scratchUsed(), 24);

  drawn.clear();
  std::vector<VertexRecord> tooMany = circle(65);
  clip(tooMany);
  EXPECT_TRUE(drawn.empty());
}

// A vertex exactly on a plane is inside: it is kept and no vertex is made.
TEST_F(ClipBounds, AVertexOnThePlaneIsKept) {
  std::vector<VertexRecord> v(3);
  place(&v[0], 1, 0, 0);
  place(&v[1], -0.5f, 0.5f, 0);
  place(&v[2], -0.5f, -0.5f, 0);
  v[2].vertexFlags |= kVertexClipRight;   // codes say a plane is crossed; distances say none is
  clip(v);
  EXPECT_EQ(scratchUsed(), 0);
  ASSERT_EQ(drawn.size(), 1u);
  // The very record passed in is drawn, not a copy.
  EXPECT_EQ(drawn[0][0], &v[0]);
}

// --- the flat-fog triangle wrapper -------------------------------------------

struct FogCall {
  // Kept as a pointer, to show which record the colour came from and not just that the values
  // match.
  const float* color;
  float fog;
};
std::vector<FogCall> fogCalls;
void recordFogColor(RenderingContext*, float* out, const float* color, float fog) {
  fogCalls.push_back({color, fog});
  for (int i = 0; i < 4; ++i) out[i] = color[i] * fog;
}
std::vector<std::vector<float>> filledColors;
void recordFill(RenderingContext*, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  // Copies the four components at once, since the colour pointers are put back when the wrapper
  // returns.
  for (VertexRecord* v : {a, b, c}) filledColors.push_back({v->colorPtr, v->colorPtr + 4});
}

TEST_F(ClipInterpolation, TheFogWrapperFogsTheFlatColourByEachCornersFog) {
  VertexRecord v[3]{};
  for (int i = 0; i < 3; ++i) {
    v[i].colorPtr = v[i].frontColor;
    // Gives each corner its own colour, so one taken from the wrong corner shows: the provoking
    // vertex has 20 to 23.
    for (int k = 0; k < 4; ++k) v[i].frontColor[k] = float(10 * i + k);
    v[i].fogValue = 0.25f * float(i + 1);
  }
  // Aimed at the back colour, to show that the wrapper restores the pointer it found and does not
  // simply reset it to the front.
  v[1].colorPtr = v[1].backColor;
  ctx->provokingVertex = &v[2];
  ctx->fogVertexColorProc = recordFogColor;
  ctx->savedTriangleFill = recordFill;
  fogCalls.clear();
  filledColors.clear();
  __glFogTriangleWrapper(ctx, &v[0], &v[1], &v[2]);
  ASSERT_EQ(fogCalls.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(fogCalls[size_t(i)].color, v[2].frontColor);
    EXPECT_EQ(fogCalls[size_t(i)].fog, v[i].fogValue);
    // Corner 0 has fog 0.25, so the provoking colour becomes 5, 5.25, 5.5, 5.75 there.
    EXPECT_EQ(filledColors[size_t(i)],
              (std::vector<float>{20 * v[i].fogValue, 21 * v[i].fogValue, 22 * v[i].fogValue, 23 * v[i].fogValue}));
  }
  EXPECT_EQ(v[0].colorPtr, v[0].frontColor);
  EXPECT_EQ(v[1].colorPtr, v[1].backColor);
  EXPECT_EQ(v[2].colorPtr, v[2].frontColor);
}

}  // namespace

// --- the line clipper ---------------------------------------------------------

namespace {
std::vector<VertexRecord> drawnEnds;
// Copies both ends whole, so a test can examine a cut end after the clipper has returned.
void recordLineEnds(RenderingContext*, VertexRecord* a, VertexRecord* b) {
  drawnEnds.push_back(*a);
  drawnEnds.push_back(*b);
}

class LineClip : public ClipBounds {};

// With divided texture coordinates a projected end holds s/w and an end
// outside a plane holds s. The end cut at the right plane is cut again at
// the top one: read as clip-made (s as stored), not multiplied by w again.
TEST_F(LineClip, AnEndCutTwiceKeepsItsClipSpaceTextureCoordinates) {
  ctx->rasterModeFlags |= RasterTexCoordsDivided;
  ctx->anyTextureActive = 1;
  ctx->singleTextureUnit = 0;
  // Run after the flags and units are set, because the interpolation it picks depends on them.
  __glChooseClipInterpTable(ctx);
  ctx->drawLineProc = recordLineEnds;
  drawnEnds.clear();

  VertexRecord a{}, b{};
  place(&a, 0, 0, 0);
  place(&b, 3, 4.5f, 0);
  // Doubling all four coordinates leaves x/w and the rest unchanged, so the codes from place still
  // hold.
  for (VertexRecord* v : {&a, &b})
    for (float& c : v->clipCoords) c *= 2.0f;   // w = 2
  a.texCoords[0][0] = 1.0f;                     // s = 2 divided by w
  b.texCoords[0][0] = 8.0f;                     // outside: s as given
  a.texCoords[0][3] = 0.5f;
  b.texCoords[0][3] = 1.0f;
  __glClipAndRenderLine(ctx, &a, &b);

  ASSERT_EQ(drawnEnds.size(), 2u);
  const VertexRecord& cut = drawnEnds[1];
  // Right plane at t = 1/3: (2, 3), s 4; top plane at t = 2/3: (4/3, 2), s 10/3.
  EXPECT_FLOAT_EQ(cut.clipCoords[0], 4.0f / 3.0f);
  EXPECT_FLOAT_EQ(cut.clipCoords[1], 2.0f);
  EXPECT_NE(cut.vertexFlags & kVertexClipCodes, 0u);
  // Reading the stored 4 as s/w would make it 8 at the second cut, and the result 6 before the
  // division instead of 10/3.
  EXPECT_FLOAT_EQ(cut.texCoords[0][0], (10.0f / 3.0f) * 0.5f) << "divided by w once projected";
  EXPECT_FLOAT_EQ(cut.winCoords[0], 6144.0f + 50.0f + 50.0f * (2.0f / 3.0f));
  EXPECT_FLOAT_EQ(cut.winCoords[1], 6144.0f + 100.0f);
  EXPECT_EQ(drawnEnds[0].texCoords[0][0], 1.0f) << "the end inside is drawn as it was";
  EXPECT_EQ(b.clipCoords[0], 6.0f) << "the caller's vertex is untouched";
}

TEST_F(LineClip, ASegmentOutsideTwoPlanesInTurnIsDropped) {
  ctx->drawLineProc = recordLineEnds;
  drawnEnds.clear();
  VertexRecord a{}, b{};
  // Each end is outside a different plane, so the codes alone cannot reject the segment. Cut at
  // the left it starts at (−1, 2), and from there to (0, 3) it lies wholly above the top.
  place(&a, -3, 0, 0);
  place(&b, 0, 3, 0);
  __glClipAndRenderLine(ctx, &a, &b);
  EXPECT_TRUE(drawnEnds.empty());
}
}  // namespace
