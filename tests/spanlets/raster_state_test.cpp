// The stages around the colour: scissor, polygon stipple and the alpha test;
// drawing to front and back at once; the front buffer's clip rectangles.
#include <cstring>
#include "picture_fixture.h"

namespace {
class RasterStateTest : public PictureTest {};

// The whole picture (the viewport's area: nothing needs clipping) as two
// triangles of either winding.
void coverAll(int w, int h, bool clockwise, float alpha = 1.0f) {
  const PictureVertex a = at(0, 0, 1, 1, 1, alpha), b = at(float(w), 0, 1, 1, 1, alpha),
                      c = at(0, float(h), 1, 1, 1, alpha), d = at(float(w), float(h), 1, 1, 1, alpha);
  if (clockwise)
    triangles(GL_TRIANGLES, {a, c, b, b, c, d});
  else
    triangles(GL_TRIANGLES, {a, b, c, b, d, c});
}
}  // namespace

TEST_F(RasterStateTest, TheScissorBoxBoundsTheChangedPixelsInBothWindings) {
  ASSERT_TRUE(onMemoryDc(32, 16, 16));
  glScissor(3, 5, 7, 2);
  glEnable(GL_SCISSOR_TEST);
  for (bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
    fill(0);
    coverAll(16, 16, clockwise);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool inside = x >= 3 && x < 10 && y >= 5 && y < 7;
        ASSERT_EQ(pixel(x, y), inside ? 0xFFFFFFu : 0u) << x << "," << y;
      }
  }
}

TEST_F(RasterStateTest, AStippleOfColumnOneDrawsEveryThirtySecondColumnFromOne) {
  ASSERT_TRUE(onMemoryDc(32, 128, 8));
  GLubyte pattern[128];
  std::memset(pattern, 0, sizeof pattern);
  for (int row = 0; row < 32; ++row) pattern[4 * row] = 0x40;   // column 1 of each row
  glPolygonStipple(pattern);
  glEnable(GL_POLYGON_STIPPLE);
  for (bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
    fill(0);
    coverAll(128, 8, clockwise);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 128; ++x) ASSERT_EQ(pixel(x, y), x % 32 == 1 ? 0xFFFFFFu : 0u) << x << "," << y;
  }
}

TEST_F(RasterStateTest, TheAlphaTestPassesOnlyAlphasAboveTheReference) {
  ASSERT_TRUE(onMemoryDc(32, 16, 16));
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0.5f);
  glShadeModel(GL_FLAT);
  fill(0);
  coverAll(16, 16, false, 0.4f);
  EXPECT_EQ(countChanged(0), 0);
  coverAll(16, 16, false, 0.6f);
  EXPECT_EQ(countChanged(0xFFFFFF), 0);
}

namespace {
// A picture of overlapping smooth, depth-tested triangles.
void shadedScene() {
  glEnable(GL_DEPTH_TEST);
  glClear(GL_DEPTH_BUFFER_BIT);
  triangles(GL_TRIANGLES, {{1.5f, 2.2f, objectZ(0.3), 1, 0, 0, 1},
                              {30.1f, 5.7f, objectZ(0.6), 0, 1, 0, 1},
                              {9.3f, 29.9f, objectZ(0.5), 0, 0, 1, 1},
                              {29.6f, 30.2f, objectZ(0.1), 1, 1, 0, 1},
                              {2.4f, 17.0f, objectZ(0.7), 0, 1, 1, 1},
                              {25.0f, 0.5f, objectZ(0.4), 1, 0, 1, 1}});
}
}  // namespace

TEST_F(RasterStateTest, FrontAndBackBothGetTheImageOfTheBackBufferAlone) {
  ASSERT_TRUE(onWindow(32, 32, true));
  glDisable(GL_DITHER);
  fill(0);
  shadedScene();
  const std::vector<uint32_t> backOnly = snapshot();
  EXPECT_GT(countChanged(0), 300);
  fill(0);
  fill(0, true);
  glDrawBuffer(GL_FRONT_AND_BACK);
  shadedScene();
  EXPECT_EQ(snapshot(), backOnly);
  EXPECT_EQ(snapshot(true), backOnly);
}

// A window whose top right quarter another window covers: its visible part
// is two clip rectangles, and the square straddles both and the cover.
TEST_F(RasterStateTest, ASquareAcrossTwoClipRectanglesCoversEveryVisiblePixelOnce) {
  HostTestSetDesktop(1024, 768, 32, 0, 0, 0);
  loaderUnloadDriver();
  loadDriver();
  ASSERT_TRUE(onWindow(32, 32, false, 32, 10, 20));
  HWND above = HostCreateWindow(26, 20, 16, 16, nullptr);
  fill(0, true);   // the clip list is read when the triangle locks the front buffer
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  rectangle(12, 12, 20, 20, 0.25f, 0.25f, 0.25f);
  const bool topDown = entry<int32_t (*)()>("__glTestDrawableTopDown")() == 1;
  int drawn = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int screenRow = topDown ? 31 - y : y;   // within the window
      const bool covered = x >= 16 && screenRow < 16;
      const bool inSquare = x >= 12 && x < 20 && y >= 12 && y < 20;
      const uint32_t p = pixel(x, y, true);
      if (covered) continue;   // the other window's pixels
      ASSERT_EQ(p, inSquare ? 0x404040u : 0u) << x << "," << y;
      drawn += inSquare;
    }
  EXPECT_GT(drawn, 32);
  EXPECT_LT(drawn, 64);
  HostDestroyWindow(above);
}

// With the draw buffer GL_NONE the tests and their depth writes still run,
// and no colour is written.
TEST_F(RasterStateTest, TheDrawBufferNoneWritesDepthButNoColour) {
  ASSERT_TRUE(onMemoryDc(16, 16, 16));
  fill(0x1234);
  glEnable(GL_DEPTH_TEST);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDrawBuffer(GL_NONE);
  rectangle(0, 0, 16, 16, 1, 1, 1, 1, 0.2);
  EXPECT_EQ(countChanged(0x1234), 0);
  EXPECT_NEAR(double(storedDepth(5, 5)), 0.2 * 0xFFFF, 1.0);
  glDrawBuffer(GL_FRONT);
  rectangle(0, 0, 16, 16, 1, 1, 1, 1, 0.3);
  EXPECT_EQ(countChanged(0x1234), 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
