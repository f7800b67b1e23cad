// The optimizer's rewrites seen in the op chain glEndList packs (blocks,
// fans, merged materials, the cache-colour op, and the runs that stay as
// commands), and the vertex-block box test, on a real current context.
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>
#include "driver_unit_fixture.h"
#include "gl/geometry/specular_tables.h"
#include "gl/lists/list_block.h"
#include "gl/lists/vertex_block.h"
#include "wgl_process.h"

namespace {
// A snapshot of one op. For a vertex block, the header copy still holds the op's own pointers, so
// tests read the coordinates from positions and colors, which are copied before the chain is
// packed. colors stays empty when the block carries none.
struct CapturedOp {
  int16_t opcode;
  std::vector<uint8_t> payload;
  VertexBlockHeader header{};
  std::vector<GLfloat> positions, colors;
};
std::vector<CapturedOp> captured;

// Stands in for the context's packList hook: it copies the op chain, then hands over to
// __glPackCompiledList so the list is still built as usual. Clearing first means captured
// describes the latest list alone.
ListBlock* capturePack(RenderingContext* ctx) {
  captured.clear();
  for (ListOp* op = ctx->listOpHead; op; op = op->opNext) {
    CapturedOp c{op->listOpcode, std::vector<uint8_t>(op->payload, op->payload + op->payloadBytes), {}, {}, {}};
    if (op->listOpcode == kOpVertexBlock) {
      std::memcpy(&c.header, op->payload, sizeof c.header);
      const int32_t n = c.header.blockVertexCount;
      // Three floats per vertex, so a block of 5 vertices copies 15 values.
      c.positions.assign(c.header.blockPositions, c.header.blockPositions + 3 * n);
      if (c.header.blockColors) c.colors.assign(c.header.blockColors, c.header.blockColors + 3 * n);
    }
    captured.push_back(std::move(c));
  }
  return __glPackCompiledList(ctx);
}

class Optimizer : public DriverUnitTest {
 protected:
  void SetUp() override {
    // Cleared before the base SetUp and context creation, so a value in the caller's environment
    // cannot change what the tests see.
    unsetenv("__GL_VCACHE");
    DriverUnitTest::SetUp();
    HDC dc = makeMemoryDc(32, 100, 100);
    ASSERT_TRUE(HostSetPixelFormat(dc, 1, nullptr));
    handle_ = DrvCreateContext(dc);
    ASSERT_NE(DrvSetContext(dc, handle_, nullptr), nullptr);
    ctx = __glGetCurrentContext();
    // Installed last, once the context is current; from here glEndList passes through capturePack.
    ctx->packList = capturePack;
  }
  void TearDown() override {
    // An ASSERT that fails early in SetUp still leads here, with handle_ at 0 if no context was
    // created.
    if (handle_) {
      DrvReleaseContext(handle_);
      DrvDeleteContext(handle_);
    }
    DriverUnitTest::TearDown();
  }
  // Static, so the captureless lambdas in the case tables can call it and still convert to plain
  // function pointers. The table is looked up through the current context at every call.
  static DispatchSlots& gl() { return __glGetCurrentContext()->dispatchTable.slots; }
  template <class Record>
  void compile(Record record) {
    // The list name is 1 every time, so compiling again replaces the previous list. GL_COMPILE
    // records the commands without executing them, which leaves the context's current state alone.
    gl().glNewList(1, GL_COMPILE);
    record();
    gl().glEndList();
  }
  std::vector<int16_t> opcodes() const {
    std::vector<int16_t> out;
    for (const CapturedOp& c : captured) out.push_back(c.opcode);
    return out;
  }
  // at() throws on a missing op, so a chain shorter than expected fails the test rather than
  // reading past the vector.
  const CapturedOp& op(size_t i) const { return captured.at(i); }
  static uint32_t word(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t w;
    // Copied bytewise because a field inside a payload need not be aligned for its type.
    std::memcpy(&w, bytes.data() + at, 4);
    return w;
  }
  RenderingContext* ctx = nullptr;
  DHGLRC handle_ = 0;
};

struct V {
  float x, y;
};
// kB, kC, kD, kE and kX go counter-clockwise around kA, at angles of about -14, 45, 104, 173 and
// 225 degrees. Neighbouring triangles built on kA therefore share an edge, as a fan requires.
constexpr V kA{0, 0}, kB{0.8f, -0.2f}, kC{0.6f, 0.6f}, kD{-0.2f, 0.8f}, kE{-0.8f, 0.1f}, kX{-0.9f, -0.9f};

// The colour is computed from the position, so a point used twice gets the same colour both times.
// The fan tests depend on that, since a shared vertex must match in colour too. The count need not
// be a multiple of three.
void triangles(std::initializer_list<V> vs) {
  DispatchSlots& s = __glGetCurrentContext()->dispatchTable.slots;
  s.glBegin(GL_TRIANGLES);
  for (const V& v : vs) {
    s.glColor3f(v.x, v.y, 0.5f);
    s.glVertex3f(v.x, v.y, 0.0f);
  }
  s.glEnd();
}

// Sends no colour at all, so a list made from this alone counts as colourless for the cache-colour
// flag.
void lineStrip(std::initializer_list<float> xs) {
  DispatchSlots& s = __glGetCurrentContext()->dispatchTable.slots;
  s.glBegin(GL_LINE_STRIP);
  for (float x : xs) s.glVertex3f(x, 0.0f, 0.0f);
  s.glEnd();
}

// The begin opcodes do not follow the numeric order of the GL modes: the expectations below have
// 1003 for points, 1002 for lines and 1007 for triangles.
constexpr int16_t kBeginTriangles = 1007;

TEST_F(Optimizer, ColouredTrianglesBecomeOneBlockAfterTheCacheColourOp) {
  compile([] { triangles({kA, kB, kC}); });
  ASSERT_EQ(opcodes(), (std::vector<int16_t>{kOpCacheColor, kOpVertexBlock}));
  EXPECT_EQ(word(op(0).payload, 0), 0u) << "the list has colours";
  const VertexBlockHeader& h = op(1).header;
  EXPECT_EQ(h.blockMode, GL_TRIANGLES);
  EXPECT_EQ(h.blockLayout, kBlockColors);
  EXPECT_EQ(h.blockVertexCount, 3);
  EXPECT_EQ(h.blockColorCount, 3);
  EXPECT_EQ(h.blockNormalCount, 0);
  EXPECT_EQ(op(1).positions, (std::vector<GLfloat>{0, 0, 0, 0.8f, -0.2f, 0, 0.6f, 0.6f, 0}));
  EXPECT_EQ(op(1).colors, (std::vector<GLfloat>{0, 0, 0.5f, 0.8f, -0.2f, 0.5f, 0.6f, 0.6f, 0.5f}));
  // The box is the per-axis minimum and maximum of the three positions with w set to 1: x runs
  // from 0 to 0.8 and y from -0.2 to 0.6. The memcmp below demands identical bits, so even a
  // negative zero would fail.
  const GLfloat boxMin[4] = {0, -0.2f, 0, 1}, boxMax[4] = {0.8f, 0.6f, 0, 1};
  EXPECT_EQ(std::memcmp(h.blockBoxMin, boxMin, 16), 0);
  EXPECT_EQ(std::memcmp(h.blockBoxMax, boxMax, 16), 0);
}

TEST_F(Optimizer, RunsThatDoNotQualifyStayAsCommands) {
  struct Case {
    const char* name;
    void (*record)();
    // In these chains 7 is glColor3f, 15 glColor4f, 21 glEdgeFlag, 29 glNormal3f, 69 glVertex3f
    // and 22 glEnd. The cache-colour op still leads, even for the run without vertices.
    std::vector<int16_t> expected;
  };
  const Case cases[] = {
      {"ColourCountDiffers",
       [] {
         // Two colours for three vertices: the third reuses the current colour, so the run has no
         // colour array of matching length.
         gl().glBegin(GL_TRIANGLES);
         gl().glColor3f(1, 0, 0);
         gl().glVertex3f(0, 0, 0);
         gl().glColor3f(0, 1, 0);
         gl().glVertex3f(1, 0, 0);
         gl().glVertex3f(0, 1, 0);
         gl().glEnd();
       },
       {kOpCacheColor, kBeginTriangles, 7, 69, 7, 69, 69, 22}},
      {"FourComponentColour",
       [] {
         gl().glBegin(GL_TRIANGLES);
         gl().glColor4f(1, 0, 0, 1);
         gl().glVertex3f(0, 0, 0);
         gl().glEnd();
       },
       {kOpCacheColor, kBeginTriangles, 15, 69, 22}},
      {"VertexBeforeItsColour",
       [] {
         // Two colours and two vertices, so the counts agree and the order alone disqualifies the
         // run: the first vertex takes the colour current at playback, which is unknown while
         // compiling.
         gl().glBegin(GL_LINES);
         gl().glVertex3f(0, 0, 0);
         gl().glColor3f(1, 0, 0);
         gl().glVertex3f(1, 0, 0);
         gl().glColor3f(0, 1, 0);
         gl().glEnd();
       },
       {kOpCacheColor, 1002, 69, 7, 69, 7, 22}},
      {"AttributeAfterTheLastVertex",
       [] {
         // The second normal belongs to no vertex, yet it must remain the current normal after
         // glEnd, so the command has to survive.
         gl().glBegin(GL_POINTS);
         gl().glNormal3f(0, 0, 1);
         gl().glVertex3f(0, 0, 0);
         gl().glNormal3f(0, 1, 0);
         gl().glEnd();
       },
       {kOpCacheColor, 1003, 29, 69, 29, 22}},
      {"BrokenByAnotherCommandThenAPackedRun",
       [] {
         // The edge flag keeps this run as commands, but the decision is made per run: the
         // triangles after it are still packed.
         gl().glBegin(GL_POINTS);
         gl().glVertex3f(0, 0, 0);
         gl().glEdgeFlag(GL_FALSE);
         gl().glVertex3f(1, 0, 0);
         gl().glEnd();
         triangles({kA, kB, kC});
       },
       {kOpCacheColor, 1003, 69, 21, 69, 22, kOpVertexBlock}},
      {"ListEndsInsideBegin",
       [] {
         // glBegin is merely recorded in GL_COMPILE mode, so glEndList is legal here. The closed
         // run is packed and the open one keeps its commands.
         triangles({kA, kB, kC});
         gl().glBegin(GL_TRIANGLES);
         gl().glColor3f(1, 0, 0);
         gl().glVertex3f(0, 0, 0);
       },
       {kOpCacheColor, kOpVertexBlock, kBeginTriangles, 7, 69}},
      {"EmptyRun",
       [] {
         gl().glBegin(GL_POINTS);
         gl().glEnd();
       },
       {kOpCacheColor, 1003, 22}},
  };
  for (const Case& c : cases) {
    compile(c.record);
    EXPECT_EQ(opcodes(), c.expected) << c.name;
    gl().glDeleteLists(1, 1);
  }
  EXPECT_EQ(gl().glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Optimizer, ALineStripDropsOnlyVerticesBetweenTheirNeighbours) {
  compile([] { lineStrip({0.0f, 1.0f, 2.0f}); });
  ASSERT_EQ(opcodes(), (std::vector<int16_t>{kOpCacheColor, kOpVertexBlock}));
  EXPECT_EQ(word(op(0).payload, 0), 1u) << "no colour, material or lighting in the list";
  // The vertex at 1 lies between 0 and 2, so the segment from 0 to 2 covers the same line and the
  // vertex can go.
  EXPECT_EQ(op(1).positions, (std::vector<GLfloat>{0, 0, 0, 2, 0, 0}));
  EXPECT_EQ(op(1).header.blockVertexCount, 2);
  compile([] { lineStrip({0.0f, 1.0f, 0.5f}); });
  EXPECT_EQ(op(1).positions, (std::vector<GLfloat>{0, 0, 0, 1, 0, 0, 0.5f, 0, 0})) << "the strip turns back at x = 1";
  // The box must reach the turning point at 1, not just the strip's end at 0.5.
  EXPECT_EQ(op(1).header.blockBoxMax[0], 1.0f);
}

TEST_F(Optimizer, TriangleRunsSharingACentreBecomeFans) {
  compile([] { triangles({kA, kB, kC, kA, kC, kD, kA, kD, kE}); });
  ASSERT_EQ(opcodes(), (std::vector<int16_t>{kOpCacheColor, kOpVertexBlock}));
  // Three triangles around kA shrink from 9 vertices to 5: the centre, then B, C, D and E.
  EXPECT_EQ(op(1).header.blockMode, GL_TRIANGLE_FAN);
  EXPECT_EQ(op(1).positions, (std::vector<GLfloat>{0, 0, 0, 0.8f, -0.2f, 0, 0.6f, 0.6f, 0, -0.2f, 0.8f, 0,
                                                   -0.8f, 0.1f, 0}));
  // Five vertices of three components: colours are dropped together with the vertices they belong
  // to.
  EXPECT_EQ(op(1).colors.size(), 15u);

  // Two triangles stay a GL_TRIANGLES block: a strip would move the
  // flat-shading vertex.
  compile([] { triangles({kA, kB, kC, kA, kC, kD}); });
  ASSERT_EQ(opcodes(), (std::vector<int16_t>{kOpCacheColor, kOpVertexBlock}));
  EXPECT_EQ(op(1).header.blockMode, GL_TRIANGLES);
  EXPECT_EQ(op(1).header.blockVertexCount, 6);

  // A triangle before, one after with a vertex left over: three blocks in order.
  compile([] { triangles({kX, kB, kE, kA, kB, kC, kA, kC, kD, kA, kD, kE, kA, kE, kX, kB, kC, kD, kX}); });
  // The 19 vertices split into triangle X B E, four triangles around A, and the remaining B C D X.
  ASSERT_EQ(opcodes(), (std::vector<int16_t>{kOpCacheColor, kOpVertexBlock, kOpVertexBlock, kOpVertexBlock}));
  EXPECT_EQ(op(1).header.blockMode, GL_TRIANGLES);
  EXPECT_EQ(op(1).header.blockVertexCount, 3);
  EXPECT_EQ(op(2).header.blockMode, GL_TRIANGLE_FAN);
  EXPECT_EQ(op(2).header.blockVertexCount, 6) << "A, B, C, D, E, X";
  EXPECT_EQ(op(3).header.blockMode, GL_TRIANGLES);
  // The leftover X is kept in the last block, so the count is 4 and not rounded down to 3.
  EXPECT_EQ(op(3).header.blockVertexCount, 4);
  EXPECT_EQ(op(2).header.blockBoxMin[0], -0.9f) << "each block has its own box";
  EXPECT_EQ(op(3).header.blockBoxMin[1], -0.9f);
  EXPECT_EQ(op(3).header.blockBoxMax[0], 0.8f);

  // A colour differing at the centre's second use breaks the fan.
  compile([] {
    DispatchSlots& s = gl();
    s.glBegin(GL_TRIANGLES);
    int i = 0;
    for (const V& v : {kA, kB, kC, kA, kC, kD, kA, kD, kE}) {
      // Index 6 is kA opening the third triangle. With blue at 1.0 it no longer equals the centre
      // of the first two, and two matching triangles are too few for a fan, so all 9 vertices
      // stay.
      s.glColor3f(v.x, v.y, i++ == 6 ? 1.0f : 0.5f);
      s.glVertex3f(v.x, v.y, 0.0f);
    }
    s.glEnd();
  });
  ASSERT_EQ(opcodes(), (std::vector<int16_t>{kOpCacheColor, kOpVertexBlock}));
  EXPECT_EQ(op(1).header.blockMode, GL_TRIANGLES);
  EXPECT_EQ(op(1).header.blockVertexCount, 9);
}

TEST_F(Optimizer, MaterialRunsMergeIntoOneOpPerFace) {
  compile([] {
    const GLfloat d[] = {0.1f, 0.2f, 0.3f, 0.4f};
    gl().glMaterialfv(GL_FRONT, GL_DIFFUSE, d);
    gl().glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 10.0f);
  });
  ASSERT_EQ(opcodes(), (std::vector<int16_t>{kOpMergedMaterial})) << "no vertices: no cache-colour op";
  const std::vector<uint8_t>& p = op(0).payload;
  const size_t tableBytes = sizeof(SpecularTable*);
  // The front record is face and mask (8 bytes), diffuse (16), shininess (4) and a table pointer.
  // The back record has face and mask, shininess and a pointer. A zero word ends the payload. With
  // 8-byte pointers that makes 60 bytes.
  ASSERT_EQ(p.size(), 8 + 16 + 4 + tableBytes + 8 + 4 + tableBytes + 4);
  EXPECT_EQ(word(p, 0), GLenum(GL_FRONT));
  // Front carries diffuse and shininess, back shininess alone with mask 0x10, so the extra 0x02
  // here marks diffuse.
  EXPECT_EQ(word(p, 4), 0x12u);
  GLfloat v[5];
  // v[0] to v[3] are the diffuse colour and v[4] the shininess that directly follows it.
  std::memcpy(v, p.data() + 8, sizeof v);
  EXPECT_EQ(v[1], 0.2f);
  EXPECT_EQ(v[4], 10.0f);
  SpecularTable* table;
  // The pointer sits at 8 + 16 + 4 = 28, which is not a multiple of 8, hence the memcpy.
  std::memcpy(&table, p.data() + 28, tableBytes);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->exponent, 10.0f);
  const size_t back = 28 + tableBytes;
  EXPECT_EQ(word(p, back), GLenum(GL_BACK));
  EXPECT_EQ(word(p, back + 4), 0x10u);
  EXPECT_EQ(word(p, p.size() - 4), 0u);
  // Read before the delete so that the check measures the drop; the absolute count may include
  // other holders.
  const int32_t references = table->refCount;
  gl().glDeleteLists(1, 1);
  EXPECT_EQ(table->refCount, references - 2) << "the list's two references go with it";
}

TEST_F(Optimizer, TheCacheColourFlagNeedsAListWithoutColourMaterialOrLighting) {
  compile([] {
    gl().glEnable(GL_LIGHTING);
    lineStrip({0.0f, 1.0f});
  });
  EXPECT_EQ(word(op(0).payload, 0), 0u);
  compile([] {
    gl().glColor4f(1, 1, 1, 1);
    lineStrip({0.0f, 1.0f});
  });
  EXPECT_EQ(word(op(0).payload, 0), 0u);
  // A colour with no begin or vertex gets no cache-colour op, so its own command is the whole
  // chain.
  compile([] { gl().glColor4f(1, 1, 1, 1); });
  EXPECT_EQ(opcodes(), (std::vector<int16_t>{15}));
}

TEST_F(Optimizer, AColourIndexContextGetsNoBlocks) {
  ctx->visualConfig.visualFlags.rgba = 0;
  compile([] { triangles({kA, kB, kC}); });
  // Put back before the check, so TearDown works on the context in its real mode. The expected
  // chain has neither blocks nor a cache-colour op.
  ctx->visualConfig.visualFlags.rgba = 1;
  EXPECT_EQ(opcodes(), (std::vector<int16_t>{kBeginTriangles, 7, 69, 7, 69, 7, 69, 22}));
}

// Fills in just the mode and the box. The vertex count stays 0 and the position pointer null, so a
// caller that plays the block must set both.
VertexBlockHeader boxHeader(float x0, float y0, float z0, float x1, float y1, float z1) {
  VertexBlockHeader h{};
  h.blockMode = GL_TRIANGLES;
  const GLfloat lo[4] = {x0, y0, z0, 1}, hi[4] = {x1, y1, z1, 1};
  std::memcpy(h.blockBoxMin, lo, 16);
  std::memcpy(h.blockBoxMax, hi, 16);
  return h;
}

TEST_F(Optimizer, TheBoxTestRejectsOnlyBoxesBeyondOnePlane) {
  struct Box {
    const char* name;
    float lo[3], hi[3];
    bool rejected;
  };
  // The matrices are still identity, so the clip volume is the cube from -1 to 1. A box is
  // rejected when all its corners lie beyond one common plane: AroundTheWholeVolume has every
  // corner outside, but no plane shared by all, so it must be drawn.
  const Box boxes[] = {
      {"Left", {-3, -0.5f, -0.5f}, {-1.5f, 0.5f, 0.5f}, true},
      {"Right", {1.01f, -0.5f, -0.5f}, {2, 0.5f, 0.5f}, true},
      {"Below", {-0.5f, -9, -0.5f}, {0.5f, -1.1f, 0.5f}, true},
      {"Above", {-0.5f, 1.5f, -0.5f}, {0.5f, 2, 0.5f}, true},
      {"Near", {-0.5f, -0.5f, -3}, {0.5f, 0.5f, -2}, true},
      {"Far", {-0.5f, -0.5f, 1.5f}, {0.5f, 0.5f, 4}, true},
      {"Inside", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, false},
      {"StraddlesRight", {0.5f, -0.5f, -0.5f}, {1.5f, 0.5f, 0.5f}, false},
      {"StraddlesFar", {-0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 1.5f}, false},
      {"OutsideTwoPlanesApart", {-3, 1.5f, -0.5f}, {-0.5f, 2, 0.5f}, true},
      {"AroundTheWholeVolume", {-5, -5, -5}, {5, 5, 5}, false},
  };
  // The second pass expects the same answers, so the test may not count user planes. The plane
  // stays enabled for the rotated boxes after the loop.
  for (bool userPlane : {false, true}) {
    if (userPlane) {
      const GLdouble everything[] = {0, 0, 0, -1};   // clips every point away
      gl().glClipPlane(GL_CLIP_PLANE0, everything);
      gl().glEnable(GL_CLIP_PLANE0);
    }
    for (const Box& b : boxes) {
      const VertexBlockHeader h = boxHeader(b.lo[0], b.lo[1], b.lo[2], b.hi[0], b.hi[1], b.hi[2]);
      EXPECT_EQ(__glPlayVertexBlockFast(ctx, &h), b.rejected) << b.name << (userPlane ? " with a user plane" : "");
    }
  }
  // Under a rotation the corners' codes decide, not the object box.
  gl().glRotatef(45.0f, 0, 0, 1);
  // The corner (1.05, 0.3) turns to about (0.53, 0.95), inside the volume, although the whole
  // object box lies right of x = 1.
  VertexBlockHeader h = boxHeader(1.05f, 0.3f, 0, 1.1f, 0.4f, 0);
  EXPECT_FALSE(__glPlayVertexBlockFast(ctx, &h)) << "right of the volume unrotated, inside it rotated";
  // Corner (0.9, -0.05) lands near (0.67, 0.60), inside, while (1.5, 0.05) ends up outside, so the
  // box straddles.
  h = boxHeader(0.9f, -0.05f, 0, 1.5f, 0.05f, 0);
  EXPECT_FALSE(__glPlayVertexBlockFast(ctx, &h));
  // The lowest corner, (1.1, 1.1), turns to about (0, 1.56), so all corners are above the top
  // plane.
  h = boxHeader(1.1f, 1.1f, 0, 1.5f, 1.5f, 0);
  EXPECT_TRUE(__glPlayVertexBlockFast(ctx, &h)) << "rotated onto the y axis, above the top";
}

TEST_F(Optimizer, ABlockBehindTheEyeIsSkippedOnlyAfterAnArrayBatch) {
  gl().glMatrixMode(GL_PROJECTION);
  // Eye-space z = 2 gives a clip w of -2, so every vertex fails the near and side planes and the
  // block can be skipped whole.
  gl().glFrustum(-1, 1, -1, 1, 1, 10);
  gl().glMatrixMode(GL_MODELVIEW);
  GLfloat positions[] = {-0.5f, -0.5f, 2, 0.5f, -0.5f, 2, 0, 0.5f, 2};
  VertexBlockHeader h = boxHeader(-0.5f, -0.5f, 2, 0.5f, 0.5f, 2);
  h.blockVertexCount = 3;
  h.blockPositions = positions;
  // A marker value: if it survives playback, no vertex was written to the first cache slot.
  ctx->vertexCache[0].objCoords[0] = 1234.0f;
  // Puts the cursor in the non-zero state that allows the skip. The prefill below resets it to 0,
  // after which the same block goes through the vertex cache.
  ctx->arrayBatchCursor[1] = kVertexCoords3 | kVertexClipLeft;
  __glPlayVertexBlock(&h);
  EXPECT_EQ(ctx->vertexCache[0].objCoords[0], 1234.0f) << "no vertex written";
  const uint8_t flag[4] = {};
  __glPlayCacheColorPrefill(flag);
  EXPECT_EQ(ctx->arrayBatchCursor[1], 0u);
  __glPlayVertexBlock(&h);
  EXPECT_EQ(ctx->vertexCache[0].objCoords[0], -0.5f) << "written, and clipped vertex by vertex";
  EXPECT_EQ(ctx->beginState, 0);
  EXPECT_EQ(gl().glGetError(), GLenum(GL_NO_ERROR));
}
}  // namespace

namespace {
// Works on whichever texture unit is active, which the unit-one case uses. A 1x1 image is a
// complete mipmap chain by itself, so the default minification filter accepts it.
void textureUnit0() {
  static const GLubyte texel[4] = {255, 255, 255, 255};
  DispatchSlots& s = __glGetCurrentContext()->dispatchTable.slots;
  s.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  s.glEnable(GL_TEXTURE_2D);
}

// Sets one combination of state per case and checks which writer the context has chosen. Feedback
// and sphere mapping share a writer, and texturing on unit one goes through the entry points.
TEST_F(Optimizer, EachCacheLayoutKeyHasItsWriter) {
  using Writer = void (*)(RenderingContext*, const void*);
  struct Case {
    const char* name;
    void (*setUp)();
    Writer writer;
  };
  // Static because GL keeps the pointer after glFeedbackBuffer returns, and because a captureless
  // lambda can name it.
  static GLfloat feedback[16];
  const Case cases[] = {
      {"Unlit", [] {}, __glWriteBlockVertices21},
      {"Lit", [] { gl().glEnable(GL_LIGHTING); }, __glWriteBlockVertices20},
      {"CullVertex", [] { gl().glEnable(GL_CULL_VERTEX_EXT); }, __glWriteBlockVertices22},
      {"LitTextured",
       [] {
         gl().glEnable(GL_LIGHTING);
         textureUnit0();
       },
       __glWriteBlockVertices24},
      {"Textured", [] { textureUnit0(); }, __glWriteBlockVertices25},
      {"SphereMap",
       [] {
         textureUnit0();
         gl().glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
         gl().glEnable(GL_TEXTURE_GEN_S);
       },
       __glWriteBlockVertices26},
      {"Feedback",
       [] {
         // The buffer has to be given first: glRenderMode(GL_FEEDBACK) is an error without one.
         gl().glFeedbackBuffer(16, GL_3D, feedback);
         gl().glRenderMode(GL_FEEDBACK);
       },
       __glWriteBlockVertices26},
      {"TextureUnitOne",
       [] {
         gl().glActiveTextureARB(GL_TEXTURE1_ARB);
         textureUnit0();
         gl().glActiveTextureARB(GL_TEXTURE0_ARB);
       },
       __glWriteBlockVerticesThroughEntries},
  };
  for (const Case& c : cases) {
    gl().glPushAttrib(GL_ALL_ATTRIB_BITS);
    c.setUp();
    // An empty pair draws nothing but makes the context settle its state, so the writer can be
    // read afterwards.
    gl().glBegin(GL_POINTS);
    gl().glEnd();
    EXPECT_EQ(ctx->blockPlaybackProc, c.writer) << c.name;
    // The render mode is not part of any attribute group, so glPopAttrib would leave feedback on
    // for the next case.
    gl().glRenderMode(GL_RENDER);
    gl().glPopAttrib();
  }
  EXPECT_EQ(gl().glGetError(), GLenum(GL_NO_ERROR));
}
}  // namespace

namespace {
void* (*realAlloc)(RenderingContext*, size_t) = nullptr;
// Minus one means no limit. A positive value is the number of allocations that still succeed; at 0
// it stays there, so with 2 the third request and all later ones return null.
int allocationsLeft = -1;
void* failingAlloc(RenderingContext* ctx, size_t bytes) {
  if (allocationsLeft == 0) return nullptr;
  if (allocationsLeft > 0) --allocationsLeft;
  return realAlloc(ctx, bytes);
}

// The triangles the captured chain draws, as position triples.
std::vector<std::vector<GLfloat>> capturedTriangles() {
  std::vector<std::vector<GLfloat>> out;
  std::vector<GLfloat> loose;
  // Emits whole triangles and drops one or two leftover vertices, as GL does. Commands and blocks
  // both pass through it, so the spare 19th vertex never shows up as a difference.
  auto flush = [&] {
    for (size_t t = 0; t + 9 <= loose.size(); t += 9) out.emplace_back(loose.begin() + long(t), loose.begin() + long(t + 9));
    loose.clear();
  };
  for (const CapturedOp& c : captured) {
    if (c.opcode == kOpVertex3f) {
      GLfloat v[3];
      std::memcpy(v, c.payload.data(), sizeof v);
      loose.insert(loose.end(), v, v + 3);
    } else if (c.opcode == kOpEnd) {
      flush();
    } else if (c.opcode == kOpVertexBlock && c.header.blockMode == GL_TRIANGLE_FAN) {
      const std::vector<GLfloat>& p = c.positions;
      // Triangle t is the centre with vertices t and t + 1, so a fan of 6 vertices yields four
      // triangles, in the order the original run had them.
      for (size_t t = 1; t + 1 < p.size() / 3; ++t) {
        std::vector<GLfloat> tri(p.begin(), p.begin() + 3);
        tri.insert(tri.end(), p.begin() + long(3 * t), p.begin() + long(3 * t + 6));
        out.push_back(tri);
      }
    } else if (c.opcode == kOpVertexBlock) {
      // Any block that is not a fan is read as separate triangles, so this helper suits lists made
      // of triangles alone.
      loose = c.positions;
      flush();
    }
  }
  return out;
}

// Compiles the 19-vertex run with 0 to 11 successful allocations. Wherever memory runs out, the
// chain must draw the same six triangles in the same order as the unrestricted compile.
TEST_F(Optimizer, RunningOutOfMemoryLeavesEachRunWholeOrWhollyRewritten) {
  auto record = [] { triangles({kX, kB, kE, kA, kB, kC, kA, kC, kD, kA, kD, kE, kA, kE, kX, kB, kC, kD, kX}); };
  compile(record);
  const std::vector<std::vector<GLfloat>> whole = capturedTriangles();
  ASSERT_EQ(whole.size(), 6u);
  ASSERT_EQ(captured.size(), 4u) << "rewritten when memory lasts";
  realAlloc = ctx->listAllocMemory;
  ctx->listAllocMemory = failingAlloc;
  std::set<size_t> shapes;
  for (int left = 0; left < 12; ++left) {
    allocationsLeft = left;
    compile(record);
    // Lifted straight after the compile, so the checks and the delete are not starved as well.
    allocationsLeft = -1;
    shapes.insert(captured.size());
    EXPECT_EQ(capturedTriangles(), whole) << left << " allocations";
    // Reads and discards the error a failed allocation may have recorded, so it does not carry
    // over to the next round.
    gl().glGetError();
    gl().glDeleteLists(1, 1);
  }
  ctx->listAllocMemory = realAlloc;
  // Forty ops are glBegin, 19 colour and vertex pairs and glEnd, with no cache-colour op. Two are
  // that op and a single block; four are that op and three blocks. Any other size would mean a
  // half-finished rewrite.
  EXPECT_EQ(shapes, (std::set<size_t>{2, 4, 40})) << "unpacked, one block, rewritten";
}
}  // namespace
