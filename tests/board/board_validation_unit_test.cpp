// The codes and register words board validation derives from GL state:
// logic operations, depth and alpha functions, blend factors, the stipple
// patterns the chip takes, and the register steps over a made-for-purpose
// context.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <cstring>
#include "board/board_validation.h"
#include "board/register_shadow.h"
#include "context_stand_in.h"

namespace {
// GL numbers the sixteen operations consecutively from GL_CLEAR, and that offset is the index.
// GL_AND has index 1, binary 0001, which reversed is 1000, hence 0x80000; GL_XOR, 0110, reads the
// same both ways and gives 0x60000.
TEST(BoardCodes, LogicOperationsAreTheirIndexBitReversedShiftedBySixteen) {
  const struct {
    GLenum op;
    uint32_t code;
  } cases[] = {{GL_CLEAR, 0x00000},         {GL_AND, 0x80000},  {GL_AND_REVERSE, 0x40000}, {GL_COPY, 0xC0000},
               {GL_AND_INVERTED, 0x20000},  {GL_NOOP, 0xA0000}, {GL_XOR, 0x60000},         {GL_OR, 0xE0000},
               {GL_NOR, 0x10000},           {GL_EQUIV, 0x90000}, {GL_INVERT, 0x50000},     {GL_OR_REVERSE, 0xD0000},
               {GL_COPY_INVERTED, 0x30000}, {GL_OR_INVERTED, 0xB0000}, {GL_NAND, 0x70000}, {GL_SET, 0xF0000}};
  for (const auto& c : cases) EXPECT_EQ(LogicOpCodeTable[c.op - GL_CLEAR], c.code) << std::hex << c.op;
}

TEST(BoardCodes, DepthAndAlphaFunctionCodes) {
  // GL_ALWAYS and GL_NEVER share code 0, so the code alone cannot express "never". For the alpha
  // test that case travels separately, in boardPickKey.
  const std::pair<GLenum, uint32_t> cases[] = {{GL_LESS, 4},     {GL_EQUAL, 2},  {GL_LEQUAL, 5}, {GL_GREATER, 6},
                                               {GL_NOTEQUAL, 3}, {GL_GEQUAL, 7}, {GL_ALWAYS, 0}, {GL_NEVER, 0}};
  for (const auto& [function, code] : cases) EXPECT_EQ(__glBoardFunctionCode(function), code) << std::hex << function;
}

TEST(BoardCodes, BlendFactorsWithAndWithoutDestinationAlpha) {
  // Without destination alpha the stored alpha counts as 1, so GL_DST_ALPHA takes the code of
  // GL_ONE and GL_ONE_MINUS_DST_ALPHA that of GL_ZERO. A destination-colour factor used as
  // destination gives 0, and a source-colour factor used as source gives 1.
  const struct {
    GLenum factor;
    uint32_t source, sourceNoAlpha, dest, destNoAlpha;
  } cases[] = {
      {GL_ZERO, 0, 0, 0, 0},
      {GL_ONE, 1, 1, 1, 1},
      {GL_DST_COLOR, 2, 2, 0, 0},
      {GL_ONE_MINUS_DST_COLOR, 3, 3, 0, 0},
      {GL_SRC_COLOR, 1, 1, 2, 2},
      {GL_ONE_MINUS_SRC_COLOR, 1, 1, 3, 3},
      {GL_SRC_ALPHA, 4, 4, 4, 4},
      {GL_ONE_MINUS_SRC_ALPHA, 5, 5, 5, 5},
      {GL_DST_ALPHA, 6, 1, 6, 1},
      {GL_ONE_MINUS_DST_ALPHA, 7, 0, 7, 0},
      {GL_SRC_ALPHA_SATURATE, 8, 8, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(__glBoardBlendSourceCode(c.factor, true), c.source) << std::hex << c.factor;
    EXPECT_EQ(__glBoardBlendSourceCode(c.factor, false), c.sourceNoAlpha) << std::hex << c.factor;
    EXPECT_EQ(__glBoardBlendDestCode(c.factor, true), c.dest) << std::hex << c.factor;
    EXPECT_EQ(__glBoardBlendDestCode(c.factor, false), c.destNoAlpha) << std::hex << c.factor;
  }
}

// A 32-row stipple from four rows repeated.
std::vector<uint8_t> stippleOf(uint32_t r0, uint32_t r1, uint32_t r2, uint32_t r3) {
  // 32 rows of 4 bytes. Row k takes entry k % 4, so row 5 repeats r1. The words are copied in host
  // byte order, which does not matter for these patterns because the four bytes of each word are
  // equal.
  std::vector<uint8_t> bytes(128);
  const uint32_t rows[4] = {r0, r1, r2, r3};
  for (int k = 0; k < 32; ++k) std::memcpy(&bytes[4 * k], &rows[k % 4], 4);
  return bytes;
}

TEST(BoardStipple, EachOfTheSixteenPatternsPacksToItsCode) {
  // The position in the table is the expected code: 0 is the solid pattern and 15 the empty one.
  // Reordering the rows changes what the test asserts.
  const uint32_t patterns[16][4] = {
      {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, {0xAAAAAAAA, 0x55555555, 0xAAAAAAAA, 0x55555555},
      {0x55555555, 0xAAAAAAAA, 0x55555555, 0xAAAAAAAA}, {0xAAAAAAAA, 0, 0xAAAAAAAA, 0},
      {0x55555555, 0, 0x55555555, 0},                   {0, 0xAAAAAAAA, 0, 0xAAAAAAAA},
      {0, 0x55555555, 0, 0x55555555},                   {0x88888888, 0, 0x22222222, 0},
      {0, 0x44444444, 0, 0x11111111},                   {0x11111111, 0, 0x44444444, 0},
      {0, 0x22222222, 0, 0x88888888},                   {0, 0x88888888, 0, 0x22222222},
      {0x44444444, 0, 0x11111111, 0},                   {0, 0x11111111, 0, 0x44444444},
      {0x22222222, 0, 0x88888888, 0},                   {0, 0, 0, 0},
  };
  for (uint32_t code = 0; code < 16; ++code) {
    const auto* p = patterns[code];
    // 99 lies outside the codes 0 to 15, so a call that reports success without storing a code is
    // caught.
    uint32_t got = 99;
    // The temporary vector lives until the end of the full expression, so the pointer stays valid
    // during the call.
    EXPECT_EQ(__glBoardPackPattern(stippleOf(p[0], p[1], p[2], p[3]).data(), &got), 1) << code;
    EXPECT_EQ(got, code);
  }
}

TEST(BoardStipple, OtherRowsOrRowsThatDoNotRepeatEveryFourAreRefused) {
  // Shared by the three refusals and checked once at the end: a refused pattern must leave the
  // caller's value untouched.
  uint32_t code = 99;
  // These rows do repeat every four, so it is the row value itself that has to be refused.
  EXPECT_EQ(__glBoardPackPattern(stippleOf(0x0F0F0F0F, 0, 0, 0).data(), &code), 0);
  std::vector<uint8_t> rows = stippleOf(0xAAAAAAAA, 0x55555555, 0xAAAAAAAA, 0x55555555);
  rows[4 * 5] = 0xFF;   // row 5 differs from row 1
  EXPECT_EQ(__glBoardPackPattern(rows.data(), &code), 0);
  // Rebuilt so that the next change is the sole difference from an accepted pattern.
  rows = stippleOf(0xAAAAAAAA, 0x55555555, 0xAAAAAAAA, 0x55555555);
  // Byte 127, the last of the 128, shows that the comparison runs to the very end of the pattern.
  rows[4 * 31 + 3] = 0;   // the last row
  EXPECT_EQ(__glBoardPackPattern(rows.data(), &code), 0);
  EXPECT_EQ(code, 99u);
}

// The register steps over a zeroed board context with a 5:6:5 visual.
class BoardRegisterSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx = stand_.ctx;
    // The shadow is set up before any step runs, since the steps and reg() both work on registers
    // inside it.
    __glInitRegisterShadow(ctx);
    ctx->visualConfig.colorBits = 16;
    ctx->visualConfig.greenBits = 6;
    ctx->visualConfig.visualFlags.rgba = 1;
    // The scale for colour values: an alpha reference of 0.5 becomes 127.5 before rounding.
    for (float& m : ctx->colorMax) m = 255.0f;
    // The context keeps a pointer to a member of the fixture, so tests can change the write mask
    // through front_ and the next register step sees it.
    ctx->frontColorBuffer = &front_;
    front_.pixelWriteMask = 0xFFFF;
    ctx->currentPrimitive = GL_TRIANGLES;
    ctx->boardUsable = kBoardTriangles;
    ctx->logicOp = GL_COPY;
    ctx->shadeModel = GL_SMOOTH;
  }
  // The packet number is needed besides the register number because one register can occur in
  // several packets, as 0x9F does in 5 and 17.
  uint32_t reg(int packet, uint32_t r) { return __glBoardRegister(ctx, packet, r); }

  ContextStandIn stand_;
  ColorBuffer front_{};
  RenderingContext* ctx = nullptr;
};

TEST_F(BoardRegisterSteps, TheDefaultsGiveRasterModeOneAndTheUntexturedUnblendedAlphaWord) {
  ctx->rasterModeFlags = RasterRgba | RasterDither;
  __glBoardWriteRasterRegisters(ctx);
  // The 16-bit write mask 0xFFFF is repeated in both halves of the word.
  EXPECT_EQ(reg(4, 0x07), 0xFFFFFFFFu);
  EXPECT_EQ(reg(5, 0x01), 0x1u);
  // The low byte holds the blend codes, source in the lower four bits and destination above. 0x01
  // is thus GL_ONE with GL_ZERO, which is no blending.
  EXPECT_EQ(reg(5, 0x9F), 0x01000101u);
  EXPECT_EQ(reg(17, 0x9F), 0x00000101u);
  EXPECT_EQ(ctx->logicOpBits, 0xC0000u);
}

TEST_F(BoardRegisterSteps, RasterModeKeepsOnlyItsOwnBitsAndTakesTheColourDepthsForm) {
  // The write mask is repeated to fill 32 bits: four times at 8 bits, twice at 15 and 16, and not
  // at all at 24 and 32. Bit 30 stands in all five modes because dithering is off.
  const struct {
    int colorBits, greenBits;
    uint32_t mask, planeMask, rasterMode;
  } cases[] = {
      {8, 3, 0x5A, 0x5A5A5A5A, 0x40000000},
      {15, 5, 0x7FFF, 0x7FFF7FFF, 0xC0000001},
      {16, 6, 0xF81F, 0xF81FF81F, 0x40000001},
      {24, 8, 0xFFFFFF, 0xFFFFFF, 0x40000003},
      {32, 8, 0xFF00FF, 0xFF00FF, 0x40000002},
  };
  for (const auto& c : cases) {
    ctx->visualConfig.colorBits = c.colorBits;
    ctx->visualConfig.greenBits = c.greenBits;
    front_.pixelWriteMask = c.mask;
    __glBoardRegister(ctx, 5, 0x01) = 0xFFFFFFFF;   // everything set before: only 0x3BFFFFFC is kept
    ctx->rasterModeFlags = RasterRgba;   // no dithering
    __glBoardWriteRasterRegisters(ctx);
    EXPECT_EQ(reg(4, 0x07), c.planeMask) << c.colorBits;
    // The mask 0x3BFFFFFC drops bits 0, 1, 26, 30 and 31. The tests here show these being set anew
    // for the colour depth, chip fog, missing dithering and 15-bit colour, so no stale value may
    // survive. At 16 bits the result is 0x7BFFFFFD.
    EXPECT_EQ(reg(5, 0x01), (0x3BFFFFFCu | c.rasterMode)) << c.colorBits;
  }
}

TEST_F(BoardRegisterSteps, FifteenBitDitheringSetsTheTopBit) {
  ctx->visualConfig.colorBits = 15;
  ctx->visualConfig.greenBits = 5;
  ctx->rasterModeFlags = RasterRgba | RasterDither;
  __glBoardWriteRasterRegisters(ctx);
  // Compared with 0xC0000001 in the undithered 15-bit case, just bit 30 is gone; the top bit
  // belongs to the colour depth.
  EXPECT_EQ(reg(5, 0x01), 0x80000001u);
}

TEST_F(BoardRegisterSteps, AlphaTestWordAndTheNeverDrop) {
  ctx->enables = EnableAlphaTest;
  ctx->alphaFunc = GL_GREATER;
  ctx->alphaRef = 0.5f;   // 127.5 rounds to the even 128
  __glBoardWriteRasterRegisters(ctx);
  // The function code sits from bit 13 and the reference from bit 16. With code 6 and reference
  // 0x80 the whole word is 0x0180C101.
  EXPECT_EQ(reg(5, 0x9F), 0x1000000u | 0x100u | 6u << 13 | 0x80u << 16 | 0x01u);
  EXPECT_EQ(ctx->boardPickKey, 0u);
  // The function bits become 0, the same as for GL_ALWAYS, so the pick key has to carry the fact
  // that nothing passes.
  ctx->alphaFunc = GL_NEVER;
  __glBoardWriteRasterRegisters(ctx);
  EXPECT_EQ(reg(5, 0x9F) & 0xE000u, 0u);
  EXPECT_EQ(ctx->boardPickKey, kPickAlphaNever);
  // alphaFunc is still GL_NEVER here; with the test disabled it must no longer count, and the key
  // left by the previous call has to be cleared.
  ctx->enables = 0;
  __glBoardWriteRasterRegisters(ctx);
  EXPECT_EQ(ctx->boardPickKey, 0u);
}

TEST_F(BoardRegisterSteps, BlendingWithoutDestinationAlphaTakesTheConstants) {
  ctx->enables = EnableBlend;
  ctx->blendSrc = GL_DST_ALPHA;
  ctx->blendDst = GL_ONE_MINUS_DST_ALPHA;
  __glBoardWriteRasterRegisters(ctx);
  // The zeroed context has no alpha bits, so the factors fall back to codes 1 and 0.
  EXPECT_EQ(reg(5, 0x9F) & 0xFF, 0x01u);
  ctx->visualConfig.alphaBits = 8;
  __glBoardWriteRasterRegisters(ctx);
  // Source code 6 and destination code 7 give 7 << 4 | 6 = 0x76.
  EXPECT_EQ(reg(5, 0x9F) & 0xFF, 0x76u);
}

TEST_F(BoardRegisterSteps, FogColourBytesChipFogAndFlatShadingClearTheSmoothBits) {
  ctx->enables = EnableFog;
  ctx->fogColor[0] = 255.0f;   // red, green, blue in colour-buffer units
  ctx->fogColor[1] = 127.5f;
  ctx->fogColor[2] = 0.0f;
  ctx->fogMode = GL_LINEAR;
  ctx->shadeModel = GL_FLAT;
  // Both entries start with both bits set, so the test sees which are removed: flat shading clears
  // the smooth bit in each, while the fog bit survives in entry 0 alone.
  ctx->boardModeBits[0] = ctx->boardModeBits[1] = kModeSmooth | kModeFog;
  ctx->rasterModeFlags = RasterRgba | RasterDither;
  __glBoardWriteRasterRegisters(ctx);
  // Red is the high colour byte: 255 << 16 | 128 << 8 | 0, with 127.5 rounded to 128.
  EXPECT_EQ(reg(5, 0x3D), 0x00FF8000u);
  EXPECT_EQ(reg(5, 0x01), 0x04000001u);
  EXPECT_EQ(ctx->boardFogState, 1u);
  EXPECT_EQ(ctx->boardModeBits[0], kModeFog);
  EXPECT_EQ(ctx->boardModeBits[1], 0u);
  EXPECT_EQ(ctx->vertexNeeds[0] & 0x40u, 0x40u);
  EXPECT_NE(ctx->fogVertexProc, nullptr);
  // Lines and points apply fog in software: no chip fog.
  ctx->currentPrimitive = GL_LINES;
  // Run again over the same context, so the fog bit 0x04000000 written by the first call must be
  // taken out and not merely left unset.
  __glBoardWriteRasterRegisters(ctx);
  EXPECT_EQ(ctx->boardFogState, 0u);
  EXPECT_EQ(reg(5, 0x01), 0x1u);
}

TEST_F(BoardRegisterSteps, ALogicOperationInUseTakesItsCode) {
  ctx->rasterModeFlags = RasterRgba | RasterLogicOp;
  ctx->logicOp = GL_XOR;
  __glBoardWriteRasterRegisters(ctx);
  EXPECT_EQ(ctx->logicOpBits, 0x60000u);
}

// A two-dimensional texture with its board words, as the texture commands
// leave them.
struct FakeTexture {
  // The object points into its own members: levels, record and env. A copy would still point at
  // the original, so build it in place and keep it alive while a context refers to it.
  TextureObject object{};
  TextureLevel level{};
  TextureLevel* levels[1] = {&level};
  BoardTextureRecord record{};
  // Each entry is its index plus 10, so a register value shows which entry was chosen.
  uint32_t env[8] = {10, 11, 12, 13, 14, 15, 16, 17};
  // The record words are seed + 1 to seed + 5, all different, so a word that lands in the wrong
  // register is noticed. Seeds 0x100 and 0x200 keep the two units apart.
  FakeTexture(uint32_t seed, uint32_t levelWord, float threshold) {
    object.texDimension = 2;
    object.levels = levels;
    object.boardRecord = &record;
    object.lodThreshold = threshold;
    record.filterRegister = 0x100022;
    record.levelCountRegister = levelWord;
    record.controlRegister = seed + 1;
    record.borderColorRegister = seed + 2;
    record.widthRegister = seed + 3;
    record.heightRegister = seed + 4;
    record.formatWord = seed + 5;
    record.envTable = env;
  }
};

TEST_F(BoardRegisterSteps, TextureUnitsLoadTheirRecordsAndStayInSoftwareWhileNoTextureIsResident) {
  // Unit 0 has e = 9, so e - 1 = 8 and its filter word is 0x100022 | 0x40000 | 0x4000000 =
  // 0x4140022. Unit 1 has e = 0, which wraps, and its word is 0xE2140022.
  FakeTexture first(0x100, 9, 2.0f), second(0x200, 0, 1.0f);
  ctx->rasterModeFlags = RasterRgba | RasterTexture;
  ctx->polygonModeFront = GL_FILL;
  ctx->currentTexture[0] = &first.object;
  ctx->currentTexture[1] = &second.object;
  __glBoardSetupTextureUnits(ctx);
  // Filter word | ((e - 1) & 7) << 29 | ((e - 1) & 8) << 15 | round(threshold x 16) << 21.
  EXPECT_EQ(reg(12, 0x96), 0x100022u | 0u << 29 | 8u << 15 | 32u << 21);
  EXPECT_EQ(reg(12, 0x8C), 0x101u);
  EXPECT_EQ(reg(13, 0x97), 0x102u);
  EXPECT_EQ(reg(14, 0x8A), 0x103u);
  // Unit 0's word carries the top bit here, while unit 1's, checked below, is the plain value.
  EXPECT_EQ(reg(14, 0x8B), 0x104u | 0x80000000u);
  // Unit 0's format word goes to two registers in different packets, and both must agree.
  EXPECT_EQ(reg(9, 0xF6), 0x105u);
  EXPECT_EQ(reg(10, 0xFE), 0x105u);
  EXPECT_EQ(reg(13, 0xBE), 0u);
  EXPECT_EQ(reg(13, 0xBF), 0x200000Bu);
  // A level word of 0: e - 1 wraps to all ones.
  EXPECT_EQ(reg(15, 0x96), 0x100022u | 7u << 29 | 8u << 15 | 16u << 21);
  EXPECT_EQ(reg(16, 0x97), 0x202u);
  EXPECT_EQ(reg(17, 0x8B), 0x204u);
  EXPECT_EQ(reg(18, 0xF4), 0x205u);
  EXPECT_EQ(reg(5, 0x8F) & 0x80, 0x80u);
  EXPECT_EQ(reg(16, 0x8F) & 0x80, 0x80u);
  EXPECT_EQ(ctx->boardTextureSlots.secondUnitWordCount, 20u);
  // The addresses could not be loaded: the chip must not sample.
  EXPECT_EQ(ctx->boardUsable & kBoardTexturing, 0u);
}

TEST_F(BoardRegisterSteps, OneDimensionalBorderedOrSecondUnitOnlyTexturesAreRefused) {
  FakeTexture texture(0x100, 1, 1.0f);
  ctx->rasterModeFlags = RasterRgba | RasterTexture;
  // Cleared so that bit 0x4, checked at the end, could come from these three calls alone.
  ctx->boardFlags = 0;
  texture.object.texDimension = 1;
  ctx->currentTexture[0] = &texture.object;
  __glBoardSetupTextureUnits(ctx);
  EXPECT_EQ(ctx->boardUsable & kBoardTexturing, 0u);
  texture.object.texDimension = 2;
  texture.level.levelBorder = 1;
  __glBoardSetupTextureUnits(ctx);
  EXPECT_EQ(ctx->boardUsable & kBoardTexturing, 0u);
  // The border is undone first, so the third case differs from an accepted texture just in sitting
  // on the second unit.
  texture.level.levelBorder = 0;
  ctx->currentTexture[0] = nullptr;
  ctx->currentTexture[1] = &texture.object;
  __glBoardSetupTextureUnits(ctx);
  EXPECT_EQ(ctx->boardUsable & kBoardTexturing, 0u);
  EXPECT_EQ(ctx->boardFlags & 0x4, 0u);   // nothing was loaded
}

TEST_F(BoardRegisterSteps, TheCombineWordsOfBothUnitsGoToRegistersBEAndBF) {
  FakeTexture first(0x100, 1, 1.0f), second(0x200, 1, 1.0f);
  ctx->rasterModeFlags = RasterRgba | RasterTexture;
  ctx->currentTexture[0] = &first.object;
  // These words are indexes into each texture's envTable: 2 selects 12 and 3 selects 13.
  ctx->boardTextureSlots.unit0Word = 2;
  ctx->boardTextureSlots.unit1Word = 3;
  __glBoardWriteTextureUnitRegisters(ctx);
  EXPECT_EQ(reg(13, 0xBE), 12u);
  EXPECT_EQ(reg(13, 0xBF), 12u);   // unit 1 untextured repeats unit 0
  ctx->currentTexture[1] = &second.object;
  __glBoardWriteTextureUnitRegisters(ctx);
  // 13 is 0xD, so combined with 0x3000003 the register reads 0x300000F.
  EXPECT_EQ(reg(13, 0xBF), 0x3000003u | 13u);
  EXPECT_EQ(reg(17, 0x9F), 0u);
  // Both textures stay bound. Clearing the raster flag alone must bring the two registers back to
  // 0, so no combine word outlasts texturing.
  ctx->rasterModeFlags = RasterRgba;
  __glBoardWriteTextureUnitRegisters(ctx);
  EXPECT_EQ(reg(13, 0xBE), 0u);
  EXPECT_EQ(reg(13, 0xBF), 0u);
}
}  // namespace
