// Array batches through the chip on a window context: line-strip runs and
// pairs, textured fans and polygons with one reservation per batch, the
// clipper's runs, and triangle strips cut where culling and two-sided
// colours need it; decoded the way the chip reads the submitted lists. The
// chip procedures are put into their slots over the core validation.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include "board/board_batches.h"
#include "board/board_emitters.h"
#include "board/command_buffer.h"
#include "board/hardware_access.h"
#include "board/register_shadow.h"
#include "driver_unit_fixture.h"
#include "gl/geometry/array_path.h"
#include "gl/geometry/primitives.h"
#include "host/display_driver_test_hooks.h"
#include "packet_decoder.h"
#include "raster_mode_flags.h"
#include "wgl_process.h"

namespace {
float floatOf(uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u;
constexpr uint32_t kLineBlockRun = 5, kLineBlockPair = 6;

struct Point {
  float x, y;
};

class ChipBatches : public DriverUnitTest {
 protected:
  void SetUp() override {
    DriverUnitTest::SetUp();
    HDC dc = HostGetDC(HostCreateWindow(0, 0, 100, 100, nullptr));
    int chosen = 0;
    for (int i = 1, n = formatCount(dc); i <= n && !chosen; ++i) {
      const PixelFormatDescriptor p = describeFormat(dc, i);
      if (p.colorBits == 16 && p.depthBits == 16 && (p.flags & kPfdDoubleBuffer)) chosen = i;
    }
    ASSERT_NE(chosen, 0) << "a double-buffered 5:6:5 format with 16-bit depth";
    ASSERT_TRUE(HostSetPixelFormat(dc, chosen, nullptr));
    handle_ = DrvCreateContext(dc);
    ASSERT_NE(DrvSetContext(dc, handle_, nullptr), nullptr);
    ctx = __glGetCurrentContext();
    glMatrixMode(GL_PROJECTION);
    glOrtho(0, 100, 0, 100, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(0, 0, -0.5f);
    glEnableClientState(GL_VERTEX_ARRAY);
  }

  void TearDown() override {
    if (handle_) {
      DrvReleaseContext(handle_);
      DrvDeleteContext(handle_);
    }
    EXPECT_EQ(HostBoardTestViolations(), std::vector<std::string>{});
    HostBoardTestClearViolations();
    DriverUnitTest::TearDown();
  }

  // Vertices (x, y, 0) with colours of one byte quadruple each and texture
  // coordinates of both units from the vertex.
  void arrays(const std::vector<Point>& points, const std::vector<uint32_t>& colors = {}) {
    positions_.clear();
    texCoords_.clear();
    for (const Point& p : points) {
      positions_.insert(positions_.end(), {p.x, p.y, 0.0f});
      texCoords_.insert(texCoords_.end(), {p.x / 100.0f, p.y / 100.0f});
    }
    colors_ = colors;
    glVertexPointer(3, GL_FLOAT, 0, positions_.data());
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords_.data());
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    if (colors_.empty()) return glDisableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors_.data());
    glEnableClientState(GL_COLOR_ARRAY);
  }

  // Unit 0 textured: with three-float vertices, byte colours and two-float
  // texture coordinates the arrays take the fast batch transform.
  void textureOn() {
    const uint32_t texels[4] = {0xFFFFFFFFu, 0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
  }

  // Runs the core validation with no vertex drawn, so that nothing
  // validates again while the chip procedures below stand in the slots.
  void validate(GLenum mode) { glDrawArrays(mode, 0, 0); }

  void selectBlock(int packet, uint32_t block, bool run) {
    const ChipBlockRecord& b = boardSharedSection->primitiveBlockTable[block];
    const uint32_t n = b.vertexWordsMinusOne;
    const uint32_t form = packet == 20 ? (n | (run ? 0x800u : 0x1000u)) : ((3 * (n + 1)) << 8 | n);
    *__glShadowRegister(ctx->registerShadow.packets[packet], 0x73) = form;
    *__glShadowRegister(ctx->registerShadow.packets[packet], 0x76) = b.deviceWord;
  }

  // The line word's emitter and strip renderer, as validation installs them.
  void chipLines(uint32_t row) {
    validate(GL_LINE_STRIP);
    const BoardLineEmitterRow& r = BoardLineEmitterPicks[row];
    selectBlock(20, r.blockIndex, r.blockIndex == kLineBlockRun);
    ctx->drawLineProc = ctx->firstUseLine = ctx->firstUseLineTarget = r.emitter;
    ctx->arrayDrawProcs[GL_LINE_STRIP] = ctx->savedArrayDrawProcs[0] = ctx->savedArrayDrawProcs[1] =
        LineBatchPicks[row];
    HostBoardTestClearCalls();
  }

  void chipTriangles(GLenum mode, TriangleFillProc emitter, uint32_t block, bool smooth) {
    validate(mode);
    selectBlock(10, block, false);
    ctx->triangleFill = emitter;
    ctx->drawTriangleProc = ctx->firstUseTriangle = ctx->firstUseTriangleTarget =
        smooth ? __glRenderTriangleSmooth : __glRenderTriangleFlat;
    HostBoardTestClearCalls();
  }

  void chipStrips(bool textured) {
    chipTriangles(GL_TRIANGLE_STRIP, textured ? __glEmitTriangleSmoothTex : __glEmitTriangleSmooth,
                  textured ? 0 : 3, true);
    ctx->arrayDrawProcs[GL_TRIANGLE_STRIP] = ctx->savedArrayDrawProcs[2] = ctx->savedArrayDrawProcs[3] =
        textured ? __glBoardDrawArraysTriangleStripTex : __glBoardDrawArraysTriangleStrip;
  }

  // A textured smooth fan of the arrays through the board's fan renderer.
  std::vector<ChipPrimitive> drawChipFan(int count) {
    chipTriangles(GL_TRIANGLE_FAN, __glEmitTriangleSmoothTex, 0, true);
    ctx->renderFanBatch = __glBoardRenderFanBatchSmooth;
    glDrawArrays(GL_TRIANGLE_FAN, 0, count);
    return drawn();
  }

  std::vector<ChipPrimitive> drawn() {
    glFlush();
    return decodePrimitives(HostBoardTestCalls());
  }

  static std::vector<Point> line(int n, float y = 50.0f) {
    std::vector<Point> p;
    for (int i = 0; i < n; ++i) p.push_back({float(i) * 0.9f + 2.0f, y + float(i % 3)});
    return p;
  }

  // A fan or polygon of n vertices around (50, 50), counter-clockwise.
  static std::vector<Point> circle(int n, float radius = 40.0f, float cx = 50.0f) {
    std::vector<Point> p;
    for (int i = 0; i < n; ++i) {
      const double a = 2.0 * M_PI * i / n;
      p.push_back({cx + radius * float(std::cos(a)), 50.0f + radius * float(std::sin(a))});
    }
    return p;
  }

  // Window drawables are top-down: the chip's y runs from the window's top.
  static void expectAt(const std::vector<uint32_t>& words, Point p, const char* what) {
    EXPECT_NEAR(floatOf(words[0]), p.x, 1e-2f) << what;
    EXPECT_NEAR(floatOf(words[1]), 100.0f - p.y, 1e-2f) << what;
  }

  RenderingContext* ctx = nullptr;
  DHGLRC handle_ = 0;
  std::vector<float> positions_, texCoords_;
  std::vector<uint32_t> colors_;
};

// --- line strips --------------------------------------------------------------------------

TEST_F(ChipBatches, AnUnclippedSmoothStripIsRunsOfABatchEachAndWithoutLineSmoothPairs) {
  const std::vector<Point> p = line(100);
  arrays(p);
  chipLines(0x03);   // GL_LINE_SMOOTH, smooth shading
  glDrawArrays(GL_LINE_STRIP, 0, 100);
  auto prims = drawn();
  ASSERT_EQ(prims.size(), 3u);
  const size_t sizes[3] = {36, 37, 29};
  const int firsts[3] = {0, 35, 71};
  for (int r = 0; r < 3; ++r) {
    ASSERT_EQ(prims[r].kind, ChipPrimitiveKind::Run);
    EXPECT_EQ(prims[r].block, int(kLineBlockRun));
    ASSERT_EQ(prims[r].vertices.size(), sizes[r]) << "run " << r;
    for (size_t i = 0; i < sizes[r]; ++i) expectAt(prims[r].vertices[i], p[size_t(firsts[r]) + i], "run vertex");
  }
  EXPECT_EQ(prims[1].vertices[0], prims[0].vertices.back()) << "the carried vertex starts the next run";
  EXPECT_EQ(prims[2].vertices[0], prims[1].vertices.back());

  chipLines(0x02);   // pairs
  glDrawArrays(GL_LINE_STRIP, 0, 100);
  prims = drawn();
  ASSERT_EQ(prims.size(), 99u);
  for (size_t i = 0; i < prims.size(); ++i) {
    ASSERT_EQ(prims[i].kind, ChipPrimitiveKind::Pair);
    ASSERT_EQ(prims[i].vertices.size() * prims[i].vertices[0].size(), 16u);
    expectAt(prims[i].vertices[0], p[i], "pair a");
    expectAt(prims[i].vertices[1], p[i + 1], "pair b");
  }
}

TEST_F(ChipBatches, FlatRunsCarryOneColourAndDifferingColoursGoSegmentBySegment) {
  arrays(line(40), std::vector<uint32_t>(40, 0xFF0000FFu));   // red bytes
  glShadeModel(GL_FLAT);
  chipLines(0x01);
  glDrawArrays(GL_LINE_STRIP, 0, 40);
  auto prims = drawn();
  ASSERT_EQ(prims.size(), 2u) << "runs of 36 and 5";
  for (const ChipPrimitive& run : prims)
    for (const auto& v : run.vertices) EXPECT_EQ(v[3], kRed);

  std::vector<uint32_t> alternating;
  for (int i = 0; i < 40; ++i) alternating.push_back(i & 1 ? 0xFF00FF00u : 0xFF0000FFu);
  arrays(line(40), alternating);
  chipLines(0x01);
  glDrawArrays(GL_LINE_STRIP, 0, 40);
  prims = drawn();
  ASSERT_EQ(prims.size(), 39u);
  for (size_t i = 0; i < prims.size(); ++i) {
    ASSERT_EQ(prims[i].vertices.size(), 2u);
    const uint32_t second = (i + 1) & 1 ? kGreen : kRed;
    EXPECT_EQ(prims[i].vertices[0][3], second) << "segment " << i << " takes its second vertex's colour";
    EXPECT_EQ(prims[i].vertices[1][3], second) << "segment " << i;
  }
}

TEST_F(ChipBatches, ABatchWithAClippedVertexIsDrawnBySegmentsWithTheRowsOffset) {
  std::vector<Point> p = line(50);
  p[10].x = 150.0f;   // outside on the right, in the first batch only
  arrays(p);
  glEnable(GL_POLYGON_OFFSET_LINE);
  glPolygonOffset(0.0f, 2.0f);
  chipLines(0x13);   // smooth runs with the offset
  glDrawArrays(GL_LINE_STRIP, 0, 50);
  const auto prims = drawn();
  ASSERT_FALSE(prims.empty());
  const float offset = 2.0f * ctx->boardPolygonOffset;
  ASSERT_NE(offset, 0.0f);
  const ChipPrimitive& last = prims.back();
  ASSERT_EQ(last.vertices.size(), 15u) << "the unclipped second batch: one run of 1 + 14";
  const float z = floatOf(last.vertices[0][2]);
  for (size_t i = 0; i + 1 < prims.size(); ++i) {
    ASSERT_EQ(prims[i].vertices.size(), 2u) << "the first batch segment by segment";
    EXPECT_FLOAT_EQ(floatOf(prims[i].vertices[0][2]), z + offset) << "segment " << i;
  }
  // 35 segments, two of them cut at the right edge of the volume.
  EXPECT_EQ(prims.size() - 1, 35u);
  for (const auto& v : last.vertices) EXPECT_EQ(floatOf(v[2]), z) << "runs take no offset";
  for (const ChipPrimitive& s : prims)
    for (const auto& v : s.vertices) EXPECT_LE(floatOf(v[0]), 100.0f);
}

TEST_F(ChipBatches, LineBatchPicksRepeatEveryFourLineWords) {
  for (uint32_t row = 0; row < kLineBatchRows; ++row) {
    const ArrayDrawProc expected = !(row & 1) ? __glRenderLineBatchC : (row & 2) ? __glRenderLineBatchA
                                                                                  : __glRenderLineBatchB;
    EXPECT_EQ(LineBatchPicks[row], expected) << "row " << row;
  }
}

// --- fans, polygons and the clipper's runs ------------------------------------------------

TEST_F(ChipBatches, ATexturedSmoothFanOfAHundredIsNinetyEightTrianglesAndCullingWritesNothing) {
  const std::vector<Point> p = circle(100);
  arrays(p);
  auto prims = drawChipFan(100);
  ASSERT_EQ(prims.size(), 98u);
  for (size_t t = 0; t < prims.size(); ++t) {
    ASSERT_EQ(prims[t].vertices.size(), 3u);
    ASSERT_EQ(prims[t].vertices[0].size(), 8u);
    expectAt(prims[t].vertices[0], p[0], "centre");
    expectAt(prims[t].vertices[1], p[t + 1], "previous");
    expectAt(prims[t].vertices[2], p[t + 2], "new");
  }
  // Triangle 34 is the second batch's first: its previous vertex came
  // from slot 1, the first batch's last.
  EXPECT_EQ(prims[34].vertices[1], prims[33].vertices[2]);

  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);   // the counter-clockwise fan now faces away
  prims = drawChipFan(100);
  EXPECT_TRUE(prims.empty());
  for (const DecodedSubmission& s : decodeSubmissions(HostBoardTestCalls()))
    for (const DecodedPacket& packet : s.packets)
      if (packet.kind == kDataPacketKind) {
        EXPECT_EQ(packet.size, 0u) << "every reservation given back";
      }
}

TEST_F(ChipBatches, AFlatPolygonTakesItsFirstVertexsColourAndTwoUnitsWriteTenWords) {
  std::vector<uint32_t> colors(40, 0xFF00FF00u);
  colors[0] = 0xFF0000FFu;
  arrays(circle(40), colors);
  glShadeModel(GL_FLAT);
  chipTriangles(GL_POLYGON, __glEmitTriangleFlatTex, 0, false);
  ctx->renderPolygonBatch = __glBoardRenderPolygonBatchFlat;
  glDrawArrays(GL_POLYGON, 0, 40);
  auto prims = drawn();
  ASSERT_EQ(prims.size(), 38u);
  for (const ChipPrimitive& t : prims)
    for (const auto& v : t.vertices) EXPECT_EQ(v[4], kRed);

  glShadeModel(GL_SMOOTH);
  chipTriangles(GL_POLYGON, __glEmitTriangleSmoothTex2, 4, true);
  ctx->renderPolygonBatch = __glBoardRenderPolygonBatchSmoothTex2;
  glDrawArrays(GL_POLYGON, 0, 40);
  prims = drawn();
  ASSERT_EQ(prims.size(), 38u);
  for (const ChipPrimitive& t : prims) {
    EXPECT_EQ(t.block, 4);
    ASSERT_EQ(t.vertices[0].size(), 10u);
    EXPECT_EQ(t.vertices[1][4], kGreen);
  }
}

TEST_F(ChipBatches, APolygonAcrossTheLeftEdgeComesBackFromTheClipperAsOneFan) {
  arrays(circle(12, 30.0f, 20.0f));   // reaches x = -10
  chipTriangles(GL_POLYGON, __glEmitTriangleSmoothTex, 0, true);
  ctx->renderPolygonBatch = __glBoardRenderPolygonBatchSmooth;
  ctx->renderClippedPolygon = __glBoardRenderClippedPolygonSmooth;
  glDrawArrays(GL_POLYGON, 0, 12);
  const auto prims = drawn();
  const auto subs = decodeSubmissions(HostBoardTestCalls());
  ASSERT_GE(prims.size(), 9u);
  for (const ChipPrimitive& t : prims)   // the fog word (5) is left as the buffer held it
    EXPECT_TRUE(std::equal(t.vertices[0].begin(), t.vertices[0].begin() + 5, prims[0].vertices[0].begin()))
        << "one fan of the run";
  size_t dataPackets = 0;
  for (const DecodedSubmission& s : subs)
    for (const DecodedPacket& packet : s.packets) dataPackets += packet.kind == kDataPacketKind;
  EXPECT_EQ(dataPackets, 1u);
  for (const ChipPrimitive& t : prims)
    for (const auto& v : t.vertices) {
      EXPECT_GE(floatOf(v[0]), -1e-4f);
      EXPECT_TRUE(std::isfinite(floatOf(v[1])));
    }
}

// The fan's centre lies outside; the second batch is inside but carries it.
TEST_F(ChipBatches, AFanWhoseCarriedCentreLiesOutsideIsClippedInEveryBatch) {
  std::vector<Point> p = {{-60.0f, 50.0f}};
  for (int i = 0; i < 59; ++i) p.push_back({90.0f, 10.0f + float(i) * 1.3f});
  arrays(p, std::vector<uint32_t>(60, 0xFFFFFFFFu));
  textureOn();
  chipTriangles(GL_TRIANGLE_FAN, __glEmitTriangleSmoothTex, 0, true);
  ASSERT_TRUE(ctx->arrayBatchProc == __glBoardArrayBatchA) << "the fast batch transform fetches this layout";
  ctx->renderFanBatch = __glBoardRenderFanBatchSmooth;
  glDrawArrays(GL_TRIANGLE_FAN, 0, 60);
  const auto prims = drawn();
  ASSERT_EQ(prims.size(), 116u) << "each of the 58 triangles cut at x = 0 into two";
  for (const ChipPrimitive& t : prims)
    for (const auto& v : t.vertices) {
      ASSERT_TRUE(std::isfinite(floatOf(v[0])) && std::isfinite(floatOf(v[1])));
      EXPECT_GE(floatOf(v[0]), -1e-4f);
      EXPECT_LE(floatOf(v[0]), 100.0f);
    }
}

// --- triangle strips ----------------------------------------------------------------------

std::vector<Point> strip(int n) {
  std::vector<Point> p;
  for (int i = 0; i < n; ++i) p.push_back({5.0f + float(i / 2) * 4.0f, i & 1 ? 20.0f : 40.0f});
  return p;
}

TEST_F(ChipBatches, AnUnculledStripOfFortyIsTwoChipStripsAndListModeComesBack) {
  const std::vector<Point> p = strip(40);
  arrays(p);
  chipStrips(false);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 40);
  // Through the dispatch table, as an application's calls arrive.
  const DispatchSlots& gl = ctx->dispatchTable.slots;
  gl.glBegin(GL_TRIANGLES);
  for (Point v : {Point{10, 10}, Point{20, 10}, Point{10, 20}}) gl.glVertex2f(v.x, v.y);
  gl.glEnd();
  const auto prims = drawn();
  ASSERT_EQ(prims.size(), 3u);
  ASSERT_EQ(prims[0].kind, ChipPrimitiveKind::Strip);
  ASSERT_EQ(prims[1].kind, ChipPrimitiveKind::Strip);
  ASSERT_EQ(prims[0].vertices.size(), 36u);
  ASSERT_EQ(prims[1].vertices.size(), 6u);
  for (int k = 0; k < 2; ++k) EXPECT_EQ(prims[k].registers.primitiveMode, 0x02010200u);
  EXPECT_EQ(prims[1].vertices[0], prims[0].vertices[34]);
  EXPECT_EQ(prims[1].vertices[1], prims[0].vertices[35]);
  for (size_t i = 0; i < 36; ++i) expectAt(prims[0].vertices[i], p[i], "strip vertex");
  EXPECT_EQ(prims[2].kind, ChipPrimitiveKind::Triangle);
  EXPECT_EQ(prims[2].registers.primitiveMode, 0x18000000u);
  // The list-mode packet sits right before the triangle's data.
  const auto subs = decodeSubmissions(HostBoardTestCalls());
  ASSERT_FALSE(subs.empty());
  const auto& packets = subs.back().packets;
  ASSERT_GE(prims[2].packet, 1u);
  EXPECT_EQ(packets[prims[2].packet - 1].size, 5u);
}

TEST_F(ChipBatches, LockedArraysKeepTheStripsOrientationFromAnOddFirstElement) {
  const std::vector<Point> p = strip(40);
  arrays(p);
  auto lock = reinterpret_cast<void (*)(GLint, GLsizei)>(__glLockArraysEXT);
  lock(0, 40);
  chipStrips(false);
  glDrawArrays(GL_TRIANGLE_STRIP, 1, 10);
  const auto prims = drawn();
  __glUnlockArraysEXT();
  ASSERT_EQ(prims.size(), 1u);
  ASSERT_EQ(prims[0].vertices.size(), 10u);
  for (int i = 0; i < 3; ++i) expectAt(prims[0].vertices[size_t(i)], p[size_t(i) + 1], "(v1, v2, v3)");
}

// Triangles back, front, back; and a strip whose first triangle alone is
// back-facing.
const std::vector<Point> kAlternating = {{50, 50}, {50, 60}, {60, 50}, {60, 40}, {50, 30}};
const std::vector<Point> kFirstBack = {{70, 55}, {50, 50}, {60, 60}, {60, 50}, {70, 60}, {70, 50}};

TEST_F(ChipBatches, TwoSidedColoursCutTheStripAtEveryChangeOfFace) {
  arrays(kAlternating);
  glEnable(GL_LIGHTING);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
  const GLfloat black[4] = {0, 0, 0, 1}, red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, black);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
  glMaterialfv(GL_FRONT, GL_EMISSION, red);
  glMaterialfv(GL_BACK, GL_EMISSION, green);
  chipStrips(false);
  ASSERT_TRUE(ctx->rasterModeFlags & RasterTwoSided);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 5);
  const auto prims = drawn();
  ASSERT_EQ(prims.size(), 3u);
  const uint32_t faceColor[3] = {kGreen, kRed, kGreen};
  for (int t = 0; t < 3; ++t) {
    ASSERT_EQ(prims[t].vertices.size(), 3u) << "triangle " << t;
    for (const auto& v : prims[t].vertices) EXPECT_EQ(v[3] & 0x00FFFFFFu, faceColor[t] & 0x00FFFFFFu) << t;
    expectAt(prims[t].vertices[2], kAlternating[size_t(t) + 2], "the triangle's new vertex last");
  }
}

TEST_F(ChipBatches, AStripOpenedAtAnOddTriangleCarriesItAlone) {
  arrays(kFirstBack);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  chipStrips(false);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 6);
  const auto prims = drawn();
  ASSERT_EQ(prims.size(), 2u);
  ASSERT_EQ(prims[0].vertices.size(), 3u);
  const int firstOrder[3] = {2, 1, 3}, secondOrder[4] = {2, 3, 4, 5};
  for (int i = 0; i < 3; ++i) expectAt(prims[0].vertices[size_t(i)], kFirstBack[size_t(firstOrder[i])], "odd alone");
  ASSERT_EQ(prims[1].vertices.size(), 4u);
  for (int i = 0; i < 4; ++i) expectAt(prims[1].vertices[size_t(i)], kFirstBack[size_t(secondOrder[i])], "next");
}

// A zero value reads faceMap entry 1 for strips and entry 0 for fans.
TEST_F(ChipBatches, ZeroFacingValuesReadOppositeEntriesForStripsAndFans) {
  struct Case {
    uint8_t culled;
    size_t stripTriangles, fanTriangles;
  };
  const Case cases[] = {{0, 1, 0}, {1, 0, 1}};
  for (const Case& c : cases) {
    arrays({{10, 10}, {20, 20}, {30, 30}});
    chipStrips(false);
    ctx->faceMap[0] = 0;
    ctx->faceMap[1] = 1;
    ctx->culledFace = c.culled;
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 3);
    EXPECT_EQ(drawn().size(), c.stripTriangles) << "strip, culled face " << int(c.culled);

    arrays({{30, 30}, {30, 30}, {10, 20}});
    chipTriangles(GL_TRIANGLE_FAN, __glEmitTriangleSmoothTex, 0, true);
    ctx->renderFanBatch = __glBoardRenderFanBatchSmooth;
    ctx->faceMap[0] = 0;
    ctx->faceMap[1] = 1;
    ctx->culledFace = c.culled;
    glDrawArrays(GL_TRIANGLE_FAN, 0, 3);
    EXPECT_EQ(drawn().size(), c.fanTriangles) << "fan, culled face " << int(c.culled);
  }
}

// Clip w = z: the first vertex is the eye itself.
TEST_F(ChipBatches, AVertexAtTheEyeSendsNoNaNToTheChip) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  const GLfloat m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
  glLoadMatrixf(m);
  arrays({{0, 0}, {0.25f, 0}, {0, 0.25f}, {0.25f, 0.25f}}, std::vector<uint32_t>(4, 0xFFFFFFFFu));
  for (int i = 1; i < 4; ++i) positions_[size_t(3 * i + 2)] = 0.5f;
  textureOn();
  chipStrips(true);
  ASSERT_TRUE(ctx->arrayBatchProc == __glBoardArrayBatchA) << "the fast batch transform fetches this layout";
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  const auto prims = drawn();
  for (const ChipPrimitive& t : prims)
    for (const auto& v : t.vertices)
      for (size_t k : {0, 1, 2, 3, 6, 7}) EXPECT_FALSE(std::isnan(floatOf(v[k]))) << "float word " << k;
}
}  // namespace
