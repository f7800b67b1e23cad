// Depth and stencil through the loader: the depth test and the stored depth
// on 16- and 32-bit depth buffers, multipass GL_EQUAL drawing across fills,
// and the stencil operations.
#include "picture_fixture.h"

namespace {

// The parameter is the number of depth bits, so each test body runs once on a 16-bit and once on a
// 32-bit depth buffer.
class DepthTest : public PictureTest, public testing::WithParamInterface<int> {
 protected:
  // Has to come before any GL call of a test, and its result be asserted, since the drawing needs
  // the surface it sets up.
  bool open() {
    return GetParam() == 32 ? onMemoryDcWithDeepDepth(32, 16, 16) : onMemoryDc(32, 16, 16);
  }
  // Covers the whole 16 by 16 picture at one depth, so a pass or a failure shows in every pixel
  // and everywhere() can judge it.
  void square(double windowZ, float r, float g, float b) { rectangle(0, 0, 16, 16, r, g, b, 1.0f, windowZ); }
  // A black picture, the depth cleared to `z`, the test on with `func`.
  void start(double z, GLenum func) {
    // The clear uses the clear depth current at that moment, so glClearDepth has to come before
    // glClear.
    fill(0);
    glClearDepth(z);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(func);
  }
  bool everywhere(uint32_t value) {
    for (uint32_t p : snapshot())
      if (p != value) return false;
    return true;
  }
};

}  // namespace

TEST_P(DepthTest, ATriangleBehindTheClearedDepthIsRejectedAndOneInFrontDrawn) {
  ASSERT_TRUE(open());
  start(0.25, GL_LESS);
  // 0.75 is not less than 0.25, so nothing is drawn and the stored depth stays 0.25 for the green
  // square, whose 0.1 passes.
  square(0.75, 1, 0, 0);
  EXPECT_TRUE(everywhere(0));
  square(0.1, 0, 1, 0);
  EXPECT_TRUE(everywhere(0x00FF00));
}

// Window z of 1.0 is the farthest depth, also in a 32-bit word.
TEST_P(DepthTest, AFarPlaneTriangleStaysBehindANearerOne) {
  ASSERT_TRUE(open());
  start(1.0, GL_LEQUAL);
  square(1.0, 1, 0, 0);
  EXPECT_TRUE(everywhere(0xFF0000));
  glDepthFunc(GL_LESS);
  // Shows that 1.0 was stored as the farthest value. Had it wrapped to 0, the red square would
  // still have passed GL_LEQUAL, but this one would fail against 0.
  square(0.5, 0, 0, 1);
  EXPECT_TRUE(everywhere(0x0000FF));
}

TEST_P(DepthTest, WithEveryColourMaskOffOnlyTheDepthIsWritten) {
  ASSERT_TRUE(open());
  fill(0x123456);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  square(0.2, 1, 1, 1);
  EXPECT_TRUE(everywhere(0x123456));
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // 0.3 lies behind the 0.2 of the masked pass but in front of the cleared depth, so white pixels
  // here would mean that the masked pass left no depth. The square at 0.1 then shows that drawing
  // works again.
  square(0.3, 1, 1, 1);
  EXPECT_TRUE(everywhere(0x123456)) << "the masked pass wrote its depth";
  square(0.1, 1, 1, 1);
  EXPECT_TRUE(everywhere(0xFFFFFF));
}

TEST_P(DepthTest, AConstantWindowDepthIsStoredInDepthBufferUnits) {
  ASSERT_TRUE(open());
  glEnable(GL_DEPTH_TEST);
  // Nothing is cleared and the depths grow from case to case, so the test must let each square
  // through whatever is stored.
  glDepthFunc(GL_ALWAYS);
  struct Case {
    double z;
    uint32_t stored16, stored32;
  };
  // Half of 65535 is 32767.5, expected as 0x7FFF with the fraction dropped; half of 4294967295 is
  // 2147483647.5, expected one higher than its whole part, as 0x80000000.
  for (const Case& c : {Case{0.0, 0, 0}, Case{0.5, 0x7FFF, 0x80000000u}, Case{1.0, 0xFFFF, 0xFFFFFFFFu}}) {
    SCOPED_TRACE(c.z);
    square(c.z, 1, 1, 1);
    const uint32_t expected = GetParam() == 32 ? c.stored32 : c.stored16;
    // Two opposite corners and an inner pixel, to catch a depth that drifts across the square.
    EXPECT_EQ(storedDepth(0, 0), expected);
    EXPECT_EQ(storedDepth(15, 15), expected);
    EXPECT_EQ(storedDepth(7, 9), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(DepthBits, DepthTest, testing::Values(16, 32),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "Bits"; });

namespace {

// A second pass with GL_EQUAL over the same vertices must find every depth
// of the first, whichever fill each pass is drawn with.
struct MultipassCase {
  const char* name;
  // Each pass is a function that sets GL state only; the test draws the triangles itself.
  void (*firstPass)();
  void (*secondPass)();
};
void flatShading() { glShadeModel(GL_FLAT); }
void smoothShading() { glShadeModel(GL_SMOOTH); }
// With a source alpha of 1 this blend gives the source colour unchanged, so a white second pass
// still leaves pure white to count. The shade model stays as the first pass set it.
void blending() {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

class MultipassTest : public PictureTest, public testing::WithParamInterface<MultipassCase> {};

}  // namespace

TEST_P(MultipassTest, GlEqualFindsTheDepthOfTheFirstPass) {
  for (int bits : {16, 32}) {
    SCOPED_TRACE(bits);
    if (bits == 32) {
      // One test body covers both depths, so the fixture is taken down and set up by hand before
      // the second surface is opened.
      TearDown();
      SetUp();
      ASSERT_TRUE(onMemoryDcWithDeepDepth(32, 64, 64));
    } else {
      ASSERT_TRUE(onMemoryDc(32, 64, 64));
    }
    fill(0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Two overlapping triangles with corners off the pixel grid and a different depth at each, so
    // depth is interpolated across both. Where they overlap, GL_LESS keeps the nearer one and
    // GL_EQUAL has to find that depth again.
    const std::vector<PictureVertex> scene = {{1.3f, 2.7f, objectZ(0.13), 1, 0, 0, 1},
                                              {61.9f, 9.2f, objectZ(0.71), 0, 1, 0, 1},
                                              {17.6f, 60.4f, objectZ(0.42), 0, 0, 1, 1},
                                              {60.2f, 63.1f, objectZ(0.93), 1, 1, 0, 1},
                                              {3.3f, 33.3f, objectZ(0.08), 0, 1, 1, 1},
                                              {48.8f, 1.1f, objectZ(0.57), 1, 0, 1, 1}};
    GetParam().firstPass();
    glDepthFunc(GL_LESS);
    triangles(GL_TRIANGLES, scene);
    const int drawn = countChanged(0);
    // Without this an empty first pass would go unnoticed: with nothing drawn, both sides of the
    // last check would be 4096.
    EXPECT_GT(drawn, 1000);
    std::vector<PictureVertex> white = scene;
    for (PictureVertex& v : white) v.r = v.g = v.b = v.a = 1.0f;
    // Comes before secondPass, which may turn blending on again.
    glDisable(GL_BLEND);
    GetParam().secondPass();
    glDepthFunc(GL_EQUAL);
    triangles(GL_TRIANGLES, white);
    // Counts the pixels that are not white. These should be just the ones the first pass left
    // black; each pixel that GL_EQUAL misses adds one.
    EXPECT_EQ(countChanged(0xFFFFFF), 64 * 64 - drawn) << "the second pass missed some of the first's pixels";
  }
}

INSTANTIATE_TEST_SUITE_P(Passes, MultipassTest,
                         testing::Values(MultipassCase{"SmoothThenSmooth", smoothShading, smoothShading},
                                         MultipassCase{"SmoothThenFlat", smoothShading, flatShading},
                                         MultipassCase{"FlatThenSmooth", flatShading, smoothShading},
                                         MultipassCase{"SmoothThenBlended", smoothShading, blending}),
                         [](const testing::TestParamInfo<MultipassCase>& info) { return std::string(info.param.name); });

namespace {
class StencilTest : public PictureTest {};
}  // namespace

TEST_F(StencilTest, IncrementOnPassWrapsOnlyTheBitsOfTheWriteMask) {
  ASSERT_TRUE(onMemoryDc(32, 16, 16));
  fill(0);
  glClearStencil(0x3F);
  // The clear obeys the stencil write mask, so it is done before the mask is narrowed to 0x0F.
  glClear(GL_STENCIL_BUFFER_BIT);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 0, 0xFF);
  glStencilMask(0x0F);
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
  rectangle(0, 0, 16, 16, 1, 1, 1);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // 0x3F + 1 is 0x40. The mask lets only the low four bits through, which are 0, and the high
      // bits keep 0x30.
      ASSERT_EQ(storedStencil(x, y), 0x30u) << x << "," << y;
      ASSERT_EQ(pixel(x, y), 0xFFFFFFu) << x << "," << y;
    }
}

TEST_F(StencilTest, ADepthTestThatNeverPassesReplacesTheStencilAndDrawsNothing) {
  ASSERT_TRUE(onMemoryDc(32, 16, 16));
  fill(0x00ABCDEF);
  glClearStencil(0);
  glClearDepth(0.5);
  glClear(GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // One pixel can stand for all, since the clear gave the whole buffer the same depth.
  const uint32_t depthBefore = storedDepth(3, 4);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_NEVER);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 9, 0xFF);
  // The stencil test passes and the depth test fails, which selects the second operation, so the
  // reference 9 is written.
  glStencilOp(GL_KEEP, GL_REPLACE, GL_KEEP);
  // 0.1 is nearer than the cleared 0.5, so only GL_NEVER keeps this rectangle from being drawn.
  rectangle(0, 0, 16, 16, 1, 1, 1, 1, 0.1);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      ASSERT_EQ(storedStencil(x, y), 9u) << x << "," << y;
      ASSERT_EQ(pixel(x, y), 0x00ABCDEFu) << x << "," << y;
      ASSERT_EQ(storedDepth(x, y), depthBefore) << x << "," << y;
    }
}

TEST_F(StencilTest, OnlyPixelsWhoseStencilPassesAreDrawn) {
  ASSERT_TRUE(onMemoryDc(32, 16, 16));
  fill(0);
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 5, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  // The first rectangle only marks the stencil with 5. With colour writes on, its white would hide
  // whether the second pass drew there.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  rectangle(4, 4, 12, 12, 1, 1, 1);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilFunc(GL_EQUAL, 5, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  // Covers the whole picture, but outside the marked square the stencil is 0 and fails GL_EQUAL
  // against 5.
  rectangle(0, 0, 16, 16, 1, 1, 1);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // The rectangle's far edges are exclusive: 4 to 12 marks pixels 4 to 11.
      const bool inside = x >= 4 && x < 12 && y >= 4 && y < 12;
      ASSERT_EQ(pixel(x, y), inside ? 0xFFFFFFu : 0u) << x << "," << y;
    }
}
