// Evaluators, the raster position and glRect through the loader, on a window
// and a memory DC of 100 x 100 with identity matrices, with the vertex cache
// on and off. Results are read back from feedback, selection and queries.
#include <climits>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>
#include "gl_context_fixture.h"

namespace {
// Drives evaluators, raster position and rectangles through the public GL calls, once for each of
// four setups of drawable kind and vertex cache. The fixture makes a context current for the
// setup. Its feedback helper then runs a drawing callback in feedback mode and returns the floats
// written, which the tests compare with window coordinates worked out by hand. With identity
// matrices on a 100 x 100 drawable, a coordinate c lands at 50 + 50c. Error cases come from a
// table of calls that must leave the stored maps and grid as they were.
struct Setup {
  const char* name;
  Drawable kind;
  bool vertexCache;
};
constexpr Setup kSetups[] = {
    {"WindowCached", Drawable::Window, true},
    {"WindowUncached", Drawable::Window, false},
    {"MemoryDcCached", Drawable::MemoryDc, true},
    {"MemoryDcUncached", Drawable::MemoryDc, false},
};

using Floats = std::vector<GLfloat>;

class EvaluatorTest : public GlContextTest, public ::testing::WithParamInterface<Setup> {
 protected:
  void SetUp() override {
    GlContextTest::SetUp();
    // Set before makeCurrent, so the context comes up with the choice already in the environment.
    setenv("__GL_VCACHE", GetParam().vertexCache ? "1" : "0", 1);
    DrawableSpec spec;
    spec.kind = GetParam().kind;
    // Windows are tested double buffered and memory DCs single buffered.
    spec.doubleBuffered = spec.kind == Drawable::Window;
    ASSERT_TRUE(makeCurrent(spec));
  }
  void TearDown() override {
    GlContextTest::TearDown();
    // The environment belongs to the whole process, so the variable is removed to keep it out of
    // later tests.
    unsetenv("__GL_VCACHE");
  }

  // What `draw` writes in feedback of `type`.
  template <class Draw>
  Floats feedback(GLenum type, Draw draw) {
    std::vector<GLfloat> buffer(4096, -12345.0f);
    // GL refuses to enter feedback mode without a buffer, so this call has to precede the mode
    // change.
    glFeedbackBuffer(GLsizei(buffer.size()), type, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns the number of floats written, or a negative number if the
    // buffer overflowed. An overflow fails the check below and yields an empty result, not a cut
    // one.
    GLint count = glRenderMode(GL_RENDER);
    EXPECT_GE(count, 0);
    buffer.resize(size_t(count < 0 ? 0 : count));
    return buffer;
  }

  // Maps u in 0 to 1 linearly onto x from x0 to x1, with y and z at 0. The map stays enabled for
  // the rest of the test.
  void lineMap(GLfloat x0, GLfloat x1) {
    const GLfloat points[] = {x0, 0, 0, x1, 0, 0};
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, points);
    glEnable(GL_MAP1_VERTEX_3);
  }
  // A plane of corners (+-0.5, +-0.5): x along u, y along v.
  void planeMap(GLfloat u1 = 0, GLfloat u2 = 1) {
    // Neighbours in v lie 3 floats apart and differ in y; neighbours in u lie 6 apart and differ
    // in x. The strides passed below must match this layout.
    const GLfloat points[] = {-.5f, -.5f, 0, -.5f, .5f, 0, .5f, -.5f, 0, .5f, .5f, 0};
    glMap2f(GL_MAP2_VERTEX_3, u1, u2, 6, 2, 0, 1, 3, 2, points);
    glEnable(GL_MAP2_VERTEX_3);
  }
};

// Counts the tokens of one kind, with their vertex sizes skipped.
int countTokens(const Floats& f, GLfloat token, int vertexFloats) {
  int n = 0;
  for (size_t i = 0; i < f.size();) {
    const GLfloat t = f[i];
    if (t == token) ++n;
    // A polygon token is followed by its vertex count, so a triangle in GL_2D takes 2 + 3 x 2 = 8
    // floats. A wrong step would make coordinates be read as tokens. Tokens other than polygons
    // and lines are stepped over as one vertex, as a point is.
    if (t == GL_POLYGON_TOKEN) i += 2 + size_t(f[i + 1]) * vertexFloats;
    else if (t == GL_LINE_TOKEN || t == GL_LINE_RESET_TOKEN) i += 1 + 2 * vertexFloats;
    else i += 1 + vertexFloats;
  }
  return n;
}

// Test names are built from these, so each setup's name must be unique and free of spaces and
// punctuation.
std::string setupName(const ::testing::TestParamInfo<Setup>& info) { return info.param.name; }
INSTANTIATE_TEST_SUITE_P(Setups, EvaluatorTest, ::testing::ValuesIn(kSetups), setupName);

TEST_P(EvaluatorTest, Mesh1WalksTheGridAsPointsAndAsOneStrip) {
  lineMap(0, 1);
  // Four steps over 0 to 1 put grid points at u = 0, 0.25, 0.5, 0.75 and 1, so x runs from 50 to
  // 100 by 12.5.
  glMapGrid1f(4, 0, 1);
  EXPECT_EQ(feedback(GL_2D, [] { glEvalMesh1(GL_POINT, 0, 4); }),
            (Floats{GL_POINT_TOKEN, 50, 50, GL_POINT_TOKEN, 62.5f, 50, GL_POINT_TOKEN, 75, 50, GL_POINT_TOKEN, 87.5f,
                    50, GL_POINT_TOKEN, 100, 50}));
  // One strip has a single reset token, on its first segment; a second one would mean the strip
  // was restarted and a line stipple with it.
  EXPECT_EQ(feedback(GL_2D, [] { glEvalMesh1(GL_LINE, 0, 4); }),
            (Floats{GL_LINE_RESET_TOKEN, 50, 50, 62.5f, 50, GL_LINE_TOKEN, 62.5f, 50, 75, 50, GL_LINE_TOKEN, 75, 50,
                    87.5f, 50, GL_LINE_TOKEN, 87.5f, 50, 100, 50}));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(EvaluatorTest, EvalCoordWeighsTheControlPointsByTheBernsteinBasis) {
  // At u = 0.5 the weights are 0.25, 0.5, 0.25, giving (0, 0.5) and the window point (50, 75). At
  // 0.25 they are 0.5625, 0.375, 0.0625, giving (-0.5, 0.375) and (25, 68.75).
  const GLfloat points[] = {-1, 0, 0, 0, 1, 0, 1, 0, 0};
  glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 3, points);
  glEnable(GL_MAP1_VERTEX_3);
  EXPECT_EQ(feedback(GL_2D,
                     [] {
                       glBegin(GL_POINTS);
                       glEvalCoord1f(0.5f);
                       glEvalCoord1d(0.25);
                       glEnd();
                     }),
            (Floats{GL_POINT_TOKEN, 50, 75, GL_POINT_TOKEN, 25, 68.75f}));
}

TEST_P(EvaluatorTest, TheLastGridPointIsExactlyTheDomainEnd) {
  // 0 + 41 × (1 / 41) misses 1 by a float step; the grid end must not.
  lineMap(3, 1);
  // The map runs down from 3 to 1, so a last u that falls short of 1 would put x just beyond 1,
  // outside the view, and the point would be clipped away.
  glMapGrid1f(41, 0, 1);
  const Floats one = {GL_POINT_TOKEN, 100, 50};
  EXPECT_EQ(feedback(GL_2D,
                     [] {
                       glBegin(GL_POINTS);
                       glEvalPoint1(41);
                       glEnd();
                     }),
            one);
  // The same point through the mesh walk, whose range here is the last grid index alone.
  EXPECT_EQ(feedback(GL_2D, [] { glEvalMesh1(GL_POINT, 41, 41); }), one);
}

TEST_P(EvaluatorTest, Mesh2FillsQuadStripsAndDrawsEachGridSegmentOnce) {
  planeMap();
  glMapGrid2f(2, 0, 1, 2, 0, 1);
  const Floats fill = feedback(GL_2D, [] { glEvalMesh2(GL_FILL, 0, 2, 0, 2); });
  // Two by two cells with two triangles each make 8.
  EXPECT_EQ(countTokens(fill, GL_POLYGON_TOKEN, 2), 8);
  // The triangles tile the square of the map once.
  float area = 0;
  // Each triangle takes 8 floats: token, count and three x, y pairs from i + 2 on. Half the cross
  // product of two edges is its area.
  for (size_t i = 0; i + 7 < fill.size(); i += 8)
    area += std::abs((fill[i + 4] - fill[i + 2]) * (fill[i + 7] - fill[i + 3]) -
                     (fill[i + 6] - fill[i + 2]) * (fill[i + 5] - fill[i + 3])) / 2;
  // The map is one unit wide and high, which is 50 pixels, and the quarter-window coordinates are
  // exact in float, so no tolerance is needed.
  EXPECT_EQ(area, 50.0f * 50.0f);

  const Floats lines = feedback(GL_2D, [] { glEvalMesh2(GL_LINE, 0, 2, 0, 2); });
  // Three grid lines in each direction, of two segments each, make 12.
  EXPECT_EQ(countTokens(lines, GL_LINE_TOKEN, 2) + countTokens(lines, GL_LINE_RESET_TOKEN, 2), 12);
  // Every segment of the grid, in either direction, once.
  std::vector<std::vector<GLfloat>> segments;
  // Reset and plain line tokens have the same length in GL_2D, a token and two x, y pairs, so one
  // step of 5 serves both.
  for (size_t i = 0; i + 4 < lines.size(); i += 5) {
    std::vector<GLfloat> s(lines.begin() + long(i) + 1, lines.begin() + long(i) + 5);
    // Puts the lower end first, so a segment drawn in the opposite direction compares equal.
    if (s[0] > s[2] || (s[0] == s[2] && s[1] > s[3])) s = {s[2], s[3], s[0], s[1]};
    segments.push_back(s);
  }
  std::sort(segments.begin(), segments.end());
  // Sorting brings equal segments together, so looking at neighbours is enough to find a repeat.
  EXPECT_EQ(std::adjacent_find(segments.begin(), segments.end()), segments.end());
  // A length of 25 is one grid cell along x or y, since a diagonal of a cell would sum to 50.
  for (const auto& s : segments) EXPECT_EQ(std::abs(s[2] - s[0]) + std::abs(s[3] - s[1]), 25.0f);
}

// A range that ends at INT_MAX or starts at INT_MIN is walked to its end
// and no further: a few points, not a wrap around the int range. The grid
// has one parameter in each direction, so every point lies in the view.
TEST_P(EvaluatorTest, MeshesAtTheEndsOfTheIntRangeStopThere) {
  lineMap(0, 1);
  // Equal ends are allowed for a grid, unlike for a map's domain. The step is 0, so even index
  // INT_MAX evaluates at 0.5.
  glMapGrid1f(4, 0.5f, 0.5f);
  // Three indices are in the range. A loop that tested i <= INT_MAX after an increment could not
  // end here.
  EXPECT_EQ(countTokens(feedback(GL_2D, [] { glEvalMesh1(GL_POINT, INT_MAX - 2, INT_MAX); }), GL_POINT_TOKEN, 2), 3);
  EXPECT_EQ(countTokens(feedback(GL_2D, [] { glEvalMesh1(GL_LINE, INT_MAX - 1, INT_MAX); }), GL_LINE_RESET_TOKEN, 2),
            1);
  planeMap();
  glMapGrid2f(1, 0.5f, 0.5f, 1, 0.5f, 0.5f);
  EXPECT_EQ(countTokens(feedback(GL_2D, [] { glEvalMesh2(GL_POINT, INT_MAX - 1, INT_MAX, INT_MAX, INT_MAX); }),
                        GL_POINT_TOKEN, 2),
            2);
  // Two indices in each direction give a 2 x 2 grid with 4 segments. They have no length, yet
  // still write line tokens.
  const Floats lines = feedback(GL_2D, [] { glEvalMesh2(GL_LINE, INT_MIN, INT_MIN + 1, INT_MIN, INT_MIN + 1); });
  EXPECT_EQ(countTokens(lines, GL_LINE_TOKEN, 2) + countTokens(lines, GL_LINE_RESET_TOKEN, 2), 4);
  // The triangles have no area, so their output is not examined; what counts is that the walk
  // returns and raises no error.
  feedback(GL_2D, [] { glEvalMesh2(GL_FILL, 0, 1, INT_MAX - 1, INT_MAX); });
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(EvaluatorTest, Mesh2PointsWalkRowsThenColumns) {
  planeMap();
  glMapGrid2f(1, 0, 1, 1, 0, 1);
  // The first index is the outer loop: both points at x = 25 come before those at x = 75.
  EXPECT_EQ(feedback(GL_2D, [] { glEvalMesh2(GL_POINT, 0, 1, 0, 1); }),
            (Floats{GL_POINT_TOKEN, 25, 25, GL_POINT_TOKEN, 25, 75, GL_POINT_TOKEN, 75, 25, GL_POINT_TOKEN, 75, 75}));
}

TEST_P(EvaluatorTest, EvaluatedColourReachesTheVertexAndTheCurrentAttributesStay) {
  // The colour map runs from red to blue, so u = 0.5 gives (0.5, 0, 0.5, 1), clearly apart from
  // the current colour set below.
  const GLfloat colours[] = {1, 0, 0, 1, 0, 0, 1, 1};
  glMap1f(GL_MAP1_COLOR_4, 0, 1, 4, 2, colours);
  glEnable(GL_MAP1_COLOR_4);
  const GLfloat normals[] = {1, 0, 0, 0, 1, 0};
  glMap1f(GL_MAP1_NORMAL, 0, 1, 3, 2, normals);
  glEnable(GL_MAP1_NORMAL);
  const GLfloat texture[] = {5, 6, 7, 8};
  glMap1f(GL_MAP1_TEXTURE_COORD_2, 0, 1, 2, 2, texture);
  glEnable(GL_MAP1_TEXTURE_COORD_2);
  lineMap(0, 1);
  glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
  const Floats got = feedback(GL_3D_COLOR, [] {
    glBegin(GL_POINTS);
    glEvalCoord1f(0.5f);
    glEnd();
  });
  // The floats after the token are x, y and depth, then the evaluated colour; the depth of z = 0
  // is 0.5.
  EXPECT_EQ(got, (Floats{GL_POINT_TOKEN, 75, 50, 0.5f, 0.5f, 0, 0.5f, 1}));

  // Evaluated values serve just the vertex they were made for. The colour must still be the one
  // from glColor4f, and the normal and texture coordinates their initial values.
  GLfloat colour[4], normal[3], coords[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  glGetFloatv(GL_CURRENT_NORMAL, normal);
  glGetFloatv(GL_CURRENT_TEXTURE_COORDS, coords);
  EXPECT_EQ(Floats(colour, colour + 4), (Floats{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_EQ(Floats(normal, normal + 3), (Floats{0, 0, 1}));
  EXPECT_EQ(Floats(coords, coords + 4), (Floats{0, 0, 0, 1}));
}

TEST_P(EvaluatorTest, EvaluatedTextureCoordinatesFillTheMissingComponents) {
  const GLfloat texture[] = {5, 6, 7, 8};
  glMap1f(GL_MAP1_TEXTURE_COORD_2, 0, 1, 2, 2, texture);
  glEnable(GL_MAP1_TEXTURE_COORD_2);
  lineMap(0, 1);
  const Floats got = feedback(GL_4D_COLOR_TEXTURE, [] {
    glBegin(GL_POINTS);
    glEvalCoord1f(0.5f);
    glEnd();
  });
  ASSERT_EQ(got.size(), 13u);
  // The coordinates follow one token, four position floats and four colour floats, hence offset 9.
  // Halfway between (5, 6) and (7, 8) is (6, 7), filled up with r = 0 and q = 1.
  EXPECT_EQ(Floats(got.begin() + 9, got.end()), (Floats{6, 7, 0, 1}));
}


struct MapError {
  const char* name;
  void (*call)();
  GLenum error;
};
// The rows that call between glBegin and glEnd close the primitive themselves, because glGetError
// is itself an error inside one and the table's user calls it right after.
const MapError kMapErrors[] = {
    {"EqualDomainEnds",
     [] {
       const GLfloat p[6] = {};
       glMap1f(GL_MAP1_VERTEX_3, 1, 1, 3, 2, p);
     },
     GL_INVALID_VALUE},
    {"OrderZero",
     [] {
       const GLfloat p[6] = {};
       glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 0, p);
     },
     GL_INVALID_VALUE},
    {"OrderAboveTheLimit",
     [] {
       // Order 31 is one above the limit. The array holds 31 full points, so the order is the sole
       // thing wrong with the call.
       static GLfloat p[3 * 31] = {};
       glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 31, p);
     },
     GL_INVALID_VALUE},
    {"StrideBelowTheComponents",
     [] {
       const GLfloat p[6] = {};
       // A vertex point has three floats, so a stride of 2 would make points overlap.
       glMap1f(GL_MAP1_VERTEX_3, 0, 1, 2, 2, p);
     },
     GL_INVALID_VALUE},
    {"TwoDimensionalTargetForMap1",
     [] {
       const GLfloat p[6] = {};
       glMap1f(GL_MAP2_VERTEX_3, 0, 1, 3, 2, p);
     },
     GL_INVALID_ENUM},
    {"Map2VStrideBelowTheComponents",
     [] {
       const GLfloat p[12] = {};
       glMap2f(GL_MAP2_VERTEX_3, 0, 1, 6, 2, 0, 1, 2, 2, p);
     },
     GL_INVALID_VALUE},
    {"Map2EqualVEnds",
     [] {
       const GLfloat p[12] = {};
       glMap2f(GL_MAP2_VERTEX_3, 0, 1, 6, 2, 1, 1, 3, 2, p);
     },
     GL_INVALID_VALUE},
    {"Map2OneDimensionalTarget",
     [] {
       const GLfloat p[12] = {};
       glMap2f(GL_MAP1_VERTEX_3, 0, 1, 6, 2, 0, 1, 3, 2, p);
     },
     GL_INVALID_ENUM},
    {"NoGridSteps", [] { glMapGrid1f(0, 0, 1); }, GL_INVALID_VALUE},
    {"NoGrid2Steps", [] { glMapGrid2f(2, 0, 1, -1, 0, 1); }, GL_INVALID_VALUE},
    {"FillForAOneDimensionalMesh", [] { glEvalMesh1(GL_FILL, 0, 1); }, GL_INVALID_ENUM},
    {"UnknownMeshMode", [] { glEvalMesh2(GL_POINTS, 0, 1, 0, 1); }, GL_INVALID_ENUM},
    {"MapInsideBegin",
     [] {
       const GLfloat p[6] = {};
       glBegin(GL_POINTS);
       glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, p);
       glEnd();
     },
     GL_INVALID_OPERATION},
    {"GridInsideBegin",
     [] {
       glBegin(GL_POINTS);
       glMapGrid1f(3, 0, 1);
       glEnd();
     },
     GL_INVALID_OPERATION},
    {"MeshInsideBegin",
     [] {
       glBegin(GL_POINTS);
       glEvalMesh1(GL_POINT, 0, 1);
       glEnd();
     },
     GL_INVALID_OPERATION},
    {"QueryInsideBegin",
     [] {
       GLfloat v[4];
       glBegin(GL_POINTS);
       glGetMapfv(GL_MAP1_VERTEX_3, GL_ORDER, v);
       glEnd();
     },
     GL_INVALID_OPERATION},
    {"QueryOfNoMap",
     [] {
       GLfloat v[4];
       // A valid GL enum, but not one that names a map.
       glGetMapfv(GL_VERTEX_ARRAY, GL_ORDER, v);
     },
     GL_INVALID_ENUM},
    {"QueryOfNoValue",
     [] {
       GLfloat v[4];
       glGetMapfv(GL_MAP1_VERTEX_3, GL_MAP1_VERTEX_3, v);
     },
     GL_INVALID_ENUM},
};

TEST_P(EvaluatorTest, RefusedMapCommandsChangeNothing) {
  const GLfloat points[] = {-1, 0, 0, 1, 0, 0};
  // The domain 2 to 3, and below it five steps over 0 to 2, differ from the initial values and
  // from what the refused calls pass, so a reset or a partial write would be noticed.
  glMap1f(GL_MAP1_VERTEX_3, 2, 3, 3, 2, points);
  const GLfloat plane[] = {-.5f, -.5f, 0, -.5f, .5f, 0, .5f, -.5f, 0, .5f, .5f, 0};
  glMap2f(GL_MAP2_VERTEX_3, 0, 1, 6, 2, 0, 1, 3, 2, plane);
  glMapGrid1f(5, 0, 2);
  for (const MapError& e : kMapErrors) {
    SCOPED_TRACE(e.name);
    e.call();
    // Reading the error also clears it, so one row's error cannot be taken for the next one's.
    EXPECT_EQ(glGetError(), e.error);
    GLfloat domain[2], order, coeff[6], grid[2];
    GLint steps, uvOrder[2];
    glGetMapfv(GL_MAP1_VERTEX_3, GL_DOMAIN, domain);
    glGetMapfv(GL_MAP1_VERTEX_3, GL_ORDER, &order);
    glGetMapfv(GL_MAP1_VERTEX_3, GL_COEFF, coeff);
    glGetMapiv(GL_MAP2_VERTEX_3, GL_ORDER, uvOrder);
    glGetFloatv(GL_MAP1_GRID_DOMAIN, grid);
    glGetIntegerv(GL_MAP1_GRID_SEGMENTS, &steps);
    EXPECT_EQ(Floats(domain, domain + 2), (Floats{2, 3}));
    EXPECT_EQ(order, 2.0f);
    EXPECT_EQ(Floats(coeff, coeff + 6), Floats(points, points + 6));
    EXPECT_EQ(uvOrder[0], 2);
    EXPECT_EQ(uvOrder[1], 2);
    EXPECT_EQ(Floats(grid, grid + 2), (Floats{0, 2}));
    EXPECT_EQ(steps, 5);
    // Confirms that the queries above raised no error of their own, which would leave their
    // results unset.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
}

TEST_P(EvaluatorTest, MapQueriesAnswerStoredPointsOrdersAndDomains) {
  GLfloat coeff[12], domain[4];
  // Starts at -1, which is no legal order, so a query that writes nothing is noticed.
  GLint order[2] = {-1, -1};
  // Before a map is defined it has order 1 and a single point, here white, over the domain 0 to 1.
  glGetMapfv(GL_MAP1_COLOR_4, GL_COEFF, coeff);
  EXPECT_EQ(Floats(coeff, coeff + 4), (Floats{1, 1, 1, 1}));
  glGetMapiv(GL_MAP1_COLOR_4, GL_ORDER, order);
  EXPECT_EQ(order[0], 1);
  glGetMapfv(GL_MAP1_COLOR_4, GL_DOMAIN, domain);
  EXPECT_EQ(Floats(domain, domain + 2), (Floats{0, 1}));
  glGetMapfv(GL_MAP2_TEXTURE_COORD_4, GL_COEFF, coeff);
  EXPECT_EQ(Floats(coeff, coeff + 4), (Floats{0, 0, 0, 1}));

  // Source point (i, j) at i × 3 + j × 6: stored v fastest.
  GLfloat p[12];
  for (int i = 0; i < 12; ++i) p[i] = GLfloat(i + 1);
  glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, 2, 0, 1, 6, 2, p);
  glGetMapfv(GL_MAP2_VERTEX_3, GL_COEFF, coeff);
  // The answer is packed with v running fastest: point (0, 1) starts at source index 6 and holds
  // 7, 8, 9, so it comes before (1, 0), which holds 4, 5, 6.
  EXPECT_EQ(Floats(coeff, coeff + 12), (Floats{1, 2, 3, 7, 8, 9, 4, 5, 6, 10, 11, 12}));
  glGetMapiv(GL_MAP2_VERTEX_3, GL_ORDER, order);
  EXPECT_EQ(order[0], 2);
  EXPECT_EQ(order[1], 2);

  // These values are exact in float, so they come back unchanged as doubles even after being
  // stored in single precision.
  const GLdouble wide[] = {0.25, 1.5, -2.5, 3.75};
  glMap1d(GL_MAP1_TEXTURE_COORD_2, -0.5, 2.5, 2, 2, wide);
  GLdouble d[4];
  glGetMapdv(GL_MAP1_TEXTURE_COORD_2, GL_COEFF, d);
  EXPECT_EQ(std::vector<GLdouble>(d, d + 4), (std::vector<GLdouble>{0.25, 1.5, -2.5, 3.75}));
  GLint rounded[4];
  glGetMapiv(GL_MAP1_TEXTURE_COORD_2, GL_COEFF, rounded);
  // Integer queries round to the nearest value with halves going away from zero: 1.5 becomes 2 and
  // -2.5 becomes -3. The domain follows suit, -0.5 to -1 and 2.5 to 3.
  EXPECT_EQ(std::vector<GLint>(rounded, rounded + 4), (std::vector<GLint>{0, 2, -3, 4}));
  glGetMapiv(GL_MAP1_TEXTURE_COORD_2, GL_DOMAIN, rounded);
  EXPECT_EQ(rounded[0], -1);
  EXPECT_EQ(rounded[1], 3);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// --- raster position ------------------------------------------------------------

Floats rasterPosition() {
  GLfloat p[4];
  glGetFloatv(GL_CURRENT_RASTER_POSITION, p);
  return Floats(p, p + 4);
}
// Colours come back through the colour buffer's scale: within a float step.
void expectNear(const GLfloat* got, std::initializer_list<GLfloat> want) {
  // Compares as many floats as the list holds, so got must point to at least that many.
  int i = 0;
  for (GLfloat w : want) EXPECT_NEAR(got[i++], w, 1e-6f);
}
GLboolean rasterValid() {
  // Starts as false, so a query that fails reads as an invalid position.
  GLboolean valid = GL_FALSE;
  glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
  return valid;
}

TEST_P(EvaluatorTest, RasterPositionIsTransformedLikeAVertex) {
  glRasterPos2f(0.5f, -0.5f);
  EXPECT_EQ(rasterPosition(), (Floats{75, 25, 0.5f, 1}));
  EXPECT_EQ(rasterValid(), GL_TRUE);
  // The first three values are divided by w, but the fourth is the clip w itself, so 2 comes back.
  glRasterPos4f(0, 0, 0, 2);
  EXPECT_EQ(rasterPosition(), (Floats{50, 50, 0.5f, 2}));
  // z = 1 lies on the far plane, which still counts as inside, and gives depth 1.
  glRasterPos3i(0, 0, 1);
  EXPECT_EQ(rasterPosition(), (Floats{50, 50, 1, 1}));
  glRasterPos2d(-1, -1);
  EXPECT_EQ(rasterPosition(), (Floats{0, 0, 0.5f, 1}));
}

TEST_P(EvaluatorTest, AnInvalidRasterPositionKeepsTheLastValidOne) {
  glRasterPos4f(0, 0, 0, 2);
  // x = 4 exceeds w = 3, so the position is clipped. The w values differ, so a position
  // overwritten in part would show 3.
  glRasterPos4f(4, 0, 0, 3);
  EXPECT_EQ(rasterValid(), GL_FALSE);
  EXPECT_EQ(rasterPosition(), (Floats{50, 50, 0.5f, 2}));

  // The plane keeps points with -x >= 0, the left half. So -0.5 is accepted and becomes the last
  // valid position, and 0.5 is cut although it lies inside the view.
  const GLdouble plane[] = {-1, 0, 0, 0};
  glClipPlane(GL_CLIP_PLANE0, plane);
  glEnable(GL_CLIP_PLANE0);
  glRasterPos2f(-0.5f, 0);
  EXPECT_EQ(rasterValid(), GL_TRUE);
  glRasterPos2f(0.5f, 0);
  EXPECT_EQ(rasterValid(), GL_FALSE);
  EXPECT_EQ(rasterPosition(), (Floats{25, 50, 0.5f, 1}));
}

TEST_P(EvaluatorTest, RasterPositionInsideBeginIsRefused) {
  glRasterPos2f(0.5f, 0.5f);
  glBegin(GL_POINTS);
  glRasterPos3f(0, 0, 0);
  glEnd();
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
  // The call inside glBegin would have moved the position to (50, 50), so 75 shows that it had no
  // effect.
  EXPECT_EQ(rasterPosition(), (Floats{75, 75, 0.5f, 1}));
}

TEST_P(EvaluatorTest, RasterPositionTakesTheCurrentColourAndTextureCoordinates) {
  glColor4f(0.25f, 0.5f, 0.75f, 1);
  glTexCoord4f(3, 4, 0, 1);
  glRasterPos2f(0, 0);
  GLfloat colour[4], coords[4];
  glGetFloatv(GL_CURRENT_RASTER_COLOR, colour);
  glGetFloatv(GL_CURRENT_RASTER_TEXTURE_COORDS, coords);
  expectNear(colour, {0.25f, 0.5f, 0.75f, 1});
  EXPECT_EQ(Floats(coords, coords + 4), (Floats{3, 4, 0, 1}));
  // An invalid position takes nothing.
  glColor4f(1, 0, 0, 1);
  // (5, 5) is outside the view, so the raster colour must not turn red.
  glRasterPos2f(5, 5);
  glGetFloatv(GL_CURRENT_RASTER_COLOR, colour);
  expectNear(colour, {0.25f, 0.5f, 0.75f, 1});
}

TEST_P(EvaluatorTest, RasterPositionRecordsASelectionHitAndNoFeedback) {
  GLuint hits[16] = {};
  glSelectBuffer(16, hits);
  glRenderMode(GL_SELECT);
  glInitNames();
  // The name stack must hold a name before the hit, so that the record carries the 7 checked
  // below.
  glPushName(7);
  glRasterPos2f(0, 0);
  EXPECT_EQ(glRenderMode(GL_RENDER), 1);
  // A hit record is the number of names, the smallest and largest depth, then the names. The two
  // depths agree because the hit is a single point.
  EXPECT_EQ(std::vector<GLuint>(hits, hits + 4), (std::vector<GLuint>{1, 2147482496u, 2147482496u, 7}));

  EXPECT_TRUE(feedback(GL_2D, [] { glRasterPos2f(0, 0); }).empty());
}

// --- rectangles -------------------------------------------------------------------

TEST_P(EvaluatorTest, RectIsAQuadThroughTheEntriesInUse) {
  // The per-vertex path's quad: (v3, v0, v1), (v3, v1, v2); the vertex
  // cache's: (v0, v1, v3), (v1, v2, v3).
  const Floats got = feedback(GL_2D, [] { glRectf(-.5f, -.5f, .5f, .5f); });
  // The corners are v0 (25, 25), v1 (75, 25), v2 (75, 75) and v3 (25, 75). Both paths cover the
  // same square and keep the same winding but split it in their own vertex order, so the expected
  // floats depend on the setup.
  if (GetParam().vertexCache)
    EXPECT_EQ(got, (Floats{GL_POLYGON_TOKEN, 3, 25, 25, 75, 25, 25, 75, GL_POLYGON_TOKEN, 3, 75, 25, 75, 75, 25, 75}));
  else
    EXPECT_EQ(got, (Floats{GL_POLYGON_TOKEN, 3, 25, 75, 25, 25, 75, 25, GL_POLYGON_TOKEN, 3, 25, 75, 75, 25, 75, 75}));
  const GLint a[] = {-1, -1}, b[] = {0, 0};
  EXPECT_EQ(countTokens(feedback(GL_2D, [&] { glRectiv(a, b); }), GL_POLYGON_TOKEN, 2), 2);
  const GLshort c[] = {0, 0}, d[] = {1, 1};
  EXPECT_EQ(countTokens(feedback(GL_2D, [&] { glRectsv(c, d); }), GL_POLYGON_TOKEN, 2), 2);
}

TEST_P(EvaluatorTest, RectWindingFollowsItsCorners) {
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Swapping the x values alone reverses the winding: (75, 25), (25, 25), (25, 75) runs clockwise,
  // so the quad faces back and is culled. Swapping both x and y, as in the next call, turns it
  // counterclockwise again.
  EXPECT_TRUE(feedback(GL_2D, [] { glRectf(.5f, -.5f, -.5f, .5f); }).empty());
  EXPECT_EQ(countTokens(feedback(GL_2D, [] { glRectd(.5, .5, -.5, -.5); }), GL_POLYGON_TOKEN, 2), 2);
  glBegin(GL_POINTS);
  glRectf(0, 0, 1, 1);
  glEnd();
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
}

TEST_P(EvaluatorTest, RectFillsItsPixels) {
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3f(1, 1, 1);
  // Covers -1 to 0 in both directions, which is window 0 to 50, a quarter of the drawable.
  glRecti(-1, -1, 0, 0);
  GLint buffer = 0;
  glGetIntegerv(GL_DRAW_BUFFER, &buffer);
  // The bitmap is read directly from memory below, so drawing has to be complete first.
  glFinish();
  if (GetParam().kind != Drawable::MemoryDc) return;   // windows are read back by the picture tests
  const uint32_t* pixels = static_cast<const uint32_t*>(dibBits());
  int lit = 0;
  // The mask drops the top byte of the pixel, leaving the three colour bytes, which are full for
  // white.
  for (int i = 0; i < 100 * 100; ++i) lit += (pixels[i] & 0xFFFFFF) == 0xFFFFFF;
  // Exactly 50 x 50: the edges at 50 own no pixels, and filling them too would give 51 x 51.
  EXPECT_EQ(lit, 50 * 50);
}
}  // namespace
