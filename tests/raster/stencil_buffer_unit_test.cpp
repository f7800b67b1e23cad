// The stencil buffer on synthetic drawables: the four tables with the write
// mask folded in, the test with the reference on the left, the clears.
#include "raster_harness.h"

using namespace raster_test;

namespace {
// Runs the stencil buffer's procedures on one pixel of a small synthetic drawable and compares the
// stored bits with worked results. Most tests set stencil state on the context, raise a dirty bit
// and call validateProc, which rebuilds the lookup tables the test and operation procedures read.
// State set without that step leaves the earlier tables in force. The last test needs no rebuild,
// since stores and clears follow the write mask as it stands when they run.
struct StencilHarness : RasterHarness {
  explicit StencilHarness(int bits = 8) : RasterHarness(spec(bits), 8, 4) {
    ctx->beginPixelAccess = __glBeginBufferAccessMask;
    ctx->endPixelAccess = __glEndBufferAccessMask;
  }
  static VisualSpec spec(int bits) {
    VisualSpec s;
    s.layout = layoutOf(10);
    s.depthBits = 0;
    s.stencilBits = bits;
    s.accum = false;
    return s;
  }
  StencilBuffer* stencil() { return &ctx->stencilBuffer; }
  BufferDescription& memory() { return drawable()->stencil; }
  // Only the depth-pass operation is set here, so a test must put its reference and write mask in
  // the context before calling this.
  void build(GLenum pass) {
    ctx->stencilOpDepthPass = pass;
    ctx->dirtyBits2 = DirtyStencilOp;
    stencil()->validateProc(ctx, stencil());
  }
  // Plants the value first, so each call starts from its own argument and not from the previous
  // result.
  uint32_t afterPass(uint32_t stored) {
    h_set(stored);
    stencil()->depthPassOpProc(stencil(), wx(3), wy(1));
    return pixel(memory(), 3, 1);
  }
  void h_set(uint32_t v) { setPixel(memory(), 3, 1, v); }
};
}  // namespace

TEST(StencilBuffer, OperationsSaturateInvertAndReplaceUnderTheWriteMask) {
  struct Case {
    GLenum op;
    uint32_t writeMask, stored, result;
  };
  // Bits outside the write mask survive from the stored value. For GL_REPLACE with mask 0x0C on 3,
  // the reference 0x5C gives 0x0C, the kept bits give 0x03, and together they make 0x0F.
  const Case cases[] = {
      {GL_INCR, 0xFF, 254, 255}, {GL_INCR, 0xFF, 255, 255}, {GL_DECR, 0xFF, 0, 0},     {GL_DECR, 0xFF, 9, 8},
      {GL_INVERT, 0xFF, 0x0F, 0xF0}, {GL_INVERT, 0x0F, 0x0F, 0x00}, {GL_ZERO, 0xF0, 0xAB, 0x0B},
      {GL_REPLACE, 0xFF, 3, 0x5C}, {GL_REPLACE, 0x0C, 3, 0x0F}, {GL_KEEP, 0xFF, 77, 77}, {GL_INCR, 0, 7, 7},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "op " << k.op << " mask " << k.writeMask << " on " << k.stored);
    StencilHarness h;
    h.ctx->stencilRef = 0x5C;
    h.ctx->stencilWriteMask = uint16_t(k.writeMask);
    h.build(k.op);
    EXPECT_EQ(h.afterPass(k.stored), k.result);
  }
  StencilHarness h;
  h.build(GL_INCR);
  EXPECT_EQ(h.afterPass(254), 255u);
  // Called directly, without planting a value again, so the increment meets the 255 just written
  // and must not wrap to 0.
  h.stencil()->depthPassOpProc(h.stencil(), h.wx(3), h.wy(1));   // twice
  EXPECT_EQ(h.pixel(h.memory(), 3, 1), 255u);
}

// With one stencil bit the ceiling is 1, so incrementing 1 leaves 1.
TEST(StencilBuffer, OneBitSaturatesWithinItsRange) {
  StencilHarness h(1);
  h.ctx->stencilWriteMask = 1;
  h.build(GL_INCR);
  EXPECT_EQ(h.afterPass(1), 1u);
  h.build(GL_DECR);
  EXPECT_EQ(h.afterPass(0), 0u);
  h.build(GL_INVERT);
  EXPECT_EQ(h.afterPass(1), 0u);
}

TEST(StencilBuffer, TheTestComparesTheMaskedReferenceWithTheMaskedValue) {
  struct Case {
    GLenum func;
    uint32_t stored;
    bool pass;
  };
  // Reference 0x36 and value mask 0x3C: the reference counts as 0x34.
  const Case cases[] = {{GL_LESS, 0x38, true},   {GL_LESS, 0x37, false},  {GL_EQUAL, 0xB7, true},
                        {GL_LEQUAL, 0x34, true}, {GL_GREATER, 0x30, true}, {GL_GREATER, 0x34, false},
                        {GL_NOTEQUAL, 0x35, false}, {GL_GEQUAL, 0x3C, false}, {GL_NEVER, 0x34, false},
                        {GL_ALWAYS, 0x00, true}};
  // The stored value is masked too: 0x37 and 0xB7 both count as 0x34, so GL_LESS fails on the
  // first and GL_EQUAL passes on the second. GL_LESS passes on 0x38 because 0x34 < 0x38, with the
  // reference on the left.
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << k.func << " on " << k.stored);
    StencilHarness h;
    h.ctx->stencilFunc = k.func;
    h.ctx->stencilRef = 0x36;
    h.ctx->stencilValueMask = 0x3C;
    h.ctx->stencilOpFail = GL_ZERO;
    h.ctx->dirtyBits2 = DirtyStencilFunc;
    h.stencil()->validateProc(h.ctx, h.stencil());
    h.h_set(k.stored);
    EXPECT_EQ(h.stencil()->testProc(h.stencil(), h.wx(3), h.wy(1)) != 0, k.pass);
    // The fail operation is called whatever the test returned, so the pixel must be 0 even in the
    // passing cases.
    h.stencil()->failOpProc(h.stencil(), h.wx(3), h.wy(1));
    EXPECT_EQ(h.pixel(h.memory(), 3, 1), 0u);
  }
}

TEST(StencilBuffer, TablesAreRebuiltOnlyForStencilChanges) {
  StencilHarness h;
  h.ctx->stencilOpDepthPass = GL_INCR;
  // A dirty bit unrelated to stencil: the new operation is in the context, but no table may be
  // built from it.
  h.ctx->dirtyBits2 = DirtyAlphaTable;
  h.stencil()->validateProc(h.ctx, h.stencil());
  EXPECT_EQ(h.stencil()->passTable, nullptr);
  EXPECT_EQ(h.afterPass(4), 4u);   // no tables: values are kept
  // The function bit alone also brings in the operation set earlier, so 4 now becomes 5.
  h.ctx->dirtyBits2 = DirtyStencilFunc;
  h.stencil()->validateProc(h.ctx, h.stencil());
  EXPECT_EQ(h.afterPass(4), 5u);
}

TEST(StencilBuffer, AFailedTableAllocationReportsAndKeepsValues) {
  StencilHarness h;
  h.ctx->imports.allocMemory = [](RenderingContext*, size_t) -> void* { return nullptr; };
  h.ctx->stencilOpDepthPass = GL_ZERO;
  h.ctx->errorCode = GL_NO_ERROR;
  // Called directly, so no dirty bit is needed. With no tables the GL_ZERO operation must leave 9
  // alone and the stencil test must pass.
  __glBuildStencilTables(h.ctx);
  EXPECT_EQ(h.ctx->errorCode, static_cast<GLenum>(GL_OUT_OF_MEMORY));
  EXPECT_EQ(h.afterPass(9), 9u);
  EXPECT_EQ(h.stencil()->testProc(h.stencil(), h.wx(3), h.wy(1)), 1);
}

TEST(StencilBuffer, StoresFetchesAndClearsHonourTheWriteMask) {
  StencilHarness h;
  h.ctx->stencilWriteMask = 0x0F;
  h.h_set(0xA0);
  // The low nibble comes from 0x5B and the high one from the stored 0xA0, giving 0xAB.
  h.stencil()->storeProc(h.stencil(), h.wx(3), h.wy(1), 0x5B);
  EXPECT_EQ(h.stencil()->fetchProc(h.stencil(), h.wx(3), h.wy(1)), 0xABu);

  h.ctx->stencilClearValue = 0x3C;
  // The right edge is exclusive: columns 2 to 5 are cleared and column 6 is not.
  h.ctx->clipBox[0] = h.wx(2), h.ctx->clipBox[2] = h.wx(6);
  h.stencil()->clearProc(h.stencil());
  EXPECT_EQ(h.calls.back(), "drawable unlock");
  EXPECT_EQ(h.pixel(h.memory(), 3, 1), 0xACu);   // high bits kept
  EXPECT_EQ(h.pixel(h.memory(), 1, 1), 0u);      // outside the box
  // With all bits writable, the second clear replaces the partial 0x0C that the first one left in
  // row 2.
  h.ctx->stencilWriteMask = 0xFF;
  h.stencil()->clearProc(h.stencil());
  for (int x = 0; x < 8; ++x) EXPECT_EQ(h.pixel(h.memory(), x, 2), x >= 2 && x < 6 ? 0x3Cu : 0u) << x;
}
