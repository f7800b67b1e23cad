// A window resized under a current context, with or without a move in the
// same change: the next clear of every buffer keeps within the resized
// buffers (the board's own access check takes no drawable lock, the clear
// takes it and with it the resize).
#include "gl_context_fixture.h"

namespace {
struct ResizeCase {
  const char* name;
  int x, y, width, height;
  GLbitfield clear;
  bool movedFirst;   // a move alone, then the resize, before the context looks
};

class ClearAfterResize : public GlContextTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ClearAfterResize, WritesOnlyTheResizedBuffers) {
  const ResizeCase& c = GetParam();
  DrawableSpec spec;
  spec.width = 8;
  spec.height = 41;
  spec.x = 14;
  spec.y = 7;
  ASSERT_TRUE(makeCurrent(spec));
  glScissor(0, 0, 100, 100);
  glEnable(GL_SCISSOR_TEST);
  glClear(c.clear);
  glFinish();
  if (c.movedFirst) {
    ASSERT_TRUE(HostMoveWindow(window(), c.x, c.y, 8, 41));
  }
  ASSERT_TRUE(HostMoveWindow(window(), c.x, c.y, c.width, c.height));
  glClear(c.clear);
  glDisable(GL_SCISSOR_TEST);
  glClear(c.clear);
  glFinish();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 8);   // the viewport stays the application's
}

constexpr GLbitfield kAll = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT;
INSTANTIATE_TEST_SUITE_P(
    Changes, ClearAfterResize,
    ::testing::Values(ResizeCase{"ShrunkAccum", 14, 7, 3, 2, GL_ACCUM_BUFFER_BIT, false},
                      ResizeCase{"ShrunkStencil", 14, 7, 3, 2, GL_STENCIL_BUFFER_BIT, false},
                      ResizeCase{"ShrunkAll", 14, 7, 3, 2, kAll, false},
                      ResizeCase{"MovedAndShrunkAccum", 40, 30, 3, 2, GL_ACCUM_BUFFER_BIT, false},
                      ResizeCase{"MovedAndShrunkAll", 40, 30, 5, 1, kAll, false},
                      ResizeCase{"MovedAndGrownAll", 3, 1, 90, 70, kAll, false},
                      ResizeCase{"MovedThenShrunkAccum", 40, 30, 3, 2, GL_ACCUM_BUFFER_BIT, true},
                      ResizeCase{"MovedThenShrunkAll", 40, 30, 5, 1, kAll, true}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace
