// The per-vertex path through the loader: the shared feedback and selection
// cases, current-attribute queries, matrix stacks and the window transform,
// on window and memory-DC contexts alike. The vertex cache is switched off
// so the feedback order is the per-vertex path's.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include "feedback_cases.h"
#include "gl_context_fixture.h"
#include "selection_cases.h"

namespace {
// One kind of drawable to run a case on. The name becomes part of the test name, so it has to be
// unique and made of letters and digits.
struct Target {
  const char* name;
  Drawable kind;
  bool topDown;
  int dibBits = 32;
};

constexpr Target kTargets[] = {
    {"Window", Drawable::Window, false},
    {"MemoryDc", Drawable::MemoryDc, false},
    {"TopDownMemoryDc", Drawable::MemoryDc, true},
    {"Rgb565MemoryDc", Drawable::MemoryDc, false, 16},
};

// GoogleTest finds this by argument type and prints the name in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }

class GeometryThroughLoader : public GlContextTest {
 protected:
  // Makes a fresh context current on the target. ASSERT_TRUE returns from the function it stands
  // in, which is why this helper returns void.
  void makeCurrentOn(const Target& t) {
    // Set before makeCurrent(), so that the variable is already in the environment when the
    // context is made.
    setenv("__GL_VCACHE", "0", 1);
    DrawableSpec spec;
    spec.kind = t.kind;
    spec.doubleBuffered = t.kind == Drawable::Window;
    spec.topDown = t.topDown;
    spec.dibBits = t.dibBits;
    ASSERT_TRUE(makeCurrent(spec));
  }
  // The variable is removed only after the base teardown, so it stays in force for the whole life
  // of the context.
  void TearDown() override {
    GlContextTest::TearDown();
    unsetenv("__GL_VCACHE");
  }
};

// --- state settings for the sweep of every slot --------------------------------

struct StateSetting {
  const char* name;
  // Issues GL commands, so a context must be current when it is called. The lambdas in the table
  // capture nothing and convert to this pointer type.
  void (*apply)();
};

// Each entry changes only what it names and starts from the defaults of a new context; entries
// never build on one another.
const std::vector<StateSetting> kSettings = {
    {"Defaults", [] {}},
    {"FogPerVertex", [] { glEnable(GL_FOG); }},
    {"FogPerVertexFlat", [] { glEnable(GL_FOG), glShadeModel(GL_FLAT); }},
    {"FogNicest", [] { glEnable(GL_FOG), glHint(GL_FOG_HINT, GL_NICEST); }},
    {"Lighting", [] { glEnable(GL_LIGHTING), glEnable(GL_LIGHT0), glEnable(GL_NORMALIZE); }},
    {"LightingFlatWithColourMaterial",
     [] { glEnable(GL_LIGHTING), glEnable(GL_COLOR_MATERIAL), glShadeModel(GL_FLAT); }},
    {"ClipPlane",
     [] {
       // The plane keeps points with x + 0.5 >= 0. glClipPlane transforms it by the modelview
       // matrix of the moment, still the identity here, so the left part of the circle drawn later
       // is cut off.
       const GLdouble plane[4] = {1, 0, 0, 0.5};
       glClipPlane(GL_CLIP_PLANE0, plane);
       glEnable(GL_CLIP_PLANE0);
     }},
    {"TexturingAndSphereMap",
     [] {
       glEnable(GL_TEXTURE_2D);
       glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
       glEnable(GL_TEXTURE_GEN_S);
     }},
    {"CullFrontAndBack", [] { glEnable(GL_CULL_FACE), glCullFace(GL_FRONT_AND_BACK); }},
    {"MixedPolygonModes", [] { glPolygonMode(GL_FRONT, GL_LINE), glPolygonMode(GL_BACK, GL_POINT); }},
    {"SmoothPrimitives", [] { glEnable(GL_POINT_SMOOTH), glEnable(GL_LINE_SMOOTH), glEnable(GL_POLYGON_SMOOTH); }},
    {"WidePrimitivesAndStipples",
     [] { glPointSize(3), glLineWidth(2), glEnable(GL_LINE_STIPPLE), glEnable(GL_POLYGON_STIPPLE); }},
    {"DepthNever", [] { glEnable(GL_DEPTH_TEST), glDepthFunc(GL_NEVER); }},
    {"FragmentTests",
     [] { glEnable(GL_STENCIL_TEST), glEnable(GL_ALPHA_TEST), glEnable(GL_BLEND), glEnable(GL_SCISSOR_TEST); }},
    {"FrontBuffer", [] { glDrawBuffer(GL_FRONT); }},
    {"CullVertex", [] { glEnable(GL_CULL_VERTEX_EXT); }},
    {"Perspective",
     [] {
       // Near is 1 and far is 10, so geometry around the origin has to be moved to z = -2 to be
       // seen. The mode is back at modelview before the move, which would otherwise go into the
       // projection.
       glMatrixMode(GL_PROJECTION);
       glFrustum(-1, 1, -1, 1, 1, 10);
       glMatrixMode(GL_MODELVIEW);
       glTranslatef(0, 0, -2);
       glRotatef(30, 1, 1, 0);
     }},
};

// What each kind of case sets before it runs.
void prepare(const feedback_cases::FeedbackState& s) {
  // The same states as the direct-context tests set, but through the public commands. Culling is
  // only enabled, never disabled, as the context is new for each case.
  glShadeModel(s.shadeModel);
  if (s.cullFace) glEnable(GL_CULL_FACE);
  glCullFace(s.cullFaceMode);
  glFrontFace(s.frontFace);
  glPolygonMode(GL_FRONT_AND_BACK, s.polygonMode);
}
// The overloads let CaseThroughLoader call prepare() on whatever case type it is built with.
void prepare(const feedback_cases::FeedbackCase& c) { prepare(c.state); }
void prepare(const selection_cases::SelectionCase& c) { prepare(c.state); }
void prepare(const StateSetting& s) { s.apply(); }

// --- the shared tables, each case on each target ------------------------------

template <class Case>
struct Run {
  // A case paired with the drawable it runs on, held by value so that the parameter list does not
  // depend on the tables it was built from.
  Target target;
  Case c;
};

// Lets a failure name both halves of the pair, such as "Window ClipPlane".
template <class Case>
void PrintTo(const Run<Case>& r, std::ostream* os) {
  *os << r.target.name << " " << r.c.name;
}

// Builds the cross product with the target as the outer loop, so all cases of one drawable come
// together. The 17 settings on 4 targets make 68 runs.
template <class Case>
std::vector<Run<Case>> runsOf(const std::vector<Case>& cases) {
  std::vector<Run<Case>> runs;
  for (const Target& t : kTargets)
    for (const Case& c : cases) runs.push_back({t, c});
  return runs;
}

template <class Case>
std::string runName(const ::testing::TestParamInfo<Run<Case>>& info) {
  // Joins the two names with an underscore, as in Window_Defaults. GoogleTest wants these names
  // unique within a suite, so no two cases of one table may share a name.
  return std::string(info.param.target.name) + "_" + info.param.c.name;
}

template <class Case>
class CaseThroughLoader : public GeometryThroughLoader, public ::testing::WithParamInterface<Run<Case>> {
 protected:
  // The context has to be current before prepare() issues its commands. The bases depend on the
  // template parameter, so GetParam() is found only through this->.
  void SetUp() override {
    GeometryThroughLoader::SetUp();
    makeCurrentOn(this->GetParam().target);
    prepare(this->GetParam().c);
  }
};

using FeedbackThroughLoader = CaseThroughLoader<feedback_cases::FeedbackCase>;
// TEST_P pastes the suite name into identifiers, so it needs a plain name; the alias gives the
// template instance one.
TEST_P(FeedbackThroughLoader, WritesTheExpectedTokensAndVertices) { feedback_cases::expectFeedback(GetParam().c); }
INSTANTIATE_TEST_SUITE_P(Cases, FeedbackThroughLoader, ::testing::ValuesIn(runsOf(feedback_cases::cases())),
                         runName<feedback_cases::FeedbackCase>);

using SelectionThroughLoader = CaseThroughLoader<selection_cases::SelectionCase>;
TEST_P(SelectionThroughLoader, RecordsTheExpectedHits) { selection_cases::expectHits(GetParam().c); }
INSTANTIATE_TEST_SUITE_P(Cases, SelectionThroughLoader, ::testing::ValuesIn(runsOf(selection_cases::cases())),
                         runName<selection_cases::SelectionCase>);

// --- state of the geometry core, on each kind of drawable --------------------

class GeometryStateThroughLoader : public GeometryThroughLoader, public ::testing::WithParamInterface<Target> {
 protected:
  void SetUp() override {
    GeometryThroughLoader::SetUp();
    makeCurrentOn(GetParam());
  }
};

INSTANTIATE_TEST_SUITE_P(Targets, GeometryStateThroughLoader, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

TEST_P(GeometryStateThroughLoader, FeedbackWithoutABufferIsRefusedButSwitches) {
  // Checks through public queries what the unit test reads from the context: an error is raised, 0
  // comes back and the mode still changes.
  EXPECT_EQ(glRenderMode(GL_FEEDBACK), 0);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
  GLint mode = 0;
  glGetIntegerv(GL_RENDER_MODE, &mode);
  EXPECT_EQ(mode, GL_FEEDBACK);
  EXPECT_EQ(glRenderMode(GL_RENDER), 0);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(GeometryStateThroughLoader, CurrentAttributesReadBackConverted) {
  GLint colour[4];
  glColor4f(1, .5f, 0, -1);
  glGetIntegerv(GL_CURRENT_COLOR, colour);
  // As integers, 1.0 reads back as 2147482496, a little below the largest GLint, and the other
  // values scale with it: 0.5 gives half of that. The -1 alpha comes back as the full negative
  // value, so the current colour is stored unclamped.
  EXPECT_EQ(colour[0], 2147482496);
  EXPECT_EQ(colour[1], 1073741248);
  EXPECT_EQ(colour[2], 0);
  EXPECT_EQ(colour[3], -2147482496);

  GLfloat f[4];
  // Signed bytes convert as (2c + 1) / 255: -128 gives -1, 127 gives 1, and 0 gives 1/255 rather
  // than zero. The three-component form sets alpha to 1.
  glColor3b(-128, 127, 0);
  glGetFloatv(GL_CURRENT_COLOR, f);
  EXPECT_EQ(f[0], -1.0f);
  EXPECT_EQ(f[1], 1.0f);
  EXPECT_EQ(f[2], 1.0f / 255.0f);
  EXPECT_EQ(f[3], 1.0f);

  // Shorts follow the same rule over 65535, so zero becomes 1/65535.
  glNormal3s(32767, 0, -32768);
  glGetFloatv(GL_CURRENT_NORMAL, f);
  EXPECT_EQ(f[0], 1.0f);
  EXPECT_EQ(f[1], 1.0f / 65535.0f);
  EXPECT_EQ(f[2], -1.0f);

  // Starts as the opposite of the expected answer, so a query that writes nothing would fail the
  // check.
  GLboolean edge = GL_TRUE;
  const GLuint wide = 0x100;   // only the low byte counts
  glEdgeFlag(GLboolean(wide));
  glGetBooleanv(GL_EDGE_FLAG, &edge);
  EXPECT_EQ(edge, GL_FALSE);
  glEdgeFlag(GL_TRUE);
  glGetBooleanv(GL_EDGE_FLAG, &edge);
  EXPECT_EQ(edge, GL_TRUE);

  // Integer texture coordinates are taken as they are, not scaled like colours, and the missing r
  // and q become 0 and 1.
  glTexCoord2i(3, 4);
  glGetFloatv(GL_CURRENT_TEXTURE_COORDS, f);
  EXPECT_EQ(f[0], 3.0f);
  EXPECT_EQ(f[1], 4.0f);
  EXPECT_EQ(f[2], 0.0f);
  EXPECT_EQ(f[3], 1.0f);

  glIndexs(-3);
  glGetFloatv(GL_CURRENT_INDEX, f);
  EXPECT_EQ(f[0], -3.0f);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(GeometryStateThroughLoader, AttributeEntriesAreValidInsideBeginEnd) {
  GLfloat buffer[16];
  glFeedbackBuffer(16, GL_3D_COLOR, buffer);
  glRenderMode(GL_FEEDBACK);
  glBegin(GL_POINTS);
  glColor4ub(255, 0, 255, 0);
  glNormal3b(0, 127, 0);
  glTexCoord1f(2.0f);
  glEdgeFlag(GL_FALSE);
  glVertex2f(0, 0);
  glEnd();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // Token, three coordinates and four colour values make 8, with the colour at buffer[4]. Unsigned
  // bytes map 255 to 1 and 0 to 0.
  ASSERT_EQ(glRenderMode(GL_RENDER), 8);
  EXPECT_EQ(std::vector<float>(buffer + 4, buffer + 8), (std::vector<float>{1, 0, 1, 0}));
}

TEST_P(GeometryStateThroughLoader, MatrixStacksOverflowAtTheirDepths) {
  struct Stack {
    GLenum mode, depthQuery;
    int depth;
  };
  for (Stack s : {Stack{GL_MODELVIEW, GL_MODELVIEW_STACK_DEPTH, 32}, Stack{GL_PROJECTION, GL_PROJECTION_STACK_DEPTH, 2},
                  Stack{GL_TEXTURE, GL_TEXTURE_STACK_DEPTH, 10}}) {
    glMatrixMode(s.mode);
    // Each stack starts with one entry, and that one can't be popped.
    glPopMatrix();
    EXPECT_EQ(glGetError(), GLenum(GL_STACK_UNDERFLOW)) << s.mode;
    // Counting from 1 allows for the entry already there: the projection stack, 2 deep, takes a
    // single push before it is full.
    for (int i = 1; i < s.depth; ++i) glPushMatrix();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << s.mode;
    GLint depth = 0;
    glGetIntegerv(s.depthQuery, &depth);
    EXPECT_EQ(depth, s.depth) << s.mode;
    glPushMatrix();
    EXPECT_EQ(glGetError(), GLenum(GL_STACK_OVERFLOW)) << s.mode;
    // The refused push must leave the depth as it was; otherwise the pops below would not bring
    // the stack back to one entry.
    glGetIntegerv(s.depthQuery, &depth);
    EXPECT_EQ(depth, s.depth) << s.mode;
    for (int i = 1; i < s.depth; ++i) glPopMatrix();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << s.mode;
  }
}

TEST_P(GeometryStateThroughLoader, ViewportAndDepthRangeAreClamped) {
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  // The initial viewport covers the whole drawable, which makes it 100 × 100; the feedback numbers
  // in the later tests rest on that size.
  EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 100, 100}));
  // Width and height are cut to 2048 without an error, while the origin stays as given.
  glViewport(1, 2, 4000, 3000);
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{1, 2, 2048, 2048}));
  // A negative width is an error, not a clamp, and the size set before stays.
  glViewport(0, 0, -1, 10);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 2048);

  GLfloat range[2];
  // Each end is clamped to 0..1 on its own.
  glDepthRange(-1, 2);
  glGetFloatv(GL_DEPTH_RANGE, range);
  EXPECT_EQ(range[0], 0.0f);
  EXPECT_EQ(range[1], 1.0f);
  glDepthRange(0.25, 0.75);
  glGetFloatv(GL_DEPTH_RANGE, range);
  EXPECT_EQ(range[0], 0.25f);
  EXPECT_EQ(range[1], 0.75f);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The window transform follows glViewport and glDepthRange: feedback reports
// the point where the GL definitions put it.
TEST_P(GeometryStateThroughLoader, FeedbackFollowsViewportAndDepthRange) {
  glViewport(10, 20, 40, 60);
  // A reversed range is legal. z = 0.5 is three quarters of the way from near to far, and 1 - 0.75
  // = 0.25. In x, 0.5 is also at three quarters, so 10 + 30 = 40; y gives 20 + 15 = 35.
  glDepthRange(1, 0);
  GLfloat buffer[8];
  glFeedbackBuffer(8, GL_3D, buffer);
  glRenderMode(GL_FEEDBACK);
  glBegin(GL_POINTS);
  glVertex3f(0.5f, -0.5f, 0.5f);
  glEnd();
  ASSERT_EQ(glRenderMode(GL_RENDER), 4);
  EXPECT_EQ(buffer[1], 10.0f + 0.75f * 40.0f);
  EXPECT_EQ(buffer[2], 20.0f + 0.25f * 60.0f);
  EXPECT_EQ(buffer[3], 0.25f);
}

// Column-major GL matrices of the commands, read back through the queries.
using Matrix = std::vector<float>;

// Element (row, col) sits at 4 · col + row. GL commands multiply the current matrix from the
// right, so product(rotate, scale) is what glRotatef followed by glScalef leaves.
Matrix product(const Matrix& a, const Matrix& b) {   // a · b in GL's column-major form
  Matrix r(16, 0.0f);
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row)
      for (int k = 0; k < 4; ++k) r[size_t(4 * col + row)] += a[size_t(4 * k + row)] * b[size_t(4 * col + k)];
  return r;
}

Matrix identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// Rotations normalise their axis with two Newton steps from a bit-pattern
// estimate: exact to a few parts in a million of the matrix's largest value.
void expectNear(const Matrix& got, const Matrix& want, const char* what) {
  // The tolerance grows with the largest wanted value and never falls below 1e-5: a translation of
  // 28 allows 2.8e-4.
  float largest = 1.0f;
  for (float w : want) largest = std::max(largest, std::fabs(w));
  for (size_t i = 0; i < 16; ++i) EXPECT_NEAR(got[i], want[i], 1e-5f * largest) << what << " element " << i;
}

Matrix query(GLenum pname) {
  // Filled with a value that no expected matrix contains, so an element the query leaves unwritten
  // stands out.
  Matrix m(16, -99.0f);
  glGetFloatv(pname, m.data());
  return m;
}

TEST_P(GeometryStateThroughLoader, MatrixQueriesFollowTheGlDefinitions) {
  expectNear(query(GL_MODELVIEW_MATRIX), identity(), "initial modelview");
  const float c = std::cos(0.5235988f), s = std::sin(0.5235988f);   // 30 degrees about (0, 0, 1)
  Matrix rotate = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  Matrix scale = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1};
  Matrix translate = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
  // The axis has length 2, yet the expected matrix is that of a unit axis, so the normalising is
  // tested too.
  glRotatef(30, 0, 0, 2);
  expectNear(query(GL_MODELVIEW_MATRIX), rotate, "rotate");
  glScalef(2, 3, 4);
  expectNear(query(GL_MODELVIEW_MATRIX), product(rotate, scale), "rotate scale");
  glTranslated(5, 6, 7);
  // The translation comes last and so acts on vertices first: its z of 7 is scaled by 4 and ends
  // up as 28.
  Matrix modelview = product(product(rotate, scale), translate);
  expectNear(query(GL_MODELVIEW_MATRIX), modelview, "rotate scale translate");
  glPushMatrix();
  glLoadIdentity();
  expectNear(query(GL_MODELVIEW_MATRIX), identity(), "loaded identity");
  glPopMatrix();
  expectNear(query(GL_MODELVIEW_MATRIX), modelview, "popped");

  // An arbitrary axis: the rotation matrix of the GL definition.
  glLoadIdentity();
  // With the unit axis (h, h, 0), cosine 0 and sine 1, the upper left elements are h² = 0.5 and
  // the z row and column are ±h.
  glRotated(90, 1, 1, 0);
  const float h = std::sqrt(0.5f);
  Matrix axis = {0.5f, 0.5f, -h, 0, 0.5f, 0.5f, h, 0, h, -h, 0, 0, 0, 0, 0, 1};
  expectNear(query(GL_MODELVIEW_MATRIX), axis, "rotate about (1, 1, 0)");

  glMatrixMode(GL_PROJECTION);
  glFrustum(-1, 3, -2, 2, 1, 5);
  // Width and height are both 4, giving 2 · 1 / 4 = 0.5. The off-centre x range gives (3 - 1) / 4
  // = 0.5, and depth gives -(5 + 1) / 4 = -1.5 and -2 · 5 · 1 / 4 = -2.5.
  Matrix frustum = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0.5f, 0, -1.5f, -1, 0, 0, -2.5f, 0};
  expectNear(query(GL_PROJECTION_MATRIX), frustum, "frustum");
  glLoadIdentity();
  glOrtho(-1, 3, -2, 2, 1, 5);
  Matrix ortho = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, -0.5f, 0, -0.5f, 0, -1.5f, 1};
  expectNear(query(GL_PROJECTION_MATRIX), ortho, "ortho");
  // Near may not be 0 for a frustum, nor equal to far for an orthographic box. Both raise the same
  // error, and the single glGetError() clears it.
  glFrustum(-1, 1, -1, 1, 0, 1);
  glOrtho(0, 1, 0, 1, 2, 2);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));
  expectNear(query(GL_PROJECTION_MATRIX), ortho, "unchanged by refused commands");

  glMatrixMode(GL_TEXTURE);
  glTranslatef(1, 2, 3);
  Matrix texture = identity();
  // Column-major order puts the translation in elements 12 to 14.
  texture[12] = 1, texture[13] = 2, texture[14] = 3;
  expectNear(query(GL_TEXTURE_MATRIX), texture, "texture");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The vertices follow the matrices: the composite of modelview and projection
// reaches the window transform.
TEST_P(GeometryStateThroughLoader, VerticesAreTransformedByModelviewAndProjection) {
  glMatrixMode(GL_PROJECTION);
  // One unit is one pixel on the 100 × 100 viewport, so the reported positions can be worked out
  // by hand.
  glOrtho(0, 100, 0, 100, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(10, 20, 0);
  glScalef(2, 2, 1);
  GLfloat buffer[16];
  glFeedbackBuffer(16, GL_3D, buffer);
  glRenderMode(GL_FEEDBACK);
  glBegin(GL_POINTS);
  glVertex2i(5, 10);
  glVertex4f(5, 10, 0, 2);
  glEnd();
  ASSERT_EQ(glRenderMode(GL_RENDER), 8);
  // (5, 10) is doubled and moved to (20, 40). With w = 2 the translation counts twice, giving (30,
  // 60), and the division by w leaves (15, 30).
  EXPECT_EQ(std::vector<float>(buffer, buffer + 8), (std::vector<float>{1793, 20, 40, 0.5f, 1793, 15, 30, 0.5f}));
}

TEST_P(GeometryStateThroughLoader, MatrixCommandsAreRefusedInsideBeginEnd) {
  glBegin(GL_TRIANGLES);
  glMatrixMode(GL_PROJECTION);
  glTranslatef(1, 0, 0);
  glPushMatrix();
  glViewport(0, 0, 1, 1);
  glDepthRange(0.5, 0.5);
  glEnd();
  // The error is read after glEnd, since glGetError() is itself not allowed inside a primitive.
  // Five refusals leave one recorded error, so the second read finds none.
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  GLint mode = 0, viewport[4];
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 100);
  expectNear(query(GL_MODELVIEW_MATRIX), identity(), "modelview");
  glEnd();
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
  // GL_POLYGON is the highest mode. The refused glBegin opens nothing, which makes the glEnd after
  // it an error as well.
  glBegin(GL_POLYGON + 1);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
  glEnd();
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
}

// --- every installed slot is callable -----------------------------------------

using SlotsThroughLoader = CaseThroughLoader<StateSetting>;

// Vertices of every form, some outside the view volume, with attributes
// changed between them.
void drawEveryMode() {
  // The ten primitive modes are consecutive values from GL_POINTS to GL_POLYGON, so a plain loop
  // reaches each of them.
  for (GLenum mode = GL_POINTS; mode <= GL_POLYGON; ++mode) {
    glBegin(mode);
    for (int i = 0; i < 20; ++i) {
      const feedback_cases::V2 p = feedback_cases::circleVertex(i, 20);
      // Vertices 3, 10 and 17 move to x = 1.5, outside the untransformed view volume. Their
      // remainders by 3 are 0, 1 and 2, so each vertex form below gets one that needs clipping.
      const float x = (i % 7 == 3) ? 1.5f : p.x;
      glColor4f(float(i & 1), 0.5f, 0.25f, 0.75f);
      glNormal3f(0, float(i & 1), 1);
      glTexCoord2f(p.x, p.y);
      glEdgeFlag(GLboolean(i % 3 != 0));
      switch (i % 3) {
        case 0: glVertex2f(x, p.y); break;
        case 1: glVertex3f(x, p.y, 0.25f); break;
        // Doubling x and y undoes the division by w = 2, so the point stays on the same circle as
        // the others.
        default: glVertex4f(x * 2, p.y * 2, 0.5f, 2.0f); break;
      }
    }
    glEnd();
  }
}

TEST_P(SlotsThroughLoader, EveryModeDrawsInEveryRenderMode) {
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  drawEveryMode();
  std::vector<GLfloat> feedback(1 << 16);
  for (GLenum type : {GL_2D, GL_3D_COLOR, GL_4D_COLOR_TEXTURE}) {
    glFeedbackBuffer(GLsizei(feedback.size()), type, feedback.data());
    glRenderMode(GL_FEEDBACK);
    drawEveryMode();
    // A negative result would mean that the buffer overflowed, and zero that nothing was written.
    // Even with both faces culled, points and lines still write something.
    EXPECT_GT(glRenderMode(GL_RENDER), 0) << type;
  }
  std::vector<GLuint> select(4096);
  glSelectBuffer(GLsizei(select.size()), select.data());
  glRenderMode(GL_SELECT);
  // Name commands are ignored outside selection, so the name is pushed only after the mode switch.
  glPushName(1);
  drawEveryMode();
  // Zero hits are accepted; only a negative count, the sign of an overflow, fails.
  EXPECT_GE(glRenderMode(GL_RENDER), 0);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Settings, SlotsThroughLoader, ::testing::ValuesIn(runsOf(kSettings)), runName<StateSetting>);

// --- the per-vertex path after the context is made current again ---------------

std::vector<float> feedbackOfColouredPoint(float red) {
  GLfloat buffer[16];
  glFeedbackBuffer(16, GL_3D_COLOR, buffer);
  glRenderMode(GL_FEEDBACK);
  glColor3f(red, 0.5f, 1);
  glBegin(GL_POINTS);
  glVertex2f(0.5f, -0.5f);
  glEnd();
  GLint written = glRenderMode(GL_RENDER);
  // An overflow returns a negative count, which becomes an empty vector here and then fails the
  // callers' size checks instead of forming a bad range.
  return std::vector<float>(buffer, buffer + (written > 0 ? written : 0));
}

// Make-current copies the prototype tables in again: validation must put the
// vertex and colour entries back, and the state set before stays.
TEST_P(GeometryStateThroughLoader, MakeCurrentAgainKeepsStateAndDrawsThroughFreshTables) {
  HGLRC first = wglGetCurrentContext();
  glShadeModel(GL_FLAT);
  glMatrixMode(GL_PROJECTION);
  glOrtho(-2, 2, -2, 2, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  const std::vector<float> before = feedbackOfColouredPoint(0.25f);
  ASSERT_EQ(before.size(), 8u);
  // The box from -2 to 2 halves the coordinates: 0.5 becomes 0.25, or 62.5 pixels of 100, and -0.5
  // becomes 37.5. Under the default matrices x would be 75, so the number tells whether the
  // projection survived.
  EXPECT_EQ(before[1], 62.5f);
  EXPECT_EQ(before[2], 37.5f);

  // Releasing the context first makes the next call a real change of context rather than a repeat
  // of the current one.
  ASSERT_TRUE(wglMakeCurrent(nullptr, 0));
  ASSERT_TRUE(wglMakeCurrent(dc(), first));
  EXPECT_EQ(feedbackOfColouredPoint(0.25f), before);

  // A second context on the same drawable has its own state.
  HGLRC second = wglCreateContext(dc());
  ASSERT_NE(second, HGLRC(0));
  ASSERT_TRUE(wglMakeCurrent(dc(), second));
  const std::vector<float> other = feedbackOfColouredPoint(0.75f);
  ASSERT_EQ(other.size(), 8u);
  // 75 is the position under identity matrices: the first context's projection has not reached
  // this one.
  EXPECT_EQ(other[1], 75.0f);
  EXPECT_FLOAT_EQ(other[4], 0.75f);
  // The first context takes over again before the second is deleted, so the deletion does not
  // touch the current one and the final error check has a context to ask.
  ASSERT_TRUE(wglMakeCurrent(dc(), first));
  EXPECT_EQ(feedbackOfColouredPoint(0.25f), before);
  EXPECT_TRUE(wglDeleteContext(second));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
}  // namespace
