// Viewport, depth range, scissor clip box and user clip planes.
#include "geometry_context.h"

namespace {
using namespace geometry_test;

// Checks the values the context derives from viewport, depth range, scissor and clip plane calls,
// by calling the GL entry points and reading the context's fields back. Window coordinates carry a
// bias of 6144, so the edges of the 100-pixel drawable are stored as 6144 and 6244. The counter is
// global because the context's updateClipBox hook takes a plain function, so the test that
// installs the hook resets it first.
int clipBoxUpdates = 0;
void countClipBoxUpdate(RenderingContext* ctx) {
  ++clipBoxUpdates;
  __glUpdateClipBounds(ctx);
}

class Viewport : public GeometryTest {
 protected:
  std::vector<float> transform() const { return {ctx->viewportTransform, ctx->viewportTransform + 6}; }
  std::vector<int32_t> clipBox() const { return {ctx->clipBox, ctx->clipBox + 4}; }
};

TEST_F(Viewport, WindowTransformCarriesTheBias) {
  glViewport(10, 20, 60, 40);
  // Scale is half the size, and offset is origin plus half the size plus the bias: x gives 30 and
  // 10 + 30 + 6144 = 6184, y gives 20 and 20 + 20 + 6144 = 6184.
  EXPECT_EQ(transform(), (std::vector<float>{30, 6184, 20, 6184, 0.5f, 0.5f}));
  glViewport(0, 0, 4000, 3000);
  EXPECT_EQ(ctx->viewport.width, 2048);
  EXPECT_EQ(ctx->viewport.height, 2048);
  glViewport(0, 0, -1, 10);
  EXPECT_EQ(takeError(), GLenum(GL_INVALID_VALUE));
  EXPECT_EQ(ctx->viewport.width, 2048);
  EXPECT_EQ(ctx->vertexCacheKey, -1);
  EXPECT_EQ(ctx->beginState, 2);
}

TEST_F(Viewport, TopDownDrawableFlipsY) {
  ctx->yInverted = 1;
  glViewport(0, 0, 100, 100);
  EXPECT_LT(ctx->viewportTransform[kViewYScale], 0.0f);
  VertexRecord v{};
  v.clipCoords[1] = -1.0f, v.clipCoords[3] = 1.0f;
  v.invW = 1.0f;
  float y = (v.clipCoords[1] * ctx->viewportTransform[kViewYScale]) * v.invW + ctx->viewportTransform[kViewYOffset];
  // Clip y = −w lands on the last row of the top-down buffer.
  EXPECT_EQ(y, 6144.0f + 100.0f - ctx->windowBiasUlp);
  EXPECT_EQ(__glWindowYToViewport(ctx, y), 0.0f);
}

TEST_F(Viewport, DepthRangeIsClampedAndMayInvert) {
  glDepthRange(-1.0, 2.0);
  EXPECT_EQ(ctx->depthRangeNear, 0.0);
  EXPECT_EQ(ctx->depthRangeFar, 1.0);
  EXPECT_EQ(ctx->dirtyBits & 0x81, 0x81u);
  glDepthRange(1.0, 0.0);
  // Scale is (far - near) / 2 and offset is (far + near) / 2, so a range of 1 to 0 gives a
  // negative scale.
  EXPECT_EQ(ctx->viewportTransform[kViewZScale], -0.5f);
  EXPECT_EQ(ctx->viewportTransform[kViewZOffset], 0.5f);
  glDepthRange(0.25, 0.75);
  EXPECT_EQ(ctx->viewportTransform[kViewZScale], 0.25f);
  EXPECT_EQ(ctx->viewportTransform[kViewZOffset], 0.5f);
  ctx->beginState = 1;
  glDepthRange(0.0, 1.0);
  EXPECT_EQ(takeError(), GLenum(GL_INVALID_OPERATION));
  EXPECT_EQ(ctx->depthRangeNear, 0.25);
}

TEST_F(Viewport, ScissorBoxAndClipBox) {
  ctx->updateClipBox = countClipBoxUpdate;
  clipBoxUpdates = 0;
  glScissor(0, 0, 100, 100);
  EXPECT_EQ(clipBoxUpdates, 0);   // the same box again: nothing happens
  ctx->enables |= EnableScissorTest;
  struct {
    GLint x, y, w, h;
    std::vector<int32_t> box;
  } cases[] = {
      {10, 20, 30, 40, {6154, 6164, 6184, 6204}},
      {-5, 10, 20, 20, {6144, 6154, 6159, 6174}},
      {150, 0, 10, 10, {6144, 6144, 6144, 6144}},
      {0, 90, 100, 50, {6144, 6234, 6244, 6244}},
      {5, 5, 0, 10, {6144, 6144, 6144, 6144}},
  };
  // The box is cut to the drawable: x = -5 with width 20 leaves 0 to 15, stored as 6144 to 6159. A
  // box with no pixels left collapses to 6144 on all four sides.
  for (auto& c : cases) {
    glScissor(c.x, c.y, c.w, c.h);
    EXPECT_EQ(clipBox(), c.box) << c.x << "," << c.y;
  }
  EXPECT_EQ(clipBoxUpdates, 5);
  ctx->yInverted = 1;
  glScissor(10, 20, 30, 40);
  // Rows now count from the top, so y = 20 with height 40 covers rows 100 - 60 = 40 to 100 - 20 =
  // 80, stored as 6184 and 6224.
  EXPECT_EQ(clipBox(), (std::vector<int32_t>{6154, 6184, 6184, 6224}));
  glScissor(0, 0, -1, 5);
  EXPECT_EQ(takeError(), GLenum(GL_INVALID_VALUE));
  ctx->enables &= ~uint32_t(EnableScissorTest);
  __glUpdateClipBounds(ctx);
  EXPECT_EQ(clipBox(), (std::vector<int32_t>{6144, 6144, 6244, 6244}));
}

TEST_F(Viewport, ClipPlaneIsStoredInEyeSpace) {
  glTranslatef(0.0f, 0.0f, -5.0f);
  // z >= 1 in object space is z >= -4 in eye space: (0, 0, 1, 4).
  const GLdouble plane[4] = {0.0, 0.0, 1.0, -1.0};
  glClipPlane(GL_CLIP_PLANE0 + 2, plane);
  EXPECT_EQ(std::vector<float>(ctx->clipPlanes[2], ctx->clipPlanes[2] + 4), (std::vector<float>{0, 0, 1, 4}));
  EXPECT_EQ(ctx->modelviewTop->inverseStale, 0);
  // Indexes 6 and -1 lie just outside the six planes.
  glClipPlane(GL_CLIP_PLANE0 + 6, plane);
  EXPECT_EQ(takeError(), GLenum(GL_INVALID_ENUM));
  glClipPlane(GL_CLIP_PLANE0 - 1, plane);
  EXPECT_EQ(takeError(), GLenum(GL_INVALID_ENUM));
}
}  // namespace
