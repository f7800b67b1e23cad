// Triangles the spanlet path declines, filled by spans, read back as pixels.
// Every case runs on three routes to the span path: a 24-bit depth buffer
// with GL_DEPTH_TEST at GL_ALWAYS, polygon offset, and (in a process of its
// own) __GL_DISABLE_FASTPATH.
#include <cstdlib>
#include "picture_fixture.h"
#include "second_process.h"

namespace {

enum class Route { Depth24, Offset, NoFastPath };

// A case opens a surface, draws, checks which fill was installed and compares pixels. The route is
// the test parameter, so an expected value must hold on each route.
class SpanPathTest : public PictureTest, public testing::WithParamInterface<Route> {
 protected:
  void SetUp() override {
    // The skip returns from SetUp before the base class sets anything up. The variable belongs to
    // a whole process, so this route has work to do just in the child that SpanPathSwitch starts.
    if (GetParam() == Route::NoFastPath && !inSecondProcess())
      GTEST_SKIP() << "runs in the process started with __GL_DISABLE_FASTPATH=1 (SpanPathSwitch)";
    PictureTest::SetUp();
  }

  // A memory DC (16: 5:6:5, 32: XRGB) whose triangles take the span path.
  bool open(int bits, int w, int h) {
    // The depth size goes into the environment before the device context and its GL context are
    // made, since a depth buffer's size is fixed at creation.
    if (GetParam() == Route::Depth24) setenv("GLFORCEZBITS", "24", 1);
    if (!onMemoryDc(bits, w, h)) return false;
    enterRoute();
    return true;
  }
  bool openWindow(int w, int h) {
    if (GetParam() == Route::Depth24) setenv("GLFORCEZBITS", "24", 1);
    if (!onWindow(w, h, true)) return false;
    enterRoute();
    return true;
  }
  // GL_ALWAYS passes whatever the depth, so neither the depth test nor the offset of -1 unit can
  // change the picture; they just steer triangles to the span path. A test that later sets another
  // depth function has to deal with the offset that the Offset route leaves enabled.
  void enterRoute() {
    if (GetParam() == Route::NoFastPath) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    if (GetParam() == Route::Offset) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(0, -1);
    }
  }
  // The span fill serves the last validation's triangles.
  int spanFillInstalled() { return entry<int32_t (*)()>("__glTestSpanFillInstalled")(); }
  // Call it after a draw, because the answer describes the last validation. The fogged flat
  // triangles report 2 instead and are compared directly.
  void expectSpanFill() { EXPECT_EQ(spanFillInstalled(), 1) << "another fill drew the triangle"; }

  // Scans row by row, x fastest, so expected lists must be sorted by y and then x to compare
  // equal.
  std::vector<std::pair<int, int>> changed(uint32_t background) {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x)
        if (pixel(x, y) != background) out.emplace_back(x, y);
    return out;
  }
  bool everywhere(uint32_t value) {
    for (uint32_t p : snapshot())
      if (p != value) return false;
    return true;
  }
  // A 4 by 4 threshold matrix, repeated over the window and indexed by the low two bits of each
  // coordinate: pixel (1, 2) reads entry 2 * 4 + 1 = 9, level 11. The levels 0 to 15 occur once
  // each.
  static int ditherLevel(int x, int y) {
    static const int kLevels[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
    return kLevels[(y & 3) * 4 + (x & 3)];
  }
};

using Pixels = std::vector<std::pair<int, int>>;

}  // namespace

TEST_P(SpanPathTest, ATriangleOnPixelCornersCoversFourThreeTwoAndOnePixels) {
  ASSERT_TRUE(open(32, 8, 8));
  fill(0);
  triangle(at(0, 0), at(4, 0), at(0, 4));
  expectSpanFill();
  EXPECT_EQ(changed(0), (Pixels{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {0, 3}}));
}

TEST_P(SpanPathTest, ATriangleOnPixelCentresLeavesItsLeftAndTopEdgesOutEitherWayRound) {
  ASSERT_TRUE(open(32, 8, 8));
  // Centres of column 0 and row 0 lie on the left and top edges and are dropped, while those on
  // the slanted edge x + y = 5, such as (3.5, 1.5), are kept. That asymmetry lets neighbours share
  // an edge without a gap or a double hit.
  const Pixels expected{{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {1, 3}};
  fill(0);
  triangle(at(.5f, .5f), at(4.5f, .5f), at(.5f, 4.5f));
  EXPECT_EQ(changed(0), expected);
  fill(0);
  triangle(at(.5f, .5f), at(.5f, 4.5f), at(4.5f, .5f));
  EXPECT_EQ(changed(0), expected);
}

TEST_P(SpanPathTest, TwoTrianglesOfASquareCoverEveryPixelOnce) {
  ASSERT_TRUE(open(32, 8, 8));
  fill(0);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  rectangle(0, 0, 8, 8, .25f, .25f, .25f);
  expectSpanFill();
  // Additive blending counts coverage: 0.25 * 255 = 63.75 is stored as 64 = 0x40. A pixel on the
  // shared diagonal drawn twice would show 0x80 and a missed one 0.
  EXPECT_TRUE(everywhere(0x404040));
}

TEST_P(SpanPathTest, FlatGreyOn565WithAndWithoutDither) {
  ASSERT_TRUE(open(16, 8, 8));
  glShadeModel(GL_FLAT);
  glDisable(GL_DITHER);
  rectangle(0, 0, 8, 8, .5f, .5f, .5f);
  EXPECT_TRUE(everywhere(0x8410));
  glEnable(GL_DITHER);
  rectangle(0, 0, 8, 8, .5f, .5f, .5f);
  // Dither works in sixteenths: red is 15.5 * 16 = 248, and (248 + level) >> 4 is 15 for levels
  // below 8 and 16 from 8 on. Green switches at the same level, since 504 + 8 = 512, so a pixel
  // takes one of two whole values.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(pixel(x, y), ditherLevel(x, y) < 8 ? 0x7BEFu : 0x8410u) << x << "," << y;
  rectangle(0, 0, 8, 8, 1, 1, 1);
  EXPECT_TRUE(everywhere(0xFFFF));
  // Black with a threshold below zero stays black in every channel.
  rectangle(0, 0, 8, 8, 0, 0, 0);
  EXPECT_TRUE(everywhere(0));
}

TEST_P(SpanPathTest, SourceAlphaBlendingOverBlueGivesTheFloatResult) {
  ASSERT_TRUE(open(32, 8, 8));
  fill(0x0000FF);
  glShadeModel(GL_FLAT);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBegin(GL_TRIANGLES);
  glColor4ub(200, 100, 50, 51);
  glVertex2f(0, 0);
  glVertex2f(8, 0);
  glVertex2f(0, 8);
  glEnd();
  expectSpanFill();
  // Alpha is 51 / 255 = 0.2, so red is 40 = 0x28, green 20 = 0x14 and blue 10 + 0.8 * 255 = 214 =
  // 0xD6.
  EXPECT_EQ(pixel(1, 1), 0x002814D6u);   // the spanlet path's byte product gives 0x002714D5
}

TEST_P(SpanPathTest, AddingGreyTwiceOn565ClampsAtTheMaximum) {
  ASSERT_TRUE(open(16, 8, 8));
  fill(0);
  glDisable(GL_DITHER);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  rectangle(0, 0, 8, 8, .8f, .8f, .8f);
  // 0.8 * 31 = 24.8 is stored as 25 and 0.8 * 63 = 50.4 as 50, which packs to 0xCE59. A second
  // pass exceeds 31 and 63 and must not carry into the next field.
  EXPECT_TRUE(everywhere(0xCE59));
  rectangle(0, 0, 8, 8, .8f, .8f, .8f);
  EXPECT_TRUE(everywhere(0xFFFF));
}

// Each blend factor against a known destination: XRGB black-alpha visual,
// so destination alpha reads as 1.
struct FactorCase {
  const char* name;
  GLenum src, dst;
  uint32_t expected;
};

class SpanBlendFactorTest : public SpanPathTest {};

TEST_P(SpanBlendFactorTest, EveryFactorOnTheSpanPath) {
  // Source (0.8, 0.4, 0.2, 0.5) = (204, 102, 51, 127.5); destination 0x204080.
  static const FactorCase kCases[] = {
      {"ZeroOne", GL_ZERO, GL_ONE, 0x204080},
      {"OneZero", GL_ONE, GL_ZERO, 0xCC6633},
      {"OneOne", GL_ONE, GL_ONE, 0xECA6B3},
      {"DstColorZero", GL_DST_COLOR, GL_ZERO, 0x1A1A1A},
      {"OneMinusDstColorZero", GL_ONE_MINUS_DST_COLOR, GL_ZERO, 0xB24C19},
      {"ZeroSrcColor", GL_ZERO, GL_SRC_COLOR, 0x1A1A1A},
      {"ZeroOneMinusSrcColor", GL_ZERO, GL_ONE_MINUS_SRC_COLOR, 0x062666},
      {"SrcAlphaZero", GL_SRC_ALPHA, GL_ZERO, 0x66331A},
      {"SrcAlphaOne", GL_SRC_ALPHA, GL_ONE, 0x86739A},
      {"SrcAlphaOneMinusSrcAlpha", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 0x76535A},
      {"OneMinusSrcAlphaSrcAlpha", GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, 0x76535A},
      {"DstAlphaZero", GL_DST_ALPHA, GL_ZERO, 0xCC6633},
      {"OneMinusDstAlphaOne", GL_ONE_MINUS_DST_ALPHA, GL_ONE, 0x204080},
      {"ZeroDstAlpha", GL_ZERO, GL_DST_ALPHA, 0x204080},
      {"ZeroOneMinusDstAlpha", GL_ZERO, GL_ONE_MINUS_DST_ALPHA, 0x000000},
      {"OneMinusSrcAlphaZero", GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, 0x66331A},
      {"SrcAlphaSaturateOne", GL_SRC_ALPHA_SATURATE, GL_ONE, 0x204080},
  };
  ASSERT_TRUE(open(32, 4, 4));
  glShadeModel(GL_FLAT);
  glDisable(GL_DITHER);
  glEnable(GL_BLEND);
  for (const FactorCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // The destination is restored for each pair, otherwise a case would blend onto the result of
    // the one before.
    fill(0x204080);
    glBlendFunc(c.src, c.dst);
    rectangle(0, 0, 4, 4, .8f, .4f, .2f, .5f);
    // For SrcAlphaOne, red is 102 + 32 = 134 = 0x86 and blue 25.5 + 128 = 153.5, which rounds up
    // to 0x9A. SrcAlphaSaturateOne leaves the destination alone, as min(0.5, 1 - 1) is 0.
    EXPECT_EQ(pixel(2, 2), c.expected);
  }
}

// Window coordinates outside the fill's range are cut to it first: a
// viewport far left of and below the buffer draws nothing there.
TEST_P(SpanPathTest, AViewportOutsideTheFillRangeDrawsNothing) {
  ASSERT_TRUE(open(32, 8, 8));
  fill(0);
  glViewport(-4000, -4000, 2048, 2048);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 2048, 0, 2048, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  rectangle(0, 0, 2048, 2048, 1, 1, 1);
  EXPECT_EQ(countChanged(0), 0);
}

// Edges that start left of the window and walk into it: each pixel is drawn
// when its centre lies inside the triangle (no centre lies on an edge here).
TEST_P(SpanPathTest, EdgesStartingLeftOfTheWindowCoverThePixelCentresInside) {
  ASSERT_TRUE(open(32, 12, 10));
  const float corners[][3][2] = {{{-3.3f, 9.3f}, {10.7f, 9.3f}, {4.1f, 0.2f}},
                                 {{-6.45f, 0.3f}, {-2.35f, 9.6f}, {8.6f, 4.7f}},
                                 {{-9.7f, 8.8f}, {5.3f, 0.4f}, {11.2f, 8.1f}}};
  for (const auto& t : corners) {
    fill(0);
    triangle(at(t[0][0], t[0][1]), at(t[1][0], t[1][1]), at(t[2][0], t[2][1]));
    expectSpanFill();
    // Cross product whose sign tells on which side of the edge p to q the point lies. A centre is
    // inside when the three signs agree, positive or negative, which makes the check work for
    // either winding.
    auto side = [](const float* p, const float* q, float x, float y) {
      return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0]);
    };
    Pixels inside;
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x) {
        const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
        const float a = side(t[0], t[1], cx, cy), b = side(t[1], t[2], cx, cy), c = side(t[2], t[0], cx, cy);
        if ((a > 0 && b > 0 && c > 0) || (a < 0 && b < 0 && c < 0)) inside.emplace_back(x, y);
      }
    EXPECT_EQ(changed(0), inside) << "triangle from (" << t[0][0] << ", " << t[0][1] << ")";
  }
}

// Slivers: gradients without bound, colours still within the buffer's range.
TEST_P(SpanPathTest, SliversDrawOnlyThePixelCentresTheyCover) {
  ASSERT_TRUE(open(32, 8, 4));
  fill(0);
  // This sliver lies around y = 2, between the centre rows 1.5 and 2.5, so it can hit nothing. The
  // next one straddles y = 1.5 and may draw in row 1 alone.
  triangle(at(0, 1.99999f, 1, 0, 0), at(7, 2.00001f, 0, 1, 0), at(3, 2.00001f, 0, 0, 1));
  EXPECT_EQ(countChanged(0), 0);
  triangle(at(0, 1.49999f, 1, 0, 0), at(7.5f, 1.50001f, 0, 1, 0), at(3, 1.50001f, 0, 0, 1));
  for (auto [x, y] : changed(0)) EXPECT_EQ(y, 1) << x;
}

// Per-vertex fog at the default hint: the wrapper fogs the provoking colour
// by each vertex's own factor, and the span fill interpolates the three.
TEST_P(SpanPathTest, PerVertexFogOfAFlatTriangleFogsTheProvokingColour) {
  ASSERT_TRUE(open(32, 8, 8));
  if (!entry<int32_t (*)()>("__glTestFogTriangleWrapperLinked")())
    GTEST_SKIP() << "needs __glFogTriangleWrapper, which the clipping work builds; not in this build";
  glShadeModel(GL_FLAT);
  glEnable(GL_FOG);
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glFogf(GL_FOG_START, 0);
  glFogf(GL_FOG_END, .5f);
  const GLfloat darkBlue[4] = {0, 0, .5f, 1};
  glFogfv(GL_FOG_COLOR, darkBlue);
  struct Case {
    float z;   // eye z of the whole triangle
    uint32_t expected;
  };
  // At z = -0.9 the linear factor (0.5 - 0.9) / 0.5 is limited to 0 and leaves the fog colour,
  // 127.5 rounded to 0x80. At z = 0 the factor is 1 and leaves the flat colour of the last vertex,
  // blue, the provoking one of a GL_TRIANGLES triangle.
  for (const Case& c : {Case{-.9f, 0x000080u}, Case{0.0f, 0x0000FFu}}) {
    SCOPED_TRACE(c.z);
    fill(0);
    triangles(GL_TRIANGLES, {{0, 0, c.z, 1, 0, 0, 1}, {8, 0, c.z, 0, 1, 0, 1}, {0, 8, c.z, 0, 0, 1, 1}});
    EXPECT_EQ(spanFillInstalled(), 2);
    for (auto [x, y] : changed(0)) EXPECT_EQ(pixel(x, y), c.expected) << x << "," << y;
    EXPECT_EQ(countChanged(0), 36);
  }
}

// On a 24-bit depth buffer, also without the fast path.
class SpanDepthTest : public SpanPathTest {};

TEST_P(SpanDepthTest, DepthOnTwentyFourBitsRejectsAndDrawsAndOffsetsCoplanarQuads) {
  // The NoFastPath route neither forces 24 bits in open nor enables the depth test, so this test
  // does both itself.
  setenv("GLFORCEZBITS", "24", 1);
  ASSERT_TRUE(open(32, 8, 8));
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_POLYGON_OFFSET_FILL);
  fill(0);
  glClearDepth(0.25);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDepthFunc(GL_LESS);
  rectangle(0, 0, 8, 8, 1, 0, 0, 1, 0.75);
  EXPECT_TRUE(everywhere(0));
  rectangle(0, 0, 8, 8, 0, 1, 0, 1, 0.1);
  expectSpanFill();
  EXPECT_TRUE(everywhere(0x00FF00));

  glClearDepth(1.0);
  glClear(GL_DEPTH_BUFFER_BIT);
  rectangle(0, 0, 8, 8, 1, 0, 0, 1, 0.5);
  EXPECT_TRUE(everywhere(0xFF0000));
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Factor 0 leaves the slope out, so the units alone move a quad that is otherwise coplanar with
  // the red one. The failing quad writes no depth, so the next attempt still compares against 0.5.
  glPolygonOffset(0, 1);
  rectangle(0, 0, 8, 8, 0, 0, 1, 1, 0.5);
  EXPECT_TRUE(everywhere(0xFF0000)) << "pushed back, the second quad must fail GL_LESS";
  glPolygonOffset(0, -1);
  rectangle(0, 0, 8, 8, 0, 0, 1, 1, 0.5);
  EXPECT_TRUE(everywhere(0x0000FF)) << "pulled forward, the second quad must pass GL_LESS";

  // The other compare direction: positive units push the quad farther, past GL_GREATER.
  glDisable(GL_POLYGON_OFFSET_FILL);
  glClearDepth(0.0);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDepthFunc(GL_GREATER);
  rectangle(0, 0, 8, 8, 1, 0, 0, 1, 0.5);
  EXPECT_TRUE(everywhere(0xFF0000));
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(0, -1);
  rectangle(0, 0, 8, 8, 0, 1, 0, 1, 0.5);
  EXPECT_TRUE(everywhere(0xFF0000)) << "pulled forward, the quad must fail GL_GREATER";
  glPolygonOffset(0, 1);
  rectangle(0, 0, 8, 8, 0, 1, 0, 1, 0.5);
  EXPECT_TRUE(everywhere(0x00FF00)) << "pushed back, the quad must pass GL_GREATER";
}

TEST_P(SpanPathTest, TheAlphaTestGuardsTheStencilUpdate) {
  ASSERT_TRUE(open(32, 8, 8));
  fill(0);
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0.5f);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 0, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
  // Alpha 0.4 fails GL_GREATER 0.5, and a fragment dropped there must not reach GL_INCR. The
  // stencil stays 0 until the 0.6 quad raises it to 1, which the GL_EQUAL pass then checks over
  // the whole surface.
  rectangle(0, 0, 8, 8, 1, 0, 0, 0.4f);
  EXPECT_TRUE(everywhere(0));
  EXPECT_EQ(storedStencil(3, 3), 0u);
  rectangle(0, 0, 8, 8, 1, 0, 0, 0.6f);
  EXPECT_TRUE(everywhere(0xFF0000));
  EXPECT_EQ(storedStencil(3, 3), 1u);
  glDisable(GL_ALPHA_TEST);
  glStencilFunc(GL_EQUAL, 1, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  rectangle(0, 0, 8, 8, 0, 1, 0);
  EXPECT_TRUE(everywhere(0x00FF00)) << "every pixel's stencil is 1";
}

TEST_P(SpanPathTest, ADepthTestThatNeverPassesDrawsNothingButStillRunsTheStencilOperation) {
  ASSERT_TRUE(open(32, 8, 8));
  fill(0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_NEVER);
  rectangle(0, 0, 8, 8, 1, 1, 1);
  EXPECT_TRUE(everywhere(0));
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 9, 0xFF);
  // GL_REPLACE sits in the depth-fail slot alone, so a stored 9 proves that the stencil test
  // passed and the depth test failed, rather than that the span was skipped.
  glStencilOp(GL_KEEP, GL_REPLACE, GL_KEEP);
  rectangle(0, 0, 8, 8, 1, 1, 1);
  EXPECT_TRUE(everywhere(0));
  EXPECT_EQ(storedStencil(0, 0), 9u);
  EXPECT_EQ(storedStencil(7, 7), 9u);
}

TEST_P(SpanPathTest, ScissorAndStippleLimitThePixels) {
  ASSERT_TRUE(open(32, 40, 8));
  fill(0);
  glEnable(GL_SCISSOR_TEST);
  glScissor(3, 5, 7, 2);
  rectangle(0, 0, 40, 8, 1, 1, 1);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 40; ++x)
      EXPECT_EQ(pixel(x, y), (x >= 3 && x < 10 && y >= 5 && y < 7) ? 0xFFFFFFu : 0u) << x << "," << y;
  glDisable(GL_SCISSOR_TEST);
  fill(0);
  GLubyte pattern[128] = {};
  // Four bytes make one row of 32 columns with the leftmost column in the top bit, so 0x40 is
  // column 1. The 40-pixel width shows the repeat at x = 33.
  for (int row = 0; row < 32; ++row) pattern[row * 4] = 0x40;   // column 1 only
  glPolygonStipple(pattern);
  glEnable(GL_POLYGON_STIPPLE);
  rectangle(0, 0, 40, 8, 1, 1, 1);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 40; ++x) EXPECT_EQ(pixel(x, y), x % 32 == 1 ? 0xFFFFFFu : 0u) << x << "," << y;
}

TEST_P(SpanPathTest, NicestLinearFogMovesHalfWayToTheFogColour) {
  ASSERT_TRUE(open(16, 8, 8));
  glDisable(GL_DITHER);
  glEnable(GL_FOG);
  glHint(GL_FOG_HINT, GL_NICEST);
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glFogf(GL_FOG_START, 0);
  glFogf(GL_FOG_END, 1);
  const GLfloat blue[4] = {0, 0, 1, 1};
  glFogfv(GL_FOG_COLOR, blue);
  triangles(GL_TRIANGLES, {{0, 0, -.5f, 1, 0, 0, 1},
                           {8, 0, -.5f, 1, 0, 0, 1},
                           {0, 8, -.5f, 1, 0, 0, 1},
                           {8, 0, -.5f, 1, 0, 0, 1},
                           {8, 8, -.5f, 1, 0, 0, 1},
                           {0, 8, -.5f, 1, 0, 0, 1}});
  // The factor (1 - 0.5) / 1 = 0.5 leaves half red and half blue, 15.5 each, rounded to 16:
  // 0x8010.
  EXPECT_TRUE(everywhere(0x8010));
  glFogf(GL_FOG_START, 1);
  rectangle(0, 0, 8, 8, 1, 0, 0);
  EXPECT_TRUE(everywhere(0x001F)) << "start = end is all fog colour";
}

TEST_P(SpanPathTest, FrontAndBackHoldTheImageOfTheBackAlone) {
  ASSERT_TRUE(openWindow(16, 16));
  const auto draw = [] {
    triangle(at(1, 1, 1, 0, 0), at(15, 2, 0, 1, 0), at(3, 14, 0, 0, 1));
  };
  fill(0);
  draw();
  const std::vector<uint32_t> backOnly = snapshot();
  // Without this check an empty picture on both buffers would compare equal and pass.
  ASSERT_GT(countChanged(0), 0);
  fill(0);
  fill(0, true);
  glDrawBuffer(GL_FRONT_AND_BACK);
  draw();
  EXPECT_EQ(snapshot(), backOnly);
  EXPECT_EQ(snapshot(true), backOnly);
}

namespace {
// SpanPathSwitch selects its cases by the NoFastPath suffix, so that name and its filter must
// change together.
std::string routeName(const testing::TestParamInfo<Route>& info) {
  return info.param == Route::Depth24 ? "Depth24" : info.param == Route::Offset ? "PolygonOffset" : "NoFastPath";
}
const auto kRoutes = testing::Values(Route::Depth24, Route::Offset, Route::NoFastPath);
}  // namespace

INSTANTIATE_TEST_SUITE_P(Routes, SpanPathTest, kRoutes, routeName);
INSTANTIATE_TEST_SUITE_P(Routes, SpanBlendFactorTest, kRoutes, routeName);
INSTANTIATE_TEST_SUITE_P(Routes, SpanDepthTest, testing::Values(Route::Depth24, Route::NoFastPath), routeName);

TEST(SpanPathSwitch, WithoutTheFastPathEveryCaseRunsOnSpans) {
  if (inSecondProcess()) GTEST_SKIP() << "started from the first process";
  // Without the cases that may skip: a skip in the second process's output
  // would mark this test skipped.
  EXPECT_EQ(runInSecondProcess("Routes/*NoFastPath:-*PerVertexFog*", {"__GL_DISABLE_FASTPATH=1"}), 0);
}
