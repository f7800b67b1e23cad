// Colour-index lines and points on a synthetic 8-bit drawable through the GL
// commands: the index writers (flat, interpolated, dithered), the generic
// store on the front buffer giving the same pixels, wide and antialiased
// points, and antialiased lines folding their coverage into the low bits.
#include "gl/raster/line_span.h"
#include "index_gl_context.h"

namespace {

using namespace raster_test;

class IndexLines : public testing::Test {
 protected:
  IndexGlContext gl{8, 32, 8};
  void clear() {
    glClearIndex(0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  void line(float x0, float y0, float i0, float x1, float y1, float i1) {
    glBegin(GL_LINES);
    glIndexf(i0);
    gl.vertexAt(x0, y0);
    glIndexf(i1);
    gl.vertexAt(x1, y1);
    glEnd();
  }
  void point(float x, float y, float index) {
    glBegin(GL_POINTS);
    glIndexf(index);
    gl.vertexAt(x, y);
    glEnd();
  }
  int level(int x, int y) const {
    return DitherLevels4x4[((y + gl.ctx->windowBiasY) & 3) * 4 + ((x + gl.ctx->windowBiasX) & 3)];
  }
  std::vector<uint32_t> picture() {
    std::vector<uint32_t> out;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 32; ++x) out.push_back(gl.indexAt(x, y));
    return out;
  }
};

TEST_F(IndexLines, AFlatLineStoresTheIndexOfItsSecondVertex) {
  glDisable(GL_DITHER);
  glShadeModel(GL_FLAT);
  clear();
  line(.5f, .5f, 9, 8.5f, .5f, 3);
  EXPECT_EQ(gl.ctx->lineSpanProcs[gl.ctx->lineSpanCount - 1], __glLineStoreIndex8Flat);
  for (int x = 0; x < 32; ++x) EXPECT_EQ(gl.indexAt(x, 0), x < 8 ? 3u : 0u) << x;
  EXPECT_EQ(gl.indexAt(0, 1), 0u);
}

TEST_F(IndexLines, ASmoothLineStepsItsIndexPerPixel) {
  glDisable(GL_DITHER);
  clear();
  line(.5f, 2.5f, 0, 16.5f, 2.5f, 16);
  EXPECT_EQ(gl.ctx->lineSpanProcs[gl.ctx->lineSpanCount - 1], __glLineStoreIndex8);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(gl.indexAt(x, 2), uint32_t(x)) << x;
}

// Index 2.5 dithered: 3 exactly where the level is 8 or more, in the back
// buffer by the dithered writer and in the front one by the generic store.
TEST_F(IndexLines, DitheredLinesFollowTheFourByFourPatternOnEitherBuffer) {
  glShadeModel(GL_FLAT);
  std::vector<uint32_t> pictures[2];
  for (int front = 0; front < 2; ++front) {
    glDrawBuffer(front ? GL_FRONT : GL_BACK);
    clear();
    for (int y = 0; y < 4; ++y) line(.5f, y + .5f, 2.5f, 16.5f, y + .5f, 2.5f);
    EXPECT_EQ(gl.ctx->lineSpanProcs[gl.ctx->lineSpanCount - 1],
              front ? __glLineStoreGeneric : __glLineStoreIndex8FlatDither);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 16; ++x) EXPECT_EQ(gl.indexAt(x, y), level(x, y) >= 8 ? 3u : 2u) << x << "," << y;
    pictures[front] = picture();
  }
  EXPECT_EQ(pictures[0], pictures[1]);
}

TEST_F(IndexLines, AnAntialiasedLineFoldsItsCoverageIntoTheLowBits) {
  glDisable(GL_DITHER);
  clear();
  glEnable(GL_LINE_SMOOTH);
  line(2.5f, 4.5f, 0x30, 10.5f, 4.5f, 0x30);
  EXPECT_EQ(gl.indexAt(2, 4), 0x38u) << "half covered";
  for (int x = 3; x < 10; ++x) EXPECT_EQ(gl.indexAt(x, 4), 0x3Fu) << x;
  EXPECT_EQ(gl.indexAt(10, 4), 0x38u);
  for (int x = 0; x < 32; ++x) {
    EXPECT_EQ(gl.indexAt(x, 3), 0u) << x;
    EXPECT_EQ(gl.indexAt(x, 5), 0u) << x;
  }
}

TEST_F(IndexLines, PointsOfSizeOneAndThreeAndAnAntialiasedPoint) {
  glDisable(GL_DITHER);
  clear();
  point(10.3f, 4.7f, 5);
  glPointSize(3);
  point(20.5f, 4.5f, 6);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 32; ++x) {
      const uint32_t expected = (x == 10 && y == 4) ? 5u : (x >= 19 && x <= 21 && y >= 3 && y <= 5) ? 6u : 0u;
      EXPECT_EQ(gl.indexAt(x, y), expected) << x << "," << y;
    }
  clear();
  glPointSize(1);
  glEnable(GL_POINT_SMOOTH);
  point(10.5f, 4.5f, 0x35);
  EXPECT_EQ(gl.indexAt(10, 4), 0x3Bu) << "12 of 16 samples: 0x30 | 11";
  EXPECT_EQ(gl.indexAt(9, 4), 0u);
  EXPECT_EQ(gl.indexAt(11, 4), 0u);
}

}  // namespace
