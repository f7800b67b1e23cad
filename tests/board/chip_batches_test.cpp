// Vertex arrays through the loader in whole batches to the chip: line-strip
// runs and their fall-backs, triangle strips as chip strips cut by culling
// and two-sided colours, locked arrays, the eye vertex and the drop state.
#include <bit>
#include <cmath>
#include <vector>
#include "board_window_fixture.h"
#include "chip_batch_scenes.h"

namespace {
// Draws GL primitives through the public API and checks the chip primitives decoded from the
// recorded board calls. A test loads points and colours with arrays(), sets GL state, draws, then
// calls drawn(), which flushes, decodes and clears the record, so a second phase in the same test
// sees just its own output. The expected counts follow from batches of 36 vertices: the next batch
// repeats the last vertex of a line strip, or the last two of a triangle strip. Colour words are
// compared in the chip's order, so array colour 0xFF0000FF (bytes R, G, B, A) is expected as kRed,
// 0xFFFF0000.
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u;
// Compared whole with the primitiveMode register decoded for a primitive, so a change to any bit
// of the mode word fails the strip test.
constexpr uint32_t kStripMode = 0x02010200u, kListMode = 0x18000000u;

using namespace chip_batch_scenes;

float asFloat(uint32_t word) { return wordFloat(word); }

// A 100 x 100 5:6:5 double-buffered window with a 16-bit depth buffer,
// glOrtho(0, 100, 0, 100, -1, 1), glTranslatef(0, 0, -0.5) and unlocked
// client arrays.
class ChipBatchesPath : public BoardWindowTest {
 protected:
  // The context must be current before setUpView() can issue GL calls. The record is cleared last,
  // so that whatever set-up sent to the board does not show up in the first drawn().
  void SetUp() override {
    BoardWindowTest::SetUp();
    ASSERT_TRUE(makeCurrent());
    setUpView();
    HostBoardTestClearCalls();
  }

  // Without colours the vertices take the current colour. The texture coordinate array is switched
  // off here, so the textured tests draw with the current coordinate instead of fetching one.
  void arrays(const std::vector<Point>& points, const std::vector<uint32_t>& colors = {}) {
    arrays_.set(points, colors);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }

  // The flush must come first, since commands still waiting in the buffer would be missing from
  // calls(). Clearing after the decode means anything else a test wants from the record has to be
  // read before this call.
  std::vector<ChipPrimitive> drawn() {
    glFlush();
    auto prims = decodePrimitives(calls());
    HostBoardTestClearCalls();
    return prims;
  }

  // A member and not a local of arrays(), because GL keeps bare pointers to client arrays and
  // reads them at the draw, after arrays() has returned.
  ClientArrays arrays_;
};

// --- line strips --------------------------------------------------------------------------

TEST_F(ChipBatchesPath, AnAntialiasedStripIsThreeRunsAndWithoutLineSmoothNinetyNinePairs) {
  // The first batch holds vertices 0 to 35; each later one adds up to 36 new vertices to the one
  // carried over, giving 35 to 71 and 71 to 99. That is 35 + 36 + 28 = 99 segments, the same
  // number as the separate pairs drawn further down.
  const std::vector<Point> p = line(100);
  arrays(p);
  glEnable(GL_LINE_SMOOTH);
  glDrawArrays(GL_LINE_STRIP, 0, 100);
  auto prims = drawn();
  ASSERT_EQ(prims.size(), 3u);
  const size_t sizes[3] = {36, 37, 29}, firsts[3] = {0, 35, 71};
  for (int r = 0; r < 3; ++r) {
    ASSERT_EQ(prims[r].kind, ChipPrimitiveKind::Run);
    ASSERT_EQ(prims[r].vertices.size(), sizes[r]) << "count word of run " << r;
    for (size_t i = 0; i < sizes[r]; ++i) expectAt(prims[r].vertices[i], p[firsts[r] + i], "run vertex");
  }
  // Compares whole vertices, colour and depth included, so the carried vertex must be sent again
  // word for word and not merely at the same position.
  EXPECT_EQ(prims[1].vertices[0], prims[0].vertices.back());
  EXPECT_EQ(prims[2].vertices[0], prims[1].vertices.back());

  glDisable(GL_LINE_SMOOTH);
  glDrawArrays(GL_LINE_STRIP, 0, 100);
  prims = drawn();
  ASSERT_EQ(prims.size(), 99u);
  for (size_t i = 0; i < prims.size(); ++i) {
    ASSERT_EQ(prims[i].kind, ChipPrimitiveKind::Pair);
    ASSERT_EQ(prims[i].vertices.size(), 2u);
    EXPECT_EQ(prims[i].vertices[0].size() + prims[i].vertices[1].size(), 16u);
    expectAt(prims[i].vertices[1], p[i + 1], "pair b");
  }
}

// With one colour throughout, flat shading can still use runs: vertices 0 to 35, then 35 to 39.
// Word 3 holds the colour in these untextured vertices.
TEST_F(ChipBatchesPath, FlatAntialiasedStripsGiveEverySegmentItsSecondVertexsColour) {
  glEnable(GL_LINE_SMOOTH);
  glShadeModel(GL_FLAT);
  arrays(line(40), std::vector<uint32_t>(40, 0xFF0000FFu));
  glDrawArrays(GL_LINE_STRIP, 0, 40);
  auto prims = drawn();
  ASSERT_EQ(prims.size(), 2u) << "runs of 36 and 5";
  for (const ChipPrimitive& run : prims)
    for (const auto& v : run.vertices) EXPECT_EQ(v[3], kRed);

  // Inside a run a vertex ends one segment and starts the next, yet has a single colour word. Flat
  // segments of differing colour therefore need separate pairs. Segment 0 ends at vertex 1, which
  // is odd and green, so both its ends must be green; segment 1 ends at vertex 2 and is red.
  std::vector<uint32_t> alternating;
  for (int i = 0; i < 40; ++i) alternating.push_back(i & 1 ? 0xFF00FF00u : 0xFF0000FFu);
  arrays(line(40), alternating);
  glDrawArrays(GL_LINE_STRIP, 0, 40);
  prims = drawn();
  ASSERT_EQ(prims.size(), 39u);
  for (size_t i = 0; i < prims.size(); ++i) {
    ASSERT_EQ(prims[i].vertices.size(), 2u);
    const uint32_t second = (i + 1) & 1 ? kGreen : kRed;
    EXPECT_EQ(prims[i].vertices[0][3], second) << "segment " << i;
    EXPECT_EQ(prims[i].vertices[1][3], second) << "segment " << i;
  }
}

// Vertex 10 lies beyond the right edge at x = 100 and belongs to the first batch alone, so
// vertices 0 to 35 go out as 35 pairs while 35 to 49 stay one run of 15. The two paths also differ
// in depth: the polygon offset is applied to the pairs but not to the run.
TEST_F(ChipBatchesPath, AClippedBatchGoesSegmentBySegmentWithTheOffsetAndARunWithout) {
  std::vector<Point> p = line(50);
  p[10].x = 150.0f;
  arrays(p);
  glEnable(GL_LINE_SMOOTH);
  glEnable(GL_POLYGON_OFFSET_LINE);
  glPolygonOffset(0.0f, 2.0f);
  glDrawArrays(GL_LINE_STRIP, 0, 50);
  const auto prims = drawn();
  ASSERT_EQ(prims.size(), 36u) << "35 segments of the first batch, one run of the second";
  const ChipPrimitive& run = prims.back();
  ASSERT_EQ(run.vertices.size(), 15u);
  // The run's depth serves as the reference without offset. The points share one depth, so the
  // difference to any pair vertex is the offset itself, which must be positive and equal for each
  // segment, the cut ones included.
  const float z = asFloat(run.vertices[0][2]);
  for (const auto& v : run.vertices) EXPECT_EQ(asFloat(v[2]), z) << "no offset in a run";
  const float offset = asFloat(prims[0].vertices[0][2]) - z;
  EXPECT_GT(offset, 0.0f);
  for (size_t i = 0; i + 1 < prims.size(); ++i) {
    ASSERT_EQ(prims[i].vertices.size(), 2u);
    for (const auto& v : prims[i].vertices) {
      EXPECT_FLOAT_EQ(asFloat(v[2]) - z, offset) << "segment " << i;
      EXPECT_LE(asFloat(v[0]), 100.0f) << "segment " << i << " cut at the right edge";
    }
  }
}

// --- triangle strips ----------------------------------------------------------------------

TEST_F(ChipBatchesPath, AStripOfFortyIsTwoChipStripsAndTheNextTriangleGoesBackToListMode) {
  // The second strip repeats vertices 34 and 35 and ends at 39, so 34 + 4 triangles make up the 38
  // of the whole strip. The glBegin triangle that follows checks that strip mode does not leak
  // into the next primitive.
  const std::vector<Point> p = strip(40);
  arrays(p);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 40);
  glBegin(GL_TRIANGLES);
  glVertex2f(10, 60);
  glVertex2f(20, 60);
  glVertex2f(10, 70);
  glEnd();
  glFlush();
  // Has to be read before drawn(), which clears the recorded calls. A single submission is
  // expected, so the packet index of the third primitive can be looked up in lists[0].
  const auto lists = submissions();
  const auto prims = drawn();
  ASSERT_EQ(prims.size(), 3u);
  ASSERT_EQ(prims[0].vertices.size(), 36u);
  ASSERT_EQ(prims[1].vertices.size(), 6u);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(prims[k].kind, ChipPrimitiveKind::Strip);
    EXPECT_EQ(prims[k].registers.primitiveMode, kStripMode);
  }
  for (size_t i = 0; i < 36; ++i) expectAt(prims[0].vertices[i], p[i], "strip vertex");
  EXPECT_EQ(prims[1].vertices[0], prims[0].vertices[34]);
  EXPECT_EQ(prims[1].vertices[1], prims[0].vertices[35]);
  EXPECT_EQ(prims[2].kind, ChipPrimitiveKind::Triangle);
  EXPECT_EQ(prims[2].registers.primitiveMode, kListMode);
  ASSERT_EQ(lists.size(), 1u);
  // The packet directly ahead of the triangle's vertices must be the state packet that goes with
  // the return to list mode; sent any later, the triangle would be read as a strip.
  const DecodedPacket& before = lists[0].packets[prims[2].packet - 1];
  EXPECT_TRUE(before.isState);
  EXPECT_EQ(before.size, 5u);
}

// The draw starts at element 1 of the locked range, so the strip must open with v1, v2, v3. The
// odd index must not count as an odd triangle, since strip parity runs from the first vertex drawn
// and not from the start of the array.
TEST_F(ChipBatchesPath, LockedArraysStartTheStripAtTheFirstElement) {
  const std::vector<Point> p = strip(40);
  arrays(p);
  auto lock = reinterpret_cast<void (*)(GLint, GLsizei)>(wglGetProcAddress("glLockArraysEXT"));
  auto unlock = reinterpret_cast<void (*)()>(wglGetProcAddress("glUnlockArraysEXT"));
  ASSERT_NE(lock, nullptr);
  lock(0, 40);
  glDrawArrays(GL_TRIANGLE_STRIP, 1, 10);
  const auto prims = drawn();
  unlock();
  ASSERT_EQ(prims.size(), 1u);
  ASSERT_EQ(prims[0].vertices.size(), 10u);
  for (size_t i = 0; i < 3; ++i) expectAt(prims[0].vertices[i], p[i + 1], "(v1, v2, v3)");
}

// A locked range is drawn in pieces of a fetched batch's size, so that no
// reservation outgrows a command buffer; the pieces overlap as batches do.
TEST_F(ChipBatchesPath, LockedRangesAreDrawnInPiecesOfABatchsSize) {
  auto lock = reinterpret_cast<void (*)(GLint, GLsizei)>(wglGetProcAddress("glLockArraysEXT"));
  auto unlock = reinterpret_cast<void (*)()>(wglGetProcAddress("glUnlockArraysEXT"));
  ASSERT_NE(lock, nullptr);
  // A locked piece covers 36 triangles, hence 38 vertices: 0 to 37, 36 to 73 and 72 to 99, or 36 +
  // 36 + 26 = 98 triangles. The first piece is thus two vertices longer than the first batch of an
  // unlocked strip.
  const std::vector<Point> s = strip(100);
  arrays(s);
  lock(0, 100);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 100);
  auto prims = drawn();
  unlock();
  ASSERT_EQ(prims.size(), 3u);
  const size_t stripSizes[3] = {38, 38, 28}, stripFirsts[3] = {0, 36, 72};
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ(prims[k].vertices.size(), stripSizes[k]) << "strip " << k;
    for (size_t i = 0; i < stripSizes[k]; ++i) expectAt(prims[k].vertices[i], s[stripFirsts[k] + i], "strip vertex");
  }

  // The new points are set while the arrays are unlocked, because array data must not change under
  // a lock. A piece here covers 36 segments and so 37 vertices, sharing one with the next: 0 to
  // 36, 36 to 72 and 72 to 99.
  const std::vector<Point> l = line(100);
  arrays(l);
  glEnable(GL_LINE_SMOOTH);
  lock(0, 100);
  glDrawArrays(GL_LINE_STRIP, 0, 100);
  prims = drawn();
  unlock();
  ASSERT_EQ(prims.size(), 3u);
  const size_t runSizes[3] = {37, 37, 28}, runFirsts[3] = {0, 36, 72};
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ(prims[k].vertices.size(), runSizes[k]) << "run " << k;
    for (size_t i = 0; i < runSizes[k]; ++i) expectAt(prims[k].vertices[i], l[runFirsts[k] + i], "run vertex");
  }
}

// Ambient and diffuse terms are black, so a lit vertex shows just the emission of its side: red in
// front, green behind. Neighbouring triangles face opposite ways and a shared vertex cannot carry
// both colours, so each of the three goes out as its own strip of three vertices. Alpha is masked
// out of the comparison.
TEST_F(ChipBatchesPath, TwoSidedColoursOpenAStripAtEveryChangeOfFace) {
  const std::vector<Point>& p = kAlternatingFaces;
  arrays(p);
  glEnable(GL_LIGHTING);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
  const GLfloat black[4] = {0, 0, 0, 1}, red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, black);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
  glMaterialfv(GL_FRONT, GL_EMISSION, red);
  glMaterialfv(GL_BACK, GL_EMISSION, green);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 5);
  const auto prims = drawn();
  ASSERT_EQ(prims.size(), 3u);
  const uint32_t faceColor[3] = {kGreen, kRed, kGreen};
  for (int t = 0; t < 3; ++t) {
    EXPECT_EQ(prims[t].kind, ChipPrimitiveKind::Strip);
    ASSERT_EQ(prims[t].vertices.size(), 3u) << "triangle " << t;
    for (const auto& v : prims[t].vertices) EXPECT_EQ(v[3] & 0xFFFFFFu, faceColor[t] & 0xFFFFFFu) << t;
    expectAt(prims[t].vertices[2], p[size_t(t) + 2], "the new vertex last");
  }
}

// Triangle 0 is culled, so the first one visible is triangle 1, whose winding GL defines as (v2,
// v1, v3). A chip strip opened that way would continue from v1 and v3, while triangle 2 needs v2
// and v3. It is therefore sent alone, and a new strip of 2, 3, 4, 5 carries triangles 2 and 3.
TEST_F(ChipBatchesPath, AStripOpenedAtAnOddTriangleCarriesItAlone) {
  const std::vector<Point>& p = kFirstFacesBack;
  arrays(p);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 6);
  const auto prims = drawn();
  ASSERT_EQ(prims.size(), 2u);
  const size_t alone[3] = {2, 1, 3}, next[4] = {2, 3, 4, 5};
  ASSERT_EQ(prims[0].vertices.size(), 3u);
  for (size_t i = 0; i < 3; ++i) expectAt(prims[0].vertices[i], p[alone[i]], "odd triangle alone");
  ASSERT_EQ(prims[1].vertices.size(), 4u);
  for (size_t i = 0; i < 4; ++i) expectAt(prims[1].vertices[i], p[next[i]], "the next strip");
}

// glBegin/glEnd runs reach the same procedures through the vertex cache,
// which flushes every 36 vertices and carries what the strip goes on from.
TEST_F(ChipBatchesPath, TheVertexCacheSendsStripsAndRunsInBatches) {
  // The cache matches the unlocked arrays: the strip's second flush starts at vertex 34 with two
  // carried vertices, 34 to 39, and the line's at vertex 35 with one, 35 to 49.
  const std::vector<Point> s = strip(40);
  glBegin(GL_TRIANGLE_STRIP);
  for (const Point& p : s) glVertex2f(p.x, p.y);
  glEnd();
  auto prims = drawn();
  ASSERT_EQ(prims.size(), 2u);
  EXPECT_EQ(prims[0].kind, ChipPrimitiveKind::Strip);
  ASSERT_EQ(prims[0].vertices.size(), 36u);
  ASSERT_EQ(prims[1].vertices.size(), 6u);
  for (size_t i = 0; i < 6; ++i) expectAt(prims[1].vertices[i], s[34 + i], "second strip");

  const std::vector<Point> l = line(50);
  glEnable(GL_LINE_SMOOTH);
  glBegin(GL_LINE_STRIP);
  for (const Point& p : l) glVertex2f(p.x, p.y);
  glEnd();
  prims = drawn();
  ASSERT_EQ(prims.size(), 2u);
  EXPECT_EQ(prims[0].kind, ChipPrimitiveKind::Run);
  ASSERT_EQ(prims[0].vertices.size(), 36u);
  ASSERT_EQ(prims[1].vertices.size(), 15u);
  for (size_t i = 0; i < 15; ++i) expectAt(prims[1].vertices[i], l[35 + i], "second run");
}

// Clip w = z: the first vertex is the eye itself.
TEST_F(ChipBatchesPath, AStripThroughTheEyeSendsNoNaN) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  // In column-major order this gives clip (x, y, z, z). Vertex 0 has w = 0, where a plain divide
  // would be 0/0; the others have w = 0.5, so x = 0.25 becomes 0.5.
  const GLfloat m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
  glLoadMatrixf(m);
  arrays_.positions = {0, 0, 0, 0.25f, 0, 0.5f, 0, 0.25f, 0.5f, 0.25f, 0.25f, 0.5f};
  // Set again after the assignment above, which may have moved the vector's storage.
  glVertexPointer(3, GL_FLOAT, 0, arrays_.positions.data());
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  for (const ChipPrimitive& t : drawn())
    for (const auto& v : t.vertices)
      for (size_t k : {0, 1, 2}) EXPECT_FALSE(std::isnan(asFloat(v[k]))) << "word " << k;
}

// Six draws share the one check at the end: smooth and plain lines, a strip without and with
// culling, a fan and a polygon. Each has more than 36 vertices, so batches that carry vertices
// over are covered too.
TEST_F(ChipBatchesPath, DepthNeverSendsNoVertexWordFromAnyBatch) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_NEVER);
  arrays(line(60));
  glEnable(GL_LINE_SMOOTH);
  glDrawArrays(GL_LINE_STRIP, 0, 60);
  glDisable(GL_LINE_SMOOTH);
  glDrawArrays(GL_LINE_STRIP, 0, 60);
  arrays(strip(40));
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 40);
  glEnable(GL_CULL_FACE);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 40);
  glDrawArrays(GL_TRIANGLE_FAN, 0, 40);
  glDrawArrays(GL_POLYGON, 0, 40);
  EXPECT_TRUE(drawn().empty());
}
}  // namespace

// --- textured fans and polygons through the chip's texture memory ------------------------

namespace {
// A 4 x 4 white texture the chip can hold, GL_MODULATE, nearest filters.
void chipTexture() {
  // Only level 0 is loaded. GL's default minifying filter uses mipmaps and would leave such a
  // texture incomplete, hence the nearest filters.
  const std::vector<GLubyte> white(4 * 4 * 4, 255);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glEnable(GL_TEXTURE_2D);
}
}  // namespace

// Unlike strips, a fan goes out as separate triangles that each repeat the centre. The first batch
// of 36 vertices yields triangles 0 to 33, so triangle 34 is the first to rely on the carried
// centre and previous vertex.
TEST_F(ChipBatchesPath, ATexturedFanOfAHundredReachesTheChipAsNinetyEightTrianglesUnlessCulled) {
  chipTexture();
  const std::vector<Point> p = circle(100);
  arrays(p);
  glDrawArrays(GL_TRIANGLE_FAN, 0, 100);
  auto prims = drawn();
  ASSERT_EQ(prims.size(), 98u);
  for (size_t t = 0; t < prims.size(); ++t) {
    ASSERT_EQ(prims[t].vertices.size(), 3u);
    ASSERT_EQ(prims[t].vertices[0].size(), 8u) << "8-word textured vertices";
    expectAt(prims[t].vertices[0], p[0], "centre");
    expectAt(prims[t].vertices[2], p[t + 2], "new");
  }
  // The second batch's first triangle takes the first batch's last vertex.
  EXPECT_EQ(prims[34].vertices[1], prims[33].vertices[2]);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);   // the counter-clockwise fan now faces away
  glDrawArrays(GL_TRIANGLE_FAN, 0, 100);
  EXPECT_TRUE(drawn().empty());
}

// Flat shading gives a polygon its first vertex's colour, whereas separate triangles would take
// their last one's, green here. The 40 vertices span two batches, so the red must survive into the
// second. Textured vertices hold their colour in word 4, not 3.
TEST_F(ChipBatchesPath, AFlatTexturedPolygonOfFortyTakesItsFirstVertexsColour) {
  chipTexture();
  std::vector<uint32_t> colors(40, 0xFF00FF00u);
  colors[0] = 0xFF0000FFu;   // red, as bytes R, G, B, A
  arrays(circle(40), colors);
  glShadeModel(GL_FLAT);
  glDrawArrays(GL_POLYGON, 0, 40);
  const auto prims = drawn();
  ASSERT_EQ(prims.size(), 38u);
  for (const ChipPrimitive& t : prims)
    for (const auto& v : t.vertices) EXPECT_EQ(v[4] & 0xFFFFFFu, 0xFF0000u);
}

// Clipping changes the number of triangles, so the test asks for some output and then checks the x
// of each vertex instead of a fixed count.
TEST_F(ChipBatchesPath, ATexturedPolygonAcrossTheLeftEdgeComesBackClippedWithEveryXInside) {
  chipTexture();
  arrays(circle(40, 30.0f, 10.0f));   // centre x 10, radius 30: crosses x = 0
  glDrawArrays(GL_POLYGON, 0, 40);
  const auto prims = drawn();
  ASSERT_FALSE(prims.empty());
  for (const ChipPrimitive& t : prims)
    for (const auto& v : t.vertices) EXPECT_GE(asFloat(v[0]) + 6144.0f, -0.001f) << "x inside the window";
}

