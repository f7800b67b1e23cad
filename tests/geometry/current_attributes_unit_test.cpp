// Current attributes: conversions, the scaled colour and the colour entries
// chosen for the state.
#include <cstring>
#include <limits>
#include "geometry_context.h"

namespace {
using namespace geometry_test;

// Sets current attributes through the plain GL entries and through the dispatch slots, then reads
// the stored values straight from the context. A colour is kept in two forms: as given in
// currentColor, and clamped and multiplied by the channel maxima in currentScaledColor. The slots
// hold the entries that __glChooseColorEntries picks for the state, so a test that changes
// lighting or the visual calls it again before looking at them. Two derived fixtures repeat the
// direct-entry checks over tables of values, comparing bit patterns where float equality would be
// too loose.
class CurrentAttributes : public GeometryTest {
 protected:
  void SetUp() override {
    GeometryTest::SetUp();
    // Comes after the base SetUp because the choice depends on the context state that leaves
    // behind.
    __glChooseColorEntries(ctx);
  }
  std::vector<float> color() const { return {ctx->currentColor, ctx->currentColor + 4}; }
  std::vector<float> scaled() const { return {ctx->currentScaledColor, ctx->currentScaledColor + 4}; }
};

TEST_F(CurrentAttributes, ColourIsStoredUnclampedAndScaledClamped) {
  glColor4f(1.0f, 0.5f, 0.0f, -1.0f);
  EXPECT_EQ(color(), (std::vector<float>{1.0f, 0.5f, 0.0f, -1.0f}));
  EXPECT_EQ(scaled(), (std::vector<float>{255.0f, 127.5f, 0.0f, 0.0f}));
  // The three-component form supplies alpha 1, so the scaled alpha goes from 0 to 255.
  glColor3f(2.0f, 0.5f, -1.0f);
  EXPECT_EQ(scaled(), (std::vector<float>{255.0f, 127.5f, 0.0f, 255.0f}));
  EXPECT_EQ(ctx->colorChanged, 1);
}

struct Conversion {
  const char* name;
  void (*set)();
  float expected[4];
};

// Signed types follow (2c + 1) / (2^bits - 1): byte -128 gives -255/255 = -1, byte 0 gives 1/255
// and short 1 gives 3/65535. Unsigned types divide by their largest value, so 51/255 and
// 13107/65535 are both 0.2. Rows that use a three-component call expect alpha 1.
const Conversion kColorConversions[] = {
    {"Byte", [] { glColor3b(-128, 127, 0); }, {-1.0f, 1.0f, 1.0f / 255.0f, 1.0f}},
    {"Short", [] { glColor4s(-32768, 32767, 0, 1); }, {-1.0f, 1.0f, 1.0f / 65535.0f, 3.0f / 65535.0f}},
    {"UnsignedByte", [] { glColor4ub(0, 51, 255, 102); }, {0.0f, 0.2f, 1.0f, 0.4f}},
    {"UnsignedShort", [] { glColor3us(0, 65535, 13107); }, {0.0f, 1.0f, 0.2f, 1.0f}},
    {"UnsignedInt", [] { glColor3ui(0, 0xFFFFFFFFu, 0); }, {0.0f, 1.0f, 0.0f, 1.0f}},
    {"Int", [] { glColor3i(-2147483647 - 1, 2147483647, 0); }, {-1.0f, 1.0f, 0.0f, 1.0f}},
    {"DoubleVector", [] {
       const GLdouble v[4] = {0.25, 0.5, 0.75, 2.0};
       glColor4dv(v);
     }, {0.25f, 0.5f, 0.75f, 2.0f}},
};

TEST_F(CurrentAttributes, ColourComponentConversions) {
  for (const Conversion& c : kColorConversions) {
    c.set();
    // The tolerance absorbs the Int row's zero, which by the signed rule is about 2.3e-10 and not
    // 0.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(ctx->currentColor[i], c.expected[i], 1e-6f) << c.name << " " << i;
  }
  glColor3b(-128, 127, 0);
  EXPECT_EQ(color(), (std::vector<float>{-1.0f, 1.0f, 1.0f / 255.0f, 1.0f}));
}

TEST_F(CurrentAttributes, NormalIndexTexCoordAndEdgeFlag) {
  glNormal3s(32767, 0, -32768);
  EXPECT_EQ(ctx->currentNormal[0], 1.0f);
  EXPECT_EQ(ctx->currentNormal[1], 1.0f / 65535.0f);
  EXPECT_EQ(ctx->currentNormal[2], -1.0f);
  glNormal3b(127, -128, 0);
  EXPECT_EQ(ctx->currentNormal[0], 1.0f);
  EXPECT_EQ(ctx->currentNormal[1], -1.0f);

  // An index is a plain number, so it is stored as a float without normalising: 200 stays 200.
  glIndexub(200);
  EXPECT_EQ(ctx->currentIndex, 200.0f);
  glIndexs(-3);
  EXPECT_EQ(ctx->currentIndex, -3.0f);

  // Texture coordinates are not normalised either, and the missing r and q become 0 and 1.
  glTexCoord2i(3, 4);
  EXPECT_EQ(std::vector<float>(ctx->currentTexCoord[0], ctx->currentTexCoord[0] + 4),
            (std::vector<float>{3, 4, 0, 1}));
  const GLfloat s = 7.0f;
  // The one-component form rewrites the whole set: t goes from 4 back to 0.
  glTexCoord1fv(&s);
  EXPECT_EQ(std::vector<float>(ctx->currentTexCoord[0], ctx->currentTexCoord[0] + 4),
            (std::vector<float>{7, 0, 0, 1}));
  // The active unit picks the set that is written, so unit 0 must still hold the 7 from the call
  // before.
  ctx->activeTexture = 1;
  glTexCoord3s(1, 2, 3);
  EXPECT_EQ(ctx->currentTexCoord[0][0], 7.0f);
  EXPECT_EQ(std::vector<float>(ctx->currentTexCoord[1], ctx->currentTexCoord[1] + 4),
            (std::vector<float>{1, 2, 3, 1}));

  // The cast keeps the low eight bits, so 0x100 arrives as 0 and clears the flag.
  glEdgeFlag(GLboolean(0x100));
  EXPECT_EQ(ctx->currentEdgeFlag, 0u);
  GLboolean on = GL_TRUE;
  glEdgeFlagv(&on);
  // A set flag is stored as 0x1000, so code that reads it must not compare it with GL_TRUE.
  EXPECT_EQ(ctx->currentEdgeFlag, 0x1000u);
}

TEST_F(CurrentAttributes, EntriesAreValidInsideBeginEndAndMarkNothing) {
  ctx->beginState = 0;
  glBegin(GL_POINTS);
  // Cleared after glBegin, so that a bit found later can come only from the attribute calls.
  ctx->dirtyBits = 0;
  glColor3f(0.5f, 0.5f, 0.5f);
  glNormal3f(1, 0, 0);
  glTexCoord2f(1, 1);
  glIndexf(2);
  glEdgeFlag(GL_FALSE);
  EXPECT_EQ(ctx->beginState, 1);
  EXPECT_EQ(ctx->dirtyBits, 0u);
  glEnd();
  EXPECT_EQ(takeError(), GLenum(GL_NO_ERROR));
}

TEST_F(CurrentAttributes, DirectEntriesServeLightingOffAndPlainEntriesOtherwise) {
  DispatchSlots& s = ctx->dispatchTable.slots;
  EXPECT_EQ(s.glColor3f, __glColor3fDirect);
  EXPECT_EQ(s.glColor4ubv, __glColor4ubvDirect);
  EXPECT_EQ(ctx->colorApplyProc, __glApplyCurrentColor);
  // The bit is set directly in the context, so the slots keep the old entries until the choice is
  // made again.
  ctx->enables |= EnableLighting;
  __glChooseColorEntries(ctx);
  EXPECT_EQ(s.glColor3f, glColor3f);
  EXPECT_EQ(s.glColor4ubv, glColor4ubv);
  // Lighting goes off again first, so the cleared rgba flag alone accounts for the plain entry.
  ctx->enables &= ~uint32_t(EnableLighting);
  ctx->visualConfig.visualFlags.rgba = 0;
  __glChooseColorEntries(ctx);
  EXPECT_EQ(s.glColor4f, glColor4f);
}

TEST_F(CurrentAttributes, DirectFloatColourScalesByBitPattern) {
  DispatchSlots& s = ctx->dispatchTable.slots;
  s.glColor4f(2.0f, -0.0f, 0.25f, -0.0f);
  EXPECT_EQ(scaled(), (std::vector<float>{255.0f, 0.0f, 63.75f, 0.0f}));
  s.glColor4f(0.0f, 0.0f, 0.0f, 1.5f);
  EXPECT_EQ(ctx->currentScaledColor[3], 255.0f);
  // Alpha equal to the current alpha is left alone, colour still changes.
  ctx->currentScaledColor[3] = 17.0f;
  // Alpha 1.5 repeats the current alpha, so the 17 planted as its scaled form survives; scaling it
  // again would give 255.
  s.glColor4f(1.0f, 0.0f, 0.0f, 1.5f);
  EXPECT_EQ(ctx->currentScaledColor[0], 255.0f);
  EXPECT_EQ(ctx->currentScaledColor[3], 17.0f);
  // The implied alpha 1 differs from the current 1.5, so this time the scaled alpha is computed
  // anew and replaces the 17.
  s.glColor3f(0.5f, 0.5f, 0.5f);
  EXPECT_EQ(color(), (std::vector<float>{0.5f, 0.5f, 0.5f, 1.0f}));
  EXPECT_EQ(ctx->currentScaledColor[3], 255.0f);
}

TEST_F(CurrentAttributes, DirectByteColourUsesTheByteValues) {
  DispatchSlots& s = ctx->dispatchTable.slots;
  // The bytes themselves become the scaled colour, while the unscaled form comes from the
  // byteToFloat table.
  s.glColor3ub(10, 20, 30);
  EXPECT_EQ(scaled(), (std::vector<float>{10, 20, 30, 255}));
  EXPECT_EQ(ctx->currentColor[1], ctx->byteToFloat[20]);
  const GLubyte v[4] = {1, 2, 3, 4};
  s.glColor4ubv(v);
  EXPECT_EQ(scaled(), (std::vector<float>{1, 2, 3, 4}));
}

TEST_F(CurrentAttributes, ScaledColourPairsTheChannelMaximaRedBlueGreenAlpha) {
  ctx->colorMax[0] = 31.0f;   // red
  ctx->colorMax[1] = 15.0f;   // blue
  ctx->colorMax[2] = 63.0f;   // green
  ctx->colorMax[3] = 1.0f;
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  EXPECT_EQ(scaled(), (std::vector<float>{31.0f, 63.0f, 15.0f, 1.0f}));
}

// Every channel of the direct float colour against the rule by bit pattern:
// zero, negative patterns and negative zero give +0, 1.0 and above (infinity
// and NaN of either sign by their patterns) the maximum, else value × maximum.
struct ScaleCase {
  const char* name;
  float value;
};

// The values sit around the edges of the pattern rule: JustBelowOne has the pattern right under
// that of 1.0 and must still be multiplied, and SmallestDenormal has pattern 1, the lowest one
// that is not turned into zero.
const ScaleCase kScaleCases[] = {
    {"Half", 0.5f},
    {"One", 1.0f},
    {"JustBelowOne", 0.99999994f},
    {"AboveOne", 3.0f},
    {"Zero", 0.0f},
    {"NegativeZero", -0.0f},
    {"Negative", -0.25f},
    {"SmallestDenormal", 1.4e-45f},
    {"Infinity", std::numeric_limits<float>::infinity()},
    {"NegativeInfinity", -std::numeric_limits<float>::infinity()},
    {"NaN", std::numeric_limits<float>::quiet_NaN()},
    {"NegativeNaN", -std::numeric_limits<float>::quiet_NaN()},
    {"SignallingNaN", std::numeric_limits<float>::signaling_NaN()},
    {"LargestFinite", std::numeric_limits<float>::max()},
};

// Comparing patterns tells -0 from +0 and lets a NaN match itself, neither of which float equality
// does.
uint32_t patternOf(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

float byRule(float c, float max) {
  // Read as a signed integer, a float with its sign bit set is negative, and positive floats keep
  // their order. So -0.25 and a negative NaN fall to 0, while a positive NaN lies above
  // 0x3F800000, the pattern of 1.0, and gives the maximum.
  const int32_t bits = int32_t(patternOf(c));
  return bits <= 0 ? 0.0f : bits >= 0x3F800000 ? max : c * max;
}

class DirectScale : public CurrentAttributes, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(DirectScale, EachChannelByTheRuleWithItsOwnMaximum) {
  const float v = GetParam().value;
  ctx->colorMax[0] = 31.0f, ctx->colorMax[1] = 15.0f, ctx->colorMax[2] = 63.0f, ctx->colorMax[3] = 255.0f;
  const float max[4] = {31.0f, 63.0f, 15.0f, 255.0f};   // red, green, blue, alpha
  DispatchSlots& s = ctx->dispatchTable.slots;
  for (int channel = 0; channel < 4; ++channel) {
    float in[4] = {0.75f, 0.75f, 0.75f, 0.125f};
    in[channel] = v;
    // Makes the current alpha 0.5 so the next call brings a different one and has to scale it.
    // When the value under test is itself 0.5 in alpha, the kept form is 127.5, the same as the
    // rule gives.
    s.glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
    s.glColor4f(in[0], in[1], in[2], in[3]);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(patternOf(ctx->currentScaledColor[k]), patternOf(byRule(in[k], max[k])))
          << "channel " << channel << " lane " << k;
      EXPECT_EQ(patternOf(ctx->currentColor[k]), patternOf(in[k])) << "channel " << channel << " lane " << k;
    }
  }
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Values, DirectScale, ::testing::ValuesIn(kScaleCases),
                         [](const ::testing::TestParamInfo<ScaleCase>& i) { return std::string(i.param.name); });

// An alpha equal to the current one keeps the current one's sign of zero and
// scaled form; red, green and blue change.
TEST_F(CurrentAttributes, AnEqualAlphaKeepsItsPatternAndScaledForm) {
  DispatchSlots& s = ctx->dispatchTable.slots;
  s.glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
  // Scaling a zero alpha gives 0, so a surviving 5 proves that the scaled form was left alone.
  ctx->currentScaledColor[3] = 5.0f;
  s.glColor4f(0.5f, 1.0f, 2.0f, -0.0f);
  EXPECT_EQ(patternOf(ctx->currentColor[3]), 0u);
  EXPECT_EQ(ctx->currentScaledColor[3], 5.0f);
  EXPECT_EQ(color(), (std::vector<float>{0.5f, 1.0f, 2.0f, 0.0f}));
  EXPECT_EQ(scaled(), (std::vector<float>{127.5f, 255.0f, 255.0f, 5.0f}));
}

// The alpha given against the current one, whose scaled form is set apart
// (as one set by bytes is): equal, it keeps both; otherwise, a NaN equal to
// none, both are the new one's.
struct AlphaCase {
  const char* name;
  float current, given;
  bool kept;
};

class AlphaAgainstCurrent : public CurrentAttributes, public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(AlphaAgainstCurrent, KeepsTheCurrentAlphaOnlyWhenEqual) {
  const AlphaCase& k = GetParam();
  DispatchSlots& s = ctx->dispatchTable.slots;
  s.glColor4f(0.0f, 0.0f, 0.0f, k.current);
  ctx->currentScaledColor[3] = 5.0f;
  s.glColor4f(0.5f, 1.0f, -2.0f, k.given);
  EXPECT_EQ(patternOf(ctx->currentColor[3]), patternOf(k.kept ? k.current : k.given));
  EXPECT_EQ(patternOf(ctx->currentScaledColor[3]), patternOf(k.kept ? 5.0f : byRule(k.given, 255.0f)));
  EXPECT_EQ(std::vector<float>(ctx->currentColor, ctx->currentColor + 3), (std::vector<float>{0.5f, 1.0f, -2.0f}));
  EXPECT_EQ(std::vector<float>(ctx->currentScaledColor, ctx->currentScaledColor + 3),
            (std::vector<float>{127.5f, 255.0f, 0.0f}));
}

// The comparison is by float value and not by pattern: zeros of opposite sign count as equal, so
// the old -0 stays, while a NaN differs even from the same NaN and is stored and scaled again, to
// 255.
const AlphaCase kAlphaCases[] = {
    {"Same", 0.25f, 0.25f, true},
    {"PositiveZeroForNegative", -0.0f, 0.0f, true},
    {"Other", 0.25f, 0.75f, false},
    {"OneAfterOther", 0.5f, 1.0f, false},
    {"SameNaN", std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(), false},
    {"NaNAfterNumber", 0.25f, std::numeric_limits<float>::quiet_NaN(), false},
};

INSTANTIATE_TEST_SUITE_P(Cases, AlphaAgainstCurrent, ::testing::ValuesIn(kAlphaCases),
                         [](const ::testing::TestParamInfo<AlphaCase>& i) { return std::string(i.param.name); });
}  // namespace
