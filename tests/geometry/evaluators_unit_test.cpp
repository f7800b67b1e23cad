// Evaluator internals: the Bernstein bases, automatic normals (read at each
// issued vertex, since evaluation puts the current normal back), and the
// replay of kept mesh points.
#include <vector>
#include "geometry_context.h"
#include "gl/geometry/evaluators.h"

namespace {
using namespace geometry_test;

// Normal and colour are copied at the moment a vertex is issued. Reading them from the context
// after the evaluation would give the values that were put back, not those the vertex was drawn
// with.
struct Issued {
  GLfloat position[4];
  GLfloat normal[3];
  GLfloat color[4];
};
// The dispatch slots take plain function pointers, which can carry no fixture, so the recorders
// reach the running test's vector through this pointer. It is set in SetUp and cleared in
// TearDown.
std::vector<Issued>* issued = nullptr;

// n is the number of floats that may be read from p: p[3] is touched only when n is 4, and a
// three-component vertex gets w = 1.
void record(const GLfloat* p, int n) {
  RenderingContext* ctx = __glGetCurrentContext();
  Issued i{{p[0], p[1], p[2], n == 4 ? p[3] : 1.0f}, {}, {}};
  std::memcpy(i.normal, ctx->currentNormal, sizeof i.normal);
  std::memcpy(i.color, ctx->currentColor, sizeof i.color);
  issued->push_back(i);
}
void recordVertex3(const GLfloat* p) { record(p, 3); }
void recordVertex4(const GLfloat* p) { record(p, 4); }
// Begin and end do nothing, so the strips of a mesh land in one list with no marks between them;
// tests find a strip by index.
void noBegin(GLenum) {}
void noEnd() {}

class Evaluators : public GeometryTest {
 protected:
  std::vector<Issued> vertices;
  void SetUp() override {
    // The base SetUp comes first because the lines after it already use ctx.
    GeometryTest::SetUp();
    ctx->maxEvalOrder = kMaxEvalOrder;
    __glInitEvaluators(ctx);
    issued = &vertices;
    ctx->executeTable->slots.glVertex3fv = recordVertex3;
    ctx->executeTable->slots.glVertex4fv = recordVertex4;
    ctx->executeTable->slots.glBegin = noBegin;
    ctx->executeTable->slots.glEnd = noEnd;
    ctx->beginState = 0;
  }
  void TearDown() override {
    // The evaluator state goes before the base teardown, while ctx is still there to be passed.
    __glFreeEvaluators(ctx);
    issued = nullptr;
    GeometryTest::TearDown();
  }
  // p holds 2 × 2 control points of k floats with v running fastest, so point (i, j) starts at
  // 2·k·i + k·j; for k = 3 the second u row starts at 6. The v domain stays 0 to 1, and only the u
  // domain can be chosen.
  void setMap2(GLenum target, int k, const std::vector<GLfloat>& p, GLfloat u1 = 0, GLfloat u2 = 1) {
    glMap2f(target, u1, u2, 2 * k, 2, 0, 1, k, 2, p.data());
    // The enable bit is written straight into the context, counted from GL_MAP2_COLOR_4;
    // GL_MAP2_VERTEX_3 is seven above it and takes bit 7.
    ctx->map2Enables |= 1u << (target - GL_MAP2_COLOR_4);
  }
};

TEST_F(Evaluators, BernsteinBasesAndTheirDerivatives) {
  GLfloat b[4], d[4];
  // The first argument is the order, one more than the degree. At 0.5 the cubic gives (1 - t)³ =
  // 0.125 and 3t(1 - t)² = 0.375, which floats hold exactly, so equality can be tested.
  __glBernsteinBasis(4, 0.5f, b);
  EXPECT_EQ(std::vector<GLfloat>(b, b + 4), (std::vector<GLfloat>{0.125f, 0.375f, 0.375f, 0.125f}));
  __glBernsteinBasisDerivs(4, 0.5f, b, d);
  EXPECT_EQ(std::vector<GLfloat>(b, b + 4), (std::vector<GLfloat>{0.125f, 0.375f, 0.375f, 0.125f}));
  // The derivatives leave out the factor order - 1: the first cubic term has the slope -3(1 - t)²
  // = -0.75 at 0.5, and -0.25 is expected. With order 2 the factor is 1 and nothing differs.
  EXPECT_EQ(std::vector<GLfloat>(d, d + 4), (std::vector<GLfloat>{-0.25f, -0.25f, 0.25f, 0.25f}));
  __glBernsteinBasisDerivs(2, 0.25f, b, d);
  EXPECT_EQ(std::vector<GLfloat>(d, d + 2), (std::vector<GLfloat>{-1, 1}));
  // Order 1 is a constant: its single basis value is 1 and its slope 0.
  __glBernsteinBasisDerivs(1, 0.25f, b, d);
  EXPECT_EQ(b[0], 1.0f);
  EXPECT_EQ(d[0], 0.0f);
}

TEST_F(Evaluators, AutoNormalOfAPlaneIsTheSameForEitherDomainDirection) {
  ctx->enables |= EnableAutoNormal;
  // The second pass maps the domain 1 to 0, so u = 0.25 becomes 0.75 after normalising.
  for (GLfloat u1 : {0.0f, 1.0f}) {
    vertices.clear();
    // x along the normalised u, y along v: reversing the domain keeps the
    // derivatives, so the normal too.
    setMap2(GL_MAP2_VERTEX_3, 3, {-.5f, -.5f, 0, -.5f, .5f, 0, .5f, -.5f, 0, .5f, .5f, 0}, u1, 1 - u1);
    // The plane's own normal has x = 0, so a 7 found afterwards can only be the value set here.
    ctx->currentNormal[0] = 7;
    glEvalCoord2f(0.25f, 0.5f);
    ASSERT_EQ(vertices.size(), 1u);
    EXPECT_EQ(std::vector<GLfloat>(vertices[0].normal, vertices[0].normal + 3), (std::vector<GLfloat>{0, 0, 1}));
    EXPECT_EQ(ctx->currentNormal[0], 7.0f) << "the normal is put back after the evaluation";
  }
}

TEST_F(Evaluators, ProjectedDerivativesOfARationalMap) {
  ctx->enables |= EnableAutoNormal;
  // The plane z = 0 with w = 2 everywhere: the normal stays (0, 0, 1).
  setMap2(GL_MAP2_VERTEX_4, 4, {-1, -1, 0, 2, -1, 1, 0, 2, 1, -1, 0, 2, 1, 1, 0, 2});
  glEvalCoord2f(0.5f, 0.5f);
  ASSERT_EQ(vertices.size(), 1u);
  EXPECT_EQ(vertices[0].position[3], 2.0f);
  EXPECT_EQ(vertices[0].normal[0], 0.0f);
  EXPECT_EQ(vertices[0].normal[1], 0.0f);
  EXPECT_NEAR(vertices[0].normal[2], 1.0f, 1e-5f);   // normalised by the fast reciprocal square root
}

TEST_F(Evaluators, AGivenNormalMapServesWithoutAutoNormal) {
  setMap2(GL_MAP2_VERTEX_3, 3, {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0});
  // At the centre the four control normals average to (0.5, 0.5, 0). That has a length of about
  // 0.71, so the test also fixes that a mapped normal is issued without being normalised.
  setMap2(GL_MAP2_NORMAL, 3, {1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0});
  glEvalCoord2f(0.5f, 0.5f);
  ASSERT_EQ(vertices.size(), 1u);
  EXPECT_EQ(std::vector<GLfloat>(vertices[0].normal, vertices[0].normal + 3),
            (std::vector<GLfloat>{0.5f, 0.5f, 0}));
}

TEST_F(Evaluators, FilledMeshReplaysKeptPointsWithTheirColours) {
  setMap2(GL_MAP2_VERTEX_3, 3, {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0});
  setMap2(GL_MAP2_COLOR_4, 4, {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1});
  // Three steps in u and two in v give 4 × 3 = 12 distinct points, of which the six on the inner
  // columns are issued twice: 18 vertices.
  glMapGrid2f(3, 0, 1, 2, 0, 1);
  glEvalMesh2(GL_FILL, 0, 3, 0, 2);
  // Three strips of 2 × 3 points; each point of a later strip's first
  // column is the one the strip before it evaluated.
  ASSERT_EQ(vertices.size(), 18u);
  for (int strip = 1; strip < 3; ++strip)
    for (int j = 0; j < 3; ++j) {
      // Within a strip, even entries are the left column and odd ones the right. For strip 1, j =
      // 2, entry 5 is the kept point and entry 10 its replay.
      const Issued& kept = vertices[size_t((strip - 1) * 6 + j * 2 + 1)];
      const Issued& replayed = vertices[size_t(strip * 6 + j * 2)];
      // Issued is made of floats alone, so there is no padding to upset a byte comparison, and
      // position, normal and colour must all match bit for bit.
      EXPECT_EQ(std::memcmp(&kept, &replayed, sizeof kept), 0) << strip << "," << j;
    }
  EXPECT_EQ(vertices[17].position[0], 1.0f);
  EXPECT_EQ(vertices[17].position[1], 1.0f);
  EXPECT_EQ(std::vector<GLfloat>(ctx->currentColor, ctx->currentColor + 4), (std::vector<GLfloat>{1, 1, 1, 1}));
}

TEST_F(Evaluators, ColourIndexMapsGoToTheCurrentIndex) {
  ctx->visualConfig.visualFlags.rgba = 0;
  // At u = 0.25 the line from 2 to 6 gives 2 + 0.25 · 4 = 3, while the 9 set later lies outside
  // the map's range and shows the index being put back.
  const GLfloat indexes[] = {2, 6};
  glMap1f(GL_MAP1_INDEX, 0, 1, 1, 2, indexes);
  const GLfloat line[] = {0, 0, 0, 1, 0, 0};
  glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, line);
  ctx->map1Enables = (1u << EvalIndex) | (1u << EvalVertex3);
  std::vector<GLfloat> seen;
  // A lambda converts to a slot's function pointer only if it captures nothing; a static local can
  // be named inside it without a capture. It is pointed at this run's vector before use.
  static std::vector<GLfloat>* indexSeen;
  indexSeen = &seen;
  ctx->executeTable->slots.glVertex3fv = [](const GLfloat*) {
    indexSeen->push_back(__glGetCurrentContext()->currentIndex);
  };
  ctx->currentIndex = 9;
  glEvalCoord1f(0.25f);
  EXPECT_EQ(seen, (std::vector<GLfloat>{3}));
  EXPECT_EQ(ctx->currentIndex, 9.0f);
}
}  // namespace

namespace {
// Refuses each request, whatever its size.
void* failAlloc(RenderingContext*, size_t) { return nullptr; }

TEST_F(Evaluators, AMapWithoutMemoryIsRefusedAndKept) {
  const GLfloat line[] = {0, 0, 0, 1, 0, 0};
  glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, line);
  ctx->imports.allocMemory = failAlloc;
  // The refused map differs from the first in domain, order and points, so a field overwritten
  // before the allocation failed would show in the checks below.
  const GLfloat cubic[] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3};
  glMap1f(GL_MAP1_VERTEX_3, 5, 6, 3, 4, cubic);
  EXPECT_EQ(takeError(), GLenum(GL_OUT_OF_MEMORY));
  const Map1Descriptor& d = ctx->map1Descriptors[EvalVertex3];
  EXPECT_EQ(d.order, 2);
  EXPECT_EQ(d.u1, 0.0f);
  EXPECT_EQ(std::vector<GLfloat>(ctx->map1Points[EvalVertex3], ctx->map1Points[EvalVertex3] + 6),
            std::vector<GLfloat>(line, line + 6));
  // The working allocator returns before TearDown uses the context again.
  ctx->imports.allocMemory = testAlloc;
}
}  // namespace
