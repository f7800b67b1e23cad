// The depth buffer on synthetic drawables: the pick tables, the one-fragment
// tests, the clear epochs of 24-bit buffers with their flips, and the full
// clear with and without a fill of the drawable's own.
#include <set>
#include "depth_values.h"
#include "raster_harness.h"

using namespace raster_test;

namespace {
VisualSpec depthSpec(int bits) {
  VisualSpec s;
  s.layout = layoutOf(10);
  s.depthBits = bits;
  s.stencilBits = 0;
  s.accum = false;
  return s;
}

struct DepthHarness : RasterHarness {
  explicit DepthHarness(int bits, int width = 16, int height = 8) : RasterHarness(depthSpec(bits), width, height) {
    ctx->rasterModeFlags = RasterRgba | RasterDepthBuffer;
    ctx->beginPixelAccess = __glBeginBufferAccessMask;
    ctx->endPixelAccess = __glEndBufferAccessMask;
  }
  DepthBuffer* depth() { return &ctx->depthBuffer; }
  DepthClearState* state() { return ctx->depthBuffer.clearState; }
  BufferDescription& memory() { return drawable()->depth; }
  int pick() { return __glChooseDepthTestProc(ctx); }
  // As the viewport of a make-current does.
  void resize() { __glResizeAncillaryBuffers(ctx); }
  void clear() { depth()->clearProc(depth()); }
  // One fragment at depth d (0 near, 1 far) through the test procedure in use.
  bool passes(int x, int y, double d) { return depth()->testProc(depth(), wx(x), wy(y), fragmentDepth(ctx, d)) != 0; }
  void write(int x, int y, double d) { depth()->storeProc(depth(), wx(x), wy(y), fragmentDepth(ctx, d)); }
  uint32_t fetch(int x, int y) { return depth()->fetchProc(depth(), wx(x), wy(y)); }
};

uint32_t topByte(uint32_t epoch) { return epoch >> 24; }
}  // namespace

TEST(DepthPicks, TheIndexNamesFunctionWritesAndWidth) {
  // Entries 0, 8, 16, 24 never pass; 15 and 31 always pass without writing.
  for (int i : {8, 16, 24}) EXPECT_EQ(DepthFragmentTestPicks[i], DepthFragmentTestPicks[0]);
  EXPECT_EQ(DepthFragmentTestPicks[31], DepthFragmentTestPicks[15]);
  EXPECT_EQ(DepthComparePicks[31], DepthComparePicks[15]);
  struct Case {
    GLenum func;
    uint32_t value, stored;
    bool pass;
  };
  const Case cases[] = {{GL_LESS, 5, 6, true},     {GL_LESS, 6, 6, false},     {GL_EQUAL, 6, 6, true},
                        {GL_LEQUAL, 6, 6, true},   {GL_GREATER, 7, 6, true},   {GL_NOTEQUAL, 6, 6, false},
                        {GL_GEQUAL, 5, 6, false},  {GL_ALWAYS, 0, 6, true},    {GL_NEVER, 0, 6, false},
                        {GL_GREATER, 0xFFFF0001u, 0xFFFF0000u, true}};
  for (const Case& k : cases)
    for (int wide : {0, 1})
      for (int noWrite : {0, 1}) {
        SCOPED_TRACE(testing::Message() << std::hex << k.func << " wide " << wide << " no write " << noWrite);
        const int index = int(k.func - GL_NEVER) + 8 * noWrite + 16 * wide;
        uint8_t word[4];
        const uint32_t stored = wide ? k.stored : (k.stored & 0xFFFF);
        std::memcpy(word, &stored, 4);
        const uint32_t value = wide ? k.value : (k.value & 0xFFFF);
        EXPECT_EQ(DepthComparePicks[size_t(index)](value, word) != 0, k.pass);
        uint32_t after = 0;
        std::memcpy(&after, word, wide ? 4 : 2);
        EXPECT_EQ(after, k.pass && !noWrite ? value : stored);
      }
}

TEST(DepthPicks, ThePickerIndexesBothTablesAndChoosesTheFragmentTest) {
  DepthHarness h(32);
  h.ctx->depthWriteMask = 0;
  EXPECT_EQ(h.pick(), 1 + 8 + 16);
  EXPECT_EQ(h.ctx->depthCompareProc, DepthComparePicks[25]);
  EXPECT_EQ(h.depth()->testProc, DepthFragmentTestPicks[25]);
  h.ctx->depthWriteMask = 1;
  h.ctx->depthFunc = GL_GEQUAL;
  EXPECT_EQ(h.pick(), 6 + 16);
  h.ctx->rasterModeFlags = RasterRgba;
  h.ctx->depthCompareProc = nullptr;
  EXPECT_EQ(h.pick(), 0);
  EXPECT_EQ(h.ctx->depthCompareProc, nullptr);
}

TEST(DepthBuffers, SixteenAndThirtyTwoBitBuffersClearInFullWithTheirValues) {
  struct Case {
    int bits;
    double clear;
    uint32_t stored;
  };
  const Case cases[] = {{16, 1.0, 0xFFFF}, {16, 0.5, 0x7FFF}, {16, 0.0, 0},
                        {32, 1.0, 0xFFFFFFFFu}, {32, 0.5, 0x7FFFFFFFu}, {32, 0.0, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.bits << " bits, clear " << k.clear);
    DepthHarness h(k.bits, 7, 3);
    EXPECT_EQ(h.state()->epochStep, 0u);
    h.ctx->depthClearValue = k.clear;
    h.pick();
    h.state()->needsFullClear = 0;   // never an epoch shortcut without epochs
    h.clear();
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 7; ++x) ASSERT_EQ(h.pixel(h.memory(), x, y), k.stored);
    EXPECT_EQ(h.fetch(3, 1), k.stored);
  }
}

TEST(DepthBuffers, TheFirstPickOfATwentyFourBitBufferFlipsToCountingUp) {
  DepthHarness h(24);
  EXPECT_EQ(h.state()->epoch, 0xFF000000u);
  EXPECT_EQ(h.state()->epochStep, 0xFF000000u);
  EXPECT_EQ(h.state()->needsFullClear, 0);
  h.pick();
  EXPECT_EQ(h.state()->epoch, 0x80000000u);
  EXPECT_EQ(h.state()->epochStep, 0x01000000u);
  EXPECT_EQ(h.state()->flipped, 1);
  EXPECT_EQ(h.depth()->testFunc, static_cast<GLenum>(GL_GREATER));
  EXPECT_TRUE(h.ctx->dirtyBits & DirtyDepth);
  // The depth range is inverted: near lands on the far end.
  EXPECT_EQ(fragmentDepth(h.ctx, 0.0), h.depth()->maxValue);
  EXPECT_EQ(h.state()->fastClearAllowed, 1);
}

// 127 fast clears from the flip to counting down use epochs 0x7E to 0x00;
// the 128th flips to counting up at 0x80; the following run to 0xFF, and the
// next flips back at 0x7F. Words of older epochs compare as cleared, and
// every row is rewritten once in each phase, also when the box has fewer
// than 128 rows of fewer than 128 words.
TEST(DepthBuffers, FastClearsCountThroughThePhasesAndRewriteEveryRow) {
  DepthHarness h(24, 9, 50);
  h.resize();
  h.pick();
  h.clear();   // full: counting up, epoch 0xFF
  EXPECT_EQ(topByte(h.state()->epoch), 0xFFu);
  std::vector<uint32_t> epochs;
  for (int i = 0; i < 3 * 128 + 1; ++i) {
    for (int x = 0; x < 9; ++x) h.write(x, 49, 0.5);
    // Words no clear writes, in every row: gone by the end of the phase.
    if (i == 128) {
      for (int y = 0; y < 50; ++y) h.setPixel(h.memory(), 0, y, h.state()->epoch | 1u);
    }
    h.clear();
    epochs.push_back(topByte(h.state()->epoch));
    if (h.ctx->dirtyBits & DirtyDepth) {   // a flip: validation picks again before drawing
      h.ctx->dirtyBits = 0;
      h.pick();
    }
    for (int x = 0; x < 9; ++x) {
      ASSERT_EQ(h.fetch(x, 49), clearedDepth24(h.ctx)) << "clear " << i;
      ASSERT_TRUE(h.passes(x, 49, 0.999)) << "clear " << i;
    }
    if (i == 255) {
      for (int y = 0; y < 50; ++y) EXPECT_NE(h.pixel(h.memory(), 0, y) & 0xFFFFFFu, 1u) << "row " << y;
    }
  }
  EXPECT_EQ(epochs[0], 0x7Fu);    // the first fast clear flipped to counting down
  EXPECT_EQ(epochs[1], 0x7Eu);
  EXPECT_EQ(epochs[127], 0x00u);
  EXPECT_EQ(epochs[128], 0x80u);  // wrapped: counting up
  EXPECT_EQ(epochs[255], 0xFFu);
  EXPECT_EQ(epochs[256], 0x7Fu);
  EXPECT_EQ(h.state()->needsFullClear, 0);
}

TEST(DepthBuffers, ClearsOfPartOfTheDrawableAreFullAndStayInsideTheBox) {
  DepthHarness h(24, 8, 8);
  h.resize();
  h.pick();
  h.clear();
  const uint32_t marker = h.state()->epoch | 0x123456u;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) h.setPixel(h.memory(), x, y, marker);
  h.ctx->clipBox[0] = h.wx(2), h.ctx->clipBox[1] = h.wy(3), h.ctx->clipBox[2] = h.wx(5), h.ctx->clipBox[3] = h.wy(6);
  h.clear();
  int changed = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x < 5 && y >= 3 && y < 6;
      if (h.pixel(h.memory(), x, y) != marker) ++changed;
      if (!inside) ASSERT_EQ(h.fetch(x, y), (marker & 0xFFFFFFu) << 7) << x << "," << y;
      else ASSERT_EQ(h.fetch(x, y), clearedDepth24(h.ctx));
    }
  EXPECT_EQ(changed, 9);
}

// The user's function is followed at every pick; a function against the
// counting direction makes clears full, and the full clear starts a phase
// that agrees with it.
TEST(DepthBuffers, ChangingTheFunctionBetweenFlipsTakesEffectAtOnce) {
  DepthHarness h(24, 4, 4);
  h.resize();
  h.pick();   // counting up, GL_LESS flipped to GL_GREATER
  h.clear();
  h.write(1, 1, 0.5);
  EXPECT_FALSE(h.passes(1, 1, 0.75));
  h.ctx->depthFunc = GL_GREATER;
  h.ctx->depthClearValue = 0.0;
  h.pick();
  EXPECT_EQ(h.depth()->testFunc, static_cast<GLenum>(GL_LESS));   // mirrored while flipped
  EXPECT_EQ(h.state()->fastClearAllowed, 0);
  EXPECT_TRUE(h.passes(1, 1, 0.75));
  const uint32_t before = h.state()->epochStep;
  h.clear();
  EXPECT_NE(h.state()->epochStep, before);   // a new phase, counting down
  EXPECT_EQ(h.depth()->testFunc, static_cast<GLenum>(GL_LESS));
  h.pick();
  EXPECT_EQ(h.state()->fastClearAllowed, 1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) ASSERT_TRUE(h.passes(x, y, 0.25));   // all cleared to 0.0
  EXPECT_FALSE(h.passes(2, 2, 0.2));
  EXPECT_TRUE(h.passes(2, 2, 0.3));
  h.clear();   // fast again
  EXPECT_TRUE(h.passes(2, 2, 0.1));
}

TEST(DepthBuffers, AFillThatPaintsAFixedColourIsNotUsedForTheValue) {
  static std::vector<uint32_t> fillValues;
  for (int ignores : {1, 0}) {
    SCOPED_TRACE(ignores);
    DepthHarness h(16, 6, 2);
    h.memory().fillProc = [](BufferDescription*, DrawableBuffers*, int32_t, int32_t, int32_t, int32_t, uint32_t v) {
      fillValues.push_back(v);
    };
    h.memory().fillIgnoresValue = uint8_t(ignores);
    fillValues.clear();
    h.ctx->depthClearValue = 0.5;
    h.clear();
    EXPECT_EQ(fillValues, ignores ? std::vector<uint32_t>{} : std::vector<uint32_t>{0x7FFF});
    EXPECT_EQ(h.pixel(h.memory(), 5, 1), ignores ? 0x7FFFu : 0u);
  }
}

TEST(DepthBuffers, NoClearWithDepthWritesOffOrAnEmptyBox) {
  DepthHarness h(16, 4, 4);
  h.setPixel(h.memory(), 1, 1, 0x1234);
  h.ctx->depthWriteMask = 0;
  h.clear();
  EXPECT_EQ(h.pixel(h.memory(), 1, 1), 0x1234u);
  EXPECT_TRUE(h.calls.empty());
  h.ctx->depthWriteMask = 1;
  h.ctx->clipBox[2] = h.ctx->clipBox[0];
  h.clear();
  EXPECT_EQ(h.pixel(h.memory(), 1, 1), 0x1234u);
  EXPECT_EQ(h.calls, (std::vector<std::string>{"drawable lock", "drawable unlock"}));
}

TEST(DepthBuffers, TheClearStateIsSharedAndAFailedAllocationFallsBackToTheBuffersOwn) {
  DepthHarness h(24, 4, 4);
  DepthClearState* shared = h.state();
  EXPECT_EQ(h.memory().ownerStorage.record, shared);
  EXPECT_NE(shared, &h.depth()->privateClearState);
  DepthBuffer other{};
  __glInitDepthBuffer(&other, h.ctx);
  other.header.attachProc(&other.header, &h.memory(), h.ctx);
  EXPECT_EQ(other.clearState, shared);
  other.header.detachProc(&other.header, h.ctx);

  __glReleaseDepthBuffer(&h.memory(), h.drawable());
  EXPECT_EQ(h.memory().ownerStorage.record, nullptr);
  h.drawable()->allocZeroed = [](size_t, size_t) -> void* { return nullptr; };
  h.ctx->errorCode = GL_NO_ERROR;
  h.depth()->header.attachProc(&h.depth()->header, &h.memory(), h.ctx);
  EXPECT_EQ(h.ctx->errorCode, static_cast<GLenum>(GL_OUT_OF_MEMORY));
  EXPECT_EQ(h.state(), &h.depth()->privateClearState);
  h.pick();
  h.clear();
  EXPECT_EQ(h.fetch(2, 2), clearedDepth24(h.ctx));
}

TEST(DepthBuffers, AResizeMakesTheNextClearFull) {
  DepthHarness h(24, 4, 4);
  h.pick();
  h.clear();
  EXPECT_EQ(h.state()->needsFullClear, 0);
  EXPECT_TRUE(__glResizeAncillaryBuffers(h.ctx));
  EXPECT_EQ(h.state()->needsFullClear, 1);
}
