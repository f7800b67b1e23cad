// The stores through the loader: dithering, blending, logic operations and
// write masks on 5:6:5 and XRGB memory DCs.
#include "picture_fixture.h"
#include "store_cases.h"

namespace {

class StoreTest : public PictureTest, public testing::WithParamInterface<StoreCase> {};

}  // namespace

// The square is two triangles that share a diagonal. Each further pass of c.times draws all of it
// again over the last result, so an order-dependent blend or logic operation builds up.
TEST_P(StoreTest, LeavesItsPixels) {
  const StoreCase& c = GetParam();
  ASSERT_TRUE(onMemoryDc(c.bits, 16, 16));
  fill(c.background);
  if (c.dither)
    glEnable(GL_DITHER);
  else
    glDisable(GL_DITHER);
  glShadeModel(GL_FLAT);
  c.state();
  for (int i = 0; i < c.times; ++i) {
    glBegin(GL_TRIANGLES);
    const float corners[6][2] = {{0, 0}, {16, 0}, {0, 16}, {16, 0}, {16, 16}, {0, 16}};
    for (const auto& p : corners) {
      if (c.bytes)
        glColor4ub(GLubyte(c.color[0]), GLubyte(c.color[1]), GLubyte(c.color[2]), GLubyte(c.color[3]));
      else
        glColor4f(c.color[0], c.color[1], c.color[2], c.color[3]);
      glVertex2f(p[0], p[1]);
    }
    glEnd();
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // The dither level picks the expected value even when dithering is off. A case without dithering
  // must therefore carry the same pixel in both fields, or the rows with levels below 8 would
  // fail.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(pixel(x, y), ditherLevel(x, y) < 8 ? c.expectedLowDither : c.expected) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreTest, testing::ValuesIn(storeCases()),
                         [](const testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });
