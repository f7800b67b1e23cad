// Triangles cut to the front buffer's clip rectangles: every pixel drawn
// once across rectangle borders, attributes carried to the cut corners, the
// edges a polygon mode draws, the shortcut and an empty clip list.
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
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

// Inside a primitive's access bracket, which holds the drawable lock, a lone
// rectangle is decided without the clip-list walk: every triangle must reach
// the triangle procedure as it does through the walk outside a bracket, the
// caller's own vertices when they lie inside, cut copies when they cross.
namespace {
struct LoneRectCase {
  const char* name;
  float corners[3][2];
  bool callersDrawn;   // the caller's vertices drawn uncut
};
void PrintTo(const LoneRectCase& c, std::ostream* os) { *os << c.name; }

struct Seen {
  std::vector<Recorded> triangles;
  std::vector<bool> callersVertices;
};
Seen seen;
const VertexRecord* callers[3];
void recordWithOrigin(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  record(ctx, a, b, c);
  seen.triangles.push_back(recorded.back());
  seen.callersVertices.push_back(a == callers[0] && b == callers[1] && c == callers[2]);
}

bool sameTriangles(const std::vector<Recorded>& p, const std::vector<Recorded>& q) {
  if (p.size() != q.size()) return false;
  for (size_t i = 0; i < p.size(); ++i)
    for (int k = 0; k < 3; ++k)
      if (std::memcmp(&p[i].x[k], &q[i].x[k], sizeof(float)) || std::memcmp(&p[i].y[k], &q[i].y[k], sizeof(float)) ||
          p[i].edge[k] != q[i].edge[k])
        return false;
  return true;
}

Seen drawLoneRect(const LoneRectCase& c, bool inBracket) {
  PathHarness h(10, 16, false);
  EXPECT_TRUE(h.choose(RasterFrontBuffer));
  h.ctx->savedDrawTriangleProc = recordWithOrigin;
  h.ctx->beginBufferAccess = __glBeginBufferAccess;
  h.ctx->endBufferAccess = __glEndBufferAccess;
  h.setClipRects({{2, 3, 12, 13}});
  VertexRecord v[3];
  for (int i = 0; i < 3; ++i) {
    v[i] = vertexAt(c.corners[i][0], c.corners[i][1]);
    callers[i] = &v[i];
  }
  h.ctx->provokingVertex = &v[2];
  seen = {};
  recorded.clear();
  if (inBracket) {
    EXPECT_TRUE(__glOpenBufferAccess(h.ctx));
    EXPECT_TRUE(__glAccessHoldsDrawableLock(h.ctx));
  }
  h.ctx->drawTriangleProc(h.ctx, &v[0], &v[1], &v[2]);
  if (inBracket) __glCloseBufferAccess(h.ctx);
  EXPECT_EQ(h.ctx->bufferAccessDepth, 0);
  return seen;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const LoneRectCase kLoneRectCases[] = {
    {"Inside", {{4, 5}, {10, 5}, {4, 11}}, true},
    {"OnEveryBorder", {{2, 3}, {12, 3}, {12, 13}}, true},
    {"OnTheLeftAndBottomBorders", {{2, 3}, {7, 3}, {2, 9}}, true},
    {"CrossesLeft", {{1.99f, 5}, {10, 5}, {4, 11}}, false},
    {"CrossesRight", {{4, 5}, {12.01f, 5}, {4, 11}}, false},
    {"CrossesBelow", {{4, 2.99f}, {10, 5}, {4, 11}}, false},
    {"CrossesAbove", {{4, 5}, {10, 5}, {4, 13.01f}}, false},
    {"CrossesRightAtTheFirstCorner", {{12.01f, 5}, {10, 5}, {4, 11}}, false},
    {"CrossesBelowAtTheSecondCorner", {{4, 5}, {10, 2.99f}, {4, 11}}, false},
    {"CrossesAboveAtTheSecondCorner", {{4, 5}, {10, 13.01f}, {4, 11}}, false},
    {"CrossesLeftAtTheThirdCorner", {{4, 5}, {10, 5}, {1.99f, 11}}, false},
    {"CrossesBelowAtTheThirdCorner", {{4, 5}, {10, 5}, {4, 2.99f}}, false},
    {"CrossesTwoSides", {{0, 0}, {10, 5}, {4, 11}}, false},
    {"HoldsTheRectangle", {{-10, -10}, {40, -10}, {-10, 40}}, false},
    {"WhollyLeft", {{0, 5}, {1, 5}, {0, 11}}, false},
    {"WhollyAbove", {{4, 14}, {10, 14}, {4, 15}}, false},
    {"ACornerNotANumber", {{kNaN, 5}, {10, 5}, {4, 11}}, true},
};

class LoneRectangle : public ::testing::TestWithParam<LoneRectCase> {};

TEST_P(LoneRectangle, InsideAnAccessBracketDrawsAsTheClipListWalkDoes) {
  const Seen walked = drawLoneRect(GetParam(), false);
  const Seen bracketed = drawLoneRect(GetParam(), true);
  EXPECT_TRUE(sameTriangles(bracketed.triangles, walked.triangles));
  EXPECT_EQ(bracketed.callersVertices, walked.callersVertices);
  if (GetParam().callersDrawn) {
    EXPECT_EQ(bracketed.callersVertices, std::vector<bool>{true});
  } else {
    for (bool callers : bracketed.callersVertices) EXPECT_FALSE(callers);
  }
}

INSTANTIATE_TEST_SUITE_P(ClipRects, LoneRectangle, ::testing::ValuesIn(kLoneRectCases),
                         [](const ::testing::TestParamInfo<LoneRectCase>& info) { return std::string(info.param.name); });
}  // namespace
