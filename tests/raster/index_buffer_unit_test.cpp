// The colour-index buffers on synthetic colour-index drawables: masks and
// procedures by index bits, the store's dither, logic operation and write
// masks, fetches, clears, and GL commands drawing into an 8-bit drawable.
#include "gl/fills/ci_triangle_fill.h"
#include "gl/raster/index_buffer.h"
#include "index_gl_context.h"

namespace {

using namespace raster_test;

struct StoreCase {
  const char* name;
  int bits;
  float index;
  bool dither;
  GLenum logicOp;      // 0: no logic operation
  GLuint writeMask;    // of the visual's bits
  GLenum drawBuffer;
  // The pixel's word before the store and the word expected after it.
  uint32_t before;
  uint32_t after;
};

// Without dither an index is rounded as floor(index + 0.5), so -0.75 becomes -1 and is stored as
// 0xFF. It then wraps at the index bits: 70000 - 65536 = 4464. The logic operation combines it
// with the old word, as in 0x0F & ~0x3C = 0x03 for the reversed AND. The write mask comes last:
// 0x33 through 0x0F over 0xF0 gives 0x03 | 0xF0 = 0xF3. A 24-bit index occupies a 32-bit word
// whose top byte is written as zero.
const StoreCase kStores[] = {
    {"integer", 8, 5.0f, false, 0, 0xFF, GL_BACK, 0x00, 5},
    {"integer dithered", 8, 5.0f, true, 0, 0xFF, GL_BACK, 0x00, 5},
    {"half up", 8, 2.5f, false, 0, 0xFF, GL_BACK, 0x00, 3},
    {"no write mask", 8, 7.0f, false, 0, 0x00, GL_BACK, 0x5A, 0x5A},
    {"partial write mask", 8, 0x33, false, 0, 0x0F, GL_BACK, 0xF0, 0xF3},
    {"draw buffer none", 8, 7.0f, false, 0, 0xFF, GL_NONE, 0x5A, 0x5A},
    {"xor", 8, 0x0F, false, GL_XOR, 0xFF, GL_BACK, 0xF0, 0xFF},
    {"xor of all ones", 8, 0x21, false, GL_XOR, 0xFF, GL_BACK, 0xFF, 0xDE},
    {"and reverse", 8, 0x0F, false, GL_AND_REVERSE, 0xFF, GL_BACK, 0x3C, 0x03},
    {"wraps at the buffer's bits", 8, 260.0f, false, 0, 0xFF, GL_BACK, 0x00, 4},
    {"negative wraps", 8, -1.0f, false, 0, 0xFF, GL_BACK, 0x00, 0xFF},
    {"negative fraction floors", 8, -0.75f, false, 0, 0xFF, GL_BACK, 0x00, 0xFF},
    {"beyond the integer range saturates", 8, 1e10f, false, 0, 0xFF, GL_BACK, 0x00, 0xFF},
    {"16-bit wraps", 16, 70000.0f, false, 0, 0xFFFF, GL_BACK, 0, 4464},
    {"16-bit partial mask", 16, 0x1234, false, 0, 0x00FF, GL_BACK, 0xABCD, 0xAB34},
    {"24-bit in 32-bit storage", 24, 16777215.0f, false, 0, 0xFFFFFF, GL_BACK, 0xFF000000u, 0x00FFFFFFu},
    {"24-bit wraps", 24, 16777216.0f, false, 0, 0xFFFFFF, GL_BACK, 0x00000005u, 0},
    {"32-bit", 32, 3e9f, false, 0, 0xFFFFFFFF, GL_BACK, 0, 3000000000u},
    {"32-bit invert", 32, 0.0f, false, GL_INVERT, 0xFFFFFFFF, GL_BACK, 0x12345678u, 0xEDCBA987u},
};

TEST(IndexBuffer, StoreTable) {
  for (const StoreCase& c : kStores) {
    SCOPED_TRACE(c.name);
    RasterHarness h(indexSpec(c.bits));
    RenderingContext* ctx = h.ctx;
    ctx->rasterModeFlags = (c.dither ? uint32_t(RasterDither) : 0u) | (c.logicOp ? uint32_t(RasterLogicOp) : 0u);
    ctx->logicOp = c.logicOp ? c.logicOp : GL_COPY;
    ctx->indexWriteMask = c.writeMask;
    ctx->drawBuffer = c.drawBuffer;
    ColorBuffer* b = &ctx->backBuffer;
    // Validation derives the masks and procedures from the context, so it has to follow the state
    // set above and precede the store.
    h.validateColor(b);
    BufferDescription& d = h.drawable()->back;
    h.setPixel(d, 3, 2, c.before);
    Fragment f{h.wx(3), h.wy(2), 0, {c.index, 0, 0, 0}};
    b->storePixel(b, &f);
    EXPECT_EQ(h.pixel(d, 3, 2), c.after);
    EXPECT_EQ(h.pixel(d, 2, 2), 0u);   // the neighbours stay
    EXPECT_EQ(h.pixel(d, 4, 2), 0u);
  }
}

// 2.5 rounds up exactly where the threshold (2L + 1) / 32 reaches one half.
TEST(IndexBuffer, DitheredHalfRoundsUpWhereTheLevelIsEightOrMore) {
  RasterHarness h(indexSpec(8));
  h.ctx->rasterModeFlags = RasterDither;
  ColorBuffer* b = &h.ctx->backBuffer;
  h.validateColor(b);
  // Eight columns by four rows pass over the 4 x 4 pattern twice, which also checks that it
  // repeats.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      Fragment f{h.wx(x), h.wy(y), 0, {2.5f, 0, 0, 0}};
      b->storePixel(b, &f);
      // The level is looked up by the window coordinates in the fragment, not by the drawable's x
      // and y. Level 7 gives 2.5 + 15/32, still below 3, while level 8 gives 2.5 + 17/32, which
      // floors to 3.
      const int level = DitherLevels4x4[(f.y & 3) * 4 + (f.x & 3)];
      EXPECT_EQ(h.pixel(h.drawable()->back, x, y), level >= 8 ? 3u : 2u) << x << "," << y;
    }
}

TEST(IndexBuffer, MasksAndProceduresByIndexBits) {
  // 24-bit indices share the 4-byte storage and the procedures of 32-bit ones; only the mask tells
  // them apart.
  struct {
    int bits;
    uint32_t mask;
    int bytes;
    PixelStoreProc store;
    PixelFetchProc fetch;
  } cases[] = {
      {8, 0xFF, 1, __glStoreIndex8, __glFetchIndex8},
      {16, 0xFFFF, 2, __glStoreIndex16, __glFetchIndex16},
      {24, 0xFFFFFF, 4, __glStoreIndex32, __glFetchIndex32},
      {32, 0xFFFFFFFFu, 4, __glStoreIndex32, __glFetchIndex32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    RasterHarness h(indexSpec(c.bits));
    for (ColorBuffer* b : {&h.ctx->frontBuffer, &h.ctx->backBuffer}) {
      EXPECT_EQ(b->channelMaxInt[0], c.mask);
      // On the second pass the context's write mask is already 0x0F, but the back buffer must
      // still show the full mask, because a buffer takes up the context's mask only when it is
      // validated.
      EXPECT_EQ(b->pixelWriteMask, c.mask);
      // The float maxima stay at 1.0 because an index is stored as it is and not scaled to a
      // channel range; the integer maximum carries the mask instead.
      EXPECT_EQ(b->channelMax[0], 1.0f);
      EXPECT_EQ(b->alphaMax, 1.0f);
      EXPECT_EQ(b->storePixel, c.store);
      EXPECT_EQ(b->fetchPixel, c.fetch);
      EXPECT_EQ(b->fetchPixelForRun, c.fetch);
      EXPECT_EQ(b->pixelFormat, 1);
      EXPECT_EQ(b->header.description->bytesPerElement, c.bytes);
      EXPECT_EQ(b->validateProc, __glChooseIndexBufferProcs);
      h.ctx->indexWriteMask = 0x0F;
      h.validateColor(b);
      EXPECT_EQ(b->pixelWriteMask, 0x0Fu);
      // The kept bits are the complement within the index bits only: 0xF0 for 8 bits, 0xFFFFF0 for
      // 24.
      EXPECT_EQ(b->pixelKeepMask, c.mask & ~0x0Fu);
      EXPECT_EQ(b->clearProc, __glClearIndexBuffer);
    }
    BufferMaxima m{};
    __glGetBufferMaxima(h.ctx, &m);
    // The reported mask describes the visual's index bits, so the narrowed write mask of 0x0F must
    // not show in it.
    EXPECT_EQ(m.indexMask, c.mask);
  }
}

TEST(IndexBuffer, FetchGivesTheIndexAndZeroBehindOtherWindows) {
  RasterHarness h(indexSpec(16));
  ColorBuffer* b = &h.ctx->frontBuffer;
  h.setPixel(h.drawable()->front, 1, 1, 4464);
  h.setPixel(h.drawable()->front, 9, 1, 77);
  // Distinct negative values, which no fetched index can equal, reveal which floats the fetch
  // writes.
  GLfloat out[4] = {-1, -2, -3, -4};
  b->fetchPixel(b, h.wx(1), h.wy(1), out);
  EXPECT_EQ(out[0], 4464.0f);
  EXPECT_EQ(out[1], -2.0f);   // only the first float is written
  // Column 9 now lies outside the only visible rectangle while column 1 stays inside it, so the
  // same fetch must give 0 for one and the stored index for the other.
  h.setClipRects({{0, 0, 8, 8}});
  h.ctx->rasterModeFlags = RasterFrontBuffer;
  b->fetchPixel(b, h.wx(9), h.wy(1), out);
  EXPECT_EQ(out[0], 0.0f);
  b->fetchPixel(b, h.wx(1), h.wy(1), out);
  EXPECT_EQ(out[0], 4464.0f);
  // And the store leaves the hidden pixel alone.
  Fragment f{h.wx(9), h.wy(1), 0, {5.0f, 0, 0, 0}};
  h.validateColor(b);
  b->storePixel(b, &f);
  EXPECT_EQ(h.pixel(h.drawable()->front, 9, 1), 77u);
}

// A drawable without a fill of its own (every synthetic and memory one) is
// cleared through the memory fills, also before the first validation, and
// through the index write mask.
TEST(IndexBuffer, ClearsWithoutADeviceFill) {
  // A clear obeys the write mask as a store does: 7 through 0x0F over 0xF0 leaves 0xF7, and a mask
  // of 0 leaves the old word.
  struct {
    int bits;
    GLuint writeMask;
    uint32_t before, after;
    bool validated;
  } cases[] = {
      {8, 0xFF, 0x11, 7, false},   {8, 0xFF, 0x11, 7, true},      {8, 0x0F, 0xF0, 0xF7, true},
      {16, 0xFFFF, 1, 7, true},    {32, 0xFFFFFFFF, 1, 7, true},   {8, 0x00, 0x11, 0x11, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " mask " << c.writeMask << " validated " << c.validated);
    RasterHarness h(indexSpec(c.bits));
    h.ctx->clearIndex = 7.0f;
    h.ctx->indexWriteMask = c.writeMask;
    ColorBuffer* b = &h.ctx->backBuffer;
    // The row that skips this step relies on the clear procedure that the buffer got when it was
    // set up.
    if (c.validated) h.validateColor(b);
    BufferDescription& d = h.drawable()->back;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) h.setPixel(d, x, y, c.before);
    // Only columns 2 to 13 are inside, as the right bound is exclusive; the columns on both sides
    // show that the fill stays within the box.
    h.ctx->clipBox[0] = h.wx(2);
    h.ctx->clipBox[2] = h.wx(14);
    b->clearProc(b);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) EXPECT_EQ(h.pixel(d, x, y), x >= 2 && x < 14 ? c.after : c.before) << x << "," << y;
    // The drawable has to be locked before its memory is touched, and the lock is expected even
    // when the write mask is 0.
    EXPECT_EQ(h.calls.front(), "drawable lock");
  }
}

// The description's own fill gets the clear index, in drawable coordinates
// for the front buffer and buffer coordinates for the back, also while both
// are drawn.
struct FillCall {
  BufferDescription* description;
  int32_t x, y, w, h;
  uint32_t value;
};
// The recording lambda captures nothing, so the calls are collected here; the test empties the
// list before each group of clears it examines.
std::vector<FillCall> fillCalls;

TEST(IndexBuffer, DeviceFillWithTheOriginOfTheBufferCleared) {
  RasterHarness h(indexSpec(8));
  RenderingContext* ctx = h.ctx;
  for (BufferDescription* d : {&h.drawable()->front, &h.drawable()->back})
    d->fillProc = [](BufferDescription* d, DrawableBuffers*, int32_t x, int32_t y, int32_t w, int32_t hh, uint32_t v) {
      fillCalls.push_back({d, x, y, w, hh, v});
    };
  // Offset and bias differ by 100 and 50, so the two coordinate systems give different origins for
  // the same clip box: the front buffer's fill starts at 1 - 100 = -99, the back buffer's at 1.
  ctx->windowOffsetX = ctx->windowBiasX + 100;
  ctx->windowOffsetY = ctx->windowBiasY + 50;
  ctx->clipBox[0] = ctx->windowBiasX + 1;
  ctx->clipBox[1] = ctx->windowBiasY + 2;
  ctx->clipBox[2] = ctx->windowBiasX + 5;
  ctx->clipBox[3] = ctx->windowBiasY + 6;
  // A clear index drops its fraction, so the fill receives 2, whereas a fragment of index 2.7
  // would be rounded to 3.
  ctx->clearIndex = 2.7f;
  ctx->drawBuffer = GL_FRONT_AND_BACK;
  for (ColorBuffer* b : {&ctx->frontBuffer, &ctx->backBuffer}) h.validateColor(b);
  fillCalls.clear();
  ctx->frontBuffer.clearProc(&ctx->frontBuffer);
  ctx->backBuffer.clearProc(&ctx->backBuffer);
  ASSERT_EQ(fillCalls.size(), 2u);
  EXPECT_EQ(fillCalls[0].description, &h.drawable()->front);
  EXPECT_EQ(fillCalls[0].x, 1 - 100);
  EXPECT_EQ(fillCalls[0].y, 2 - 50);
  EXPECT_EQ(fillCalls[1].description, &h.drawable()->back);
  EXPECT_EQ(fillCalls[1].x, 1);
  EXPECT_EQ(fillCalls[1].y, 2);
  for (const FillCall& f : fillCalls) {
    // The box is exclusive at its far side, so the width is 5 - 1 = 4, and the height is 6 - 2 =
    // 4.
    EXPECT_EQ(f.w, 4);
    EXPECT_EQ(f.h, 4);
    EXPECT_EQ(f.value, 2u);
  }
  // A partial write mask cannot go through a fill that writes whole pixels.
  ctx->indexWriteMask = 0x0F;
  h.validateColor(&ctx->backBuffer);
  fillCalls.clear();
  ctx->backBuffer.clearProc(&ctx->backBuffer);
  EXPECT_TRUE(fillCalls.empty());
}

TEST(IndexBuffer, SpanStoresPassTheIndexOfEachCoveredPixel) {
  RasterHarness h(indexSpec(8));
  RenderingContext* ctx = h.ctx;
  ColorBuffer* b = &ctx->backBuffer;
  h.validateColor(b);
  ctx->spanColorBuffer = b;
  ctx->spanStartX = h.wx(2);
  ctx->spanStartY = h.wy(1);
  ctx->spanLength = 4;
  // Only the first component of a span colour carries the index.
  for (int i = 0; i < 4; ++i) ctx->spanColors[i][0] = float(10 + i);
  // Mask bits run from the highest down, one per pixel: 0xA is 1010 in binary, so pixels 0 and 2
  // are stored.
  ctx->spanMask[0] = 0xA0000000u;   // the first and the third
  EXPECT_EQ(b->storeSpanMasked(ctx), 0);
  BufferDescription& d = h.drawable()->back;
  EXPECT_EQ(h.pixel(d, 2, 1), 10u);
  EXPECT_EQ(h.pixel(d, 3, 1), 0u);
  EXPECT_EQ(h.pixel(d, 4, 1), 12u);
  // The unmasked store takes the same span state but ignores the mask, so the two pixels skipped
  // before are now written too.
  EXPECT_EQ(b->storeSpan(ctx), 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(h.pixel(d, 2 + i, 1), uint32_t(10 + i));
}

// GL commands on the 8-bit drawable.
class IndexCommands : public testing::Test {
 protected:
  IndexGlContext gl;
  // The triangle covers the half of the 16 x 8 drawable next to the origin. The tests therefore
  // probe (0, 0) as a drawn pixel and (15, 7) as one that keeps the clear value.
  void triangle(float index) {
    glIndexf(index);
    glBegin(GL_TRIANGLES);
    gl.vertexAt(0, 0);
    gl.vertexAt(16, 0);
    gl.vertexAt(0, 8);
    glEnd();
  }
};

TEST_F(IndexCommands, ClearIndexAndClear) {
  glClearIndex(7);
  glClear(GL_COLOR_BUFFER_BIT);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(gl.indexAt(x, y), 7u) << x << "," << y;
  // The index is given as a float and its fraction is dropped when clearing, so 2.7 clears to 2.
  glClearIndex(2.7f);
  glClear(GL_COLOR_BUFFER_BIT);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(gl.indexAt(x, y), 2u) << x << "," << y;
  EXPECT_EQ(gl.ctx->errorCode, 0u);
}

TEST_F(IndexCommands, FlatTriangleOfIndexThree) {
  glShadeModel(GL_FLAT);
  glClearIndex(0);
  glClear(GL_COLOR_BUFFER_BIT);
  glIndexi(3);
  glBegin(GL_TRIANGLES);
  gl.vertexAt(0, 0);
  gl.vertexAt(16, 0);
  gl.vertexAt(0, 8);
  glEnd();
  // GL enables dithering by default, so the dither bit is in the key although the test never asks
  // for it; the whole index 3 is unaffected by it.
  EXPECT_EQ(gl.ctx->triangleFill, CiTriangleFillPicks[FillKeyDither]);
  int drawn = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint32_t v = gl.indexAt(x, y);
      // A pixel belongs to the triangle when its centre is below the diagonal. No centre lies
      // exactly on it, since that would need x + 2y = 14.5, so the expectation does not depend on
      // a tie rule.
      const bool inside = (x + 0.5f) / 16.0f + (y + 0.5f) / 8.0f < 1.0f;
      EXPECT_EQ(v, inside ? 3u : 0u) << x << "," << y;
      drawn += v == 3;
    }
  // The rows hold 15, 13, 11 and so on down to 1 pixels, 64 in all; the bound guards against a
  // picture that stayed empty.
  EXPECT_GT(drawn, 50);
}

TEST_F(IndexCommands, IndexMaskKeepsTheMaskedBits) {
  glClearIndex(0xF0);
  glClear(GL_COLOR_BUFFER_BIT);
  glIndexMask(0x0F);
  glClearIndex(0x33);
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(gl.indexAt(15, 7), 0xF3u);
  glClearIndex(0xF0);
  glIndexMask(0xFF);
  glClear(GL_COLOR_BUFFER_BIT);
  // The mask is narrowed again so that the triangle, like the clear before, replaces only the low
  // four bits: 0xF0 becomes 0xF3 where it draws.
  glIndexMask(0x0F);
  triangle(0x33);
  EXPECT_EQ(gl.indexAt(0, 0), 0xF3u);
  EXPECT_EQ(gl.indexAt(15, 7), 0xF0u);
}

TEST_F(IndexCommands, IndexLogicOpAndDither) {
  glClearIndex(0xF0);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_INDEX_LOGIC_OP);
  glLogicOp(GL_XOR);
  triangle(0x0F);
  EXPECT_EQ(gl.indexAt(0, 0), 0xFFu);
  EXPECT_EQ(gl.indexAt(15, 7), 0xF0u);
  // The triangle below must replace the cleared index; with XOR still enabled it would be combined
  // with 0xF0.
  glDisable(GL_INDEX_LOGIC_OP);
  // 2.5 dithered: 3 exactly where the threshold is 8 or more.
  glClear(GL_COLOR_BUFFER_BIT);
  triangle(2.5f);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      // 6144 is a multiple of 4, so adding it leaves the two low bits, and with them the level, as
      // they are for x and y alone.
      const int level = DitherLevels4x4[((y + 6144) & 3) * 4 + ((x + 6144) & 3)];
      EXPECT_EQ(gl.indexAt(x, y), level >= 8 ? 3u : 2u) << x << "," << y;
    }
  glDisable(GL_DITHER);
  // Without dither every pixel rounds half up, so 2.5 gives 3 at both probes whatever their level.
  triangle(2.5f);
  EXPECT_EQ(gl.indexAt(1, 1), 3u);
  EXPECT_EQ(gl.indexAt(0, 0), 3u);
}

}  // namespace
