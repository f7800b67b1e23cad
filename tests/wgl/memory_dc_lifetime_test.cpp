// A memory DC whose bitmap or whose own life ends while a context is
// current on it: drawing follows the bitmap selected now and never touches
// bits that are gone.
#include <vector>
#include "gl_context_fixture.h"

namespace {
class MemoryDcLifetime : public GlContextTest {
 protected:
  void SetUp() override {
    GlContextTest::SetUp();
    DrawableSpec spec;
    spec.kind = Drawable::MemoryDc;
    spec.width = 16;
    spec.height = 12;
    ASSERT_TRUE(makeCurrent(spec));
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  static void drawTriangle() {
    glBegin(GL_TRIANGLES);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(0.0f, 1.0f);
    glEnd();
  }
};

uint32_t* pixels(void* bits) { return static_cast<uint32_t*>(bits); }

TEST_F(MemoryDcLifetime, AnotherBitmapSelectedUnderTheContextTakesTheDrawingAtItsOwnSize) {
  void* second = nullptr;
  HBITMAP first = static_cast<HBITMAP>(HostSelectObject(dc(), makeDib(32, 24, 20, false, false, &second)));
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(HostDeleteObject(first));   // legal: no longer selected
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glFinish();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // Every pixel of the new 24 x 20 bitmap is cleared, past the old 16 x 12.
  std::vector<uint32_t> cleared(pixels(second), pixels(second) + 24 * 20);
  for (size_t i = 0; i < cleared.size(); ++i) ASSERT_EQ(cleared[i] & 0xFFFFFF, 0xFF0000u) << "pixel " << i;
  // Drawing reaches the new bitmap's far corner too.
  glViewport(0, 0, 24, 20);
  glColor3f(0.0f, 1.0f, 0.0f);
  glBegin(GL_TRIANGLES);   // the upper right half
  glVertex2f(-1.0f, 1.0f);
  glVertex2f(1.0f, -1.0f);
  glVertex2f(1.0f, 1.0f);
  glEnd();
  glFinish();
  EXPECT_EQ(pixels(second)[24 * 20 - 1] & 0xFFFFFF, 0x00FF00u);
}

// The host hands a deleted bitmap's handle to the next bitmap made: the
// front buffer must not take the new bitmap for the old one.
TEST_F(MemoryDcLifetime, ABitmapUnderTheHandleOfTheDeletedFrontBitmapIsAnotherBitmap) {
  void* second = nullptr;
  void* third = nullptr;
  HBITMAP first = static_cast<HBITMAP>(HostSelectObject(dc(), makeDib(32, 8, 8, false, false, &second)));
  ASSERT_TRUE(HostDeleteObject(first));
  HBITMAP reused = makeDib(32, 20, 16, false, false, &third);
  HBITMAP secondBitmap = static_cast<HBITMAP>(HostSelectObject(dc(), reused));
  ASSERT_TRUE(HostDeleteObject(secondBitmap));
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glFinish();
  for (int i = 0; i < 20 * 16; ++i) ASSERT_EQ(pixels(third)[i] & 0xFFFFFF, 0x00FF00u) << "pixel " << i;
}

TEST_F(MemoryDcLifetime, ABitmapOfAnotherLayoutLeavesNothingDrawn) {
  void* other = nullptr;
  HBITMAP first = static_cast<HBITMAP>(HostSelectObject(dc(), makeDib(16, 8, 8, false, true, &other)));
  ASSERT_TRUE(HostDeleteObject(first));
  std::vector<uint16_t> before(static_cast<uint16_t*>(other), static_cast<uint16_t*>(other) + 64);
  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  drawTriangle();
  glFinish();
  std::vector<uint16_t> after(static_cast<uint16_t*>(other), static_cast<uint16_t*>(other) + 64);
  EXPECT_EQ(after, before);
}

TEST_F(MemoryDcLifetime, TheDcDeletedThenItsBitmapLeavesNothingDrawn) {
  HBITMAP bitmap = static_cast<HBITMAP>(HostGetCurrentObject(dc(), kObjBitmap));
  ASSERT_TRUE(HostDeleteDC(dc()));
  ASSERT_TRUE(HostDeleteObject(bitmap));
  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  drawTriangle();
  glFlush();
  glFinish();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
}  // namespace
