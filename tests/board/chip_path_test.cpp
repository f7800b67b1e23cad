// What a window context sends the chip through the loader: the first
// triangle's state block and vertices, colours, the registers of the GL
// state, the vertex forms of the identity modelview, polygon offset, lines
// and points; what stays in software; what is dropped; which faces are
// culled; and the wait before software draws after the chip.
#include <bit>
#include <cmath>
#include <limits>
#include <functional>
#include <string>
#include "board_window_fixture.h"

namespace {
constexpr uint32_t kFill = 0xDEADBEEF;   // the word fresh command buffers hold

float asFloat(uint32_t word) { return std::bit_cast<float>(word); }

// The vertices have z 0, so the translation made in open() puts them at eye depth 0.5. No colour
// is set, so the triangle takes whatever colour is current.
void triangle(float x0, float y0, float x1, float y1, float x2, float y2) {
  glBegin(GL_TRIANGLES);
  glVertex2f(x0, y0);
  glVertex2f(x1, y1);
  glVertex2f(x2, y2);
  glEnd();
}
void ccwTriangle() { triangle(10, 10, 50, 10, 10, 50); }
// Each end has its own colour, which tells flat from smooth lines. Green stays the current colour
// afterwards, so anything drawn later without a colour of its own is green.
void line() {
  glBegin(GL_LINES);
  glColor3f(1, 0, 0);
  glVertex2f(10, 20);
  glColor3f(0, 1, 0);
  glVertex2f(60, 30);
  glEnd();
}
void point(float x, float y) {
  glBegin(GL_POINTS);
  glVertex2f(x, y);
  glEnd();
}

// A 100 x 100 5:6:5 double-buffered window with a 16-bit depth buffer,
// glOrtho(0, 100, 0, 100, -1, 1) and a modelview that is not the identity.
class ChipPath : public BoardWindowTest {
 protected:
  void SetUp() override {
    BoardWindowTest::SetUp();
    // A derived fixture that must change something before the driver loads returns false from
    // loadsAtSetUp(). It then has to call loadDriver() and open() itself.
    if (!loadsAtSetUp()) return;
    open();
  }
  void open() {
    BoardDriverSettings s = HostBoardTestSettings();
    s.fillHandedOutBuffers = true;
    s.handedOutFillWord = kFill;
    HostBoardTestApply(s);
    // A failed assertion here leaves open() but not the function that called it.
    ASSERT_TRUE(makeCurrent());
    glMatrixMode(GL_PROJECTION);
    glOrtho(0, 100, 0, 100, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    // Besides placing the drawing in depth, this keeps the modelview from being the identity,
    // which would select the general emitter and an 8-word block.
    glTranslatef(0, 0, -0.5f);
    // Drops the calls made while the context was set up, so tests count and decode just what they
    // cause themselves.
    HostBoardTestClearCalls();
  }

  // Everything sent so far, as the chip reads it.
  std::vector<ChipPrimitive> drawn() {
    // The record is not cleared by reading it. A second call returns the earlier primitives again,
    // so a test that wants just the new ones clears the calls or subtracts the earlier count.
    glFlush();
    return decodePrimitives(calls());
  }
  // Counts every word of the data packets, including the count word in front of a run, and skips
  // state packets. Zero therefore means that no vertex was sent, not that nothing was sent.
  size_t dataWords() {
    glFlush();
    size_t n = 0;
    for (const DecodedSubmission& list : submissions())
      for (const DecodedPacket& p : list.packets)
        if (!p.isState) n += p.words.size();
    return n;
  }
  // The first state packet sent since the calls were cleared.
  DecodedPacket firstBlock() {
    glFlush();
    auto lists = submissions();
    // With nothing submitted this returns an empty packet, for which reg() gives -2, so the test
    // fails on a value instead of reading past the end of a list.
    if (lists.empty() || lists[0].packets.empty()) return {};
    return lists[0].packets[0];
  }
  // The pixel of `buffer` at GL's (x, y), after the board is idle.
  uint32_t pixelOf(GLenum buffer, int x, int y) {
    // The finish must come before the read, since drawing may still be waiting in the command
    // buffer. The read buffer chosen below stays selected afterwards.
    glFinish();
    uint8_t rgba[4] = {};
    glReadBuffer(buffer);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Red goes into the low byte and alpha is dropped, so white reads 0xFFFFFF. The order differs
    // from the chip's colour words, where red is the third byte.
    return uint32_t(rgba[0]) | uint32_t(rgba[1]) << 8 | uint32_t(rgba[2]) << 16;
  }
  uint32_t backPixel(int x, int y) { return pixelOf(GL_BACK, x, y); }
  uint32_t frontPixel(int x, int y) { return pixelOf(GL_FRONT, x, y); }
};

// The result is wider than a register so that -2, returned when the block has no such packet,
// cannot equal any 32-bit register value.
int64_t reg(const DecodedPacket& block, int packet, uint32_t r) {
  if (packet >= int(block.registerPackets.size())) return -2;
  return block.registerPackets[size_t(packet)].value(r);
}

TEST_F(ChipPath, TheFirstTriangleBorrowsOneBufferAndSendsTheValidatedBlockThenItsTwelveWords) {
  glColor3f(1, 0, 0);
  ccwTriangle();
  glFlush();
  const auto c = calls();
  EXPECT_EQ(countCalls(c, BoardCall::GetCommandBuffer), 1);
  auto lists = submissions();
  ASSERT_EQ(lists.size(), 1u);
  const auto& packets = lists[0].packets;
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[0].size, 60u);
  EXPECT_EQ(packets[0].kind, 0x86000005u);
  EXPECT_EQ(packets[1].kind, kDecodedDataKind);
  // Three vertices of four words. Register 0x73 below states the same in its own form: 0xC03 is 12
  // words in all and a vertex size of 4 minus one.
  EXPECT_EQ(packets[1].size, 12u);

  const DecodedPacket& block = packets[0];
  EXPECT_EQ(reg(block, 9, 0xF6), 0x40);
  EXPECT_EQ(reg(block, 10, 0xFE), 0x40);
  EXPECT_EQ(reg(block, 5, 0x01), 0x1);
  EXPECT_EQ(reg(block, 5, 0x9F), 0x01000101);
  EXPECT_EQ(reg(block, 4, 0x07), 0xFFFFFFFF);
  EXPECT_EQ(reg(block, 10, 0x73), 0xC03);
  EXPECT_EQ(reg(block, 10, 0x00), 0xC4874);
  EXPECT_EQ(reg(block, 10, 0x76), chipBlockWord(3));
  // The packets validation does not write keep the shadow's defaults.
  for (int p : {0, 1, 2, 3, 7, 8, 11})
    for (int s = 0; s < 4; ++s) {
      // Checks the register numbers as well as their values, so a default packet that changed its
      // layout is noticed too.
      EXPECT_EQ(block.registerPackets[size_t(p)].registers[s], kExpectedShadow[p].registers[s]) << p;
      EXPECT_EQ(block.registerPackets[size_t(p)].values[s], kExpectedShadow[p].values[s]) << p;
    }

  const auto prims = decodePrimitives(c);
  ASSERT_EQ(prims.size(), 1u);
  EXPECT_EQ(prims[0].kind, ChipPrimitiveKind::Triangle);
  EXPECT_EQ(prims[0].block, 3);
  // Window drawables are top-down.
  const float expected[3][2] = {{10, 90}, {50, 90}, {10, 50}};
  for (int v = 0; v < 3; ++v) {
    ASSERT_EQ(prims[0].vertices[size_t(v)].size(), 4u);
    // Window y is 100 minus GL's y, so 10 becomes 90 and 50 becomes 50. A small tolerance is
    // allowed because the coordinates pass through the matrix and viewport arithmetic.
    EXPECT_NEAR(asFloat(prims[0].vertices[size_t(v)][0]), expected[v][0], 1e-3) << v;
    EXPECT_NEAR(asFloat(prims[0].vertices[size_t(v)][1]), expected[v][1], 1e-3) << v;
    EXPECT_EQ(prims[0].vertices[size_t(v)][3], 0xFFFF0000u) << v;
  }
}

TEST_F(ChipPath, ThreeTrianglesInOneBeginEndMakeOneDataPacket) {
  glBegin(GL_TRIANGLES);
  for (int t = 0; t < 3; ++t) {
    glVertex2f(10.0f + 20 * t, 10);
    glVertex2f(20.0f + 20 * t, 10);
    glVertex2f(10.0f + 20 * t, 20);
  }
  glEnd();
  glFlush();
  auto lists = submissions();
  ASSERT_EQ(lists.size(), 1u);
  ASSERT_EQ(lists[0].packets.size(), 2u);
  EXPECT_EQ(lists[0].packets[1].words.size(), 36u);
  // Reading again flushes once more but adds no primitive, so the three triangles decode from the
  // same list.
  EXPECT_EQ(drawn().size(), 3u);
}

struct ColourCase {
  const char* name;
  // A function and not a colour value, because the flat case needs its own begin and end pair with
  // a colour before each vertex. It runs inside the test body, when the context is already
  // current.
  std::function<void()> draw;
  uint32_t words[3];
};
class ChipColours : public ChipPath, public testing::WithParamInterface<ColourCase> {};

// A half red is 0.5 * 255 = 127.5, which goes to the even 128 = 0x80. In the flat case GL takes
// the colour of the last vertex of a separate triangle, so all three words are blue.
const ColourCase kColourCases[] = {
    {"Red", [] { glColor3f(1, 0, 0); ccwTriangle(); }, {0xFFFF0000, 0xFFFF0000, 0xFFFF0000}},
    {"HalfRedRoundsToEven", [] { glColor4f(0.5f, 0, 0, 1); ccwTriangle(); }, {0xFF800000, 0xFF800000, 0xFF800000}},
    {"FlatTakesTheThirdVertexColour",
     [] {
       glShadeModel(GL_FLAT);
       glBegin(GL_TRIANGLES);
       glColor3f(1, 0, 0);
       glVertex2f(10, 10);
       glColor3f(0, 1, 0);
       glVertex2f(50, 10);
       glColor3f(0, 0, 1);
       glVertex2f(10, 50);
       glEnd();
     },
     {0xFF0000FF, 0xFF0000FF, 0xFF0000FF}},
};

TEST_P(ChipColours, ColourWordsHoldBlueGreenRedAlphaBytes) {
  GetParam().draw();
  const auto prims = drawn();
  ASSERT_EQ(prims.size(), 1u);
  // The colour is in word 3 because all these cases draw with 4-word vertices. In an 8-word form
  // it would be in word 4.
  for (int v = 0; v < 3; ++v) EXPECT_EQ(prims[0].vertices[size_t(v)][3], GetParam().words[v]) << v;
}
INSTANTIATE_TEST_SUITE_P(Cases, ChipColours, testing::ValuesIn(kColourCases),
                         [](const testing::TestParamInfo<ColourCase>& i) { return std::string(i.param.name); });

struct RegisterCase {
  const char* name;
  std::function<void()> setup;
  std::vector<std::tuple<int, uint32_t, uint32_t>> registers;   // packet, register, value
  int block;
};
class ChipRegisters : public ChipPath, public testing::WithParamInterface<RegisterCase> {};

// Each case lists just the registers its state affects. Turning depth writes off changes 0xC4C34
// to 0xC4C74, a single bit. Masking green clears the six middle bits of a 5:6:5 pixel, giving
// 0xF81F in both halves. Fog needs 8-word vertices, so 0x73 becomes 0x1807.
const RegisterCase kRegisterCases[] = {
    {"DepthLess", [] { glEnable(GL_DEPTH_TEST); }, {{10, 0x00, 0xC4C34}}, 3},
    {"DepthLessWithoutWrites",
     [] {
       glEnable(GL_DEPTH_TEST);
       glDepthMask(GL_FALSE);
     },
     {{10, 0x00, 0xC4C74}},
     3},
    {"LogicOpXor",
     [] {
       glEnable(GL_COLOR_LOGIC_OP);
       glLogicOp(GL_XOR);
     },
     {{10, 0x00, 0x64874}},
     3},
    {"BlendSourceAlpha",
     [] {
       glEnable(GL_BLEND);
       glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
     },
     {{5, 0x9F, 0x01000154}},
     2},
    {"ColourMaskWithoutGreen", [] { glColorMask(1, 0, 1, 1); }, {{4, 0x07, 0xF81FF81F}}, 3},
    {"Fog",
     [] {
       glEnable(GL_FOG);
       const GLfloat colour[4] = {1, 0.5f, 0, 1};
       glFogfv(GL_FOG_COLOR, colour);
     },
     {{5, 0x3D, 0x00FF8000}, {5, 0x01, 0x04000001}, {10, 0x73, 0x1807}},
     0},
};

TEST_P(ChipRegisters, TheStateGivesTheRegisterValuesAndBlock) {
  GetParam().setup();
  ccwTriangle();
  // The block is read before the primitives are decoded, but both come from the same recorded
  // submission, so the registers checked are those the triangle was drawn with.
  const DecodedPacket block = firstBlock();
  for (const auto& [packet, r, value] : GetParam().registers)
    EXPECT_EQ(reg(block, packet, r), value) << packet << ".0x" << std::hex << r;
  const auto prims = drawn();
  ASSERT_EQ(prims.size(), 1u);
  EXPECT_EQ(prims[0].block, GetParam().block);
}
INSTANTIATE_TEST_SUITE_P(Cases, ChipRegisters, testing::ValuesIn(kRegisterCases),
                         [](const testing::TestParamInfo<RegisterCase>& i) { return std::string(i.param.name); });

TEST_F(ChipPath, FoggedTrianglesCarryTheFogByteAndLeaveRhwAndTextureWordsUnwritten) {
  glEnable(GL_FOG);   // GL_EXP, density 1: every vertex lies at eye depth 0.5
  ccwTriangle();
  const auto prims = drawn();
  ASSERT_EQ(prims.size(), 1u);
  // exp(-0.5) is about 0.6065, and times 255 that is 154.67, which rounds to 155 = 0x9B in the top
  // byte.
  const uint32_t fog = uint32_t(std::nearbyint(std::exp(-0.5f) * 255.0f)) << 24;
  for (const auto& v : prims[0].vertices) {
    ASSERT_EQ(v.size(), 8u);
    EXPECT_EQ(v[5], fog);
    // Words 3, 6 and 7 hold invW and the texture coordinates. Without a texture the emitter skips
    // them but still leaves their space, so the fill shows through.
    EXPECT_EQ(v[3], kFill);
    EXPECT_EQ(v[6], kFill);
    EXPECT_EQ(v[7], kFill);
  }
}

TEST_F(ChipPath, TheIdentityModelviewTakesTheGeneralEmitter) {
  // open() left the modelview as the current matrix, so this replaces the translation and not the
  // projection.
  glLoadIdentity();
  ccwTriangle();
  const DecodedPacket block = firstBlock();
  EXPECT_EQ(reg(block, 10, 0x73), 0x1807);
  EXPECT_EQ(reg(block, 10, 0x76), chipBlockWord(1));
  const auto prims = drawn();
  ASSERT_EQ(prims.size(), 1u);
  EXPECT_EQ(prims[0].block, 1);
  for (const auto& v : prims[0].vertices) {
    ASSERT_EQ(v.size(), 8u);
    // With neither texture nor fog enabled, the general emitter writes position and colour alone.
    // The other four words of each vertex keep the fill, though they still count towards the 24
    // words sent.
    for (int w : {3, 5, 6, 7}) EXPECT_EQ(v[size_t(w)], kFill) << w;
  }
  EXPECT_EQ(dataWords(), 24u);
}

TEST_F(ChipPath, PolygonOffsetAddsUnitsTimesTheBoardsResolutionToEveryZ) {
  ccwTriangle();
  const auto plain = drawn();
  // Without this the second decode would return both triangles, and the size check on the second
  // list would fail.
  HostBoardTestClearCalls();
  glEnable(GL_POLYGON_OFFSET_FILL);
  // With the factor at 0 the slope of the triangle plays no part, so the difference in z is purely
  // the two units.
  glPolygonOffset(0, 2);
  ccwTriangle();
  const auto offset = drawn();
  ASSERT_EQ(plain.size(), 1u);
  ASSERT_EQ(offset.size(), 1u);
  const float resolution = entry<float (*)()>("__glTestBoardPolygonOffset")();
  // Guards the comparison below: with a resolution of 0 it would hold even if no offset were
  // applied.
  EXPECT_GT(resolution, 0.0f);
  for (int v = 0; v < 3; ++v)
    EXPECT_EQ(asFloat(offset[0].vertices[size_t(v)][2]), asFloat(plain[0].vertices[size_t(v)][2]) + 2 * resolution);
}

TEST_F(ChipPath, LinesSendTheShortBlockAndPairsWithTheSecondVertexColourWhenFlat) {
  glShadeModel(GL_FLAT);
  line();
  const DecodedPacket block = firstBlock();
  // A line's state block is 50 words with ten register packets, against 60 for a triangle. Packets
  // are therefore found by position: entries 8 and 9 are packets 19 and 20.
  EXPECT_EQ(block.size, 50u);
  ASSERT_EQ(block.registerPackets.size(), 10u);
  EXPECT_EQ(block.registerPackets[5].value(0x9F), 1);
  EXPECT_EQ(block.registerPackets[8].value(0x72), 0x21606);   // packet 19
  // 0x1007 is the pair bit with a vertex size of 8 minus one, which agrees with the 16 data words
  // checked below.
  EXPECT_EQ(block.registerPackets[9].value(0x73), 0x1007);    // packet 20
  EXPECT_EQ(block.registerPackets[9].value(0x00), 0xC4871);
  const auto prims = drawn();
  ASSERT_EQ(prims.size(), 1u);
  EXPECT_EQ(prims[0].kind, ChipPrimitiveKind::Pair);
  EXPECT_EQ(prims[0].block, 6);
  EXPECT_EQ(dataWords(), 16u);
  // Flat lines take the colour of the second vertex, so both ends are green. The colour is word 4
  // in these 8-word vertices.
  for (const auto& v : prims[0].vertices) EXPECT_EQ(v[4], 0xFF00FF00u);
}

TEST_F(ChipPath, AntialiasedLinesAreRunsOfFourWordVerticesAndATriangleAfterThemGetsTheFullBlock) {
  glEnable(GL_LINE_SMOOTH);
  line();
  const DecodedPacket block = firstBlock();
  ASSERT_EQ(block.registerPackets.size(), 10u);
  EXPECT_EQ(block.registerPackets[5].value(0x9F), 0x1000114);
  // 0x803 is the run bit with a vertex size of 4 minus one. Smoothing thus changes the vertex form
  // as well as the blending registers.
  EXPECT_EQ(block.registerPackets[9].value(0x73), 0x803);
  EXPECT_EQ(block.registerPackets[9].value(0x00), 0xC4870);
  auto prims = drawn();
  ASSERT_EQ(prims.size(), 1u);
  EXPECT_EQ(prims[0].kind, ChipPrimitiveKind::Run);
  EXPECT_EQ(prims[0].block, 5);
  ASSERT_EQ(prims[0].vertices.size(), 2u);
  // One count word and two vertices of four words each. The count leads the packet and is checked
  // below as 2.
  EXPECT_EQ(dataWords(), 9u);
  auto lists = submissions();
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].packets[1].words[0], 2u);

  HostBoardTestClearCalls();
  line();
  ccwTriangle();
  glFlush();
  lists = submissions();
  ASSERT_EQ(lists.size(), 1u);
  std::vector<uint32_t> stateSizes;
  for (const DecodedPacket& p : lists[0].packets)
    if (p.isState) stateSizes.push_back(p.size);
  // The line and the triangle travel in one submission, but each needs its own state: the 50-word
  // line block first, then the full 60-word block.
  EXPECT_EQ(stateSizes, (std::vector<uint32_t>{50, 60}));
}

TEST_F(ChipPath, APointOfSizeOneIsOneTriangleFromItsTruncatedPosition) {
  point(10.3f, 20.4f);   // window (10.3, 79.6)
  const auto prims = drawn();
  ASSERT_EQ(prims.size(), 1u);
  ASSERT_EQ(prims[0].block, 3);
  // Both coordinates are cut to whole pixels, 10 and 79, and the corners follow from those. They
  // are whole numbers, so the comparison can be exact.
  const float expected[3][2] = {{10, 80}, {10, 79}, {12, 80}};
  for (int v = 0; v < 3; ++v) {
    EXPECT_EQ(asFloat(prims[0].vertices[size_t(v)][0]), expected[v][0]) << v;
    EXPECT_EQ(asFloat(prims[0].vertices[size_t(v)][1]), expected[v][1]) << v;
  }
}

TEST_F(ChipPath, APointAtNoNumberSendsNoTriangleAndTheNextPointDraws) {
  for (GLfloat size : {1.0f, 3.0f}) {
    // Earlier primitives stay in the record, so the second round has to subtract what the first
    // one drew.
    const size_t before = drawn().size();
    glPointSize(size);
    // One point has a bad x and the other a bad y, so each coordinate is tested. Only the third
    // point may add triangles: one at size 1, two at size 3.
    point(std::nanf(""), 20);
    point(10, std::numeric_limits<float>::infinity());
    point(30, 30);
    EXPECT_EQ(drawn().size() - before, size == 1.0f ? 1u : 2u) << "point size " << size;
  }
}

TEST_F(ChipPath, APointOfSizeThreeIsTwoTrianglesOverItsSquare) {
  glPointSize(3);
  point(10, 50);
  const auto prims = drawn();
  ASSERT_EQ(prims.size(), 2u);
  float lo = 1e9f, hi = -1e9f;
  for (const auto& p : prims)
    for (const auto& v : p.vertices) {
      lo = std::min(lo, asFloat(v[0]));
      hi = std::max(hi, asFloat(v[0]));
    }
  // The centre is x 10 and half the size is 1.5, so the square spans 8.5 to 11.5 without any
  // rounding to pixels.
  EXPECT_EQ(lo, 8.5f);
  EXPECT_EQ(hi, 11.5f);
}

// States the chip does not serve: no data reaches it and software draws
// into the buffer drawn to.
struct SoftwareCase {
  const char* name;
  std::function<void()> draw;
  // False for selection alone, where the pixel must stay black. A case that is true must turn
  // pixel 20, 20 white, so its drawing has to cover that pixel.
  bool pixels;       // the software path draws them (selection draws none)
  bool toFront;
};
class ChipRefusals : public ChipPath, public testing::WithParamInterface<SoftwareCase> {};

void stippleRowsFourToSevenDiffer() {
  GLubyte rows[128];
  for (int k = 0; k < 32; ++k)
    for (int b = 0; b < 4; ++b) rows[4 * k + b] = k < 4 || k >= 8 ? 0xFF : 0x0F;
  glEnable(GL_POLYGON_STIPPLE);
  glPolygonStipple(rows);
}

const SoftwareCase kSoftwareCases[] = {
    {"Selection",
     [] {
       GLuint names[16];
       // GL needs the selection buffer before the mode is entered. The case returns to render mode
       // at the end, before the test goes on to read a pixel.
       glSelectBuffer(16, names);
       glRenderMode(GL_SELECT);
       triangle(10, 10, 50, 10, 10, 50);
       glRenderMode(GL_RENDER);
     },
     false, false},
    {"FrontAndBack",
     [] {
       // The test reads the front buffer for this case, which shows that software drawing reaches
       // more than the back buffer.
       glDrawBuffer(GL_FRONT_AND_BACK);
       triangle(10, 10, 50, 10, 10, 50);
     },
     true, true},
    {"PolygonSmooth",
     [] {
       glEnable(GL_POLYGON_SMOOTH);
       triangle(10, 10, 50, 10, 10, 50);
     },
     true, false},
    {"StencilTest",
     [] {
       glEnable(GL_STENCIL_TEST);
       triangle(10, 10, 50, 10, 10, 50);
     },
     true, false},
    {"WideLine",
     [] {
       glLineWidth(2);
       glBegin(GL_LINES);
       // A width of 2 around y 20.5 covers pixel row 20, the row the test reads.
       glVertex2f(5, 20.5f);
       glVertex2f(60, 20.5f);
       glEnd();
     },
     true, false},
    // A texture with no room in board memory.
    {"TexturedWithoutTextureMemory",
     [] {
       // The limit is set before the texture is defined and used. The texel is white and so is the
       // current colour, so the software result is still plain white.
       HostDDrawTestSetTextureMemory(1);
       const GLubyte white[4] = {255, 255, 255, 255};
       glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
       glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
       glEnable(GL_TEXTURE_2D);
       glTexCoord2f(0.5f, 0.5f);
       triangle(10, 10, 50, 10, 10, 50);
     },
     true, false},
    {"StippleThatDoesNotRepeatEveryFourRows",
     [] {
       stippleRowsFourToSevenDiffer();
       triangle(10, 10, 50, 10, 10, 50);
     },
     true, false},
};

TEST_P(ChipRefusals, NothingReachesTheChipAndSoftwareDrawsTheBuffer) {
  // The buffer is made black first, so white at pixel 20, 20 can only come from this case.
  // Clearing the recorded calls next keeps the clear itself out of the check.
  glClear(GL_COLOR_BUFFER_BIT);
  HostBoardTestClearCalls();
  GetParam().draw();
  EXPECT_EQ(dataWords(), 0u);
  const uint32_t drawnPixel = GetParam().toFront ? frontPixel(20, 20) : backPixel(20, 20);
  if (GetParam().pixels) EXPECT_EQ(drawnPixel, 0xFFFFFFu);
  else EXPECT_EQ(drawnPixel, 0u);
}
INSTANTIATE_TEST_SUITE_P(Cases, ChipRefusals, testing::ValuesIn(kSoftwareCases),
                         [](const testing::TestParamInfo<SoftwareCase>& i) { return std::string(i.param.name); });

TEST_F(ChipPath, AUserClipPlaneStillCutsWhatTheChipDraws) {
  // The plane keeps points where 30 - x is not negative. It is transformed by the modelview
  // current when it is set, and that translation is along z, so the limit stays at x 30.
  const GLdouble keepLeftOfThirty[4] = {-1, 0, 0, 30};
  glClipPlane(GL_CLIP_PLANE0, keepLeftOfThirty);
  glEnable(GL_CLIP_PLANE0);
  ccwTriangle();
  const auto prims = drawn();
  // The cut leaves four corners, so the number of triangles is not fixed here; the test asks for
  // at least one and then checks each vertex.
  ASSERT_FALSE(prims.empty());
  for (const auto& p : prims)
    for (const auto& v : p.vertices) EXPECT_LE(asFloat(v[0]), 30.001f);
}

TEST_F(ChipPath, FrontBufferTrianglesReachTheChipOncePerClipRectangle) {
  glDrawBuffer(GL_FRONT);
  ccwTriangle();
  const auto prims = drawn();
  ASSERT_EQ(prims.size(), 1u);   // the window is one rectangle of the screen
  EXPECT_NEAR(asFloat(prims[0].vertices[1][0]), 50.0f, 1e-3);
}

TEST_F(ChipPath, BackInRenderModeTheChipDrawsAgain) {
  GLuint names[16];
  glSelectBuffer(16, names);
  glRenderMode(GL_SELECT);
  // This triangle must not be sent. If selection let it through, the count at the end would be 2.
  ccwTriangle();
  glRenderMode(GL_RENDER);
  ccwTriangle();
  EXPECT_EQ(drawn().size(), 1u);
}

// Ruro3Z.ForcePrimaryPitch 0 is read when the driver loads.
class ChipWithoutPrimaryPitch : public ChipPath {
 protected:
  bool loadsAtSetUp() override { return false; }
  void SetUp() override {
    ChipPath::SetUp();
    // The variable must be set before loadDriver(), which is why loadsAtSetUp() returns false and
    // the base SetUp() does not open a window.
    setenv("Ruro3Z.ForcePrimaryPitch", "0", 1);
    loadDriver();
    open();
  }
  void TearDown() override {
    // Environment variables last as long as the process, so leaving this one set would change how
    // the driver loads in later tests.
    unsetenv("Ruro3Z.ForcePrimaryPitch");
    ChipPath::TearDown();
  }
};

TEST_F(ChipWithoutPrimaryPitch, FrontBufferDrawingStaysInSoftwareAndBackBufferDrawingUsesTheChip) {
  glDrawBuffer(GL_FRONT);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3f(1, 1, 1);
  ccwTriangle();
  EXPECT_EQ(dataWords(), 0u);
  EXPECT_EQ(frontPixel(20, 20), 0xFFFFFFu);
  glDrawBuffer(GL_BACK);
  ccwTriangle();
  // Switching the draw buffer is enough to return to the chip: the count is 1 because the front
  // buffer triangle was never recorded.
  EXPECT_EQ(drawn().size(), 1u);
}

// A board that keeps one command buffer per chip block: validation names
// the block wanted instead of writing register 0x76.
class ChipOneBufferPerBlock : public ChipPath {
 protected:
  bool loadsAtSetUp() override { return false; }
  void SetUp() override {
    ChipPath::SetUp();
    BoardDriverSettings s = HostBoardTestSettings();
    // The flag is added to the existing ones and must be in place before the driver is loaded, so
    // this fixture also delays loading.
    s.deviceFlags |= 0x40000000u;
    HostBoardTestApply(s);
    loadDriver();
    open();
  }
};

TEST_F(ChipOneBufferPerBlock, TrianglesLeaveTheBlockRegisterUnnamed) {
  ccwTriangle();
  const DecodedPacket block = firstBlock();
  EXPECT_EQ(reg(block, 10, 0x73), 0xC03);
  // The register reads 3 here, where the usual board gives the device word of block 3. The vertex
  // form in 0x73 is the same in both cases.
  EXPECT_EQ(reg(block, 10, 0x76), 3);
  const auto prims = drawn();
  ASSERT_EQ(prims.size(), 1u);
  EXPECT_EQ(prims[0].vertices.size(), 3u);
}

// A depth or alpha function that never passes: nothing of any kind is sent.
struct DropCase {
  const char* name;
  std::function<void()> setup;
};
class ChipDrops : public ChipPath, public testing::WithParamInterface<DropCase> {};

// Each function is tried twice because the identity modelview leads to the general emitter. Both
// routes must end up drawing nothing.
const DropCase kDropCases[] = {
    {"DepthNever",
     [] {
       glEnable(GL_DEPTH_TEST);
       glDepthFunc(GL_NEVER);
     }},
    {"DepthNeverUnderTheIdentity",
     [] {
       glLoadIdentity();
       glEnable(GL_DEPTH_TEST);
       glDepthFunc(GL_NEVER);
     }},
    {"AlphaNever",
     [] {
       glEnable(GL_ALPHA_TEST);
       glAlphaFunc(GL_NEVER, 0);
     }},
    {"AlphaNeverUnderTheIdentity",
     [] {
       glLoadIdentity();
       glEnable(GL_ALPHA_TEST);
       glAlphaFunc(GL_NEVER, 0);
     }},
};

TEST_P(ChipDrops, NoVertexWordForTrianglesLinesOrPoints) {
  GetParam().setup();
  ccwTriangle();
  line();
  point(30, 30);
  EXPECT_EQ(dataWords(), 0u);
  // Shows that the dropped triangle was not drawn by software instead, which the count of chip
  // words alone would not reveal.
  EXPECT_EQ(backPixel(20, 20), 0u);
}
INSTANTIATE_TEST_SUITE_P(Cases, ChipDrops, testing::ValuesIn(kDropCases),
                         [](const testing::TestParamInfo<DropCase>& i) { return std::string(i.param.name); });

TEST_F(ChipPath, CullingBothFacesDropsTheTriangleAfterAPointInTheSameFrame) {
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT_AND_BACK);
  // The point comes first, so the triangle is dropped after drawing has already begun in this
  // frame. Culling applies to polygons, so the point is still drawn.
  point(70.3f, 70.4f);
  ccwTriangle();
  const auto prims = drawn();
  ASSERT_EQ(prims.size(), 1u);   // the point's triangle alone
  EXPECT_EQ(asFloat(prims[0].vertices[0][0]), 70.0f);
}

// With GL_CULL_FACE and GL_BACK: which windings are drawn, on the chip and
// on a memory DC alike.
struct FacingCase {
  const char* name;
  GLenum frontFace;
  bool counterClockwise;
  bool drawn;
};
// With back faces culled, a triangle is drawn when its winding matches the front face setting and
// dropped when it does not.
const FacingCase kFacingCases[] = {
    {"CcwFrontCcwTriangle", GL_CCW, true, true},
    {"CcwFrontCwTriangle", GL_CCW, false, false},
    {"CwFrontCcwTriangle", GL_CW, true, false},
    {"CwFrontCwTriangle", GL_CW, false, true},
};
std::string facingName(const testing::TestParamInfo<FacingCase>& i) { return i.param.name; }

void cullBackAndDraw(const FacingCase& c) {
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(c.frontFace);
  // Swapping the last two corners reverses the winding but covers the same area, so pixel 20, 20
  // lies inside either way.
  if (c.counterClockwise) triangle(10, 10, 50, 10, 10, 50);
  else triangle(10, 10, 10, 50, 50, 10);
}

class ChipFacing : public ChipPath, public testing::WithParamInterface<FacingCase> {};

TEST_P(ChipFacing, BackFacesAreCulledOnTheChip) {
  cullBackAndDraw(GetParam());
  EXPECT_EQ(drawn().size(), GetParam().drawn ? 1u : 0u);
}
INSTANTIATE_TEST_SUITE_P(Cases, ChipFacing, testing::ValuesIn(kFacingCases), facingName);

class SoftwareFacing : public GlContextTest, public testing::WithParamInterface<FacingCase> {};

TEST_P(SoftwareFacing, AMemoryDcCullsTheSameFaces) {
  ASSERT_TRUE(makeCurrent({.kind = Drawable::MemoryDc}));
  // Repeats the matrices that ChipPath sets up in open(), so the window position and winding of
  // the triangle are the same in both tests.
  glMatrixMode(GL_PROJECTION);
  glOrtho(0, 100, 0, 100, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(0, 0, -0.5f);
  glClear(GL_COLOR_BUFFER_BIT);
  cullBackAndDraw(GetParam());
  glFinish();
  uint8_t rgba[4] = {};
  glReadPixels(20, 20, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // The drawing is white on a cleared black surface, so the red channel alone tells whether the
  // triangle was drawn.
  EXPECT_EQ(rgba[0] != 0, GetParam().drawn);
}
INSTANTIATE_TEST_SUITE_P(Cases, SoftwareFacing, testing::ValuesIn(kFacingCases), facingName);

TEST_F(ChipPath, SoftwareAfterTheChipWaitsForItBeforeDrawing) {
  glClear(GL_COLOR_BUFFER_BIT);
  ccwTriangle();
  // Clears the record without flushing. The triangle is still waiting in the command buffer, so
  // its submission is the first call recorded after this.
  HostBoardTestClearCalls();
  glLineWidth(2);
  glBegin(GL_LINES);
  glVertex2f(5, 80.5f);
  glVertex2f(60, 80.5f);
  glEnd();
  const auto order = callOrder(calls());
  ASSERT_GE(order.size(), 2u);
  // The order matters: waiting before the triangle was submitted would not cover it, and software
  // could then touch the buffer while the chip still had drawing to do.
  EXPECT_EQ(order[0], BoardCall::Submit);
  EXPECT_EQ(order[1], BoardCall::Wait);
  // The wide line covers row 80, which lies outside the triangle, so this pixel proves that the
  // software line itself arrived.
  EXPECT_EQ(backPixel(30, 80), 0xFFFFFFu);
}
}  // namespace

namespace {
// The resize notice every make-current leaves is acted on before the chip is
// given anything: acting on it at the first buffer access rewound the command
// buffer and dropped the triangles drawn until then.
TEST_F(ChipPath, PrimitivesDrawnFirstAfterMakeCurrentSurviveTheFirstBufferAccess) {
  std::vector<float> points;
  // The points zigzag between y 10 and y 30 while x grows by 5 for each pair, because i / 2 is an
  // integer division. That gives 10, 10, then 10, 30, then 15, 10 and so on.
  for (int i = 0; i < 8; ++i) points.insert(points.end(), {10.0f + 5.0f * float(i / 2), 10.0f + 20.0f * float(i % 2), 0});
  glEnableClientState(GL_VERTEX_ARRAY);
  // GL keeps the address and reads the array when it draws, so the vector must not grow or go away
  // before glDrawArrays().
  glVertexPointer(3, GL_FLOAT, 0, points.data());
  // This has to be the first drawing after the context is made current. A primitive drawn earlier
  // would hide the case under test.
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 8);
  ccwTriangle();
  glLineWidth(2);   // a software line: a buffer access
  glBegin(GL_LINES);
  glVertex2f(5, 80.5f);
  glVertex2f(60, 80.5f);
  glEnd();
  size_t strips = 0, triangles = 0;
  for (const ChipPrimitive& p : drawn()) {
    // The strip counts as one primitive of its own kind, so the two counters show separately which
    // of the two drawings survived.
    strips += p.kind == ChipPrimitiveKind::Strip;
    triangles += p.kind == ChipPrimitiveKind::Triangle;
  }
  EXPECT_EQ(strips, 1u);
  EXPECT_EQ(triangles, 1u);
}
}  // namespace
