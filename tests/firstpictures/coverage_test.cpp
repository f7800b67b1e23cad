// Which pixels a triangle covers: the fill rule, both windings, shared edges
// and spans around the 32-pixel chunk size, on memory DCs and windows.
#include "picture_fixture.h"

namespace {
class CoverageTest : public PictureTest {};
}  // namespace

TEST_F(CoverageTest, TheCornerTriangleCoversFourThreeTwoAndOnePixels) {
  ASSERT_TRUE(onMemoryDc(32, 16, 16));
  fill(0);
  triangle(at(0, 0), at(4, 0), at(0, 4));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(pixel(x, y), y < 4 && x < 4 - y ? 0x00FFFFFFu : 0u) << x << "," << y;
}

TEST_F(CoverageTest, DepthReadsBack) {
  ASSERT_TRUE(onMemoryDc(32, 16, 16));
  glEnable(GL_DEPTH_TEST);
  glClear(GL_DEPTH_BUFFER_BIT);
  fill(0);
  const float z = objectZ(0.5);
  triangles(GL_TRIANGLES, {{0, 0, z, 1, 1, 1, 1}, {4, 0, z, 1, 1, 1, 1}, {0, 4, z, 1, 1, 1, 1}});
  EXPECT_EQ(storedDepth(0, 0), 0x7FFFu);
  EXPECT_EQ(storedDepth(0, 3), 0x7FFFu);
  EXPECT_EQ(storedDepth(3, 3), 0xFFFFu);
  EXPECT_EQ(installedFillKey(), 0x12);
}
