// Selection mode entered without a buffer: the mode switches with
// GL_INVALID_OPERATION, and no hit left open by an earlier selection is
// written through.
#include "gl_context_fixture.h"

namespace {
using SelectionWithoutBuffer = GlContextTest;

void drawPoint() {
  glBegin(GL_POINTS);
  glVertex2f(0.0f, 0.0f);
  glEnd();
}

TEST_F(SelectionWithoutBuffer, StartsAFreshHitEachTime) {
  ASSERT_TRUE(makeCurrent());
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    glSelectBuffer(0, nullptr);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(glRenderMode(GL_SELECT), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
    GLint mode = 0;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    EXPECT_EQ(mode, GL_SELECT);
    drawPoint();   // opens a hit that the empty buffer cannot hold
    drawPoint();
    EXPECT_EQ(glRenderMode(GL_RENDER), -1);
  }
  // A real buffer afterwards gets exactly one hit record.
  GLuint hits[8] = {};
  glSelectBuffer(8, hits);
  glRenderMode(GL_SELECT);
  drawPoint();
  EXPECT_EQ(glRenderMode(GL_RENDER), 1);
  EXPECT_EQ(hits[0], 0u);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
}  // namespace
