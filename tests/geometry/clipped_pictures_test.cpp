// Clipped filled primitives through the loader, in pixels: a user plane
// keeps exactly the columns on its side, and a triangle far larger than the
// view volume, cut by four planes and drawn as a fan with additive blending,
// covers every pixel exactly once, on memory DCs and windows (back and front
// buffer). Identity matrices, the vertex cache off.
#include <cstdlib>
#include <string>
#include "picture_fixture.h"

namespace {

struct Target {
  const char* name;
  bool window;
  int bits;
  GLenum drawBuffer;
};

constexpr Target kTargets[] = {
    {"MemoryDcXrgb", false, 32, GL_FRONT},
    {"MemoryDc565", false, 16, GL_FRONT},
    {"WindowBack", true, 16, GL_BACK},
    {"WindowFront", true, 16, GL_FRONT},
};

class ClippedPictures : public PictureTest, public testing::WithParamInterface<Target> {
 protected:
  void SetUp() override {
    setenv("__GL_VCACHE", "0", 1);
    PictureTest::SetUp();
    const Target& t = GetParam();
    ASSERT_TRUE(t.window ? onWindow(100, 100, true) : onMemoryDc(t.bits, 100, 100));
    glDrawBuffer(t.drawBuffer);
    front_ = t.window && t.drawBuffer == GL_FRONT;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DITHER);
    fill(0, front_);
  }
  void TearDown() override {
    PictureTest::TearDown();
    unsetenv("__GL_VCACHE");
  }

  void quad(float x0, float y0, float x1, float y1) {
    glBegin(GL_QUADS);
    glVertex2f(x0, y0), glVertex2f(x1, y0), glVertex2f(x1, y1), glVertex2f(x0, y1);
    glEnd();
    glFlush();
  }
  std::vector<uint32_t> image() const { return snapshot(front_); }

  bool front_ = false;
};

TEST_P(ClippedPictures, AUserPlaneKeepsExactlyTheColumnsOnItsSide) {
  const GLdouble plane[4] = {-1, 0, 0, 0};
  glClipPlane(GL_CLIP_PLANE0, plane);
  glEnable(GL_CLIP_PLANE0);
  glColor3f(1, 1, 1);
  quad(-1, -1, 1, 1);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  const std::vector<uint32_t> all = image();
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      ASSERT_EQ(all[size_t(y * 100 + x)] != 0, x < 50) << "column " << x << ", row " << y;
}

TEST_P(ClippedPictures, AHugeTriangleCutToTheViewportCoversEveryPixelOnce) {
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glColor3ub(0x40, 0x40, 0x40);
  glBegin(GL_TRIANGLES);
  glVertex2f(-3, -3), glVertex2f(6, -3), glVertex2f(-3, 6);
  glEnd();
  glFlush();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  const std::vector<uint32_t> clipped = image();

  // The same colour once over the whole viewport, nothing cut.
  fill(0, front_);
  quad(-1, -1, 1, 1);
  const std::vector<uint32_t> once = image();
  ASSERT_NE(once[0], 0u);
  for (size_t i = 0; i < once.size(); ++i) ASSERT_EQ(once[i], once[0]) << "pixel " << i;
  if (!GetParam().window && GetParam().bits == 32) {
    EXPECT_EQ(once[0] & 0xFFFFFF, 0x404040u);
  }
  for (size_t i = 0; i < clipped.size(); ++i)
    ASSERT_EQ(clipped[i], once[0]) << "column " << i % 100 << ", row " << i / 100;
}

// Near-plane cut in a perspective view: a floor triangle whose apex lies
// behind the eye shows the trapezoid in front of the near plane, from the
// cut at window y 25 (eye z −1) to the base at 37.5 (eye z −2).
TEST_P(ClippedPictures, AFloorReachingBehindTheEyeShowsItsPartInFront) {
  glMatrixMode(GL_PROJECTION);
  glFrustum(-1, 1, -1, 1, 1, 10);
  glMatrixMode(GL_MODELVIEW);
  glColor3f(1, 1, 1);
  glBegin(GL_TRIANGLES);
  glVertex3f(-1, -0.5f, -2), glVertex3f(1, -0.5f, -2), glVertex3f(0, -0.5f, 1);
  glEnd();
  glFlush();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  const std::vector<uint32_t> all = image();
  auto at = [&all](int x, int y) { return all[size_t(y * 100 + x)]; };
  EXPECT_NE(at(50, 30), 0u);
  EXPECT_NE(at(20, 26), 0u) << "the cut edge is wider than the base";
  EXPECT_EQ(at(10, 26), 0u);
  // Rows whose centres lie between the cut and the base.
  for (int y = 0; y < 100; ++y) EXPECT_EQ(at(50, y) != 0, y >= 25 && y <= 37) << "row " << y;
}

INSTANTIATE_TEST_SUITE_P(Targets, ClippedPictures, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace
