// Vertex arrays and the vertex cache through the loader: feedback of the
// array draws for every mode against glBegin/glArrayElement/glEnd, the cache
// on and off, the cache's carries across full runs, fetch conversions,
// glInterleavedArrays, locking and the errors, on a 100×100 memory DC with
// identity matrices.
#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>
#include "gl_context_fixture.h"

#ifndef GL_ARRAY_ELEMENT_LOCK_FIRST_EXT
#define GL_ARRAY_ELEMENT_LOCK_FIRST_EXT 0x81A8
#endif

namespace {
// The locking entries through the extension lookup of the current context.
void glLockArraysEXT(GLint first, GLsizei count) {
  // The pointer is looked up on each call instead of being kept, so it belongs to the context that
  // is current now. A test must therefore have made its context current first.
  reinterpret_cast<void (*)(GLint, GLsizei)>(wglGetProcAddress("glLockArraysEXT"))(first, count);
}
void glUnlockArraysEXT() { reinterpret_cast<void (*)()>(wglGetProcAddress("glUnlockArraysEXT"))(); }

constexpr float kPi = 3.14159265f;

// Vertices on a circle, so every polygon is convex and every vertex distinct.
std::vector<float> circle(int n, float radius = 0.8f) {
  // Three floats per vertex, so vertex i starts at index 3 * i. With n = 4 the points run
  // counterclockwise from (0.8, 0) through (0, 0.8), (-0.8, 0) and (0, -0.8), all with z = 0.
  std::vector<float> v;
  for (int i = 0; i < n; ++i) {
    const float a = 2.0f * kPi * float(i) / float(n);
    v.insert(v.end(), {radius * std::cos(a), radius * std::sin(a), 0.0f});
  }
  return v;
}

// A feedback primitive: its token and its vertices as text.
struct Primitive {
  int token;
  std::vector<std::string> vertices;
  bool operator==(const Primitive& o) const { return token == o.token && vertices == o.vertices; }
  // Orders by token first and by vertex text second, which is what lets canonical() sort whole
  // primitives.
  bool operator<(const Primitive& o) const { return token != o.token ? token < o.token : vertices < o.vertices; }
};

// Walks the feedback floats token by token. perVertex must match the feedback type, 2 for GL_2D
// and 3 for GL_3D, or the walk loses its place. For example 1795, 3, 25, 25, 75, 25, 25, 75
// becomes one polygon with the vertices "25,25,", "75,25," and "25,75,".
std::vector<Primitive> parse(const std::vector<float>& f, int perVertex) {
  std::vector<Primitive> out;
  auto vertex = [&](size_t& i) {
    std::ostringstream s;
    // The stream prints six significant digits, so parsed vertices compare equal when they differ
    // only in the last float bits. Tests that need exact equality compare the raw floats instead.
    for (int k = 0; k < perVertex; ++k) s << f[i + size_t(k)] << ",";
    i += size_t(perVertex);
    return s.str();
  };
  for (size_t i = 0; i < f.size();) {
    const int token = int(f[i++]);
    // A line that restarts the stipple has its own token; folding it into the plain line token
    // keeps comparisons about geometry alone.
    Primitive p{token == GL_LINE_RESET_TOKEN ? int(GL_LINE_TOKEN) : token, {}};
    // A polygon carries its vertex count after the token, a point has one vertex, and whatever
    // remains is read as a line with two. Bitmap, pixel or pass-through tokens would be misread,
    // so draws parsed here must not produce them.
    int n = token == GL_POLYGON_TOKEN ? int(f[i++]) : token == GL_POINT_TOKEN ? 1 : 2;
    for (int k = 0; k < n; ++k) p.vertices.push_back(vertex(i));
    out.push_back(p);
  }
  return out;
}

// The same primitives whatever vertex each starts with or which way round.
std::vector<Primitive> canonical(std::vector<Primitive> ps) {
  // Sorting the vertices discards direction and winding along with the starting vertex, so a test
  // about winding has to look at the raw feedback, as the strip test does with area().
  for (Primitive& p : ps) std::sort(p.vertices.begin(), p.vertices.end());
  std::sort(ps.begin(), ps.end());
  return ps;
}

class VertexArraysTest : public GlContextTest {
 protected:
  // Settles the environment variable before the context is made, so each context is created with
  // the cache choice already in place. The 100×100 viewport then maps x and y from -1..1 to
  // 0..100, which the expected coordinates below depend on.
  void start(bool cache) {
    if (cache) unsetenv("__GL_VCACHE");
    else setenv("__GL_VCACHE", "0", 1);
    DrawableSpec spec;
    spec.kind = Drawable::MemoryDc;
    ASSERT_TRUE(makeCurrent(spec));
    glViewport(0, 0, 100, 100);
  }
  void TearDown() override {
    GlContextTest::TearDown();
    // The environment belongs to the process, so a "0" left by start(false) would carry over into
    // later tests.
    unsetenv("__GL_VCACHE");
  }
  // Runs draw in feedback mode and returns exactly the floats it wrote. The buffer has to be given
  // before the mode is entered, and leaving the mode yields the count. An overflow yields -1,
  // which fails the expectation and returns an empty vector instead of resizing to a huge size.
  std::vector<float> feedback(GLenum type, const std::function<void()>& draw) {
    std::vector<float> buffer(200000);
    glFeedbackBuffer(GLsizei(buffer.size()), type, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint n = glRenderMode(GL_RENDER);
    EXPECT_GE(n, 0);
    buffer.resize(size_t(std::max(n, 0)));
    return buffer;
  }
  // The memory DC's pixels after everything drawn so far.
  std::vector<uint32_t> picture() {
    // Drawing must be complete before the bitmap memory is read directly. The pixels are copied,
    // so a picture stays valid for comparison after the next glClear; index 50 * 100 + 50 is the
    // middle.
    glFinish();
    const auto* px = static_cast<const uint32_t*>(dibBits());
    return std::vector<uint32_t>(px, px + 100 * 100);
  }
  std::vector<Primitive> primitives2d(const std::function<void()>& draw) {
    return parse(feedback(GL_2D, draw), 2);
  }
};

TEST_F(VertexArraysTest, QuadsSplitAlongTheSecondAndLastVertex) {
  start(true);
  const float quad[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glVertexPointer(2, GL_FLOAT, 0, quad);
  glEnableClientState(GL_VERTEX_ARRAY);
  // A coordinate c lands at (c + 1) * 50, so the corners are (25,25), (75,25), (75,75) and
  // (25,75). The two triangles, 0-1-3 and 1-2-3, share the diagonal from vertex 1 to vertex 3.
  // 1795 is GL_POLYGON_TOKEN and 3 the vertex count; raw floats are compared, so the emission
  // order counts too.
  EXPECT_EQ(feedback(GL_2D, [] { glDrawArrays(GL_QUADS, 0, 4); }),
            (std::vector<float>{1795, 3, 25, 25, 75, 25, 25, 75, 1795, 3, 75, 25, 75, 75, 25, 75}));
}

struct ModeCount {
  GLenum mode;
  int count;
};

// Ten modes times four counts give 40 cases. Three vertices are too few for a quad, and 37 leaves
// one vertex over for lines, triangles and quads alike, so incomplete primitives are covered.
std::vector<ModeCount> modeCounts() {
  std::vector<ModeCount> out;
  for (GLenum m = GL_POINTS; m <= GL_POLYGON; ++m)
    for (int n : {3, 4, 37, 100}) out.push_back({m, n});
  return out;
}

class EveryMode : public VertexArraysTest, public ::testing::WithParamInterface<ModeCount> {};

// The glDrawArrays feedback is the reference: indexed draws, glArrayElement and immediate vertices
// must match it float for float in the same context. The run without the cache is held to less,
// the same set of primitives in any order.
TEST_P(EveryMode, ArrayDrawsAgreeWithArrayElementAndTheCacheWithThePerVertexPath) {
  const ModeCount mc = GetParam();
  const std::vector<float> v = circle(mc.count);
  std::vector<GLuint> uints(size_t(mc.count));
  std::vector<GLubyte> ubytes(size_t(mc.count));
  // The largest count is 100, so each index fits in a GLubyte.
  for (int i = 0; i < mc.count; ++i) uints[size_t(i)] = GLuint(i), ubytes[size_t(i)] = GLubyte(i);
  auto immediate = [&] {
    glBegin(mc.mode);
    for (int i = 0; i < mc.count; ++i) glVertex3fv(&v[size_t(3 * i)]);
    glEnd();
  };

  start(true);
  glVertexPointer(3, GL_FLOAT, 0, v.data());
  glEnableClientState(GL_VERTEX_ARRAY);
  const auto arrays = feedback(GL_3D, [&] { glDrawArrays(mc.mode, 0, mc.count); });
  // With three vertices a quad or quad strip yields nothing, while each other mode yields at least
  // one primitive. This also keeps the comparisons below from passing on empty results by
  // accident.
  EXPECT_EQ(arrays.empty(), (mc.mode == GL_QUADS || mc.mode == GL_QUAD_STRIP) && mc.count < 4);
  EXPECT_EQ(feedback(GL_3D, [&] { glDrawElements(mc.mode, mc.count, GL_UNSIGNED_INT, uints.data()); }), arrays);
  EXPECT_EQ(feedback(GL_3D, [&] { glDrawElements(mc.mode, mc.count, GL_UNSIGNED_BYTE, ubytes.data()); }), arrays);
  EXPECT_EQ(feedback(GL_3D,
                     [&] {
                       glBegin(mc.mode);
                       for (int i = 0; i < mc.count; ++i) glArrayElement(i);
                       glEnd();
                     }),
            arrays);
  EXPECT_EQ(feedback(GL_3D, immediate), arrays);
  const auto cached = canonical(parse(feedback(GL_3D, immediate), 3));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // The fixture is cycled by hand because the cache choice is made when a context is created. The
  // cached result is already held as text, and immediate reads just the local vertices, so neither
  // depends on the old context or its array pointers.
  TearDown();
  SetUp();
  start(false);
  EXPECT_EQ(canonical(parse(feedback(GL_3D, immediate), 3)), cached);
}

std::string modeCountName(const ::testing::TestParamInfo<ModeCount>& info) {
  // Indexed by the mode's value, so the order must follow the GL enums from GL_POINTS = 0 to
  // GL_POLYGON = 9. Mode 7 with 37 vertices gives "Quads37"; the count keeps the names unique, as
  // gtest requires.
  static const char* const kNames[] = {"Points",    "Lines",         "LineLoop",    "LineStrip", "Triangles",
                                       "TriangleStrip", "TriangleFan", "Quads", "QuadStrip", "Polygon"};
  return std::string(kNames[info.param.mode]) + std::to_string(info.param.count);
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryMode, ::testing::ValuesIn(modeCounts()), modeCountName);

// --- the cache's runs and carries ------------------------------------------------

class VertexCacheTest : public VertexArraysTest {
 protected:
  // The context is started here with the cache on, so tests of this fixture draw at once without
  // calling start().
  void SetUp() override {
    VertexArraysTest::SetUp();
    start(true);
  }
  std::vector<Primitive> drawn(GLenum mode, const std::vector<float>& v) {
    return primitives2d([&] {
      glBegin(mode);
      for (size_t i = 0; i < v.size(); i += 3) glVertex3f(v[i], v[i + 1], v[i + 2]);
      glEnd();
    });
  }
};

// Twice the signed area of the triangle whose first x is at index at; positive means
// counterclockwise. For (25,25), (75,25), (25,75) it is 50 * 50 - 0 * 0 = 2500.
float area(const std::vector<float>& f, size_t at) {
  const float ax = f[at], ay = f[at + 1], bx = f[at + 2], by = f[at + 3], cx = f[at + 4], cy = f[at + 5];
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

TEST_F(VertexCacheTest, ThirtySevenTriangleVerticesMakeTwelveTriangles) {
  // 37 / 3 is 12 with one vertex over, and that last vertex must not produce a primitive.
  EXPECT_EQ(drawn(GL_TRIANGLES, circle(37)).size(), 12u);
}

TEST_F(VertexCacheTest, AHundredVertexStripKeepsItsWinding) {
  std::vector<float> v;
  // x runs from -0.9 to 0.882, inside the view volume, so clipping adds no vertices and the count
  // below is exact.
  for (int i = 0; i < 100; ++i) v.insert(v.end(), {-0.9f + 0.018f * float(i), (i & 1) ? 0.5f : -0.5f, 0.0f});
  const std::vector<float> f = feedback(GL_2D, [&] {
    glBegin(GL_TRIANGLE_STRIP);
    for (size_t i = 0; i < v.size(); i += 3) glVertex2f(v[i], v[i + 1]);
    glEnd();
  });
  // A strip of 100 vertices makes 98 triangles, each of 8 floats: token, count and three x, y
  // pairs. The coordinates of triangle t therefore start at t * 8 + 2.
  ASSERT_EQ(f.size(), 98u * 8u);
  const bool clockwise = area(f, 2) < 0.0f;
  // Successive strip triangles alternate in vertex order and GL swaps every other one back. If
  // that parity were lost at any point along the strip, the sign would flip from there on.
  for (size_t t = 0; t < 98; ++t) EXPECT_EQ(area(f, t * 8 + 2) < 0.0f, clockwise) << "triangle " << t;
}

TEST_F(VertexCacheTest, AFiftyVertexLineLoopClosesAtItsFirstVertex) {
  const std::vector<float> v = circle(50);
  const auto lines = drawn(GL_LINE_LOOP, v);
  ASSERT_EQ(lines.size(), 50u);
  // 49 segments join neighbours and the 50th must return to the very first vertex, which has to be
  // remembered for the whole loop. The loop below then checks that the segments form one unbroken
  // chain.
  EXPECT_EQ(lines.back().vertices[1], lines.front().vertices[0]);
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].vertices[0], lines[i - 1].vertices[1]) << i;
}

TEST_F(VertexCacheTest, AFiftyVertexPolygonInLineModeShowsOnlyItsBoundary) {
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  const auto lines = drawn(GL_POLYGON, circle(50));
  // If the polygon is drawn in pieces, the edges between the pieces must stay hidden; one that
  // showed would push the count above 50. The line loop, which polygon mode does not affect,
  // supplies the true outline.
  ASSERT_EQ(lines.size(), 50u);
  const auto boundary = canonical(drawn(GL_LINE_LOOP, circle(50)));
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  EXPECT_EQ(canonical(lines), boundary);
}

TEST_F(VertexCacheTest, TheCarriedPolygonVertexKeepsItsOwnEdgeFlag) {
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  const std::vector<float> v = circle(40);
  const auto lines = primitives2d([&] {
    glBegin(GL_POLYGON);
    for (int i = 0; i < 40; ++i) {
      glVertex2f(v[size_t(3 * i)], v[size_t(3 * i + 1)]);
      // The flag changes after vertex 35 has been sent, so vertices 36 to 39 carry GL_FALSE. Each
      // hides the edge that starts at it, leaving 40 - 4 = 36 lines.
      if (i == 35) glEdgeFlag(GL_FALSE);
    }
    glEnd();
  });
  ASSERT_EQ(lines.size(), 36u);
  // Draws vertex i alone as a point to get its window position in the same text form that the
  // lines use.
  const auto at = [&](int i) {
    return parse(feedback(GL_2D, [&] {
                   glBegin(GL_POINTS);
                   glVertex2f(v[size_t(3 * i)], v[size_t(3 * i + 1)]);
                   glEnd();
                 }),
                 2)[0]
        .vertices[0];
  };
  const std::vector<std::string> edge = {at(35), at(36)};
  // The edge from 35 to 36 must survive. If vertex 35 took the flag current later on instead of
  // the one it was sent with, this line would be missing.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const Primitive& p) { return p.vertices == edge; }));
}

TEST_F(VertexCacheTest, MixedVertexSizesKeepTheirOwnW) {
  const std::vector<float> f = feedback(GL_4D_COLOR_TEXTURE, [] {
    glBegin(GL_TRIANGLES);
    glVertex2f(-0.5f, -0.5f);
    glVertex4f(1.0f, -1.0f, 0.0f, 2.0f);
    glVertex2f(0.0f, 0.5f);
    glEnd();
  });
  // Each vertex has 12 floats, four each for position, colour and texture coordinates, after a
  // token and a count. w is the fourth, so the three lie at 5, 17 and 29. The middle vertex
  // projects to (0.5, -0.5), so nothing is clipped.
  ASSERT_EQ(f.size(), 2u + 3u * 12u);
  EXPECT_EQ(f[2 + 3], 1.0f);
  EXPECT_EQ(f[2 + 12 + 3], 2.0f);
  EXPECT_EQ(f[2 + 24 + 3], 1.0f);
}

// --- fetch conversions and glInterleavedArrays ------------------------------------

TEST_F(VertexArraysTest, ThreeByteColoursGetFullAlphaAndShortNormalsConvertAsGlNormal) {
  start(true);
  const GLubyte colors[] = {255, 0, 255};
  const float vertex[] = {0.0f, 0.0f};
  glColorPointer(3, GL_UNSIGNED_BYTE, 0, colors);
  glVertexPointer(2, GL_FLOAT, 0, vertex);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_VERTEX_ARRAY);
  const std::vector<float> f = feedback(GL_3D_COLOR, [] { glDrawArrays(GL_POINTS, 0, 1); });
  // One point gives 8 floats: token, x, y, z, then red at 4, green at 5, blue at 6 and alpha at 7.
  // The array has no fourth byte, so alpha has to come out as 1.
  ASSERT_EQ(f.size(), 8u);
  EXPECT_FLOAT_EQ(f[4], 1.0f);
  EXPECT_FLOAT_EQ(f[5], 0.0f);
  EXPECT_FLOAT_EQ(f[7], 1.0f);

  const GLshort normal[] = {32767, 0, -32768};
  glNormalPointer(GL_SHORT, 0, normal);
  // Without the vertex array glArrayElement sends just the normal, which can then be read back as
  // current state.
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glArrayElement(0);
  GLfloat n[3];
  glGetFloatv(GL_CURRENT_NORMAL, n);
  EXPECT_FLOAT_EQ(n[0], 1.0f);
  // Signed shorts convert as (2c + 1) / 65535, so 32767 gives 1, -32768 gives -1, and 0 gives
  // 1/65535 instead of exactly zero.
  EXPECT_FLOAT_EQ(n[1], 1.0f / 65535.0f);
  EXPECT_FLOAT_EQ(n[2], -1.0f);
}

TEST_F(VertexArraysTest, InterleavedColourBytesBeforeThreeFloats) {
  start(true);
  std::vector<unsigned char> block(64);
  // Both arrays are switched on beforehand because glInterleavedArrays has to turn off those its
  // format does not contain.
  glEnableClientState(GL_EDGE_FLAG_ARRAY);
  glEnableClientState(GL_INDEX_ARRAY);
  glInterleavedArrays(GL_C4UB_V3F, 0, block.data());
  GLint vertexStride = 0, colorStride = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_STRIDE, &vertexStride);
  glGetIntegerv(GL_COLOR_ARRAY_STRIDE, &colorStride);
  // Four colour bytes and three 4-byte floats make 16 bytes per element. The stride of 0 passed in
  // means tightly packed, and the positions begin 4 bytes into the block.
  EXPECT_EQ(vertexStride, 16);
  EXPECT_EQ(colorStride, 16);
  GLvoid* p = nullptr;
  glGetPointerv(GL_VERTEX_ARRAY_POINTER, &p);
  EXPECT_EQ(p, block.data() + 4);
  glGetPointerv(GL_COLOR_ARRAY_POINTER, &p);
  EXPECT_EQ(p, block.data());
  EXPECT_FALSE(glIsEnabled(GL_EDGE_FLAG_ARRAY));
  EXPECT_FALSE(glIsEnabled(GL_INDEX_ARRAY));
  EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
  EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// --- errors --------------------------------------------------------------------------

struct ErrorCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything; that is why
  // kSome lives at namespace scope.
  void (*call)();
  GLenum error;
};

const float kSome[12] = {};
// Two rows are wrong in two ways at once and so fix the order of the checks: a negative first is
// reported ahead of mode 10, and a negative element count ahead of the GL_FLOAT index type.
const ErrorCase kErrorCases[] = {
    {"NegativeFirstBeforeTheMode", [] { glDrawArrays(10, -1, 3); }, GL_INVALID_VALUE},
    {"ModeAboveNine", [] { glDrawArrays(10, 0, 3); }, GL_INVALID_ENUM},
    {"DrawInsideBegin", [] { glBegin(GL_POINTS), glDrawArrays(GL_POINTS, 0, 1), glEnd(); }, GL_INVALID_OPERATION},
    {"ArrayElementInsideBegin", [] { glBegin(GL_POINTS), glArrayElement(0), glEnd(); }, GL_NO_ERROR},
    {"VertexPointerOfOne", [] { glVertexPointer(1, GL_FLOAT, 0, kSome); }, GL_INVALID_VALUE},
    {"VertexPointerOfBytes", [] { glVertexPointer(3, GL_BYTE, 0, kSome); }, GL_INVALID_ENUM},
    {"NegativeStride", [] { glColorPointer(3, GL_FLOAT, -4, kSome); }, GL_INVALID_VALUE},
    {"PointerInsideBegin", [] { glBegin(GL_POINTS), glNormalPointer(GL_FLOAT, 0, kSome), glEnd(); },
     GL_INVALID_OPERATION},
    {"FloatIndices", [] { glDrawElements(GL_POINTS, 1, GL_FLOAT, kSome); }, GL_INVALID_ENUM},
    {"NegativeElementCount", [] { glDrawElements(GL_POINTS, -1, GL_FLOAT, kSome); }, GL_INVALID_VALUE},
    {"SecondLock", [] { glLockArraysEXT(0, 1), glLockArraysEXT(0, 1); }, GL_INVALID_OPERATION},
    {"UnlockUnlocked", [] { glUnlockArraysEXT(); }, GL_INVALID_OPERATION},
    {"BadInterleavedFormat", [] { glInterleavedArrays(GL_V2F - 1, 0, kSome); }, GL_INVALID_ENUM},
};

class ArrayErrors : public VertexArraysTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ArrayErrors, Report) {
  start(true);
  // A valid pointer of size 3 is set first, so the size read at the end shows whether the call
  // under test changed it. VertexPointerOfOne would leave 1 if it were stored despite its error.
  glVertexPointer(3, GL_FLOAT, 0, kSome);
  glEnableClientState(GL_VERTEX_ARRAY);
  GetParam().call();
  EXPECT_EQ(glGetError(), GetParam().error);
  GLint size = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_SIZE, &size);
  EXPECT_EQ(size, 3) << "a refused pointer stores nothing";
}

INSTANTIATE_TEST_SUITE_P(Table, ArrayErrors, ::testing::ValuesIn(kErrorCases),
                         [](const ::testing::TestParamInfo<ErrorCase>& i) { return std::string(i.param.name); });

// --- locking -------------------------------------------------------------------------

TEST_F(VertexArraysTest, LockedDrawsEqualUnlockedOnesInsideAndOutsideTheRange) {
  start(true);
  const std::vector<float> v = circle(120);
  glVertexPointer(3, GL_FLOAT, 0, v.data());
  glEnableClientState(GL_VERTEX_ARRAY);
  const auto strip = feedback(GL_3D, [] { glDrawArrays(GL_TRIANGLE_STRIP, 10, 100); });
  const auto points = feedback(GL_3D, [] { glDrawArrays(GL_POINTS, 0, 120); });
  // Locks elements 10 to 109. The strip stays within them, while the 120 points reach past both
  // ends. The strip is drawn again afterwards to show that a draw leaving the range does not
  // disturb later draws inside it.
  glLockArraysEXT(10, 100);
  GLint first = 0;
  glGetIntegerv(GL_ARRAY_ELEMENT_LOCK_FIRST_EXT, &first);
  EXPECT_EQ(first, 10);
  EXPECT_EQ(feedback(GL_3D, [] { glDrawArrays(GL_TRIANGLE_STRIP, 10, 100); }), strip);
  EXPECT_EQ(feedback(GL_3D, [] { glDrawArrays(GL_POINTS, 0, 120); }), points);
  EXPECT_EQ(feedback(GL_3D, [] { glDrawArrays(GL_TRIANGLE_STRIP, 10, 100); }), strip);
  std::vector<GLushort> inside, outside;
  for (GLushort i = 10; i < 110; ++i) inside.push_back(i);
  for (GLushort i = 0; i < 120; ++i) outside.push_back(GLushort(119 - i));
  // The index draws need their own references taken without a lock. Indices 10 to 109 in order
  // must equal the glDrawArrays strip, while the descending list from 119 to 0 enters and leaves
  // the range.
  glUnlockArraysEXT();
  const auto insideUnlocked =
      feedback(GL_3D, [&] { glDrawElements(GL_TRIANGLE_STRIP, 100, GL_UNSIGNED_SHORT, inside.data()); });
  const auto outsideUnlocked =
      feedback(GL_3D, [&] { glDrawElements(GL_LINES, 120, GL_UNSIGNED_SHORT, outside.data()); });
  EXPECT_EQ(insideUnlocked, strip);
  glLockArraysEXT(10, 100);
  EXPECT_EQ(feedback(GL_3D, [&] { glDrawElements(GL_TRIANGLE_STRIP, 100, GL_UNSIGNED_SHORT, inside.data()); }),
            insideUnlocked);
  EXPECT_EQ(feedback(GL_3D, [&] { glDrawElements(GL_LINES, 120, GL_UNSIGNED_SHORT, outside.data()); }),
            outsideUnlocked);
  glUnlockArraysEXT();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(VertexArraysTest, ALockedRangeFollowsAMatrixChange) {
  start(true);
  const std::vector<float> v = circle(20, 0.4f);
  glVertexPointer(3, GL_FLOAT, 0, v.data());
  glEnableClientState(GL_VERTEX_ARRAY);
  glLockArraysEXT(0, 20);
  const auto before = feedback(GL_2D, [] { glDrawArrays(GL_POINTS, 0, 20); });
  // Changes the matrix while the range stays locked, after a draw has already used it; positions
  // kept from that draw would now be out of date. A move of 0.5 is 0.5 * 50 = 25 pixels, and x
  // reaches at most 0.9, so no point is clipped away.
  glTranslatef(0.5f, 0.0f, 0.0f);
  const auto after = feedback(GL_2D, [] { glDrawArrays(GL_POINTS, 0, 20); });
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); i += 3) {
    EXPECT_FLOAT_EQ(after[i + 1], before[i + 1] + 25.0f);
    EXPECT_FLOAT_EQ(after[i + 2], before[i + 2]);
  }
  glUnlockArraysEXT();
}

TEST_F(VertexArraysTest, ALockedRangeFollowsTheCurrentColour) {
  start(true);
  const float vertex[] = {0.0f, 0.0f};
  glVertexPointer(2, GL_FLOAT, 0, vertex);
  glEnableClientState(GL_VERTEX_ARRAY);
  glLockArraysEXT(0, 1);
  // No colour array is enabled, so the colour comes from current state. The second draw must show
  // green at index 5 although the locked elements themselves have not changed.
  glColor3f(1.0f, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(feedback(GL_3D_COLOR, [] { glDrawArrays(GL_POINTS, 0, 1); })[4], 1.0f);
  glColor3f(0.0f, 1.0f, 0.0f);
  const auto f = feedback(GL_3D_COLOR, [] { glDrawArrays(GL_POINTS, 0, 1); });
  EXPECT_FLOAT_EQ(f[4], 0.0f);
  EXPECT_FLOAT_EQ(f[5], 1.0f);
  glUnlockArraysEXT();
}

TEST_F(VertexArraysTest, DrawArraysFillsThePixelsGlBeginDoes) {
  start(true);
  const float quad[] = {-0.6f, -0.6f, 0.6f, -0.6f, 0.6f, 0.6f, -0.6f, 0.6f};
  const GLubyte colors[] = {0, 255, 0, 255, 0, 0, 0, 0, 255, 255, 255, 0};
  glClear(GL_COLOR_BUFFER_BIT);
  glBegin(GL_QUADS);
  for (int i = 0; i < 4; ++i) glColor3ubv(&colors[3 * i]), glVertex2fv(&quad[2 * i]);
  glEnd();
  const auto immediate = picture();
  // Guards the final comparison, which two blank pictures would also pass.
  EXPECT_NE(immediate[50 * 100 + 50], 0u);
  glClear(GL_COLOR_BUFFER_BIT);
  glVertexPointer(2, GL_FLOAT, 0, quad);
  glColorPointer(3, GL_UNSIGNED_BYTE, 0, colors);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glDrawArrays(GL_QUADS, 0, 4);
  EXPECT_EQ(picture(), immediate);
}
}  // namespace

namespace {
// Each interleaved format drawn with glDrawArrays gives the picture of the
// same elements sent by glArrayElement between glBegin and glEnd, lit and
// unlit (the exact-layout batches and the table rows against the cache).
struct PictureCase {
  const char* name;
  GLenum format;
  int floats;          // per element
  bool lit;
};

const PictureCase kPictureCases[] = {
    {"V3F", GL_V3F, 3, false},           {"C3F_V3F", GL_C3F_V3F, 6, false},
    {"C3F_V3F_Lit", GL_C3F_V3F, 6, true}, {"N3F_V3F_Lit", GL_N3F_V3F, 6, true},
    {"C4F_N3F_V3F", GL_C4F_N3F_V3F, 10, false}, {"C4F_N3F_V3F_Lit", GL_C4F_N3F_V3F, 10, true},
};

class InterleavedPictures : public VertexArraysTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(InterleavedPictures, DrawArraysMatchesArrayElement) {
  const PictureCase& c = GetParam();
  start(true);
  const float corners[4][2] = {{-0.7f, -0.6f}, {0.6f, -0.7f}, {0.7f, 0.6f}, {-0.6f, 0.7f}};
  std::vector<float> data(size_t(c.floats) * 4);
  for (int i = 0; i < 4; ++i) {
    float* e = &data[size_t(c.floats * i)];
    for (int k = 0; k < c.floats; ++k) e[k] = 0.2f + 0.15f * float((i + k) % 5);
    // The position takes the last three floats in each format, so it overwrites the filler. The
    // filler runs from 0.2 to 0.8 and shifts with i, giving the corners different colours. A
    // normal sits just before the position, which puts its z at floats - 4: index 2 of 6, or 6 of
    // 10.
    e[c.floats - 3] = corners[i][0];
    e[c.floats - 2] = corners[i][1];
    e[c.floats - 1] = 0.0f;
    if (c.format == GL_N3F_V3F || c.format == GL_C4F_N3F_V3F) e[c.floats - 4] = 1.0f;   // normals face the viewer
  }
  if (c.lit) glEnable(GL_LIGHTING), glEnable(GL_LIGHT0);
  glInterleavedArrays(c.format, 0, data.data());
  glClear(GL_COLOR_BUFFER_BIT);
  glBegin(GL_QUADS);
  for (int i = 0; i < 4; ++i) glArrayElement(i);
  glEnd();
  const auto elements = picture();
  // Until lighting is built, lit vertices are black.
  if (!c.lit) {
    EXPECT_NE(elements[50 * 100 + 50], 0u);
  }
  glClear(GL_COLOR_BUFFER_BIT);
  glDrawArrays(GL_QUADS, 0, 4);
  EXPECT_EQ(picture(), elements);
}

INSTANTIATE_TEST_SUITE_P(Formats, InterleavedPictures, ::testing::ValuesIn(kPictureCases),
                         [](const ::testing::TestParamInfo<PictureCase>& i) { return std::string(i.param.name); });
}  // namespace

namespace {
TEST_F(VertexArraysTest, APolygonModeChangeAfterADrawReachesTheArrays) {
  start(true);
  const float triangle[] = {-0.7f, -0.6f, 0.6f, -0.7f, 0.1f, 0.7f};
  glVertexPointer(2, GL_FLOAT, 0, triangle);
  glEnableClientState(GL_VERTEX_ARRAY);
  glClear(GL_COLOR_BUFFER_BIT);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // The corners fall near (15,20), (80,15) and (55,85), so this pixel lies well inside the
  // triangle, away from its edges. It is set while filling and must be empty in line mode.
  EXPECT_NE(picture()[40 * 100 + 50], 0u);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glClear(GL_COLOR_BUFFER_BIT);
  glBegin(GL_TRIANGLES);
  for (int i = 0; i < 3; ++i) glArrayElement(i);
  glEnd();
  const auto outline = picture();
  EXPECT_EQ(outline[40 * 100 + 50], 0u);
  glClear(GL_COLOR_BUFFER_BIT);
  // The arrays were last drawn filled. This draw must pick up the new polygon mode and match the
  // outline made through glArrayElement.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  EXPECT_EQ(picture(), outline);
}
}  // namespace

namespace {
TEST_F(VertexArraysTest, WithoutAVertexArrayDrawArraysSendsTheElementsAsCommands) {
  start(true);
  const GLubyte colors[] = {255, 0, 0, 0, 0, 255};
  glColorPointer(3, GL_UNSIGNED_BYTE, 0, colors);
  glEnableClientState(GL_COLOR_ARRAY);
  // No vertex is sent, so feedback stays empty, but each element still sets the current colour.
  // The second element's blue is what remains. A count of 0 is then accepted without an error.
  EXPECT_TRUE(feedback(GL_2D, [] { glDrawArrays(GL_POINTS, 0, 2); }).empty());
  GLfloat c[4];
  glGetFloatv(GL_CURRENT_COLOR, c);
  EXPECT_FLOAT_EQ(c[0], 0.0f);
  EXPECT_FLOAT_EQ(c[2], 1.0f);
  glDrawArrays(GL_POINTS, 0, 0);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
}  // namespace
