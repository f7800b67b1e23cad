// Array batches through the chip on a window context where the loader path
// cannot reach them yet: textured fans and polygons with one reservation per
// batch, the clipper's runs, facing at zero, the eye vertex of the fast batch
// transform and the line-strip pick table; decoded the way the chip reads
// the submitted lists. The chip procedures are put into their slots over the
// validation.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include "board/board_batches.h"
#include "board/board_emitters.h"
#include "board/command_buffer.h"
#include "board/hardware_access.h"
#include "board/register_shadow.h"
#include "chip_batch_scenes.h"
#include "driver_unit_fixture.h"
#include "gl/geometry/array_path.h"
#include "gl/geometry/primitives.h"
#include "host/display_driver_test_hooks.h"
#include "packet_decoder.h"
#include "raster_mode_flags.h"
#include "wgl_process.h"

namespace {
using namespace chip_batch_scenes;

float floatOf(uint32_t u) { return wordFloat(u); }

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u;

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
    setUpView();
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

  void arrays(const std::vector<Point>& points, const std::vector<uint32_t>& colors = {}) {
    arrays_.set(points, colors);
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

  RenderingContext* ctx = nullptr;
  DHGLRC handle_ = 0;
  ClientArrays arrays_;
};

// --- the line-strip pick table (the strips themselves: chip_batches_test.cpp) --------------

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

// A locked fan is one batch; its triangles go in reservations a command
// buffer can hold.
TEST_F(ChipBatches, ALockedFanOfAHundredAndFiftyIsOneBatchInSeveralReservations) {
  const std::vector<Point> p = circle(150);
  arrays(p);
  __glLockArraysEXT(0, 150);
  const auto prims = drawChipFan(150);
  __glUnlockArraysEXT();
  ASSERT_EQ(prims.size(), 148u);
  for (size_t t = 0; t < prims.size(); ++t) {
    expectAt(prims[t].vertices[0], p[0], "centre");
    expectAt(prims[t].vertices[2], p[t + 2], "new");
  }
}

// Lit arrays take the core batch procedure, which leaves every need to do:
// the fan renderer completes them whatever an earlier draw left in the key.
TEST_F(ChipBatches, ALitFanIsLitWhateverTheLastBatchTransformLeft) {
  arrays(circle(10));
  glEnable(GL_LIGHTING);
  const GLfloat black[4] = {0, 0, 0, 1}, red[4] = {1, 0, 0, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, black);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, red);
  ctx->boardTransformKey = 0;   // as a fresh context holds it
  const auto prims = drawChipFan(10);
  ASSERT_EQ(prims.size(), 8u);
  for (const ChipPrimitive& t : prims)
    for (const auto& v : t.vertices) EXPECT_EQ(v[4] & 0xFFFFFFu, 0xFF0000u);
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

// --- facing at zero and the eye vertex (strips themselves: chip_batches_test.cpp) ----------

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
  for (int i = 1; i < 4; ++i) arrays_.positions[size_t(3 * i + 2)] = 0.5f;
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
