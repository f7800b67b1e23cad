// Lighting through the loader: lit colours read back by GL_3D_COLOR feedback
// and from the drawn pixels, the light and material commands' errors and
// the light and material queries. Identity matrices, the default light
// model and material unless a case says otherwise.
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#include "gl_context_fixture.h"
#include "picture_fixture.h"

namespace {
// One way of running the suite: the kind of drawable to make current and whether the vertex cache
// may be used. The fixtures turn vertexCache into the environment variable __GL_VCACHE, which is
// "0" for off and absent for on.
struct Target {
  const char* name;
  Drawable kind;
  bool vertexCache;
};

// Each drawable kind appears with the cache off and on, so both vertex paths must give the same
// colours. The names end up in test names and must stay unique and alphanumeric.
constexpr Target kTargets[] = {
    {"Window", Drawable::Window, false},
    {"MemoryDc", Drawable::MemoryDc, false},
    {"WindowVertexCacheOn", Drawable::Window, true},
    {"MemoryDcVertexCacheOn", Drawable::MemoryDc, true},
};

using Rgba = std::array<float, 4>;
// A vertex whose colour a case does not check.
constexpr Rgba kAnyColour = {-1, -1, -1, -1};

// The order in which feedback reports a GL_TRIANGLES triangle: the per-vertex
// path hands the triangle on with its last vertex first (v2, v0, v1); the
// vertex cache draws through the array procedures, which keep the order given.
enum class TriangleOrder { LastFirst, AsGiven };
TriangleOrder triangleOrder(bool vertexCache) { return vertexCache ? TriangleOrder::AsGiven : TriangleOrder::LastFirst; }

// The colours of the vertices of every triangle in a GL_3D_COLOR feedback
// run, in the order the vertices were given.
std::vector<Rgba> litColours(const std::function<void()>& draw, TriangleOrder order) {
  // One triangle takes 2 + 3 × 7 = 23 floats, so 1024 leaves ample room. On overflow glRenderMode
  // would return a negative count, the loop below would not run and the caller's size check would
  // fail.
  std::vector<GLfloat> buffer(1024);
  // The buffer has to be registered before feedback mode is entered; GL refuses GL_FEEDBACK
  // without one.
  glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR, buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  // Leaving feedback mode returns the number of floats written, which bounds the parse below.
  const GLint n = glRenderMode(GL_RENDER);
  std::vector<Rgba> colours;
  // The loop has no step of its own: the body moves i past the token and the count, then past
  // seven floats for each vertex.
  for (GLint i = 0; i < n;) {
    if (buffer[size_t(i)] != GL_POLYGON_TOKEN) {
      // An unknown token has an unknown length, so the parse cannot go on after it. The colours
      // gathered so far are still returned.
      ADD_FAILURE() << "unexpected token " << buffer[size_t(i)];
      break;
    }
    const int count = int(buffer[size_t(i) + 1]);
    i += 2;
    std::vector<Rgba> polygon;
    // In RGBA mode a GL_3D_COLOR vertex is x, y, z, r, g, b, a, so the colour sits at offsets 3 to
    // 6.
    for (int v = 0; v < count; ++v, i += 7)
      polygon.push_back({buffer[size_t(i) + 3], buffer[size_t(i) + 4], buffer[size_t(i) + 5], buffer[size_t(i) + 6]});
    // Undoes the rotation of the per-vertex path. With v2, v0, v1 in the buffer and a shift of 1,
    // entries 1, 2 and 0 are taken, which gives v0, v1, v2.
    const int shift = order == TriangleOrder::LastFirst ? 1 : 0;
    for (int v = 0; v < count; ++v) colours.push_back(polygon[size_t((v + shift) % count)]);
  }
  return colours;
}

// Front facing under the default glFrontFace(GL_CCW). It sets neither colour nor normal, so the
// state current at the time of the call decides the lighting.
void counterClockwise() {
  glBegin(GL_TRIANGLES);
  glVertex2f(-0.5f, -0.5f);
  glVertex2f(0.5f, -0.5f);
  glVertex2f(0.0f, 0.5f);
  glEnd();
}

// The corners of counterClockwise with the last two exchanged, which makes it a back face unless
// glFrontFace is changed.
void clockwise() {
  glBegin(GL_TRIANGLES);
  glVertex2f(-0.5f, -0.5f);
  glVertex2f(0.0f, 0.5f);
  glVertex2f(0.5f, -0.5f);
  glEnd();
}

// Corners at the origin, on the x axis and on the y axis.
void cornerTriangle() {
  // The first corner lies straight below a light placed on the z axis, so there N.L is 1 and
  // distance and spot terms can be worked out by hand. The other two corners mirror each other and
  // get equal colours.
  glBegin(GL_TRIANGLES);
  glVertex2f(0, 0);
  glVertex2f(0.5f, 0);
  glVertex2f(0, 0.5f);
  glEnd();
}

// The starting point of the lit cases. Light 0 is by default white and directional from +z,
// parallel to this normal. With the default material the result is 0.2 × 0.2 ambient + 0.8 diffuse
// = 0.84, and 0.04 where the light adds nothing.
void lightZero() {
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glNormal3f(0, 0, 1);
}

// Takes the values as an array by value so that callers can write a braced list; the array lives
// until the command returns. A spot direction uses only the first three, and the fourth is filler.
void setFloats(void (*set)(GLenum, GLenum, const GLfloat*), GLenum a, GLenum pname, Rgba v) { set(a, pname, v.data()); }

// A spot one unit above the origin, pointing down with a cone of 10 degrees.
void spotDownTheAxis() {
  lightZero();
  // The last component of 1 makes the light positional. Position and direction go through the
  // modelview matrix current now, so this has to run while it is still the identity.
  setFloats(glLightfv, GL_LIGHT0, GL_POSITION, {0, 0, 1, 1});
  setFloats(glLightfv, GL_LIGHT0, GL_SPOT_DIRECTION, {0, 0, -1, 0});
  glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 10);
}

// One row of the feedback table: setUp changes the state of a fresh context outside feedback, then
// draw runs within it and must give exactly one triangle.
struct LitCase {
  const char* name;
  void (*setUp)();
  void (*draw)();
  // Has either one entry or three; the test indexes it by vertex as soon as there is more than
  // one.
  std::vector<Rgba> expected;   // one per vertex; a single entry holds for all
  float tolerance = 1e-5f;
};

// Most expected values build on two numbers: 0.04 is the model ambient 0.2 times the material
// ambient 0.2, and 0.84 adds the full diffuse 0.8. Alpha comes from the material's diffuse alpha.
const std::vector<LitCase> kLitCases = {
    {"DirectionalDefaults", lightZero, counterClockwise, {{0.84f, 0.84f, 0.84f, 1}}},
    {"DirectionalScaledNormal",
     [] {
       lightZero();
       // Normals go through the inverse matrix, so a scale of 2 halves their length: 0.04 + 0.8 ×
       // 0.5 = 0.44.
       glScalef(2, 2, 2);
     },
     counterClockwise,
     {{0.44f, 0.44f, 0.44f, 1}}},
    {"DirectionalScaledNormalised",
     [] {
       lightZero();
       glScalef(2, 2, 2);
       // Brings the halved normal back to unit length, and with it the full 0.84.
       glEnable(GL_NORMALIZE);
     },
     counterClockwise,
     {{0.84f, 0.84f, 0.84f, 1}}},
    {"PositionalAttenuated",
     [] {
       lightZero();
       setFloats(glLightfv, GL_LIGHT0, GL_POSITION, {0, 0, 3, 1});
       // The constant factor stays at its default of 1, so at the origin, three units away, the
       // light is weakened to 1 / (1 + 3). The diffuse term becomes 0.8 × 0.25 = 0.2.
       glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 1);
       const GLfloat none[4] = {0, 0, 0, 1};
       // Without the model ambient the expected colour is the attenuated diffuse term alone.
       glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
     },
     cornerTriangle,
     {{0.2f, 0.2f, 0.2f, 1}, kAnyColour, kAnyColour}},
    {"PositionalWithoutAttenuationAddsNothing",
     [] {
       lightZero();
       setFloats(glLightfv, GL_LIGHT0, GL_POSITION, {0, 0, 3, 1});
       // The linear and quadratic factors are 0 by default, so the attenuation divisor is now 0.
       // The light must then add nothing, leaving the ambient 0.04, and must not give an infinite
       // or NaN colour.
       glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 0);
     },
     counterClockwise,
     {{0.04f, 0.04f, 0.04f, 1}}},
    {"TwoSidedBackFace",
     [] {
       lightZero();
       // A back face is now lit with its normal reversed. That points away from the light, so only
       // the ambient 0.04 remains. The one-sided case after this draws the same triangle and keeps
       // the front colour of 0.84.
       glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
     },
     clockwise,
     {{0.04f, 0.04f, 0.04f, 1}}},
    {"OneSidedBackFace", lightZero, clockwise, {{0.84f, 0.84f, 0.84f, 1}}},
    {"SpotCoversTheAxis",
     spotDownTheAxis,
     [] {
       // The triangle must be big enough for its side corners to leave the 10 degree cone: with
       // the light one unit up, the angle is atan(0.9), about 42 degrees.
       glBegin(GL_TRIANGLES);
       glVertex2f(0, 0);      // on the axis: full light
       glVertex2f(0.9f, 0);   // 42 degrees off: outside the cone
       glVertex2f(0, 0.9f);
       glEnd();
     },
     {{0.84f, 0.84f, 0.84f, 1}, {0.04f, 0.04f, 0.04f, 1}, {0.04f, 0.04f, 0.04f, 1}}},
    {"SpotCoversTheAxisThreeComponentVertices",   // cached, these take the fast batch transform
     spotDownTheAxis,
     [] {
       glBegin(GL_TRIANGLES);
       glVertex3f(0, 0, 0);
       glVertex3f(0.9f, 0, 0);
       glVertex3f(0, 0.9f, 0);
       glEnd();
     },
     {{0.84f, 0.84f, 0.84f, 1}, {0.04f, 0.04f, 0.04f, 1}, {0.04f, 0.04f, 0.04f, 1}}},
    {"DirectionalSpotOutsideItsCone",
     [] {
       lightZero();
       // A directional light shines along -z here, at 90 degrees to this spot direction and so
       // outside the 30 degree cone. The cone test applies even though the light has no position.
       setFloats(glLightfv, GL_LIGHT0, GL_SPOT_DIRECTION, {1, 0, 0, 0});
       glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 30);
     },
     counterClockwise,
     {{0.04f, 0.04f, 0.04f, 1}}},
    {"DirectionalSpotAlongItsAxis",
     [] {
       lightZero();
       glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 30);
       // The default spot direction is -z, so the angle is 0 and its cosine 1. Even the largest
       // exponent leaves 1 to the power 128 = 1 and the full 0.84.
       glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, 128);
     },
     counterClockwise,
     {{0.84f, 0.84f, 0.84f, 1}}},
    {"SpotExponentWeighsOffAxisVertices",
     [] {
       lightZero();
       setFloats(glLightfv, GL_LIGHT0, GL_POSITION, {0, 0, 1, 1});
       glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 90);
       // For a corner at 0.5 the cosine is 1 / sqrt(1.25) = 0.8944, which serves both as N.L and,
       // squared to 0.8, as the spot weight: 0.04 + 0.8 × 0.8944 × 0.8 = 0.6124.
       glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, 2);
     },
     cornerTriangle,   // the side corners cos 26.6 degrees off the axis, squared: 0.8
     {{0.84f, 0.84f, 0.84f, 1}, {0.6124f, 0.6124f, 0.6124f, 1}, {0.6124f, 0.6124f, 0.6124f, 1}},
     0.004f},   // within a step of the power table
    {"LocalViewerHighlight",
     [] {
       lightZero();
       // The default viewer at infinity would give all three corners the same highlight of 0.54;
       // only a local viewer tells them apart.
       glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
       // With the diffuse term gone, just the ambient 0.04 and the highlight remain: 0.04 + 0.5 ×
       // 0.9732 = 0.5266 at the side corners.
       setFloats(glMaterialfv, GL_FRONT, GL_DIFFUSE, {0, 0, 0, 1});
       setFloats(glMaterialfv, GL_FRONT, GL_SPECULAR, {0.5f, 0.5f, 0.5f, 1});
       glMaterialf(GL_FRONT, GL_SHININESS, 1);
       // Moves the triangle away from the eye, which sits at the eye-space origin. Otherwise the
       // first corner would coincide with the eye and have no direction towards it.
       glTranslatef(0, 0, -1);
     },
     cornerTriangle,   // the eye straight above the origin (N.H = 1), to the side of the others (0.9732)
     {{0.54f, 0.54f, 0.54f, 1}, {0.5266f, 0.5266f, 0.5266f, 1}, {0.5266f, 0.5266f, 0.5266f, 1}},
     0.003f},   // within a step of the power table
    {"ColourMaterialPerVertex",
     [] {
       lightZero();
       glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
       // Ambient and diffuse now both follow glColor, so a channel of 0.5 gives 0.2 × 0.5 + 0.5 =
       // 0.6 and a channel of 0 stays 0.
       glEnable(GL_COLOR_MATERIAL);
     },
     [] {
       glBegin(GL_TRIANGLES);
       glColor3f(0.5f, 0, 0);
       glVertex2f(-0.5f, -0.5f);
       glColor3f(0, 0.5f, 0);
       glVertex2f(0.5f, -0.5f);
       glColor3f(0, 0, 0.5f);
       glVertex2f(0, 0.5f);
       glEnd();
     },
     {{0.6f, 0, 0, 1}, {0, 0.6f, 0, 1}, {0, 0, 0.6f, 1}}},
    {"MaterialInsideBeginKeepsEarlierVertices",
     lightZero,
     [] {
       glBegin(GL_TRIANGLES);
       glVertex2f(-0.5f, -0.5f);
       // The alpha of 0.5 shows that the lit alpha is taken from the diffuse material; red reaches
       // 0.04 + 1 and is clamped to 1.
       const GLfloat red[4] = {1, 0, 0, 0.5f};
       // The first vertex has been given but its triangle is not complete yet. It must still be
       // lit with the old material, or it would come out red as well.
       glMaterialfv(GL_FRONT, GL_DIFFUSE, red);
       glVertex2f(0.5f, -0.5f);
       glVertex2f(0, 0.5f);
       glEnd();
     },
     {{0.84f, 0.84f, 0.84f, 1}, {1, 0.04f, 0.04f, 0.5f}, {1, 0.04f, 0.04f, 0.5f}}},
    {"FlatPolygonKeepsItsFirstVertexMaterial",
     [] {
       lightZero();
       glShadeModel(GL_FLAT);
     },
     [] {
       // A polygon takes its flat colour from its first vertex, whereas a GL_TRIANGLES triangle
       // takes it from its last, which here would have the new material. All corners report that
       // one colour, hence the single expected entry.
       glBegin(GL_POLYGON);
       glVertex2f(-0.5f, -0.5f);   // the flat colour: lit before the material changes
       const GLfloat red[4] = {1, 0, 0, 0.5f};
       glMaterialfv(GL_FRONT, GL_DIFFUSE, red);
       glVertex2f(0.5f, -0.5f);
       glVertex2f(0, 0.5f);
       glEnd();
     },
     {{0.84f, 0.84f, 0.84f, 1}}},
    {"SpecularHighlightAtShininessZero",
     [] {
       lightZero();
       // The default shininess is 0, and anything to the power 0 is 1. The whole specular colour
       // is therefore added: 0.84 + 0.1 = 0.94.
       setFloats(glMaterialfv, GL_FRONT, GL_SPECULAR, {0.1f, 0.1f, 0.1f, 1});
     },
     counterClockwise,
     {{0.94f, 0.94f, 0.94f, 1}}},
    {"EmissionAndLightAmbient",
     [] {
       lightZero();
       setFloats(glMaterialfv, GL_FRONT, GL_EMISSION, {0.1f, 0, 0, 1});
       // The light's ambient is multiplied by the material's 0.2 and adds 0.1 to every channel:
       // 0.04 + 0.1 + 0.8 = 0.94 in green and blue.
       setFloats(glLightfv, GL_LIGHT0, GL_AMBIENT, {0.5f, 0.5f, 0.5f, 1});
     },
     counterClockwise,
     {{1, 0.94f, 0.94f, 1}}},   // red 0.04 + 0.1 + 0.1 + 0.8, clamped
};

// Fixture of the tests that run once per target and write their own drawing. SetUp makes a
// drawable of the target's kind current, and lit() reads feedback in the order that belongs to the
// target.
class LightingThroughLoader : public GlContextTest, public ::testing::WithParamInterface<Target> {
 protected:
  void SetUp() override {
    GlContextTest::SetUp();
    // The variable is settled before makeCurrent and explicitly in both directions, so a value
    // inherited from the shell cannot change which path is tested.
    if (GetParam().vertexCache) unsetenv("__GL_VCACHE");
    else setenv("__GL_VCACHE", "0", 1);
    DrawableSpec spec;
    spec.kind = GetParam().kind;
    ASSERT_TRUE(makeCurrent(spec));
  }
  void TearDown() override {
    GlContextTest::TearDown();
    // The environment belongs to the whole process, so the variable is removed for the tests that
    // follow, after the base class has finished its own teardown.
    unsetenv("__GL_VCACHE");
  }
  std::vector<Rgba> lit(const std::function<void()>& draw) {
    return litColours(draw, triangleOrder(GetParam().vertexCache));
  }
};

void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }
// Test names may hold only letters, digits and underscores, which the names in kTargets keep to.
std::string targetName(const ::testing::TestParamInfo<Target>& info) { return info.param.name; }
INSTANTIATE_TEST_SUITE_P(Targets, LightingThroughLoader, ::testing::ValuesIn(kTargets), targetName);

// Uses EXPECT and not ASSERT, so a wrong colour reports all its bad channels and the test goes on
// to the next vertex.
void expectColour(const Rgba& got, const Rgba& want, const std::string& where, float tolerance = 1e-5f) {
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[size_t(c)], want[size_t(c)], tolerance) << where << " channel " << c;
}

// Each lit case on each target, in a context of its own.
struct LitRun {
  Target target;
  LitCase c;
};
void PrintTo(const LitRun& r, std::ostream* os) { *os << r.target.name << " " << r.c.name; }

// Pairs every target with every lit case. Each pair becomes a test of its own, so no case sees
// state left by another.
std::vector<LitRun> litRuns() {
  std::vector<LitRun> runs;
  for (const Target& t : kTargets)
    for (const LitCase& c : kLitCases) runs.push_back({t, c});
  return runs;
}

// Prepares its context as LightingThroughLoader does, but its parameter also carries the lit case.
class LitVertices : public GlContextTest, public ::testing::WithParamInterface<LitRun> {
 protected:
  void SetUp() override {
    GlContextTest::SetUp();
    if (GetParam().target.vertexCache) unsetenv("__GL_VCACHE");
    else setenv("__GL_VCACHE", "0", 1);
    DrawableSpec spec;
    spec.kind = GetParam().target.kind;
    ASSERT_TRUE(makeCurrent(spec));
  }
  void TearDown() override {
    GlContextTest::TearDown();
    unsetenv("__GL_VCACHE");
  }
};

TEST_P(LitVertices, ReportTheirColoursInFeedback) {
  const LitCase& c = GetParam().c;
  // State is set before feedback starts, as glFeedbackBuffer and glRenderMode follow inside
  // litColours.
  c.setUp();
  const std::vector<Rgba> colours = litColours(c.draw, triangleOrder(GetParam().target.vertexCache));
  // Has to stop the test on failure: the loop indexes expected by vertex and would run past its
  // three entries if more colours came back.
  ASSERT_EQ(colours.size(), 3u);
  for (size_t v = 0; v < colours.size(); ++v) {
    const Rgba& want = c.expected.size() > 1 ? c.expected[v] : c.expected[0];
    // kAnyColour holds negative channels, which no clamped colour can have, so it cannot hide a
    // real expectation.
    if (want != kAnyColour) expectColour(colours[v], want, "vertex " + std::to_string(v), c.tolerance);
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Gives names such as Window_DirectionalDefaults, so a filter can pick one target or one case.
INSTANTIATE_TEST_SUITE_P(Cases, LitVertices, ::testing::ValuesIn(litRuns()),
                         [](const ::testing::TestParamInfo<LitRun>& info) {
                           return std::string(info.param.target.name) + "_" + info.param.c.name;
                         });

TEST_P(LightingThroughLoader, HugeNormalGivesFiniteClampedColours) {
  lightZero();
  setFloats(glMaterialfv, GL_FRONT, GL_SPECULAR, {1, 1, 1, 1});
  glMaterialf(GL_FRONT, GL_SHININESS, 10);
  // Replaces the unit normal set by lightZero, so it must follow it. GL_NORMALIZE is off, so N.L
  // and N.H are about 1e30, and a square or a power of that no longer fits a float.
  glNormal3f(0, 0, 1e30f);
  const std::vector<Rgba> colours = lit(counterClockwise);
  ASSERT_EQ(colours.size(), 3u);
  for (const Rgba& c : colours)
    for (float v : c) {
      // Checked apart from the range so that a NaN or an infinity shows up as such in the report.
      EXPECT_TRUE(std::isfinite(v));
      EXPECT_GE(v, 0.0f);
      EXPECT_LE(v, 1.0f);
    }
  EXPECT_NEAR(colours[0][0], 1.0f, 1e-6);
}

TEST_P(LightingThroughLoader, LineEndsAreLitFromTheirEyePositions) {
  lightZero();
  setFloats(glLightfv, GL_LIGHT0, GL_POSITION, {0, 0, 3, 1});
  // At distance d the light is divided by 1 + d, so the two ends differ both by distance and by
  // angle.
  glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 1);
  const GLfloat none[4] = {0, 0, 0, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
  std::vector<GLfloat> buffer(64);
  glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR, buffer.data());
  glRenderMode(GL_FEEDBACK);
  glBegin(GL_LINES);
  glVertex2f(0, 0);
  glVertex2f(0.5f, 0);
  glEnd();
  // One reset token and two vertices of seven floats each make 15.
  ASSERT_EQ(glRenderMode(GL_RENDER), 15);
  EXPECT_EQ(buffer[0], GLfloat(GL_LINE_RESET_TOKEN));
  // Three units below the light: a quarter of the diffuse 0.8; the other end
  // is farther and sees the light at a slant.
  const float d = std::sqrt(9.25f);
  // The second end is sqrt(0.5² + 3²) = sqrt(9.25), about 3.041, from the light. The cosine 3 / d
  // is 0.986, so the colour is 0.8 × 0.986 / 4.041, about 0.195.
  const float slanted = 0.8f * (3 / d) / (1 + d);
  // The first vertex starts at index 1 after the token and the second at index 8; the colour
  // follows three coordinates, giving 4 to 7 and 11 to 14.
  expectColour({buffer[4], buffer[5], buffer[6], buffer[7]}, {0.2f, 0.2f, 0.2f, 1}, "first end");
  expectColour({buffer[11], buffer[12], buffer[13], buffer[14]}, {slanted, slanted, slanted, 1}, "second end");
}

TEST_P(LightingThroughLoader, ColourMaterialFollowsTheCurrentColourOnlyWhenEnabled) {
  glColor4f(0.25f, 0.5f, 0.75f, 1);
  // The colour is set while colour material is off. The first query shows that naming the face and
  // parameter alone changes nothing.
  glColorMaterial(GL_FRONT, GL_DIFFUSE);
  GLfloat front[4], back[4];
  glGetMaterialfv(GL_FRONT, GL_DIFFUSE, front);
  expectColour({front[0], front[1], front[2], front[3]}, {0.8f, 0.8f, 0.8f, 1}, "before enabling");
  // Enabling takes over the current colour at once, with no new glColor call. Only the front
  // diffuse colour follows, so the back keeps its default 0.8.
  glEnable(GL_COLOR_MATERIAL);
  glGetMaterialfv(GL_FRONT, GL_DIFFUSE, front);
  glGetMaterialfv(GL_BACK, GL_DIFFUSE, back);
  expectColour({front[0], front[1], front[2], front[3]}, {0.25f, 0.5f, 0.75f, 1}, "front");
  expectColour({back[0], back[1], back[2], back[3]}, {0.8f, 0.8f, 0.8f, 1}, "back");
  // Lighting is off: the scaled colour still follows the current colour.
  glColor4f(1, 0, 0, 1);
  glGetMaterialfv(GL_FRONT, GL_DIFFUSE, front);
  EXPECT_EQ(front[0], 1.0f);
  glDisable(GL_COLOR_MATERIAL);
  // After disabling, the material keeps the last colour it followed, red, and ignores this green.
  glColor4f(0, 1, 0, 1);
  glGetMaterialfv(GL_FRONT, GL_DIFFUSE, front);
  EXPECT_EQ(front[0], 1.0f);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(LightingThroughLoader, MaterialAndColourMaterialChangesReachTheNextVertex) {
  lightZero();
  // Draws once first, so that the state is validated before the material changes.
  ASSERT_NEAR(lit(counterClockwise)[0][0], 0.84f, 1e-5);
  // No state change marks validation: the derived values follow at once.
  setFloats(glMaterialfv, GL_FRONT, GL_EMISSION, {0.1f, 0, 0, 1});
  EXPECT_NEAR(lit(counterClockwise)[0][0], 0.94f, 1e-5);
  glColor4f(0, 0, 0.5f, 1);
  glEnable(GL_COLOR_MATERIAL);   // ambient and diffuse of both faces
  // Blue is 0.2 × 0.5 + 0.5 = 0.6.
  EXPECT_NEAR(lit(counterClockwise)[0][2], 0.6f, 1e-5);
  // Tracking moves to the front emission, which takes the current colour at once. Ambient and
  // diffuse stay at the blue they followed last.
  glColorMaterial(GL_FRONT, GL_EMISSION);
  glColor4f(0, 0.25f, 0, 1);
  const Rgba c = lit(counterClockwise)[0];
  EXPECT_NEAR(c[0], 0.0f, 1e-5);                       // the emission tracks the colour now
  EXPECT_NEAR(c[1], 0.25f + 0.2f * 0 + 0.0f, 1e-5);    // the ambient and diffuse kept blue
  EXPECT_NEAR(c[2], 0.6f, 1e-5);
  glDisable(GL_LIGHT0);
  // With the light off only the model ambient is left: 0.2 × 0.5 = 0.1 in blue.
  EXPECT_NEAR(lit(counterClockwise)[0][2], 0.1f, 1e-5);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// --- errors ---------------------------------------------------------------------

struct ErrorCase {
  const char* name;
  void (*call)();
  // GL_NO_ERROR marks a call that must be accepted.
  GLenum error;
};

// Lives at namespace scope because the calls below are plain function pointers, whose lambdas
// cannot capture anything.
const GLfloat kOne[4] = {1, 1, 1, 1};

// The cases run one after another in the same context, so an accepted call leaves its value behind
// and no case may rely on defaults changed by an earlier one. A cutoff may be 0 to 90 or exactly
// 180; 90.5 falls in the gap between them.
const std::vector<ErrorCase> kErrorCases = {
    {"CutoffExactly180", [] { glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 180); }, GL_NO_ERROR},
    {"IntegerCutoff180", [] { glLighti(GL_LIGHT0, GL_SPOT_CUTOFF, 180); }, GL_NO_ERROR},
    {"CutoffAbove90", [] { glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 90.5f); }, GL_INVALID_VALUE},
    {"ExponentAbove128", [] { glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, 128.5f); }, GL_INVALID_VALUE},
    {"IntegerExponentBelow0", [] { glLighti(GL_LIGHT0, GL_SPOT_EXPONENT, -1); }, GL_INVALID_VALUE},
    {"NegativeAttenuation", [] { glLightf(GL_LIGHT1, GL_QUADRATIC_ATTENUATION, -0.5f); }, GL_INVALID_VALUE},
    {"NinthLight", [] { glLightfv(GL_LIGHT0 + 8, GL_DIFFUSE, kOne); }, GL_INVALID_ENUM},
    {"LightBelowLight0", [] { glLightfv(GL_LIGHT0 - 1, GL_DIFFUSE, kOne); }, GL_INVALID_ENUM},
    {"UnknownLightParameter", [] { glLightfv(GL_LIGHT0, GL_SHININESS, kOne); }, GL_INVALID_ENUM},
    {"ScalarPositionInsideBegin",
     [] {
       glBegin(GL_POINTS);
       // Wrong in two ways, as the scalar form cannot set a position and the call stands inside
       // glBegin. The bad name is what gets reported.
       glLightf(GL_LIGHT0, GL_POSITION, 1);
       glEnd();
     },
     GL_INVALID_ENUM},
    {"LightInsideBegin",
     [] {
       glBegin(GL_POINTS);
       glLightfv(GL_LIGHT0, GL_DIFFUSE, kOne);
       glEnd();
     },
     GL_INVALID_OPERATION},
    {"LightModelScalarAmbient", [] { glLightModelf(GL_LIGHT_MODEL_AMBIENT, 1); }, GL_INVALID_ENUM},
    {"LightModelInsideBegin",
     [] {
       glBegin(GL_POINTS);
       glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
       glEnd();
     },
     GL_INVALID_OPERATION},
    {"ShininessAbove128", [] { glMaterialf(GL_FRONT, GL_SHININESS, 129); }, GL_INVALID_VALUE},
    {"ScalarAmbient", [] { glMaterialf(GL_FRONT, GL_AMBIENT, 1); }, GL_INVALID_ENUM},
    {"MaterialBadFace", [] { glMaterialfv(GL_LEFT, GL_AMBIENT, kOne); }, GL_INVALID_ENUM},
    {"MaterialInsideBegin",
     [] {
       glBegin(GL_POINTS);
       // Unlike the light and light model commands, glMaterial is allowed between glBegin and
       // glEnd.
       glMaterialfv(GL_FRONT, GL_AMBIENT, kOne);
       glEnd();
     },
     GL_NO_ERROR},
    {"ColorMaterialBadMode", [] { glColorMaterial(GL_FRONT, GL_SHININESS); }, GL_INVALID_ENUM},
    {"ColorMaterialBadFace", [] { glColorMaterial(GL_LEFT, GL_DIFFUSE); }, GL_INVALID_ENUM},
    {"ColorMaterialInsideBegin",
     [] {
       glBegin(GL_POINTS);
       glColorMaterial(GL_FRONT, GL_DIFFUSE);
       glEnd();
     },
     GL_INVALID_OPERATION},
    {"GetLightInsideBegin",
     [] {
       GLfloat v[4];
       glBegin(GL_POINTS);
       glGetLightfv(GL_LIGHT0, GL_DIFFUSE, v);
       glEnd();
     },
     GL_INVALID_OPERATION},
    {"GetLightBelowLight0",
     [] {
       GLint v[4];
       // The value just below the first light checks the lower bound of the range, which a test
       // against the upper bound alone would miss.
       glGetLightiv(GL_LIGHT0 - 1, GL_DIFFUSE, v);
     },
     GL_INVALID_ENUM},
    {"GetMaterialBadName",
     [] {
       GLint v[4];
       glGetMaterialiv(GL_BACK, GL_POSITION, v);
     },
     GL_INVALID_ENUM},
};

TEST_P(LightingThroughLoader, CommandsReportTheirErrors) {
  for (const ErrorCase& c : kErrorCases) {
    SCOPED_TRACE(c.name);
    c.call();
    EXPECT_EQ(glGetError(), c.error);
    // The first call returned the error and cleared it; the second shows that the command recorded
    // no further one and leaves the next case a clean start.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
}

TEST_P(LightingThroughLoader, RefusedLightCommandsStoreNothing) {
  const GLfloat red[4] = {1, 0, 0, 1};
  glBegin(GL_POINTS);
  // Light 1 is used because its default diffuse colour is black, so a stored red would show; light
  // 0 is white and already has a red of 1.
  glLightfv(GL_LIGHT1, GL_DIFFUSE, red);
  glEnd();
  // Lies between 90 and 180, where no cutoff is valid, so the default of 180 must survive.
  glLightf(GL_LIGHT1, GL_SPOT_CUTOFF, 95);
  glLightfv(GL_LIGHT0 - 1, GL_DIFFUSE, red);
  glGetError();
  GLfloat v[4];
  glGetLightfv(GL_LIGHT1, GL_DIFFUSE, v);
  EXPECT_EQ(v[0], 0.0f);
  glGetLightfv(GL_LIGHT1, GL_SPOT_CUTOFF, v);
  EXPECT_EQ(v[0], 180.0f);
  glGetLightfv(GL_LIGHT0, GL_AMBIENT, v);
  EXPECT_EQ(v[0], 0.0f);
}

// --- queries --------------------------------------------------------------------

TEST_P(LightingThroughLoader, LightQueriesReadBackWhatWasSet) {
  // The length of 2 must come back: the query returns the direction as given and not a normalised
  // one.
  setFloats(glLightfv, GL_LIGHT0, GL_SPOT_DIRECTION, {0, 0, -2, 0});
  GLfloat f[4] = {};
  glGetLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, f);
  EXPECT_EQ(f[0], 0.0f);
  EXPECT_EQ(f[1], 0.0f);
  EXPECT_EQ(f[2], -2.0f);

  GLint i[4] = {};
  glGetLightiv(GL_LIGHT0, GL_DIFFUSE, i);
  // Colours are scaled to the integer range. A channel of 1.0 comes back 1151 short of the largest
  // int, and the exact value is pinned here.
  for (GLint v : i) EXPECT_EQ(v, 2147482496);
  glGetLightiv(GL_LIGHT1, GL_DIFFUSE, i);
  EXPECT_EQ(i[0], 0);
  EXPECT_EQ(i[1], 0);
  EXPECT_EQ(i[2], 0);
  EXPECT_EQ(i[3], 2147482496);

  // The position is fixed in eye space when given.
  glTranslatef(0, 0, -5);
  // The translation in force turns z from 3 into -2. Loading the identity before the query shows
  // that the stored position does not follow later matrix changes.
  setFloats(glLightfv, GL_LIGHT2, GL_POSITION, {1, 2, 3, 1});
  glLoadIdentity();
  glGetLightfv(GL_LIGHT2, GL_POSITION, f);
  EXPECT_EQ(f[2], -2.0f);
  EXPECT_EQ(f[3], 1.0f);
  glLightf(GL_LIGHT2, GL_SPOT_EXPONENT, 2.5f);
  glGetLightiv(GL_LIGHT2, GL_SPOT_EXPONENT, i);
  EXPECT_EQ(i[0], 3);   // rounded half away from zero
  glGetLightiv(GL_LIGHT2, GL_SPOT_CUTOFF, i);
  // Angles and exponents are returned as plain numbers and not stretched over the integer range as
  // colours are.
  EXPECT_EQ(i[0], 180);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(LightingThroughLoader, MaterialQueriesReadBackWhatWasSet) {
  const GLfloat indexes[3] = {1, 2, 3};
  // The order is ambient, diffuse, specular. The unit tests show the specular index being stored
  // second, so the queries have to restore the caller's order.
  glMaterialfv(GL_FRONT_AND_BACK, GL_COLOR_INDEXES, indexes);
  for (GLenum face : {GL_FRONT, GL_BACK}) {
    GLfloat f[3] = {};
    GLint i[3] = {};
    glGetMaterialfv(face, GL_COLOR_INDEXES, f);
    glGetMaterialiv(face, GL_COLOR_INDEXES, i);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(f[k], float(k + 1));
      EXPECT_EQ(i[k], k + 1);
    }
  }
  // A query accepts one face only. The filler of -7 shows that a refused query writes nothing to
  // the caller's array.
  GLfloat untouched[4] = {-7, -7, -7, -7};
  glGetMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, untouched);
  // Reading the error also clears it, so the check at the end covers just the calls after this
  // one.
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
  for (float v : untouched) EXPECT_EQ(v, -7.0f);

  GLint i[4] = {};
  glGetMaterialiv(GL_FRONT, GL_DIFFUSE, i);
  EXPECT_EQ(i[3], 2147482496);
  // Emission is stored in 0 to 255 units, as the unit tests show, so the query has to scale it
  // back to 0 to 1.
  setFloats(glMaterialfv, GL_BACK, GL_EMISSION, {0.5f, 0, 1, 1});
  GLfloat f[4] = {};
  glGetMaterialfv(GL_BACK, GL_EMISSION, f);
  EXPECT_NEAR(f[0], 0.5f, 1e-6);
  EXPECT_EQ(f[2], 1.0f);
  // The largest int stands for 1.0 when a colour is given as integers; shininess below is taken as
  // the plain number 17.
  const GLint maxInt[4] = {2147483647, 0, 0, 2147483647};
  glMaterialiv(GL_FRONT, GL_SPECULAR, maxInt);
  GLfloat s[4] = {};
  glGetMaterialfv(GL_FRONT, GL_SPECULAR, s);
  EXPECT_NEAR(s[0], 1.0f, 1e-6);
  glMateriali(GL_FRONT, GL_SHININESS, 17);
  glGetMaterialiv(GL_FRONT, GL_SHININESS, i);
  EXPECT_EQ(i[0], 17);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// --- pixels ---------------------------------------------------------------------

class LitPictures : public PictureTest {};

// Follows lit colours into the drawn pixels: two rectangles side by side, then a band across the
// top of both. One pixel is read from the middle of each area.
TEST_F(LitPictures, LitRectanglesStoreTheirColours) {
  setenv("__GL_VCACHE", "0", 1);
  ASSERT_TRUE(onMemoryDc(32, 100, 100));
  lightZero();
  // Left: the default material; right: the back face of a two-sided model.
  rectangle(0, 0, 50, 100, 1, 1, 1);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
  // Reversing the front face turns the same winding into a back face, which the two-sided model
  // lights with the reversed normal.
  glFrontFace(GL_CW);
  rectangle(50, 0, 100, 100, 1, 1, 1);
  // Both settings go back before the band is drawn, or it would be a back face too and miss the
  // front material that follows glColor.
  glFrontFace(GL_CCW);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
  // A band with colour material on top.
  glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
  rectangle(0, 80, 100, 100, 0, 0.5f, 0);
  unsetenv("__GL_VCACHE");
  // The mask drops the top byte, which is no part of the colour checked here.
  EXPECT_EQ(pixel(25, 40) & 0xFFFFFF, 0xD6D6D6u);   // 0.84 × 255 = 214
  EXPECT_EQ(pixel(75, 40) & 0xFFFFFF, 0x0A0A0Au);   // 0.04 × 255 = 10
  EXPECT_EQ(pixel(50, 90) & 0xFFFFFF, 0x009900u);   // 0.6 × 255 = 153
}
}  // namespace
