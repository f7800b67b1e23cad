// Viewports and scissor boxes at the ends of the int range clamp to the
// drawable instead of wrapping.
#include <climits>
#include "picture_fixture.h"

namespace {
using HugeBoxes = PictureTest;

TEST_F(HugeBoxes, AScissorBoxReachingPastTheIntRangeClampsToTheDrawable) {
  ASSERT_TRUE(onMemoryDc(32, 64, 64));
  fill(0);
  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  // The right edge, 10 + INT_MAX, does not fit an int; a wrapped sum would be negative and leave
  // the box empty instead of reaching column 63.
  glScissor(10, 0, INT_MAX, 64);
  glEnable(GL_SCISSOR_TEST);
  glClear(GL_COLOR_BUFFER_BIT);
  glFinish();
  for (int x = 0; x < 64; ++x) EXPECT_EQ(pixel(x, 32) & 0xFFFFFF, x >= 10 ? 0xFFFFFFu : 0u) << "column " << x;
  glScissor(INT_MAX, INT_MAX, INT_MAX, INT_MAX);
  fill(0);
  glClear(GL_COLOR_BUFFER_BIT);
  glFinish();
  EXPECT_EQ(countChanged(0), 0);
}

TEST_F(HugeBoxes, AViewportAtTheEndOfTheIntRangeDrawsNothingAndKeepsItsValues) {
  ASSERT_TRUE(onMemoryDc(32, 32, 32));
  fill(0);
  glViewport(INT_MAX, 0, 8, 8);
  glViewport(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  glViewport(INT_MAX, INT_MAX, INT_MAX, INT_MAX);
  GLint vp[4] = {};
  glGetIntegerv(GL_VIEWPORT, vp);
  // Only the origin is compared, because GL may clamp the width and height to the implementation's
  // maximum.
  EXPECT_EQ(vp[0], INT_MAX);
  EXPECT_EQ(vp[1], INT_MAX);
  glColor3f(1.0f, 1.0f, 1.0f);
  rectangle(0, 0, 32, 32, 1.0f, 1.0f, 1.0f);
  glFinish();
  EXPECT_EQ(countChanged(0), 0);
  // Huge values are legal arguments; only a negative width or height is an error for glViewport.
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
}  // namespace
