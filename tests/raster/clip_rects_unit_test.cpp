// Triangles cut to the front buffer's clip rectangles: every pixel drawn
// once across rectangle borders, attributes carried to the cut corners, the
// edges a polygon mode draws, the shortcut and an empty clip list.
#include <cstring>
#include <set>
#include <utility>
#include "path_harness.h"

using namespace path_test;

namespace {

constexpr uint32_t kSmoothFront = RasterColorInterp | RasterSmoothShade | RasterFrontBuffer | RasterBlend;

// A single-buffered XRGB harness drawing to the front through its clip list,
// adding colours (GL_ONE, GL_ONE) so that a pixel drawn twice shows.
std::vector<uint32_t> drawWithRects(const std::vector<SwapHintRect>& rects) {
  PathHarness h(10, 16, false);
  h.ctx->blendSrc = h.ctx->blendDst = GL_ONE;
  EXPECT_TRUE(h.choose(kSmoothFront));
  EXPECT_EQ(h.ctx->drawTriangleProc, __glRenderTriangleClipRects);
  h.setClipRects(rects);
  h.draw(vertexAt(0, 0, 0.5f, 0, 0, 0.5f), vertexAt(16, 0, 0.5f, 1, 0, 0.5f), vertexAt(0, 16, 0.5f, 0, 1, 0.5f));
  h.draw(vertexAt(16, 0, 0.5f, 0.5f, 0.25f, 0), vertexAt(16, 16, 0.5f, 0.5f, 0.5f, 0),
         vertexAt(0, 16, 0.5f, 0.25f, 0.5f, 0));
  std::vector<uint32_t> image;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) image.push_back(h.colorAt(x, y));
  return image;
}

struct Recorded {
  float x[3], y[3];
  bool edge[3];
};
std::vector<Recorded> recorded;
void record(RenderingContext*, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  Recorded r{};
  const VertexRecord* v[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    r.x[i] = v[i]->winCoords[0] - 6144.0f;
    r.y[i] = v[i]->winCoords[1] - 6144.0f;
    r.edge[i] = v[i]->vertexFlags & kVertexEdgeFlag;
  }
  recorded.push_back(r);
}

const VertexRecord* passedFirst;
void recordPointers(RenderingContext*, VertexRecord* a, VertexRecord*, VertexRecord*) { passedFirst = a; }

}  // namespace

TEST(ClipRects, ACutTriangleGivesThePixelsOfTheWholeOneExactlyOnce) {
  const std::vector<uint32_t> whole = drawWithRects({{0, 0, 16, 16}});
  EXPECT_EQ(drawWithRects({{0, 0, 8, 16}, {8, 0, 16, 16}}), whole);
  EXPECT_EQ(drawWithRects({{8, 8, 16, 16}, {0, 0, 8, 8}, {8, 0, 16, 8}, {0, 8, 8, 16}}), whole);
  EXPECT_EQ(drawWithRects({{0, 0, 16, 5}, {0, 5, 3, 11}, {3, 5, 16, 11}, {0, 11, 16, 16}}), whole);
}

TEST(ClipRects, OnlyTheRectanglesArePainted) {
  const std::vector<uint32_t> whole = drawWithRects({{0, 0, 16, 16}});
  const std::vector<uint32_t> part = drawWithRects({{2, 3, 7, 9}, {10, 0, 16, 4}});
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool inside = (x >= 2 && x < 7 && y >= 3 && y < 9) || (x >= 10 && y < 4);
      ASSERT_EQ(part[size_t(y * 16 + x)], inside ? whole[size_t(y * 16 + x)] : 0u) << x << "," << y;
    }
  for (uint32_t p : drawWithRects({})) ASSERT_EQ(p, 0u) << "an empty clip list draws nothing";
}

// Cut to x < 8: the corner made where the bottom edge leaves keeps the
// bottom edge's flag for its piece, the edge along the side has none.
TEST(ClipRects, CutCornersCarryTheEdgeFlagsOfTheEdgesTheyContinue) {
  PathHarness h(10, 16, false);
  ASSERT_TRUE(h.choose(RasterFrontBuffer));
  h.ctx->savedDrawTriangleProc = record;
  h.setClipRects({{0, 0, 8, 16}});
  recorded.clear();
  h.draw(vertexAt(0, 0), vertexAt(16, 0), vertexAt(0, 16));
  std::set<std::pair<std::pair<float, float>, std::pair<float, float>>> edges;
  for (const Recorded& r : recorded)
    for (int i = 0; i < 3; ++i)
      if (r.edge[i]) edges.insert({{r.x[i], r.y[i]}, {r.x[(i + 1) % 3], r.y[(i + 1) % 3]}});
  EXPECT_EQ(recorded.size(), 2u);
  using E = std::pair<std::pair<float, float>, std::pair<float, float>>;
  EXPECT_EQ(edges, (std::set<E>{{{0, 0}, {8, 0}}, {{8, 8}, {0, 16}}, {{0, 16}, {0, 0}}}));
}

TEST(ClipRects, TheClipBoxAsTheOneRectangleDrawsTheCallersVerticesWhenTheyLieInsideIt) {
  PathHarness h(10, 16, false);
  ASSERT_TRUE(h.choose(RasterFrontBuffer));
  h.ctx->savedDrawTriangleProc = recordPointers;
  VertexRecord a = vertexAt(0, 0), b = vertexAt(9, 1), c = vertexAt(3, 7);
  h.ctx->provokingVertex = &c;
  for (const uint8_t noScissorStage : {1, 0}) {
    h.ctx->noScissorStage = noScissorStage;
    passedFirst = nullptr;
    h.ctx->drawTriangleProc(h.ctx, &a, &b, &c);
    EXPECT_EQ(passedFirst, &a) << "the caller's vertices, scissor stage " << !noScissorStage;
  }
  // A corner outside is cut even when the viewport lies inside the clip
  // box: it was placed before a smaller bitmap was followed.
  VertexRecord outside = vertexAt(-2, 0);
  h.ctx->noScissorStage = 1;
  passedFirst = nullptr;
  h.ctx->drawTriangleProc(h.ctx, &outside, &b, &c);
  EXPECT_NE(passedFirst, nullptr);
  EXPECT_NE(passedFirst, &outside) << "cut to the rectangle: a copy";
}

// Vertices made by the polygon clipper reach the clip rectangles with their
// own colours: a triangle far outside the view volume, cut to it and split
// by two rectangles, still adds its colour to every pixel exactly once.
namespace {
std::vector<uint32_t> drawViewVolumeCutWithRects(const std::vector<SwapHintRect>& rects) {
  PathHarness h(10, 16, false);
  h.ctx->blendSrc = h.ctx->blendDst = GL_ONE;
  EXPECT_TRUE(h.choose(kSmoothFront));
  h.setClipRects(rects);
  RenderingContext* ctx = h.ctx;
  ctx->shadeModel = GL_SMOOTH;
  __glChooseClipInterpTable(ctx);
  ctx->renderClippedPolygon = [](RenderingContext*, VertexRecord**, int32_t) { return int32_t(0); };
  const float transform[6] = {8, 6152, 8, 6152, 0.5f, 0.5f};
  std::memcpy(ctx->viewportTransform, transform, sizeof transform);
  VertexRecord scratch[24]{};
  for (VertexRecord& s : scratch) s.colorPtr = s.frontColor;
  ctx->scratchVertices = scratch;

  const float corners[3][2] = {{-3, -3}, {6, -3}, {-3, 6}};
  VertexRecord v[3];
  uint32_t codes = 0;
  for (int i = 0; i < 3; ++i) {
    v[i] = vertexAt(0, 0, 0.5f, 0.25f, 0.25f, 0.25f);
    v[i].clipCoords[0] = corners[i][0];
    v[i].clipCoords[1] = corners[i][1];
    v[i].clipCoords[3] = 1.0f;
    if (corners[i][0] < -1) v[i].vertexFlags |= kVertexClipLeft;
    if (corners[i][0] > 1) v[i].vertexFlags |= kVertexClipRight;
    if (corners[i][1] < -1) v[i].vertexFlags |= kVertexClipBottom;
    if (corners[i][1] > 1) v[i].vertexFlags |= kVertexClipTop;
    codes |= v[i].vertexFlags;
  }
  ctx->provokingVertex = &v[2];
  VertexRecord* triangle[3] = {&v[0], &v[1], &v[2]};
  __glClipPolygonVertices(ctx, triangle, 3, codes);
  ctx->scratchVertices = ctx->scratchVertexNext = nullptr;
  std::vector<uint32_t> image;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) image.push_back(h.colorAt(x, y));
  return image;
}
}  // namespace

TEST(ClipRects, VerticesMadeByTheViewVolumeCutAreDrawnOnceAcrossRectangles) {
  const std::vector<uint32_t> whole = drawViewVolumeCutWithRects({{0, 0, 16, 16}});
  ASSERT_NE(whole[0], 0u);
  for (uint32_t p : whole) ASSERT_EQ(p, whole[0]);
  EXPECT_EQ(drawViewVolumeCutWithRects({{0, 0, 8, 16}, {8, 0, 16, 16}}), whole);
  EXPECT_EQ(drawViewVolumeCutWithRects({{0, 0, 16, 5}, {0, 5, 3, 11}, {3, 5, 16, 11}, {0, 11, 16, 16}}), whole);
}
