// glBitmap drawn through the loader at the raster position, read back as pixels.
#include "host/test_hooks.h"
#include "picture_fixture.h"

namespace {

using Pixels = std::vector<std::pair<int, int>>;

// 0x81 sets columns 0 and 7 of the bottom row, 0x42 columns 1 and 6 of the row above. These
// one-byte rows need an unpack alignment of 1: at the default of 4 the second row would be read
// past the array.
const GLubyte kTwoRows[2] = {0x81, 0x42};

class BitmapTest : public PictureTest {
 protected:
  // The raster position placed at window (x, y) by a bitmap that draws nothing.
  static void moveTo(float x, float y) {
    // The empty bitmap adds x and y to the raster position in window pixels, without passing them
    // through the matrices.
    glRasterPos2f(0, 0);
    glBitmap(0, 0, 0, 0, x, y, nullptr);
  }
};

TEST_F(BitmapTest, SetBitsDrawMostSignificantFirstAndTheRasterPositionMoves) {
  for (bool topDown : {false, true}) {
    ASSERT_TRUE(onMemoryDc(32, 32, 16, topDown));
    fill(0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    moveTo(10, 10);
    glBitmap(8, 2, 0, 0, 8, 0, kTwoRows);
    EXPECT_EQ(changedPixels(0), (Pixels{{10, 10}, {17, 10}, {11, 11}, {16, 11}})) << (topDown ? "top-down" : "bottom-up");
    fill(0);
    // The first bitmap moved the position by 8, so the same image now starts at x = 18 and leaves
    // the position at 26.
    glBitmap(8, 2, 0, 0, 8, 0, kTwoRows);
    EXPECT_EQ(changedPixels(0), (Pixels{{18, 10}, {25, 10}, {19, 11}, {24, 11}}));
    GLfloat position[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
    EXPECT_EQ(position[0], 26.0f);
    EXPECT_EQ(position[1], 10.0f);
  }
}

TEST_F(BitmapTest, RowsArePaddedToTheUnpackAlignmentAndTheOriginShiftsTheImage) {
  ASSERT_TRUE(onMemoryDc(32, 32, 16));
  fill(0);
  // At the default alignment of 4 each row takes four bytes; the 0xFF padding would show as extra
  // pixels if it were read as image.
  const GLubyte padded[8] = {0x80, 0xFF, 0xFF, 0xFF, 0x40, 0xFF, 0xFF, 0xFF};
  moveTo(10, 10);
  // The origin (1, 2) puts the image's lower left corner at (9, 8); 0x40 in the second row sets
  // column 1, hence (10, 9).
  glBitmap(2, 2, 1, 2, 0, 0, padded);
  EXPECT_EQ(changedPixels(0), (Pixels{{9, 8}, {10, 9}}));
}

TEST_F(BitmapTest, ABitmapPartlyOutsideTheScissorBoxDrawsOnlyInside) {
  ASSERT_TRUE(onMemoryDc(32, 32, 16));
  fill(0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glEnable(GL_SCISSOR_TEST);
  // The box ends before x = 14 and y = 11, which cuts off (17, 10) and the whole second row.
  glScissor(0, 0, 14, 11);
  moveTo(10, 10);
  glBitmap(8, 2, 0, 0, 8, 0, kTwoRows);
  EXPECT_EQ(changedPixels(0), (Pixels{{10, 10}}));
}

TEST_F(BitmapTest, DrawBufferNoneRunsTheStencilButWritesNoColour) {
  ASSERT_TRUE(onMemoryDc(32, 32, 16));
  fill(0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  stencilFromZero(0, GL_INCR, GL_INCR);
  glDrawBuffer(GL_NONE);
  moveTo(10, 10);
  glBitmap(8, 2, 0, 0, 8, 0, kTwoRows);
  EXPECT_EQ(countChanged(0), 0);
  EXPECT_EQ(storedStencil(10, 10), 1u);
  EXPECT_EQ(storedStencil(17, 10), 1u);
  // A clear bit produces no fragment, so the stencil stays 0 between the two set bits.
  EXPECT_EQ(storedStencil(12, 10), 0u);
}

TEST_F(BitmapTest, FeedbackGetsTheBitmapTokenAndTheRasterPosition) {
  ASSERT_TRUE(onMemoryDc(32, 32, 16));
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  moveTo(10, 10);
  GLfloat buffer[8] = {};
  glFeedbackBuffer(8, GL_2D, buffer);
  glRenderMode(GL_FEEDBACK);
  glBitmap(8, 2, 0, 0, 8, 0, kTwoRows);
  // The three values are the token, x and y. The position reported is the one before the bitmap's
  // own move of 8.
  EXPECT_EQ(glRenderMode(GL_RENDER), 3);
  EXPECT_EQ(buffer[0], 1796.0f);
  EXPECT_EQ(buffer[1], 10.0f);
  EXPECT_EQ(buffer[2], 10.0f);
}

TEST_F(BitmapTest, AnInvalidRasterPositionNeitherDrawsNorMoves) {
  ASSERT_TRUE(onMemoryDc(32, 32, 16));
  fill(0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // This point lies outside the view volume, which makes the raster position invalid, and glBitmap
  // is then ignored.
  glRasterPos2f(-100, -100);
  glBitmap(8, 2, 0, 0, 8, 0, kTwoRows);
  EXPECT_EQ(countChanged(0), 0);
  GLboolean valid = GL_TRUE;
  glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
  EXPECT_EQ(valid, GL_FALSE);
}

TEST_F(BitmapTest, AnImageWithoutMemoryIsOutOfMemoryAndLeavesTheRasterPosition) {
  ASSERT_TRUE(onMemoryDc(32, 32, 16));
  fill(0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  moveTo(10, 10);
  // The failure is armed after moveTo, so that it meets the drawing bitmap and not the set-up.
  HostTestFailAllocationAfter(0);
  glBitmap(8, 2, 0, 0, 8, 0, kTwoRows);
  HostTestFailAllocationAfter(-1);
  EXPECT_EQ(glGetError(), GLenum(GL_OUT_OF_MEMORY));
  EXPECT_EQ(countChanged(0), 0);
  GLfloat position[4];
  glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
  EXPECT_EQ(position[0], 10.0f);
}

}  // namespace

namespace {
TEST_F(BitmapTest, ADoubleBufferedWindowDrawsTheBitmapInItsBackBuffer) {
  ASSERT_TRUE(onWindow(32, 16, true));
  fill(0);
  fill(0, true);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  moveTo(10, 10);
  glBitmap(8, 2, 0, 0, 8, 0, kTwoRows);
  glFinish();
  EXPECT_EQ(changedPixels(0), (Pixels{{10, 10}, {17, 10}, {11, 11}, {16, 11}}));
  EXPECT_EQ(pixel(10, 10), 0xFFFFu);
  EXPECT_EQ(countChanged(0, true), 0);
}
}  // namespace
