// glClear through the loader on memory DCs, read back from the DIB section:
// the dithered and plain colour clears, the write masks, the scissor and the
// refused clears.
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "gl_context_fixture.h"

namespace {
// Drives glClear as an application would and checks the bitmap memory itself, not a read-back
// through GL. The helpers take size and depth from spec(), so a test must succeed with onMemoryDc
// or makeCurrent before it uses them.
class ClearTest : public GlContextTest {
 protected:
  // A memory DC of `bits` per pixel (16: 5:6:5 bit fields, 32: XRGB).
  bool onMemoryDc(int bits, int width, int height, bool topDown = false) {
    DrawableSpec spec;
    spec.kind = Drawable::MemoryDc;
    spec.dibBits = bits;
    spec.width = width;
    spec.height = height;
    spec.topDown = topDown;
    return makeCurrent(spec);
  }
  // DIB rows are padded to a multiple of four bytes: 13 pixels of 16 bits take 26 bytes and occupy
  // 28. Using the unpadded width would shift every row after the first.
  int rowBytes() const { return (spec().width * spec().dibBits / 8 + 3) & ~3; }
  // Buffer column x of memory row y.
  uint32_t pixel(int x, int y) const {
    const uint8_t* row = static_cast<const uint8_t*>(dibBits()) + y * rowBytes();
    // Must start at zero, because a 16-bit pixel fills only the two low bytes.
    uint32_t v = 0;
    std::memcpy(&v, row + x * spec().dibBits / 8, size_t(spec().dibBits / 8));
    return v;
  }
  void setPixel(int x, int y, uint32_t v) {
    uint8_t* row = static_cast<uint8_t*>(dibBits()) + y * rowBytes();
    std::memcpy(row + x * spec().dibBits / 8, &v, size_t(spec().dibBits / 8));
  }
  // Writes straight to memory, without GL, so a starting pattern does not depend on the clear
  // under test. Row padding is left alone.
  void fill(uint32_t v) {
    for (int y = 0; y < spec().height; ++y)
      for (int x = 0; x < spec().width; ++x) setPixel(x, y, v);
  }
  std::vector<uint32_t> snapshot() const {
    std::vector<uint32_t> all;
    for (int y = 0; y < spec().height; ++y)
      for (int x = 0; x < spec().width; ++x) all.push_back(pixel(x, y));
    return all;
  }
  void clearColor(float r, float g, float b, float a = 0.0f) {
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // Exactly the 3 × 3 pixels of the box change; GL rows count from the bottom.
  void scissoredClear(bool topDown) {
    ASSERT_TRUE(onMemoryDc(32, 10, 8, topDown));
    fill(0);
    glScissor(2, 2, 3, 3);
    glEnable(GL_SCISSOR_TEST);
    clearColor(1.0f, 1.0f, 1.0f);
    int changed = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 10; ++x) {
        // A bottom-up bitmap stores its lowest row first, so memory rows equal GL rows. In a
        // top-down one of eight rows, memory row 7 is GL row 0.
        const int glRow = topDown ? 7 - y : y;
        const bool inside = x >= 2 && x < 5 && glRow >= 2 && glRow < 5;
        if (pixel(x, y)) ++changed;
        ASSERT_EQ(pixel(x, y), inside ? 0x00FFFFFFu : 0u) << x << "," << y;
      }
    EXPECT_EQ(changed, 9);
    // With the test off, the same context must clear the full bitmap again, so the scissor box may
    // not linger in the clip box.
    glDisable(GL_SCISSOR_TEST);
    clearColor(0.0f, 0.0f, 1.0f);
    for (uint32_t p : snapshot()) ASSERT_EQ(p, 0x000000FFu);
  }
};
}  // namespace

TEST_F(ClearTest, A565BitmapClearsToTheDitherPatternOrItsPlainValue) {
  ASSERT_TRUE(onMemoryDc(16, 13, 7));   // rows of 26 bytes padded to 28
  struct Case {
    bool dither;
    float grey;
    uint32_t even, odd;   // x + y even, odd
  };
  // Grey 0.5 lies midway between two levels, 15.5 and 31.5. Negative dither offsets round it down
  // to 15 and 31, giving 0x7BEF, and positive ones up to 16 and 32, giving 0x8410. Their signs
  // alternate like a chessboard. Black and white are whole levels and do not change.
  const Case cases[] = {{true, 0.5f, 0x7BEF, 0x8410}, {false, 0.5f, 0x8410, 0x8410}, {true, 1.0f, 0xFFFF, 0xFFFF},
                        {false, 1.0f, 0xFFFF, 0xFFFF}, {true, 0.0f, 0, 0},             {false, 0.0f, 0, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "dither " << k.dither << " grey " << k.grey);
    if (k.dither) glEnable(GL_DITHER);
    else glDisable(GL_DITHER);
    // No case expects this value, so a pixel the clear missed cannot pass by chance.
    fill(0x1234);
    clearColor(k.grey, k.grey, k.grey);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 13; ++x) ASSERT_EQ(pixel(x, y), (x + y) % 2 ? k.odd : k.even) << x << "," << y;
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ClearTest, AnXrgbBitmapClearsWholeWordsWithAZeroPadByte) {
  ASSERT_TRUE(onMemoryDc(32, 9, 5));
  // Sets the pad byte beforehand, so it can only read zero if the clear wrote it. The alpha of 1.0
  // must not end up there either.
  fill(0xFF000000u);
  clearColor(0.5f, 0.25f, 1.0f, 1.0f);
  for (uint32_t p : snapshot()) ASSERT_EQ(p, 0x008040FFu);
}

TEST_F(ClearTest, TheColourMaskKeepsTheMaskedChannels) {
  ASSERT_TRUE(onMemoryDc(16, 6, 4));
  fill(0);
  glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);
  // Green is masked and was zero, so it stays zero while red and blue reach full: 0xF81F.
  clearColor(1.0f, 1.0f, 1.0f, 1.0f);
  for (uint32_t p : snapshot()) ASSERT_EQ(p, 0xF81Fu);
}

TEST_F(ClearTest, TheScissorBoxLimitsTheClearOfTheFrontBuffer) { scissoredClear(false); }
TEST_F(ClearTest, TheScissorBoxLimitsTheClearOfATopDownBitmap) { scissoredClear(true); }

TEST_F(ClearTest, RefusedClearsChangeNothing) {
  ASSERT_TRUE(onMemoryDc(32, 4, 4));
  fill(0x00123456);
  glClearColor(1, 1, 1, 1);
  glClear(0x1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_VALUE));
  // A valid bit does not rescue the call: one unknown bit refuses the whole mask, and the colour
  // buffer stays as it was.
  glClear(GL_COLOR_BUFFER_BIT | 0x8000);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_VALUE));
  glBegin(GL_POINTS);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnd();
  // Read only after glEnd, because glGetError is itself not allowed between glBegin and glEnd.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
  for (uint32_t p : snapshot()) ASSERT_EQ(p, 0x00123456u);
}

TEST_F(ClearTest, NothingIsClearedOutsideTheRenderMode) {
  ASSERT_TRUE(onMemoryDc(32, 4, 4));
  fill(0x00123456);
  GLuint names[8];
  // The selection buffer has to be set before entering GL_SELECT, otherwise the mode change is an
  // error and the clear would run in render mode.
  glSelectBuffer(8, names);
  glRenderMode(GL_SELECT);
  clearColor(1, 1, 1);
  glRenderMode(GL_RENDER);
  for (uint32_t p : snapshot()) ASSERT_EQ(p, 0x00123456u);
  // The same clear works once render mode is back, so the earlier one was dropped rather than
  // postponed or refused with an error.
  clearColor(1, 1, 1);
  for (uint32_t p : snapshot()) ASSERT_EQ(p, 0x00FFFFFFu);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ClearTest, EveryBufferOfTheVisualClearsTogether) {
  DrawableSpec spec;
  spec.kind = Drawable::MemoryDc;
  spec.dibBits = 16;
  spec.width = 8;
  spec.height = 8;
  ASSERT_TRUE(makeCurrent(spec));
  fill(0);
  glClearColor(1, 1, 1, 1);
  glClearDepth(0.5);
  glClearStencil(3);
  glClearAccum(0.5f, 0.5f, 0.5f, 0.5f);
  // All four buffers go through one call. Only the colour can be read from the bitmap; the others
  // are covered by the absence of an error. White is a whole level, so dithering cannot disturb
  // the expected 0xFFFF.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  for (uint32_t p : snapshot()) ASSERT_EQ(p, 0xFFFFu);
}
