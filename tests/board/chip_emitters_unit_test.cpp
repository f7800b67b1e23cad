// The chip vertex forms as the triangle and line emitters write them, read
// back the way the chip reads the submitted lists.
#include <cstring>
#include <string>
#include "board/board_emitters.h"
#include "board/chip_blocks.h"
#include "board/clip_code_frustum.h"
#include "board_context_fixture.h"
#include "transform_matrix.h"

namespace {
// Handed-out command buffers start filled with this word, so a word an emitter skips still reads
// as 0xDEADBEEF. expectedWords() starts from the same fill, which lets one comparison check both
// the words written and the words left alone.
constexpr uint32_t kFill = 0xDEADBEEFu;
// TestVertex adds this to window x and y, and the fixture sets the window offsets to its negative.
// An emitter must therefore apply the offset to get back to small coordinates: 10.25 is stored as
// 6154.25 and sent as 10.25.
constexpr float kBias = 6144.0f;

// Expected words are compared as bits, not as floats, so floats, packed colours and the fill can
// share one vector. It also makes the comparison exact: +0 and -0 count as different.
uint32_t bitsOf(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

float floatOf(uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// A vertex with every attribute the forms can carry set to a value of its own.
struct TestVertex {
  VertexRecord v{};
  // Colours are passed in the 0 to 255 range that the packer takes. The seed separates the
  // vertices of one primitive in invW, texture coordinates and fog, so an attribute taken from the
  // wrong vertex shows up.
  TestVertex(float x, float y, float z, float r, float g, float b, float a, float seed = 0.0f) {
    v.winCoords[0] = x + kBias;
    v.winCoords[1] = y + kBias;
    v.winCoords[2] = z;
    v.invW = 0.5f + seed;
    // With seed 0, unit 0 gets 1.0, 1.125, 1.25, 1.375 and unit 1 gets 1.5 up to 1.875. Steps of
    // an eighth are exact in a float, and no q (index 3) is 0 or 1, so a division by q changes the
    // value.
    for (int unit = 0; unit < 2; ++unit)
      for (int k = 0; k < 4; ++k) v.texCoords[unit][k] = 1.0f + seed + float(unit * 4 + k) * 0.125f;
    v.frontColor[0] = r;
    v.frontColor[1] = g;
    v.frontColor[2] = b;
    v.frontColor[3] = a;
    // Emitters read the colour through this pointer, which refers to the array inside this same
    // object. The vertex must stay in place for as long as anything may read its colour.
    v.colorPtr = v.frontColor;
    // Seeds 1 and 2 push the fog value above 1. The comparison still holds because expectedWords()
    // sends the value through the same packing function.
    v.fogValue = 0.25f + seed;
  }
};

class ChipEmitterTest : public BoardContextTest {
 protected:
  void configure() override {
    // Starts from the current host settings and changes just the two fill fields, so the rest of
    // the board's setup is left as it was.
    BoardDriverSettings s = HostBoardTestSettings();
    s.fillHandedOutBuffers = true;
    s.handedOutFillWord = kFill;
    HostBoardTestApply(s);
  }

  void SetUp() override {
    BoardContextTest::SetUp();
    ctx->boardWindowOffset[0] = ctx->boardWindowOffset[1] = -kBias;
    // Depth offset units are multiplied by this value, so one unit moves z by 65535. An offset
    // applied to a form that should have none cannot be missed.
    ctx->boardPolygonOffset = 65535.0f;
    ctx->constHalf = 0.5f;
    // The general emitters divide texture coordinates by q under an identity modelview. Starting
    // from an affine type keeps that off unless a test sets another type.
    modelview_.matrix.matrixType = kMatrixAffine;
    ctx->modelviewTop = &modelview_;
  }

  // Loads the registers that name the block the way validation does.
  void selectTriangleBlock(uint32_t block) { selectBlock(10, block, 3); }
  // Lines go through packet 20, where the form word holds a run or pair bit and no word total. The
  // vertex count passed here therefore has no effect on the result.
  void selectLineBlock(uint32_t block, bool run) { selectBlock(20, block, 2, run); }

  std::vector<ChipPrimitive> drawn() {
    // The flush must come first: the primitives are decoded from the recorded calls, and commands
    // still waiting in the buffer are not among them.
    __wglFlushCommands(ctx);
    return decodePrimitives(calls());
  }

  MatrixStackEntry modelview_{};

 private:
  void selectBlock(int packet, uint32_t block, uint32_t vertices, bool run = false) {
    uint32_t n = boardSharedSection->primitiveBlockTable[block].vertexWordsMinusOne;
    // n is the vertex size in words minus one. A triangle on a 4-word block gives (3 * 4) << 8 | 3
    // = 0xC03, and on an 8-word block 0x1807. A run of 4-word vertices gives 0x803, a pair of
    // 8-word vertices 0x1007.
    uint32_t form = packet == 20 ? (n | (run ? 0x800u : 0x1000u)) : ((vertices * (n + 1)) << 8 | n);
    *__glShadowRegister(ctx->registerShadow.packets[packet], 0x73) = form;
    *__glShadowRegister(ctx->registerShadow.packets[packet], 0x76) = boardSharedSection->primitiveBlockTable[block].deviceWord;
  }
};

TEST(ChipColorWord, ChannelsRoundToNearestEvenWithoutClampingIntoBlueGreenRedAlphaBytes) {
  struct Case {
    float value;
    uint32_t byte;
  };
  // Both 127.5 and 128.5 give 0x80, because ties go to the even number. Values outside the byte
  // wrap: 300 is 0x12C and keeps 0x2C, and -1 becomes 0xFF.
  const Case cases[] = {{255.0f, 0xFF}, {0.0f, 0x00}, {127.5f, 0x80}, {128.5f, 0x80}, {300.0f, 0x2C}, {0.49f, 0x00},
                        {1.5f, 0x02}, {-1.0f, 0xFF}};
  for (const Case& c : cases) {
    for (int channel = 0; channel < 4; ++channel) {
      // The other three channels stay 0, so the whole-word comparison also shows whether the high
      // bits of a value such as 300 spill into the neighbouring channel.
      float rgba[4] = {0, 0, 0, 0};
      rgba[channel] = c.value;
      static constexpr int kShift[4] = {16, 8, 0, 24};   // red, green, blue, alpha
      EXPECT_EQ(__glPackChipColor(rgba), c.byte << kShift[channel]) << c.value << " in channel " << channel;
    }
  }
  const float mixed[4] = {1.0f, 2.0f, 3.0f, 4.0f};
  EXPECT_EQ(__glPackChipColor(mixed), 0x04010203u);
}

TEST(ChipFogWord, FogTimes255RoundsIntoTheTopByte) {
  EXPECT_EQ(__glPackChipFog(1.0f), 0xFF000000u);
  EXPECT_EQ(__glPackChipFog(0.0f), 0u);
  EXPECT_EQ(__glPackChipFog(0.5f), 0x80000000u) << "127.5 ties to even";
  // 0.25 * 255 is 63.75, which rounds to 64 = 0x40; cutting off the fraction would give 0x3F.
  EXPECT_EQ(__glPackChipFog(0.25f), 0x40000000u);
}

TEST(ChipDepthOffset, SlopesFollowTheExtentTieRules) {
  // A value-initialised context is enough here, since the test sets the fields these functions
  // need. polygonOffsetUnits starts at 0, so the first two results are the slope part alone.
  RenderingContext ctx{};
  ctx.boardPolygonOffset = 65535.0f;
  ctx.polygonOffsetFactor = 1.0f;
  TestVertex a(0, 0, 0, 0, 0, 0, 0), b(4, 0, 2, 0, 0, 0, 0), c(0, 4, 1, 0, 0, 0, 0);
  // Slope x 0.5 (a to b), slope y -0.25 (b the minimum on the tie, c the maximum).
  EXPECT_FLOAT_EQ(__glTriangleDepthOffset(&ctx, &a.v, &b.v, &c.v), 0.5f);
  // Were a the y minimum, slope y would be 0.25 from a to c as well; with
  // the factor on slope y alone the tie rule shows in the sign.
  TestVertex sameX0(1, 0, 0, 0, 0, 0, 0), sameX1(1, 2, 4, 0, 0, 0, 0), sameX2(1, 5, 1, 0, 0, 0, 0);
  // Only the vertices at the ends of the y extent count. The middle one has z 4 at y 2, a far
  // steeper step, yet it does not affect the result.
  EXPECT_FLOAT_EQ(__glTriangleDepthOffset(&ctx, &sameX0.v, &sameX1.v, &sameX2.v), 0.2f)
      << "slope x 0 on one x; slope y (1 - 0) / 5";
  ctx.polygonOffsetUnits = 2.0f;
  TestVertex p(3, 3, 0.5f, 0, 0, 0, 0);
  // All three vertices coincide, so both extents are 0 and there is no slope to divide out. The
  // factor is still 1 here, which shows that it adds nothing in this case.
  EXPECT_FLOAT_EQ(__glTriangleDepthOffset(&ctx, &p.v, &p.v, &p.v), 2.0f * 65535.0f) << "degenerate: units alone";
  EXPECT_FLOAT_EQ(__glLineDepthOffset(&ctx, &p.v, &p.v), 2.0f * 65535.0f);
  ctx.polygonOffsetUnits = 0.0f;
  TestVertex l0(2, 0, 0, 0, 0, 0, 0), l1(2, 4, 1, 0, 0, 0, 0), l2(6, 1, 1, 0, 0, 0, 0);
  EXPECT_FLOAT_EQ(__glLineDepthOffset(&ctx, &l0.v, &l1.v), 0.25f) << "one x: slope y alone";
  // The step with the larger magnitude wins. From l0 to l2, z rises by 1 over 4 in x and over 1 in
  // y, so the result is 1.0 and not 0.25 or their sum.
  EXPECT_FLOAT_EQ(__glLineDepthOffset(&ctx, &l2.v, &l0.v), 1.0f) << "|slope y| 1 beats slope x 0.25";
  ctx.polygonOffsetFactor = -2.0f;
  TestVertex big(0, 0, 0, 0, 0, 0, 0), far(1, 0, 70000.0f, 0, 0, 0, 0);
  // The slope is 70000 over one pixel, and times -2 it gives -140000. That is beyond the 65535
  // resolution, and the sign of the factor survives.
  EXPECT_FLOAT_EQ(__glLineDepthOffset(&ctx, &big.v, &far.v), -140000.0f) << "no clamp";
}

TEST(ChipEmitterPicks, RowsPickTheEmitterAndBlockOfTheirBits) {
  struct Row {
    uint32_t row;
    TriangleFillProc emitter;
    uint32_t block;
  };
  // In rows below 128, 0x01 picks texture, 0x02 smooth colour, 0x10 offset, 0x20 fog and 0x40 the
  // emitter that draws nothing. 0x08 changes only the block: 3 becomes 2 and 0 becomes 1. From 128
  // to 135 the bits differ: 1 is smooth, 2 offset and 4 fog.
  const Row rows[] = {
      {0x00, __glEmitTriangleFlat, 3},          {0x04, __glEmitTriangleFlat, 3},
      {0x08, __glEmitTriangleFlat, 2},          {0x02, __glEmitTriangleSmooth, 3},
      {0x01, __glEmitTriangleFlatTex, 0},       {0x09, __glEmitTriangleFlatTex, 1},
      {0x03, __glEmitTriangleSmoothTex, 0},     {0x10, __glEmitTriangleFlatOffset, 3},
      {0x1A, __glEmitTriangleSmoothOffset, 2},  {0x11, __glEmitTriangleFlatTexOffset, 0},
      {0x13, __glEmitTriangleSmoothTexOffset, 0}, {0x20, __glEmitTriangleFlatFog, 0},
      {0x28, __glEmitTriangleFlatFog, 1},       {0x22, __glEmitTriangleSmoothFog, 0},
      {0x21, __glEmitTriangleFlatTexFog, 0},    {0x23, __glEmitTriangleSmoothTexFog, 0},
      {0x30, __glEmitTriangleFlatFogOffset, 0}, {0x3E, __glEmitTriangleSmoothFogOffset, 1},
      {0x31, __glEmitTriangleFlatTexFogOffset, 0}, {0x33, __glEmitTriangleSmoothTexFogOffset, 0},
      {0x40, __glEmitTriangleNone, 3},          {0x48, __glEmitTriangleNone, 2},
      {0x60, __glEmitTriangleNone, 3},          {0x69, __glEmitTriangleNone, 1},
      {0x7F, __glEmitTriangleNone, 1},          {128, __glEmitTriangleFlatTex2, 4},
      {129, __glEmitTriangleSmoothTex2, 4},     {130, __glEmitTriangleFlatTex2Offset, 4},
      {131, __glEmitTriangleSmoothTex2Offset, 4}, {132, __glEmitTriangleFlatTex2Fog, 4},
      {133, __glEmitTriangleSmoothTex2Fog, 4},  {134, __glEmitTriangleFlatTex2FogOffset, 4},
      {135, __glEmitTriangleSmoothTex2FogOffset, 4}, {136, __glEmitTriangleGeneral, 1},
      {137, __glEmitTriangleGeneralTex2, 4},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(BoardEmitterPicks[r.row].emitter, r.emitter) << "row " << r.row;
    EXPECT_EQ(BoardEmitterPicks[r.row].blockIndex, r.block) << "row " << r.row;
  }
  // Covers the rows the table above leaves out. Row 0x0D, for example, must share its emitter with
  // row 0x01, and each row from 0x40 to 0x7F must draw nothing.
  for (uint32_t row = 0; row < 64; ++row) {
    EXPECT_EQ(BoardEmitterPicks[row].emitter, BoardEmitterPicks[row & ~0x0Cu].emitter) << "0x04 and 0x08 keep the emitter";
    EXPECT_EQ(BoardEmitterPicks[row + 64].emitter, __glEmitTriangleNone);
  }
  struct LineRow {
    uint32_t row;
    LineProc emitter;
    uint32_t block;
  };
  // For lines bit 0x01 works the other way round: clear means the textured pair form on block 6,
  // set means the plain form on block 5. Row 0x2D shows that 0x04, 0x08 and 0x20 change nothing,
  // and row 0x40 uses block 5 although bit 0x01 is clear.
  const LineRow lineRows[] = {
      {0x00, __glEmitLineFlatTex, 6},       {0x02, __glEmitLineSmoothTex, 6},  {0x01, __glEmitLineFlat, 5},
      {0x03, __glEmitLineSmooth, 5},        {0x10, __glEmitLineFlatTexOffset, 6}, {0x12, __glEmitLineSmoothTexOffset, 6},
      {0x11, __glEmitLineFlatOffset, 5},    {0x13, __glEmitLineSmoothOffset, 5}, {0x2D, __glEmitLineFlat, 5},
      {0x40, __glEmitLineNone, 5},          {0x7F, __glEmitLineNone, 5},
  };
  for (const LineRow& r : lineRows) {
    EXPECT_EQ(BoardLineEmitterPicks[r.row].emitter, r.emitter) << "line row " << r.row;
    EXPECT_EQ(BoardLineEmitterPicks[r.row].blockIndex, r.block) << "line row " << r.row;
  }
}

// What one vertex of a form must hold, word by word; unwritten words keep
// the fill.
struct FormCase {
  const char* name;
  uint32_t row;
  // These flags are stated apart from the row number because the same bit means different things
  // in different row ranges. They drive expectedWords(), so a wrong flag fails the test even when
  // the emitter is right.
  bool texture, fog, unit1, offset, smooth;
};

// The 8-word layout is x, y, z, invW, colour, fog, s and t, and the 10-word one adds s and t of
// the second unit. Setting unit1 requires 10 words, since it writes indices 8 and 9 of the vector.
std::vector<uint32_t> expectedWords(const FormCase& f, uint32_t words, const VertexRecord& v, uint32_t color, float offset) {
  std::vector<uint32_t> w(words, kFill);
  w[0] = bitsOf(v.winCoords[0] - kBias);
  w[1] = bitsOf(v.winCoords[1] - kBias);
  w[2] = bitsOf(f.offset ? v.winCoords[2] + offset : v.winCoords[2]);
  // In the short form the colour sits in word 3, which the longer forms use for invW. Returning
  // here also means the texture and fog flags have no effect on 4-word vertices.
  if (words == 4) {
    w[3] = color;
    return w;
  }
  w[4] = color;
  if (f.texture) {
    w[3] = bitsOf(v.invW);
    w[6] = bitsOf(v.texCoords[0][0]);
    w[7] = bitsOf(v.texCoords[0][1]);
  }
  if (f.fog) w[5] = __glPackChipFog(v.fogValue);
  if (f.unit1) {
    w[8] = bitsOf(v.texCoords[1][0]);
    w[9] = bitsOf(v.texCoords[1][1]);
  }
  return w;
}

class TriangleFormTest : public ChipEmitterTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(TriangleFormTest, EachVertexCarriesTheWordsOfItsFormAndNoOthers) {
  const FormCase& f = GetParam();
  const BoardEmitterRow& row = BoardEmitterPicks[f.row];
  const uint32_t words = kChipBlockVertexWords[row.blockIndex];
  selectTriangleBlock(row.blockIndex);
  // Units and factor are set for every form, including those without offset. A form that wrongly
  // applied them would send a z near 65535 in place of 0.25.
  ctx->polygonOffsetUnits = 1.0f;
  ctx->polygonOffsetFactor = 1.0f;
  TestVertex a(10.25f, 20.5f, 0.25f, 255.0f, 0.0f, 0.0f, 255.0f, 0.0f);
  TestVertex b(30.0f, 20.5f, 0.5f, 0.0f, 128.0f, 0.0f, 64.0f, 1.0f);
  TestVertex c(10.25f, 40.0f, 0.75f, 0.0f, 0.0f, 127.5f, 1.0f, 2.0f);
  // Flat forms must take the colour of the provoking vertex for all three corners. For c that is
  // blue 127.5 and alpha 1, which packs to 0x01000080.
  ctx->provokingVertex = &c.v;
  row.emitter(ctx, &a.v, &b.v, &c.v);
  auto prims = drawn();
  ASSERT_EQ(prims.size(), 1u);
  EXPECT_EQ(prims[0].kind, ChipPrimitiveKind::Triangle);
  EXPECT_EQ(prims[0].block, int(row.blockIndex));
  ASSERT_EQ(prims[0].vertices.size(), 3u);
  // The expected offset comes from the function that ChipDepthOffset checks against worked
  // numbers. This test therefore covers where the offset is added, not how it is computed.
  const float offset = __glTriangleDepthOffset(ctx, &a.v, &b.v, &c.v);
  const VertexRecord* v[3] = {&a.v, &b.v, &c.v};
  for (int i = 0; i < 3; ++i) {
    uint32_t color = __glPackChipColor((f.smooth ? v[i] : &c.v)->colorPtr);
    EXPECT_EQ(prims[0].vertices[i], expectedWords(f, words, *v[i], color, offset)) << "vertex " << i;
  }
}

// Rows 0x0B and 0x3B carry bit 0x08, so those two forms are checked on block 1 while the other
// textured 8-word forms use block 0. Rows from 128 up use the 10-word block 4.
const FormCase kTriangleForms[] = {
    {"Flat", 0x00, false, false, false, false, false},
    {"Smooth", 0x02, false, false, false, false, true},
    {"FlatTex", 0x01, true, false, false, false, false},
    {"SmoothTex", 0x0B, true, false, false, false, true},
    {"FlatOffset", 0x10, false, false, false, true, false},
    {"SmoothOffset", 0x12, false, false, false, true, true},
    {"FlatTexOffset", 0x11, true, false, false, true, false},
    {"SmoothTexOffset", 0x13, true, false, false, true, true},
    {"FlatFog", 0x20, false, true, false, false, false},
    {"SmoothFog", 0x22, false, true, false, false, true},
    {"FlatTexFog", 0x21, true, true, false, false, false},
    {"SmoothTexFog", 0x23, true, true, false, false, true},
    {"FlatFogOffset", 0x30, false, true, false, true, false},
    {"SmoothFogOffset", 0x32, false, true, false, true, true},
    {"FlatTexFogOffset", 0x31, true, true, false, true, false},
    {"SmoothTexFogOffset", 0x3B, true, true, false, true, true},
    {"FlatTex2", 128, true, false, true, false, false},
    {"SmoothTex2", 129, true, false, true, false, true},
    {"FlatTex2Offset", 130, true, false, true, true, false},
    {"SmoothTex2Offset", 131, true, false, true, true, true},
    {"FlatTex2Fog", 132, true, true, true, false, false},
    {"SmoothTex2Fog", 133, true, true, true, false, true},
    {"FlatTex2FogOffset", 134, true, true, true, true, false},
    {"SmoothTex2FogOffset", 135, true, true, true, true, true},
};
INSTANTIATE_TEST_SUITE_P(Rows, TriangleFormTest, ::testing::ValuesIn(kTriangleForms),
                         [](const ::testing::TestParamInfo<FormCase>& i) { return std::string(i.param.name); });

TEST_F(ChipEmitterTest, ThreeTrianglesShareOneDataPacketAndTheDropRowsReserveNothing) {
  selectTriangleBlock(3);
  TestVertex a(1, 1, 0, 1, 1, 1, 1), b(5, 1, 0, 1, 1, 1, 1), c(1, 5, 0, 1, 1, 1, 1);
  ctx->provokingVertex = &c.v;
  for (int i = 0; i < 3; ++i) BoardEmitterPicks[0x40 + i].emitter(ctx, &a.v, &b.v, &c.v);
  EXPECT_EQ(ctx->packetCount, 0u) << "the drop rows leave the buffer alone";
  for (int i = 0; i < 3; ++i) __glEmitTriangleSmooth(ctx, &a.v, &b.v, &c.v);
  __wglFlushCommands(ctx);
  auto subs = submissions();
  ASSERT_EQ(subs.size(), 1u);
  ASSERT_EQ(subs[0].packets.size(), 2u);
  // Three triangles of three 4-word vertices are 36 words. Later triangles extend the open data
  // packet instead of starting one each, so the list holds one state packet and one data packet.
  EXPECT_EQ(subs[0].packets[1].size, 36u);
  EXPECT_EQ(decodePrimitives(calls()).size(), 3u);
}

TEST_F(ChipEmitterTest, TheDisplayDriverRecordsDataThatDoesNotFitTheBlockAtSubmit) {
  selectTriangleBlock(0);   // an 8-word block
  *__glShadowRegister(ctx->registerShadow.packets[10], 0x73) = 0xC03;
  TestVertex a(1, 1, 0, 1, 1, 1, 1), b(5, 1, 0, 1, 1, 1, 1), c(1, 5, 0, 1, 1, 1, 1);
  // The emitter writes 4-word vertices, matching the 0xC03 just stored in register 0x73, while
  // register 0x76 still names block 0 with its 8 words. The two registers have to agree whenever
  // either is changed.
  __glEmitTriangleSmooth(ctx, &a.v, &b.v, &c.v);
  __wglFlushCommands(ctx);
  EXPECT_EQ(HostBoardTestViolations(),
            std::vector<std::string>{"chip: data packet 1 has 4-word vertices in 0x73; block 0 reads 8"});
  // The violation was provoked on purpose, so it is removed from the record once it has been
  // compared.
  HostBoardTestClearViolations();
}

struct GeneralCase {
  const char* name;
  uint32_t modeWord;
  bool twoUnits;
  uint32_t matrixType;
};

class GeneralEmitterTest : public ChipEmitterTest, public ::testing::WithParamInterface<GeneralCase> {};

// The general emitters write only the words of the mode word's bits, and
// divide by q only under the identity modelview.
TEST_P(GeneralEmitterTest, ModeBitsChooseTheWordsAndTheIdentityMakesTexturesProjective) {
  const GeneralCase& g = GetParam();
  const BoardEmitterRow& row = BoardEmitterPicks[g.twoUnits ? kGeneralTex2EmitterRow : kGeneralEmitterRow];
  const uint32_t words = g.twoUnits ? 10 : 8;
  selectTriangleBlock(row.blockIndex);
  // The general emitters read the mode word when called, so it must be set before the emitter
  // runs. Its bits match the low rows: 0x01 texture, 0x02 smooth, 0x10 offset, 0x20 fog.
  ctx->boardModeBits[0] = g.modeWord;
  modelview_.matrix.matrixType = g.matrixType;
  ctx->polygonOffsetUnits = 3.0f;
  TestVertex a(2, 3, 0.125f, 10, 20, 30, 40, 0), b(12, 3, 0.25f, 50, 60, 70, 80, 1), c(2, 13, 0.5f, 90, 100, 110, 120, 2);
  // Here the first vertex is the provoking one, unlike the form tests that use the third. Flat
  // colour must follow the pointer and not a fixed position in the triangle.
  ctx->provokingVertex = &a.v;
  row.emitter(ctx, &a.v, &b.v, &c.v);
  auto prims = drawn();
  ASSERT_EQ(prims.size(), 1u);
  EXPECT_EQ(prims[0].block, int(row.blockIndex));
  const bool projective = g.matrixType == kMatrixIdentity && (g.modeWord & 1);
  // The values are given by position: texture, fog, unit1, offset, smooth. The second unit counts
  // only when the row has two units and the texture bit is set.
  FormCase f{"", 0, (g.modeWord & 0x01) != 0, (g.modeWord & 0x20) != 0, g.twoUnits && (g.modeWord & 0x01),
             (g.modeWord & 0x10) != 0, (g.modeWord & 0x02) != 0};
  const float offset = __glTriangleDepthOffset(ctx, &a.v, &b.v, &c.v);
  VertexRecord* v[3] = {&a.v, &b.v, &c.v};
  for (int i = 0; i < 3; ++i) {
    VertexRecord expect = *v[i];
    if (projective) {
      for (int unit = 0; unit < 2; ++unit) {
        expect.texCoords[unit][0] /= v[i]->texCoords[unit][3];
        expect.texCoords[unit][1] /= v[i]->texCoords[unit][3];
      }
      // invW is multiplied by the q of unit 0 alone, even with two units. For vertex a that is 0.5
      // * 1.375 = 0.6875, while its s becomes 1 / 1.375.
      expect.invW = v[i]->invW * v[i]->texCoords[0][3];
    }
    uint32_t color = __glPackChipColor((f.smooth ? v[i] : &a.v)->colorPtr);
    EXPECT_EQ(prims[0].vertices[i], expectedWords(f, words, expect, color, offset)) << "vertex " << i;
  }
}

// The identity cases without bit 0x01 show that no division happens when no texture words are
// written. The last two cases have texture but another matrix type, so coordinates must arrive
// unchanged.
const GeneralCase kGeneralCases[] = {
    {"Untextured", 0x00, false, kMatrixIdentity},
    {"SmoothFogOffset", 0x32, false, kMatrixIdentity},
    {"TexturedProjective", 0x03, false, kMatrixIdentity},
    {"TexturedAffineModelview", 0x01, false, kMatrixAffine},
    {"Tex2Projective", 0x33, true, kMatrixIdentity},
    {"Tex2Copied", 0x01, true, kMatrixGeneral},
};
INSTANTIATE_TEST_SUITE_P(ModeWords, GeneralEmitterTest, ::testing::ValuesIn(kGeneralCases),
                         [](const ::testing::TestParamInfo<GeneralCase>& i) { return std::string(i.param.name); });

class LineFormTest : public ChipEmitterTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(LineFormTest, RunsCarryACountAndFourWordVerticesPairsEveryWordOfEightWordVertices) {
  const FormCase& f = GetParam();
  const BoardLineEmitterRow& row = BoardLineEmitterPicks[f.row];
  const bool run = f.row & 1;
  selectLineBlock(row.blockIndex, run);
  ctx->polygonOffsetUnits = 0.5f;
  ctx->polygonOffsetFactor = 2.0f;
  TestVertex a(10, 20, 0.25f, 255, 0, 0, 255, 0), b(30, 25, 0.5f, 0, 255, 0, 128, 1);
  row.emitter(ctx, &a.v, &b.v);
  auto prims = drawn();
  ASSERT_EQ(prims.size(), 1u);
  EXPECT_EQ(prims[0].kind, run ? ChipPrimitiveKind::Run : ChipPrimitiveKind::Pair);
  EXPECT_EQ(prims[0].block, run ? 5 : 6);
  ASSERT_EQ(prims[0].vertices.size(), 2u);
  const float offset = __glLineDepthOffset(ctx, &a.v, &b.v);
  FormCase form = f;
  // The table leaves these flags false for every line form. A pair writes its texture and fog
  // words even when nothing asks for them, while a run has no room for either.
  form.texture = form.fog = !run;
  // For a flat line the first vertex takes the colour of the second. The second keeps its own in
  // both cases, and provokingVertex is not set in this test.
  EXPECT_EQ(prims[0].vertices[0], expectedWords(form, run ? 4 : 8, a.v, __glPackChipColor((f.smooth ? &a : &b)->v.colorPtr), offset));
  EXPECT_EQ(prims[0].vertices[1], expectedWords(form, run ? 4 : 8, b.v, __glPackChipColor(b.v.colorPtr), offset));
}

const FormCase kLineForms[] = {
    {"FlatTex", 0x00, false, false, false, false, false},
    {"SmoothTex", 0x02, false, false, false, false, true},
    {"Flat", 0x01, false, false, false, false, false},
    {"Smooth", 0x03, false, false, false, false, true},
    {"FlatTexOffset", 0x10, false, false, false, true, false},
    {"SmoothTexOffset", 0x12, false, false, false, true, true},
    {"FlatOffset", 0x11, false, false, false, true, false},
    {"SmoothOffset", 0x1F, false, false, false, true, true},
};
INSTANTIATE_TEST_SUITE_P(Rows, LineFormTest, ::testing::ValuesIn(kLineForms),
                         [](const ::testing::TestParamInfo<FormCase>& i) { return std::string(i.param.name); });

TEST_F(ChipEmitterTest, PointsBecomeTrianglesAroundTheirPixelOrTheirSquare) {
  selectTriangleBlock(3);
  // Points are drawn through this triangle emitter, so it must be set before the first point and
  // must match the block selected above.
  ctx->boardTriangleSetup = __glEmitTriangleFlat;
  TestVertex p(10.3f, 20.7f, 0.5f, 0, 255, 0, 255);
  ctx->pointSizeInt = 1;
  __glBoardRenderPoint(ctx, &p.v);
  ctx->pointSizeInt = 3;
  TestVertex q(10.0f, 20.0f, 0.5f, 0, 255, 0, 255);
  __glBoardRenderPoint(ctx, &q.v);
  ctx->pointSizeInt = 4;
  TestVertex edge(1.0f, 50.0f, 0.5f, 0, 255, 0, 255);
  __glBoardRenderPoint(ctx, &edge.v);
  auto prims = drawn();
  ASSERT_EQ(prims.size(), 5u);
  // Returns the x and y of one triangle's corners for the comparisons below and checks z and
  // colour on the way. Index 3 is the colour because block 3 has 4-word vertices.
  auto corners = [&](size_t i) {
    std::vector<std::pair<float, float>> out;
    for (auto& v : prims[i].vertices) {
      out.emplace_back(floatOf(v[0]), floatOf(v[1]));
      EXPECT_EQ(v[2], bitsOf(0.5f)) << "z is the point's";
      EXPECT_EQ(v[3], 0xFF00FF00u) << "the colour is the point's";
    }
    return out;
  };
  using C = std::vector<std::pair<float, float>>;
  // The position 10.3, 20.7 is cut to pixel 10, 20. The triangle covers that pixel's centre: its
  // slanted edge is at y 20.25 where x is 10.5, and the centre lies at 20.5.
  EXPECT_EQ(corners(0), (C{{10, 21}, {10, 20}, {12, 21}}));
  // The side of the square is the point size, so size 3 reaches 1.5 either way from 10, 20. The
  // two triangles share the diagonal from the upper right to the lower left corner.
  EXPECT_EQ(corners(1), (C{{8.5f, 18.5f}, {11.5f, 18.5f}, {8.5f, 21.5f}}));
  EXPECT_EQ(corners(2), (C{{11.5f, 18.5f}, {11.5f, 21.5f}, {8.5f, 21.5f}}));
  // Centred on x 1, a size of 4 would span -1 to 3. The square is moved to 0 to 4 rather than cut,
  // so it keeps its full width.
  EXPECT_EQ(corners(3), (C{{0, 48}, {4, 48}, {0, 52}})) << "the square starts at the window's left edge";
  EXPECT_EQ(corners(4), (C{{4, 48}, {4, 52}, {0, 52}}));
  EXPECT_EQ(ctx->provokingVertex, &edge.v);
}

// The board's clip and project agrees with the core's view-volume clip code.
TEST(BoardTransformVertex, CodesInverseWAndWindowCoordinatesMatchTheFrustumClipCode) {
  RenderingContext ctx{};
  const float viewport[6] = {50.0f, 6194.0f, -50.0f, 6194.0f, 0.5f, 0.5f};
  std::memcpy(ctx.viewportTransform, viewport, sizeof viewport);
  // Negative w and both zeros are included because the comparisons with w and -w then reverse or
  // coincide. The loops cover 6 * 8 * 8 * 3 = 1152 positions.
  const float ws[] = {1.0f, 0.5f, -1.0f, +0.0f, -0.0f, 2.0f};
  const float coords[] = {0.0f, 0.25f, 0.5f, 1.0f, -1.0f, 2.0f, -3.0f, -0.0f};
  for (float w : ws)
    for (float x : coords)
      for (float y : coords)
        for (float z : {0.0f, 0.5f, -2.0f}) {
          VertexRecord board{}, core{};
          board.clipCoords[0] = core.clipCoords[0] = x;
          board.clipCoords[1] = core.clipCoords[1] = y;
          board.clipCoords[2] = core.clipCoords[2] = z;
          board.clipCoords[3] = core.clipCoords[3] = w;
          board.vertexFlags = core.vertexFlags = 0x1000;
          uint32_t codes = __glBoardTransformVertex(&ctx, &board);
          ASSERT_EQ(codes, __glClipCodeFrustum(&ctx, &core)) << "w " << w << " x " << x << " y " << y << " z " << z;
          // Comparing the whole record as bytes also finds a field that one routine writes and the
          // other does not, and tells +0 from -0.
          ASSERT_EQ(std::memcmp(&board, &core, sizeof board), 0) << "w " << w << " x " << x << " y " << y << " z " << z;
          // The flag word starts at 0x1000 and ends at 0x1020: the transform adds 0x20 and must
          // keep the bits already there.
          EXPECT_EQ(board.vertexFlags, 0x1020u);
        }
  VertexRecord v{};
  v.clipCoords[0] = 0.5f;
  v.clipCoords[3] = -1.0f;
  // With w -1 the volume would need x at least 1 and at most -1. 0.5 fails both tests, so both
  // codes are set at once.
  EXPECT_EQ(__glBoardTransformVertex(&ctx, &v) & 0x30000u, 0x30000u) << "w -1, x 0.5: both x codes";
  EXPECT_EQ(v.invW, -1.0f);
  v = VertexRecord{};
  v.clipCoords[0] = 0.5f;
  v.clipCoords[1] = 0.0f;
  EXPECT_EQ(__glBoardTransformVertex(&ctx, &v), 0x20000u | 0xC0000u | 0x300000u)
      << "w +0: x beyond it gets the code of its sign, the zero y and z both codes of their axes";
  v = VertexRecord{};
  v.clipCoords[0] = 0.5f;
  v.clipCoords[3] = 1.0f;
  // A stale value goes in first, so the last check proves that an unclipped vertex gets its window
  // x written: 0.5 * 50 + 6194 = 6219.
  v.winCoords[0] = 7.0f;
  EXPECT_EQ(__glBoardTransformVertex(&ctx, &v), 0u);
  EXPECT_EQ(v.winCoords[0], 0.5f * 50.0f * 1.0f + 6194.0f);
}
}  // namespace
