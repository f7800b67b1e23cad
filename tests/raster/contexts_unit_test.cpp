// Clears of real contexts made through the Drv entries, read back from the
// drawable's buffers: windows (the scissor, the device fill) and memory DCs
// (depth of 16, 24 and 32 bits with the epoch clears, stencil).
#include <cstdlib>
#include <cstring>
#include <set>
#include "depth_values.h"
#include "driver_unit_fixture.h"
#include "gl/raster/frame_buffers.h"
#include "wgl_process.h"

using namespace raster_test;

namespace {
// Holds one current context at a time. The helpers choose a pixel format, create the context and
// make it current, and the teardown removes whichever context handle_ still names.
class ContextClears : public DriverUnitTest {
 protected:
  void TearDown() override {
    // The context is released before it is deleted, and both happen before the base fixture's
    // teardown. A test that deletes its own context must set handle_ to 0 first, or it would be
    // deleted twice here.
    if (handle_) {
      DrvReleaseContext(handle_);
      DrvDeleteContext(handle_);
    }
    DriverUnitTest::TearDown();
  }
  // Takes the first format that has depth bits and the wanted buffering. The format must be set on
  // the DC before a context is created for it.
  RenderingContext* current(HDC dc, bool wantDouble) {
    int chosen = 0;
    // Formats are numbered from 1, which leaves 0 to mean that none was found.
    for (int i = 1, n = formatCount(dc); i <= n && !chosen; ++i) {
      const PixelFormatDescriptor p = describeFormat(dc, i);
      if (p.depthBits && ((p.flags & kPfdDoubleBuffer) != 0) == wantDouble) chosen = i;
    }
    EXPECT_NE(chosen, 0);
    EXPECT_TRUE(HostSetPixelFormat(dc, chosen, nullptr));
    handle_ = DrvCreateContext(dc);
    EXPECT_NE(DrvSetContext(dc, handle_, nullptr), nullptr);
    return __glGetCurrentContext();
  }
  RenderingContext* onWindow(int width, int height) {
    return current(HostGetDC(HostCreateWindow(0, 0, width, height, nullptr)), true);
  }
  RenderingContext* onMemoryDc(int width, int height, const char* depthBits) {
    // Set before the context is made, so that the choice of depth size can follow it. A null
    // depthBits leaves the variable untouched.
    if (depthBits) setenv("GLFORCEZBITS", depthBits, 1);
    return current(makeMemoryDc(32, width, height), false);
  }
  DHGLRC handle_ = 0;
};

// Window pixel (x, y), GL rows from the bottom, in the buffer's memory.
uint8_t* windowPixel(RenderingContext* ctx, const BufferDescription* d, int x, int y) {
  // GL counts rows from the bottom. In an inverted drawable of height 10, y = 2 is row 7, and the
  // drawable's origin within the buffer is added after the flip.
  const int row = (ctx->yInverted ? ctx->drawableHeight - 1 - y : y) + ctx->drawableOriginY;
  return d->bufferBase + ptrdiff_t(row) * d->pitchBytes + ptrdiff_t(x + ctx->drawableOriginX) * d->bytesPerElement;
}

uint32_t element(const BufferDescription* d, int x, int y) {
  // The copy fills only bytesPerElement bytes, so the rest must start as 0 for a 2-byte element to
  // compare as a number. Rows are taken in memory order, without the flip windowPixel makes.
  uint32_t v = 0;
  std::memcpy(&v, d->bufferBase + ptrdiff_t(y) * d->pitchBytes + ptrdiff_t(x) * d->bytesPerElement,
              size_t(d->bytesPerElement));
  return v;
}

// Collects the distinct stored words of the whole drawable: after a uniform clear the set must
// hold exactly one.
std::set<uint32_t> depthWords(RenderingContext* ctx) {
  std::set<uint32_t> words;
  const BufferDescription* d = ctx->depthBuffer.header.description;
  for (int y = 0; y < ctx->drawableHeight; ++y)
    for (int x = 0; x < ctx->drawableWidth; ++x) words.insert(element(d, x, y));
  return words;
}

struct FillCall {
  int32_t x, y, w, h;
  uint32_t value;
};
// Shared by all calls of blitFill; a test empties it before the clear it wants to observe.
std::vector<FillCall> fillCalls;
// A fill as a surface blit does it: the value over the rectangle.
void blitFill(BufferDescription* d, DrawableBuffers*, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t v) {
  fillCalls.push_back({x, y, w, h, v});
  for (int32_t row = y; row < y + h; ++row)
    for (int32_t col = x; col < x + w; ++col)
      std::memcpy(d->bufferBase + ptrdiff_t(row) * d->pitchBytes + ptrdiff_t(col) * d->bytesPerElement, &v,
                  size_t(d->bytesPerElement));
}
}  // namespace

TEST_F(ContextClears, TheScissorBoxLimitsAWindowsClear) {
  RenderingContext* ctx = onWindow(12, 10);
  const BufferDescription* back = ctx->backBuffer.header.description;
  ASSERT_NE(back, nullptr);
  glDisable(GL_DITHER);
  glClearColor(0, 0, 0, 0);
  // The whole window is set to 0 before the scissor is enabled, so any non-zero pixel later comes
  // from the second clear.
  glClear(GL_COLOR_BUFFER_BIT);
  // Covers columns and rows 2 to 4, which makes the 9 changed pixels counted below.
  glScissor(2, 2, 3, 3);
  glEnable(GL_SCISSOR_TEST);
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  int changed = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x) {
      uint16_t p;
      std::memcpy(&p, windowPixel(ctx, back, x, y), 2);
      const bool inside = x >= 2 && x < 5 && y >= 2 && y < 5;
      if (p) ++changed;
      ASSERT_EQ(p, inside ? 0xFFFF : 0) << x << "," << y;
    }
  EXPECT_EQ(changed, 9);
}

TEST_F(ContextClears, AWindowWhoseBufferHasAFillClearsThroughItUndithered) {
  RenderingContext* ctx = onWindow(20, 6);
  BufferDescription* back = ctx->backBuffer.header.description;
  // Installed directly in the live buffer's description, so the clear must look the procedure up
  // there. The flag beside it says that this fill honours the value it is given.
  back->fillProc = blitFill;
  back->fillIgnoresValue = 0;
  glEnable(GL_DITHER);
  glClearColor(0.5f, 0.5f, 0.5f, 0.5f);
  fillCalls.clear();
  glClear(GL_COLOR_BUFFER_BIT);
  // One call has to cover the whole window; a clear made row by row or in pieces would record
  // more.
  ASSERT_EQ(fillCalls.size(), 1u);
  // In 5-6-5, 0.5 rounds to 16, 32 and 16: 0x8000 | 0x0400 | 0x0010 = 0x8410. Dithering is
  // enabled, yet each pixel must hold this one value.
  EXPECT_EQ(fillCalls[0].value, 0x8410u);
  EXPECT_EQ((std::vector<int>{fillCalls[0].w, fillCalls[0].h}), (std::vector<int>{20, 6}));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 20; ++x) {
      uint16_t p;
      std::memcpy(&p, windowPixel(ctx, back, x, y), 2);
      ASSERT_EQ(p, 0x8410) << x << "," << y;
    }
}

TEST_F(ContextClears, MemoryDcDepthBuffersClearToTheirValues) {
  struct Case {
    const char* bits;
    int elementBytes;
    double clear;
    uint32_t plain, flipped;   // the stored depth bits, not flipped and flipped
  };
  // Depths are scaled and truncated: 0.5 × 0xFFFF = 32767.5 gives 0x7FFF. A flipped 24-bit buffer
  // stores 1 - depth scaled the same way, so 0.25 becomes 0.75 × 0xFFFFFF, truncated to 0xBFFFFF.
  // For 16 and 32 bits both columns are equal.
  const Case cases[] = {
      {"16", 2, 1.0, 0xFFFF, 0xFFFF},          {"16", 2, 0.5, 0x7FFF, 0x7FFF},        {"16", 2, 0.0, 0, 0},
      {"32", 4, 1.0, 0xFFFFFFFFu, 0xFFFFFFFFu}, {"32", 4, 0.5, 0x7FFFFFFFu, 0x7FFFFFFFu}, {"32", 4, 0.0, 0, 0},
      {"24", 4, 1.0, 0xFFFFFF, 0},             {"24", 4, 0.25, 0x3FFFFF, 0xBFFFFF},   {"24", 4, 0.0, 0, 0xFFFFFF},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.bits << " bits, clear " << k.clear);
    RenderingContext* ctx = onMemoryDc(7, 5, k.bits);
    const BufferDescription* d = ctx->depthBuffer.header.description;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->bytesPerElement, k.elementBytes);
    EXPECT_EQ(d->bitsPerElement, std::atoi(k.bits));
    glClearDepth(k.clear);
    glClear(GL_DEPTH_BUFFER_BIT);
    const DepthClearState* s = ctx->depthBuffer.clearState;
    // The direction is read after the clear, since the clear itself may flip it.
    const uint32_t bits = s->flipped ? k.flipped : k.plain;
    // A 24-bit buffer keeps the epoch in the same 32-bit word as the depth, so it is part of the
    // expected value; the other sizes store bare depth.
    const uint32_t epoch = std::atoi(k.bits) == 24 ? s->epoch : 0u;
    EXPECT_EQ(depthWords(ctx), (std::set<uint32_t>{epoch | bits}));
    DrvReleaseContext(handle_);
    DrvDeleteContext(handle_);
    // Each case makes a new context, and the zero keeps the teardown from deleting the last one
    // again.
    handle_ = 0;
  }
}

// The epoch shortcut rewrites one band of rows per clear; every depth written
// before a clear reads back as cleared after it and lets any depth pass.
TEST_F(ContextClears, ThreeHundredFastClearsOfATwentyFourBitBuffer) {
  RenderingContext* ctx = onMemoryDc(50, 50, "24");
  glEnable(GL_DEPTH_TEST);
  glClear(GL_DEPTH_BUFFER_BIT);   // the first clear after the viewport is full
  DepthBuffer* b = &ctx->depthBuffer;
  // 300 clears exceed the 256 epochs, so the cycle comes round and epochs used earlier are met
  // again.
  std::set<uint32_t> epochs;
  for (int i = 0; i < 300; ++i) {
    const int32_t y = ctx->windowOffsetY + 49;
    // Writes window row 49 directly through the store procedure, giving each clear fresh depths to
    // make obsolete.
    for (int x = 0; x < 50; ++x) b->storeProc(b, ctx->windowOffsetX + x, y, fragmentDepth(ctx, 0.5));
    glClear(GL_DEPTH_BUFFER_BIT);
    // Confirms that the clear left no full clear pending.
    ASSERT_EQ(b->clearState->needsFullClear, 0);
    epochs.insert(b->clearState->epoch);
    for (int yy = 0; yy < 50; ++yy)
      for (int x = 0; x < 50; ++x)
        ASSERT_EQ(b->fetchProc(b, ctx->windowOffsetX + x, ctx->windowOffsetY + yy), clearedDepth24(ctx))
            << "clear " << i << " at " << x << "," << yy;
    // As the next drawing command would: validation picks the depth test
    // again after a flip.
    ctx->validateProc(ctx);
    // The clear left this at 2, pending validation; validation was just run by hand, so the mark
    // is removed by hand too.
    ctx->beginState = 0;
    // 0.999 lies close to the far end, so it passes only if the row's old 0.5 no longer counts.
    for (int x = 0; x < 50; ++x) ASSERT_TRUE(b->testProc(b, ctx->windowOffsetX + x, y, fragmentDepth(ctx, 0.999)));
  }
  EXPECT_EQ(epochs.size(), 256u);   // every epoch of both directions came round
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A clear marks validation pending (a depth clear may flip the function); a
// refused one changes nothing, and inside glBegin/glEnd the state stays 1.
TEST_F(ContextClears, AClearMarksValidationPendingAndARefusedOneDoesNot) {
  RenderingContext* ctx = onMemoryDc(4, 4, nullptr);
  glClear(GL_COLOR_BUFFER_BIT);
  // 2 stands for validation pending, 1 for being between glBegin and glEnd, and 0 for neither.
  EXPECT_EQ(ctx->beginState, 2);
  EXPECT_TRUE(ctx->dirtyBits & DirtyGeneral);
  glClear(0x1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_VALUE));
  // The work left pending by the first clear has been done by now, and the refused clear has added
  // none.
  EXPECT_EQ(ctx->beginState, 0);
  EXPECT_EQ(ctx->dirtyBits, 0u);
  glBegin(GL_POINTS);
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(ctx->beginState, 1);
  glEnd();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
  GLuint names[4];
  // The selection buffer must be supplied before GL_SELECT is entered, otherwise glRenderMode
  // fails.
  glSelectBuffer(4, names);
  glRenderMode(GL_SELECT);
  glClear(GL_COLOR_BUFFER_BIT);
  // A clear in selection mode is accepted and marks validation pending just as in render mode.
  EXPECT_EQ(ctx->beginState, 2);
  glRenderMode(GL_RENDER);
}

// Every viewport and scissor change follows the drawable's geometry and so
// makes the next depth clear full.
TEST_F(ContextClears, ViewportAndScissorChangesMakeTheNextDepthClearFull) {
  RenderingContext* ctx = onMemoryDc(16, 16, "24");
  glEnable(GL_DEPTH_TEST);
  glClear(GL_DEPTH_BUFFER_BIT);
  // The full clear has consumed the request, so the 1 seen below can only come from the viewport
  // call.
  EXPECT_EQ(ctx->depthBuffer.clearState->needsFullClear, 0);
  glViewport(0, 0, 8, 8);
  EXPECT_EQ(ctx->depthBuffer.clearState->needsFullClear, 1);
  glClear(GL_DEPTH_BUFFER_BIT);
  EXPECT_EQ(ctx->depthBuffer.clearState->needsFullClear, 0);
  // The scissor test is never enabled here: changing the box alone is enough to ask for a full
  // clear.
  glScissor(1, 1, 4, 4);
  EXPECT_EQ(ctx->depthBuffer.clearState->needsFullClear, 1);
}

// No glClearDepth is called, so the GL default of 1.0 applies, which is 0xFFFF in 16 bits.
TEST_F(ContextClears, TheDefaultDepthClearIsTheFarEnd) {
  RenderingContext* ctx = onMemoryDc(6, 4, "16");
  glClear(GL_DEPTH_BUFFER_BIT);
  EXPECT_EQ(depthWords(ctx), (std::set<uint32_t>{0xFFFF}));
}

TEST_F(ContextClears, ADepthMaskOffKeepsTheDepthThroughAClear) {
  RenderingContext* ctx = onMemoryDc(6, 4, "16");
  glClearDepth(0.5);
  glClear(GL_DEPTH_BUFFER_BIT);
  // With depth writes off, the clear to 1.0 must leave the 0x7FFF of the earlier 0.5 in place.
  glDepthMask(GL_FALSE);
  glClearDepth(1.0);
  glClear(GL_DEPTH_BUFFER_BIT);
  EXPECT_EQ(depthWords(ctx), (std::set<uint32_t>{0x7FFF}));
  // The clear value set while the mask was off is kept, so the same clear now writes 0xFFFF.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  EXPECT_EQ(depthWords(ctx), (std::set<uint32_t>{0xFFFF}));
}

TEST_F(ContextClears, TheStencilClearValueIsMaskedToTheStencilBits) {
  RenderingContext* ctx = onMemoryDc(5, 3, nullptr);
  // One bit more than the eight stencil bits hold: 0x1FF is cut to 0xFF.
  glClearStencil(0x1FF);
  glClear(GL_STENCIL_BUFFER_BIT);
  const BufferDescription* d = ctx->stencilBuffer.header.description;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) ASSERT_EQ(element(d, x, y), 0xFFu);
  // Only the low four bits are writable: they take 0x30 & 0x0F = 0, while the high four keep the
  // earlier 0xF0.
  glStencilMask(0x0F);
  glClearStencil(0x30);
  glClear(GL_STENCIL_BUFFER_BIT);
  EXPECT_EQ(element(d, 2, 1), 0xF0u);
}
