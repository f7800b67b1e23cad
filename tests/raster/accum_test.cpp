// glAccum through the loader on memory DCs and a double-buffered window, read
// back from the colour buffer after GL_RETURN: the wrap of the 16-bit
// components, the clamp on return, GL_MULT and GL_ADD, the scissor, the
// blend switch and the write masks, and the refused calls.
#include <algorithm>
#include <functional>
#include "picture_fixture.h"

namespace {

class AccumTest : public PictureTest {
 protected:
  // Dithering goes off so that a returned value maps to one exact pixel; a dithering test must
  // enable it again afterwards.
  bool open(int bits, int w = 8, int h = 8) {
    if (!onMemoryDc(bits, w, h)) return false;
    glDisable(GL_DITHER);
    return true;
  }
  static void clearColor(float r, float g, float b) {
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // A failed ASSERT_EQ leaves this helper at the first wrong pixel, but the calling test goes on.
  void expectEvery(uint32_t want, bool front = false) {
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x) ASSERT_EQ(pixel(x, y, front), want) << "at " << x << ", " << y;
  }
};

struct AccumCase {
  const char* name;
  // Stored unrun, because the GL calls need the context that the test opens first.
  std::function<void()> calls;
  uint32_t pixel;
};

void PrintTo(const AccumCase& c, std::ostream* out) { *out << c.name; }

class AccumTableTest : public AccumTest, public testing::WithParamInterface<AccumCase> {};

TEST_P(AccumTableTest, WhiteOn565) {
  ASSERT_TRUE(open(16));
  // From white, GL_LOAD with 1 stores 32767 in each colour channel, the full scale that the
  // loading cases start from.
  clearColor(1, 1, 1);
  GetParam().calls();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  expectEvery(GetParam().pixel);
}

const AccumCase kAccumCases[] = {
    {"AccumulatedTwiceWrapsThenClampsToBlack",
     [] {
       glAccum(GL_LOAD, 1);
       // 32767 + 32767 = 65534 does not fit in a signed 16-bit component and wraps to -2, which
       // the return clamps to 0.
       glAccum(GL_ACCUM, 1);
       glAccum(GL_RETURN, 1);
     },
     0x0000},
    {"ReturnAboveOneSaturatesEachChannel",
     [] {
       glAccum(GL_LOAD, 1);
       glAccum(GL_RETURN, 2);
     },
     0xFFFF},
    {"MultHalves",
     [] {
       glAccum(GL_LOAD, 1);
       // 32767 × 0.5 is cut to 16383. On return 31 × 16383 / 32767 + 0.5 stays just under 16, and
       // the green sum just under 32, giving 15, 31, 15, or 0x7BEF.
       glAccum(GL_MULT, 0.5f);
       glAccum(GL_RETURN, 1);
     },
     0x7BEF},
    {"MultByZeroClears",
     [] {
       glAccum(GL_LOAD, 1);
       glAccum(GL_MULT, 0);
       glAccum(GL_RETURN, 1);
     },
     0x0000},
    {"ClearedToHalf",
     [] {
       glClearAccum(0.5f, 0.5f, 0.5f, 0);
       glClear(GL_ACCUM_BUFFER_BIT);
       glAccum(GL_RETURN, 1);
     },
     0x7BEF},
    {"AddOfHalfToCleared",
     [] {
       glClearAccum(0, 0, 0, 0);
       glClear(GL_ACCUM_BUFFER_BIT);
       // The expected 0x83F0 holds red 16, green 31 and blue 16, while the halved load above gives
       // red and blue 15.
       glAccum(GL_ADD, 0.5f);
       glAccum(GL_RETURN, 1);
     },
     0x83F0},   // 16383 in the 6-bit green channel returns as 31
    {"AddOfMinusOneAfterLoadGivesBlack",
     [] {
       glAccum(GL_LOAD, 1);
       glAccum(GL_ADD, -1);
       glAccum(GL_RETURN, 1);
     },
     0x0000},
    {"HugeMultKeepsTheLowBits",
     [] {
       glAccum(GL_LOAD, 1);
       // A float near 1e30 is a multiple of 2^76, so the low 16 bits of the product are zero.
       // Saturating at 32767 would return white instead.
       glAccum(GL_MULT, 1e30f);
       glAccum(GL_RETURN, 1);
     },
     0x0000},
    {"HugeLoadKeepsTheLowBits",
     [] {
       glAccum(GL_LOAD, -1e30f);
       glAccum(GL_RETURN, 1);
     },
     0x0000},
};

INSTANTIATE_TEST_SUITE_P(Operations, AccumTableTest, testing::ValuesIn(kAccumCases),
                         [](const testing::TestParamInfo<AccumCase>& info) { return std::string(info.param.name); });

TEST_F(AccumTest, XrgbHalfOfGreyReturnsAQuarter) {
  ASSERT_TRUE(open(32));
  clearColor(128 / 255.0f, 128 / 255.0f, 128 / 255.0f);
  expectEvery(0x808080);
  // 128 / 255 of 32767 is about 16448; half of that, 8224, scales back to 64, or 0x40.
  glAccum(GL_LOAD, 0.5f);
  clearColor(0, 0, 0);
  glAccum(GL_RETURN, 1);
  expectEvery(0x404040);
}

TEST_F(AccumTest, AccumulatedFramesAverage) {
  ASSERT_TRUE(open(32));
  clearColor(1, 0, 0);
  glAccum(GL_LOAD, 0.5f);
  clearColor(0, 0, 1);
  glAccum(GL_ACCUM, 0.5f);
  glAccum(GL_RETURN, 1);
  expectEvery(0x7F007F);   // each half loads as 16383, just below half of 32767
}

TEST_F(AccumTest, ReturnDoesNotBlendAndLeavesBlendingOn) {
  ASSERT_TRUE(open(32));
  clearColor(0, 1, 0);
  glAccum(GL_LOAD, 1);
  clearColor(1, 0, 0);
  glEnable(GL_BLEND);
  // With these factors a blended return would add green to the red already there and give
  // 0xFFFF00.
  glBlendFunc(GL_ONE, GL_ONE);
  glAccum(GL_RETURN, 1);
  expectEvery(0x00FF00);
  EXPECT_EQ(glIsEnabled(GL_BLEND), GL_TRUE);
  // The next draw blends again.
  rectangle(0, 0, 8, 8, 0, 0, 1);
  expectEvery(0x00FFFF);
}

TEST_F(AccumTest, ReturnHonoursTheWriteMask) {
  ASSERT_TRUE(open(32));
  clearColor(1, 1, 1);
  glAccum(GL_LOAD, 1);
  clearColor(0, 0, 0);
  glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);
  glAccum(GL_RETURN, 1);
  expectEvery(0xFF00FF);
}

TEST_F(AccumTest, ScissoredLoadTakesOnlyTheBox) {
  ASSERT_TRUE(open(16));
  glClearAccum(0, 0, 0, 0);
  glClear(GL_ACCUM_BUFFER_BIT);
  clearColor(1, 1, 1);
  glScissor(2, 2, 3, 3);
  glEnable(GL_SCISSOR_TEST);
  glAccum(GL_LOAD, 1);
  // The scissor goes off before the clear and the return, so both cover the whole bitmap and
  // pixels outside the box show the accumulation buffer's cleared zeros.
  glDisable(GL_SCISSOR_TEST);
  clearColor(0, 0, 0);
  glAccum(GL_RETURN, 1);
  for (int y = 0; y < height(); ++y)
    for (int x = 0; x < width(); ++x) {
      const bool inside = x >= 2 && x < 5 && y >= 2 && y < 5;
      ASSERT_EQ(pixel(x, y), inside ? 0xFFFFu : 0u) << "at " << x << ", " << y;
    }
}

TEST_F(AccumTest, ReturnDithersWhenDitheringIsOn) {
  ASSERT_TRUE(open(16));
  glClearAccum(0.5f, 0.5f, 0.5f, 0);
  glClear(GL_ACCUM_BUFFER_BIT);
  // Half scale lies between levels 15 and 16 of a 5-bit channel, so dithering can round it
  // differently from pixel to pixel.
  glEnable(GL_DITHER);
  glAccum(GL_RETURN, 1);
  std::vector<uint32_t> seen = snapshot();
  std::sort(seen.begin(), seen.end());
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
  EXPECT_GT(seen.size(), 1u) << "a dithered half grey has more than one pixel value";
}

TEST_F(AccumTest, RefusedCallsChangeNothing) {
  ASSERT_TRUE(open(16));
  clearColor(1, 1, 1);
  glAccum(GL_LOAD, 1);
  clearColor(0, 0, 0);
  glAccum(GL_ACCUM + 100, 1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
  glBegin(GL_TRIANGLES);
  glAccum(GL_RETURN, 1);
  glEnd();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
  GLuint names[8];
  glSelectBuffer(8, names);
  // In selection mode the return raises no error but writes no pixels. The selection buffer must
  // be set before this mode is entered.
  glRenderMode(GL_SELECT);
  glAccum(GL_RETURN, 1);
  glRenderMode(GL_RENDER);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  expectEvery(0x0000);
  // The white loaded at the start comes back, so the refused calls left the accumulation buffer
  // alone as well.
  glAccum(GL_RETURN, 1);
  expectEvery(0xFFFF);
}

TEST_F(AccumTest, WindowReadsTheBackBufferAndReturnsToBoth) {
  ASSERT_TRUE(onWindow(8, 8, true));
  glDisable(GL_DITHER);
  clearColor(1, 1, 1);   // the back buffer, the default read buffer
  glAccum(GL_LOAD, 0.5f);
  glDrawBuffer(GL_FRONT_AND_BACK);
  clearColor(0, 0, 0);
  // 16383 × 2 = 32766 still rounds to full scale in 5 and 6 bits. Both buffers were just cleared
  // to black, so white in each shows that the return wrote it.
  glAccum(GL_RETURN, 2);
  expectEvery(0xFFFF);
  expectEvery(0xFFFF, true);
  glDrawBuffer(GL_FRONT);
  glAccum(GL_RETURN, 0);
  expectEvery(0x0000, true);
  expectEvery(0xFFFF);
}

}  // namespace
