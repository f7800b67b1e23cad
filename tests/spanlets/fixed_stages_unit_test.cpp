// The format-independent stages: scissor, stipple, alpha test, stencil test,
// result and operations, fog and both buffers.
#include <cmath>
#include "gl/spanlets/spanlet_stages.h"
#include "gl/state/neighbour_procs.h"
#include "spanlet_harness.h"

namespace {

using namespace spanlet_test;

// The bits of the chunk whose columns lie in [x0, x1).
uint32_t columnsIn(const SpanletHarness& h, int x0, int x1) {
  // Position 0 of a chunk is the top bit of its mask. Going through column() makes the result
  // right for both directions.
  uint32_t m = 0;
  for (int i = 0; i < 32; ++i)
    if (h.column(i) >= x0 && h.column(i) < x1) m |= bit(i);
  return m;
}

// glScissor(3, 5, 7, 2): only x in [3, 10), y in [5, 7) pass, in both
// directions; chunks wholly outside call nothing.
TEST(ScissorSpanlet, CutsToTheClipBox) {
  SpanletHarness h;
  int* box = h.ctx->clipBox;
  // The box is kept in window coordinates offset by 6144, with the right and top edges exclusive:
  // 3 + 7 gives 10 and 5 + 2 gives 7.
  box[0] = 6144 + 3, box[1] = 6144 + 5, box[2] = 6144 + 10, box[3] = 6144 + 7;
  for (int step : {+1, -1})
    for (int y = 0; y < 8; ++y)
      for (int x : {-40, -29, -3, 0, 5, 9, 10, 12, 40})
        for (uint32_t mask : {~0u, 0x5555AAAAu}) {
          // A chunk running right to left starts at its rightmost column, so x + 31 covers the
          // same 32 columns as x does left to right.
          h.aim(step > 0 ? x : x + 31, y, step);
          h.run(__glScissorSpanlet, mask);
          const uint32_t expected = (y >= 5 && y < 7) ? mask & columnsIn(h, 3, 10) : 0;
          EXPECT_EQ(h.takeCalls(), (expected ? std::vector<Call>{{SlotScissor, expected}} : std::vector<Call>{}))
              << step << " " << x << "," << y;
        }
}

TEST(ScissorSpanlet, ThreePixelsLeftOfTheBox) {
  SpanletHarness h;
  // Columns 10, 11 and 12 are cut. Left to right they are positions 0 to 2, the top three bits,
  // leaving 0x1FFFFFFF; from column 41 leftwards they are positions 29 to 31, the low three bits,
  // leaving 0xFFFFFFF8.
  h.ctx->clipBox[0] = 6144 + 13;
  h.aim(10, 0, +1);
  h.run(__glScissorSpanlet, ~0u);
  h.aim(41, 0, -1);   // the same pixels right to left
  h.run(__glScissorSpanlet, ~0u);
  EXPECT_EQ(h.takeCalls(), (std::vector<Call>{{SlotScissor, 0x1FFFFFFFu}, {SlotScissor, 0xFFFFFFF8u}}));
}

// A stipple with only column 1 set passes only x = 1 mod 32, in both
// directions; a top-down drawable counts rows from the top.
TEST(StippleSpanlet, ColumnsAndRows) {
  SpanletHarness h;
  // The top bit of a row is column 0, so 0x40000000 is column 1.
  for (uint32_t& row : h.ctx->polygonStippleRows) row = 0x40000000u;
  for (int step : {+1, -1})
    for (int x0 : {0, 1, 7, 30, 33}) {
      h.aim(step > 0 ? x0 : x0 + 31, 0, step);
      h.run(__glStippleSpanlet, ~0u);
      uint32_t expected = 0;
      for (int i = 0; i < 32; ++i)
        if ((h.column(i) & 31) == 1) expected |= bit(i);
      EXPECT_EQ(h.takeCalls(), (std::vector<Call>{{SlotStipple, expected}})) << step << " " << x0;
    }
  // Row 2 gets columns 0 and 31 while the other rows keep column 1, so reading a wrong row would
  // give 0x40000000 instead of 0x80000001.
  h.ctx->polygonStippleRows[2] = 0x80000001u;
  h.ctx->yInverted = 1;
  h.aim(0, h.ctx->drawableHeight - 1 - 2, +1);
  h.run(__glStippleSpanlet, 0xC0000003u);
  // An empty mask must not reach the next stage, which is why one call is expected from these two
  // runs.
  h.run(__glStippleSpanlet, 0);
  EXPECT_EQ(h.takeCalls(), (std::vector<Call>{{SlotStipple, 0x80000001u}}));
}

// The alpha-test table and the stage that reads it.
TEST(AlphaTestSpanlet, TableAndStage) {
  SpanletHarness h;
  h.ctx->alphaTableSize = 256;
  h.ctx->frontBuffer.alphaMax = 255.0f;
  h.ctx->alphaToTableScale = 1.0f;
  // The table comes from calloc through this hook, so the test releases it with free at the end.
  h.ctx->imports.allocMemory = [](RenderingContext*, size_t n) { return std::calloc(1, n); };
  h.ctx->alphaFunc = GL_GEQUAL;
  h.ctx->alphaRef = 0.5f;
  __glBuildAlphaTestTable(h.ctx);
  const uint8_t* table = h.ctx->frontBuffer.alphaTestTable;
  ASSERT_NE(table, nullptr);
  // The reference 0.5 * 255 = 127.5 is cut to 127, so GL_GEQUAL first passes at entry 127.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(table[i], i >= 127 ? 1 : 0) << i;

  // GL_GREATER 0.5: flat alpha 0.6 passes, 0.4 does not.
  h.ctx->alphaFunc = GL_GREATER;
  __glBuildAlphaTestTable(h.ctx);
  // A rebuild fills the existing table again instead of allocating another, so the pointer taken
  // above stays valid for the rest of the test.
  EXPECT_EQ(h.ctx->frontBuffer.alphaTestTable, table);
  // 0.6 becomes byte 153, above the reference 127, and 0.4 becomes 102, below it, so position 3
  // drops out. In the second run all positions hold 102 and the next stage is not called.
  h.setAllColorBytes(0, 0, 0, static_cast<uint8_t>(0.6 * 255 + 0.5));
  h.setColorBytes(3, 0, 0, 0, static_cast<uint8_t>(0.4 * 255 + 0.5));
  h.run(__glAlphaTestSpanlet, bit(0) | bit(3) | bit(31));
  h.setAllColorBytes(0, 0, 0, 102);
  h.run(__glAlphaTestSpanlet, ~0u);
  EXPECT_EQ(h.takeCalls(), (std::vector<Call>{{SlotAlpha, bit(0) | bit(31)}}));

  const GLenum funcs[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  for (GLenum f : funcs) {
    h.ctx->alphaFunc = f;
    __glBuildAlphaTestTable(h.ctx);
    const int r = 127;
    // Looks at entry 126, one below the reference. The results are in the order of the GL
    // comparison constants, which are consecutive from GL_NEVER, so f - GL_NEVER selects the right
    // one.
    const bool pass[] = {false, 126 < r, r == 126, 126 <= r, 126 > r, 126 != r, 126 >= r, true};
    EXPECT_EQ(table[126], pass[f - GL_NEVER] ? 1 : 0) << f;
  }
  std::free(h.ctx->frontBuffer.alphaTestTable);
}

TEST(StencilSpanlets, TestFunctions) {
  struct Case {
    GLenum func;
    bool passes[3];   // stored 0x10, 0x20, 0x30 against ref 0x20
  };
  // GL compares the reference with the stored value, in that order: GL_LESS passes where 0x20 is
  // less than the stored value, which is true for 0x30 alone.
  const Case cases[] = {
      {GL_NEVER, {false, false, false}},  {GL_LESS, {false, false, true}},   {GL_LEQUAL, {false, true, true}},
      {GL_GREATER, {true, false, false}}, {GL_GEQUAL, {true, true, false}},  {GL_EQUAL, {false, true, false}},
      {GL_NOTEQUAL, {true, false, true}}, {GL_ALWAYS, {true, true, true}},
  };
  for (const Case& c : cases)
    for (int step : {+1, -1}) {
      SpanletHarness h;
      h.ctx->stencilFunc = c.func;
      h.ctx->stencilRef = 0x120;   // only the low byte counts
      h.ctx->stencilValueMask = 0x1F0;
      h.aim(step > 0 ? 10 : 41, 1, step);
      // The stored values are 0x1F, 0x2F and 0x3F in turn. The value mask's low byte, 0xF0, must
      // remove the low four bits, or GL_EQUAL would not pass at 0x2F.
      for (int i = 0; i < 32; ++i) h.stencil.set(h.column(i), 1, 0x10 * (1 + i % 3) | 0x0F);
      const uint32_t mask = 0xFFFF0000u;
      h.run(__glStencilTestSpanlet, mask);
      uint32_t passed = 0;
      for (int i = 0; i < 16; ++i)
        if (c.passes[i % 3]) passed |= bit(i);
      // The passed mask is also left in the record, because the depth result stage later needs it
      // to tell which pixels failed on depth.
      EXPECT_EQ(h.rec.stencilPassMask, passed) << c.func;
      std::vector<Call> calls;
      // Failed pixels get their operation before the passed ones go on, and neither slot is called
      // with an empty mask.
      if (mask & ~passed) calls.push_back({SlotStencilFail, mask & ~passed});
      if (passed) calls.push_back({SlotStencil, passed});
      EXPECT_EQ(h.takeCalls(), calls) << c.func;
    }
}

TEST(StencilSpanlets, DepthResult) {
  SpanletHarness h;
  // Depth failures are the stencil passes absent from the incoming mask: 0xF0F00000 without
  // 0xC0C00000 is 0x30300000. With an incoming mask of 0 all of 0xF0F00000 failed, so this stage
  // has work to do even when no pixel passed depth.
  h.rec.stencilPassMask = 0xF0F00000u;
  h.run(__glStencilDepthResultSpanlet, 0xC0C00000u);
  h.run(__glStencilDepthResultSpanlet, 0);
  h.rec.stencilPassMask = 0xF0000000u;
  h.run(__glStencilDepthResultSpanlet, 0xF0000000u);
  EXPECT_EQ(h.takeCalls(), (std::vector<Call>{{SlotDepthFail, 0x30300000u},
                                              {SlotDepthPass, 0xC0C00000u},
                                              {SlotStencilUpdate, 0xC0C00000u},
                                              {SlotDepthFail, 0xF0F00000u},
                                              {SlotDepthPass, 0xF0000000u},
                                              {SlotStencilUpdate, 0xF0000000u}}));
}

TEST(StencilSpanlets, Operations) {
  struct Case {
    GLenum op;
    uint32_t before, writeMask, after;
  };
  // The result replaces just the bits in the write mask. GL_INCR on 0x3F gives 0x40, whose low
  // four bits are 0, so mask 0x0F leaves 0x30; GL_DECR on 0x40 gives 0x3F and leaves 0x4F.
  // Counting holds at 0xFF and at 0 instead of wrapping.
  const Case cases[] = {
      {GL_KEEP, 0x3F, 0xFF, 0x3F},    {GL_ZERO, 0x3F, 0x0F, 0x30},    {GL_REPLACE, 0x30, 0xFF, 0x09},
      {GL_REPLACE, 0xF0, 0x0F, 0xF9}, {GL_INCR, 0x3F, 0x0F, 0x30},    {GL_INCR, 0xFF, 0xFF, 0xFF},
      {GL_INCR, 0x41, 0xFF, 0x42},    {GL_DECR, 0x00, 0xFF, 0x00},    {GL_DECR, 0x40, 0x0F, 0x4F},
      {GL_INVERT, 0x3C, 0x0F, 0x33},  {GL_INVERT, 0x3C, 0x1FF, 0xC3},
  };
  for (const Case& c : cases)
    for (int step : {+1, -1}) {
      SpanletHarness h;
      // Only the low byte, 0x09, may reach the buffer through GL_REPLACE.
      h.ctx->stencilRef = 0x309;
      h.ctx->stencilWriteMask = static_cast<uint16_t>(c.writeMask);
      h.stencil.fill(c.before);
      h.aim(step > 0 ? 0 : 63, 4, step);
      h.run(__glChooseStencilOpSpanlet(c.op), bit(2) | bit(31));
      for (int i = 0; i < 32; ++i)
        EXPECT_EQ(h.stencil.get(h.column(i), 4), (i == 2 || i == 31) ? c.after : c.before) << c.op << " " << i;
    }
  EXPECT_EQ(__glChooseStencilOpSpanlet(GL_KEEP), SpanletProc(__glEmptyProc));
  // A constant that is no stencil operation gives null, unlike GL_KEEP, which gives a callable
  // stage that does nothing.
  EXPECT_EQ(__glChooseStencilOpSpanlet(GL_ONE), nullptr);
}

// The chain of the stencil stages: GL_NEVER depth with zfail GL_REPLACE ref 9
// gives every stencil-passed pixel 9 and passes nothing on.
TEST(StencilSpanlets, NeverDepthReplacesOnDepthFail) {
  SpanletHarness h;
  h.stencil.fill(0x3F);
  h.ctx->stencilRef = 9;
  h.ctx->afterStencilStage = __glPickDepthTestSpanlet(DepthIndexStencil | DepthIndexWrite);
  // Works only if the depth stage calls its successor with an empty mask too; otherwise the
  // depth-fail operation would not run when no pixel passes.
  h.ctx->afterDepthStage = __glStencilDepthResultSpanlet;
  h.ctx->depthFailOp = __glChooseStencilOpSpanlet(GL_REPLACE);
  h.ctx->stencilFailOp = h.ctx->depthPassOp = __glChooseStencilOpSpanlet(GL_KEEP);
  h.aim(0, 0, +1);
  h.run(__glStencilTestSpanlet, 0xFF000000u);
  // The mask covers positions 0 to 7, so columns 8 and 9 show that pixels outside it keep 0x3F.
  for (int x = 0; x < 10; ++x) EXPECT_EQ(h.stencil.get(x, 0), x < 8 ? 9u : 0x3Fu) << x;
  EXPECT_TRUE(h.takeCalls().empty());
}

TEST(FogSpanlets, Rgba) {
  SpanletHarness h;
  h.ctx->fogColorBytes[0] = 255, h.ctx->fogColorBytes[1] = 0, h.ctx->fogColorBytes[2] = 100;
  h.setAllColorBytes(10, 200, 30, 77);
  h.rec.fogIter.value = 255u << 16;   // no fog
  // The factor falls by 63.75 a position, from 255 to exactly 0 at position 4 and to -127.5 at
  // position 6, which tests the lower limit. The slope counts over uncovered positions as well.
  h.rec.fogIter.slope = static_cast<uint32_t>(-(255 << 16) / 4);
  h.run(__glFogSpanletRgba, bit(0) | bit(4) | bit(6));
  EXPECT_EQ(std::vector<uint8_t>(h.rec.colorBuf[0], h.rec.colorBuf[0] + 4), (std::vector<uint8_t>{10, 200, 30, 77}));
  // Position 4: factor below 0 is held to 0, all fog colour.
  EXPECT_EQ(std::vector<uint8_t>(h.rec.colorBuf[4], h.rec.colorBuf[4] + 4), (std::vector<uint8_t>{255, 0, 100, 77}));
  EXPECT_EQ(h.rec.colorBuf[6][1], 0);
  EXPECT_EQ(h.rec.colorBuf[1][1], 200);   // uncovered
  // Half fog: mul(c, 127) + mul(fc, 128).
  h.setAllColorBytes(200, 200, 200, 0);
  h.rec.fogIter.value = 127u << 16;
  h.rec.fogIter.slope = 0;
  h.run(__glFogSpanletRgba, bit(1));
  // The two weights, 127 and 255 - 127 = 128, are applied through the product table and added, so
  // the expected value uses the same rounding.
  EXPECT_EQ(h.rec.colorBuf[1][0], mulByte(200, 127) + mulByte(255, 128));
  EXPECT_EQ(h.rec.colorBuf[1][1], mulByte(200, 127));
  EXPECT_EQ(h.takeCalls(), (std::vector<Call>{{SlotFog, bit(0) | bit(4) | bit(6)}, {SlotFog, bit(1)}}));
}

TEST(FogSpanlets, NicestAndIndex) {
  SpanletHarness h;
  h.ctx->fogColorBytes[0] = 255;
  h.ctx->fogDensity = 0.5f;
  h.ctx->fogMode = GL_EXP;
  h.setAllColorBytes(100, 0, 0, 0);
  h.rec.fogIter.value = 0;   // eye distance 0: no fog
  // Eye distance runs negative here, to -2 at position 1, and the fog must use its absolute value.
  h.rec.fogIter.slope = static_cast<uint32_t>(-2 * 65536);
  h.run(__glFogSpanletRgbaNicest, bit(0) | bit(1));
  EXPECT_EQ(h.rec.colorBuf[0][0], 100);
  // The exponent is -0.5 * 2 = -1, so f is about 0.368 and red becomes 100 * 0.368 + 255 * 0.632,
  // rounded to 198.
  const double f = std::pow(2.718281828459045, -0.5 * 2.0);   // |z| = 2
  EXPECT_EQ(h.rec.colorBuf[1][0], static_cast<int>(100 * f + 255 * (1 - f) + 0.5));
  h.ctx->fogMode = GL_LINEAR;
  h.ctx->fogEnd = 4.0f;
  h.ctx->fogLinearScale = 0.25f;
  // The fog stage blends in place, so the colours are set again before the next mode. At distance
  // 2 the linear factor is (4 - 2) * 0.25 = 0.5, giving red 178.
  h.setAllColorBytes(100, 0, 0, 0);
  h.run(__glFogSpanletRgbaNicest, bit(1));
  EXPECT_EQ(h.rec.colorBuf[1][0], static_cast<int>(100 * 0.5f + 255 * 0.5f + 0.5f));

  // In index mode the four colour bytes of a position hold one 16.16 index, copied with memcpy to
  // avoid alignment and aliasing trouble.
  auto setIndex = [&](int i, int32_t v) { std::memcpy(h.rec.colorBuf[i], &v, 4); };
  auto indexAt = [&](int i) {
    int32_t v;
    std::memcpy(&v, h.rec.colorBuf[i], 4);
    return v;
  };
  h.ctx->fogIndexByte = 40;
  h.ctx->fogIndex = 40.0f;
  setIndex(0, 3 << 16);
  h.rec.fogIter.value = 0;   // all fog
  h.run(__glFogSpanletIndex, bit(0));
  // Index fog adds the fog index weighted by one minus the factor, not a blend of the two: at full
  // fog 3 + 40 = 43.
  EXPECT_EQ(indexAt(0), 43 << 16);
  setIndex(1, 3 << 16);
  h.rec.fogIter.value = 0;
  h.rec.fogIter.slope = 4 << 16;   // |z| = 4 at position 1: linear factor 0
  h.run(__glFogSpanletIndexNicest, bit(1));
  EXPECT_EQ(indexAt(1), 43 << 16);
}

// Front and back receive the same fragments at the same dither positions;
// destPtr, ditherPtr's start and drawColorBuffer are restored around them.
TEST(BothBuffersSpanlet, StoresBackThenFront) {
  SpanletHarness h(5);
  h.ctx->rasterModeFlags = RasterRgba | RasterDither;
  h.ctx->bothBuffersStore = __glPickGenericStoreSpanlet(5);
  // Static, because a lambda converts to a plain function pointer only if it captures nothing. The
  // counter is set to 0 below so that a repeated run starts afresh.
  static ColorBuffer* seen[2];
  static int calls;
  calls = 0;
  h.setAllColorBytes(124, 77, 201, 0);
  h.aim(3, 2, +1);
  uint8_t* const back = h.rec.destPtr.ptr;
  const uint32_t* const dither = h.rec.ditherPtr;
  h.run(__glBothBuffersSpanlet, 0xFFFF0000u);
  EXPECT_EQ(h.rec.destPtr.ptr, back);
  // Sixteen positions are visited in each buffer, yet the pointer moves by 16 and not 32: the
  // second store starts again from the same threshold.
  EXPECT_EQ(h.rec.ditherPtr, dither + 16);
  EXPECT_EQ(h.ctx->drawColorBuffer, &h.ctx->backBuffer);
  for (int x = 0; x < 64; ++x) EXPECT_EQ(h.front.get(x, 2), h.back.get(x, 2)) << x;
  EXPECT_NE(h.back.get(3, 2), h.back.get(4, 2));   // dithered
  // Column 19 is the first beyond the sixteen stored from column 3.
  EXPECT_EQ(h.back.get(19, 2), 0u);

  // Starts with the front buffer current to show that the order stays back then front, and that
  // the buffer restored is the one found on entry.
  h.ctx->drawColorBuffer = &h.ctx->frontBuffer;
  h.ctx->bothBuffersStore = [](uint32_t, SpanletRecord* r) { seen[calls++] = r->spanContext->drawColorBuffer; };
  h.run(__glBothBuffersSpanlet, 1);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(seen[0], &h.ctx->backBuffer);
  EXPECT_EQ(seen[1], &h.ctx->frontBuffer);
  EXPECT_EQ(h.ctx->drawColorBuffer, &h.ctx->frontBuffer);
}

}  // namespace
