// A vertex-cache batch drawn into a memory DC whose viewport reaches past the
// bitmap: a batch the lone clip rectangle holds hands its triangles on
// without a test of their own, so a triangle that crosses a border anywhere
// in a batch must still be cut, exactly as its own test cuts it.
#include <cstring>
#include <ostream>
#include <string>
#include <vector>
#include "driver_unit_fixture.h"
#include "gl/raster/clip_rect_triangles.h"
#include "wgl_process.h"

namespace {
constexpr int kWidth = 32, kHeight = 16;
constexpr int kTriangles = 24;   // two cache batches of twelve

struct Corner {
  float x, y;   // window coordinates
};
struct Triangle {
  Corner c[3];
};

const Corner kOutside[3] = {{70, 40}, {71, 40}, {70, 41}};

enum class Side { Right, Left, Below, Above };

struct CrossingCase {
  const char* name;
  Side side;
  int index;    // the crossing triangle's place among the batches' triangles
  int corner;   // its corner beyond the border
};
void PrintTo(const CrossingCase& c, std::ostream* os) { *os << c.name; }

// Corner 0 of each lies beyond its side.
Triangle crossing(Side side) {
  switch (side) {
    case Side::Right: return {{{32.25f, 7.5f}, {29, 10}, {28, 6}}};
    case Side::Left: return {{{-0.25f, 6}, {4, 7.25f}, {3, 10.5f}}};
    case Side::Below: return {{{12, -0.25f}, {18, 3}, {13, 4}}};
    default: return {{{18, 16.25f}, {11, 15}, {12, 12}}};
  }
}

// Small triangles inside the bitmap, the crossing one in its place with its
// far corner turned to the case's corner.
std::vector<Triangle> scene(const CrossingCase& c) {
  std::vector<Triangle> all;
  for (int i = 0; i < kTriangles; ++i) {
    const float x = 8.0f + float(i % 8) * 2.0f, y = 2.0f + float(i / 8) * 4.0f;
    all.push_back({{{x, y}, {x + 2.5f, y + 0.5f}, {x + 0.5f, y + 3.25f}}});
  }
  const Triangle t = crossing(c.side);
  Triangle turned = t;
  for (int k = 0; k < 3; ++k) turned.c[(k + c.corner) % 3] = t.c[k];
  all[size_t(c.index)] = turned;
  return all;
}

// What reaches the triangle procedure behind the clip rectangles: whether
// the corners are the cache's own records, and where they lie.
struct Reached {
  bool cacheRecords;
  float x[3], y[3];
  bool operator==(const Reached& o) const {
    return cacheRecords == o.cacheRecords && std::memcmp(x, o.x, sizeof x) == 0 && std::memcmp(y, o.y, sizeof y) == 0;
  }
};
std::vector<Reached> reached;
void recordReached(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  const VertexRecord* v[3] = {a, b, c};
  Reached r{true, {}, {}};
  for (int i = 0; i < 3; ++i) {
    r.cacheRecords &= v[i] >= ctx->vertexCache && v[i] < ctx->vertexCache + kVertexCacheSize;
    r.x[i] = v[i]->winCoords[0];
    r.y[i] = v[i]->winCoords[1];
  }
  reached.push_back(r);
}

class BatchClipRect : public DriverUnitTest, public ::testing::WithParamInterface<CrossingCase> {
 protected:
  void SetUp() override {
    DriverUnitTest::SetUp();
    HDC dc = makeMemoryDc(32, kWidth, kHeight);
    int chosen = 0;
    for (int i = 1, n = formatCount(dc); i <= n && !chosen; ++i)
      if (describeFormat(dc, i).depthBits) chosen = i;
    ASSERT_NE(chosen, 0);
    ASSERT_TRUE(HostSetPixelFormat(dc, chosen, nullptr));
    handle_ = DrvCreateContext(dc);
    ASSERT_NE(DrvSetContext(dc, handle_, nullptr), nullptr);
    ctx_ = __glGetCurrentContext();
    // Object coordinates are window coordinates moved by (16, 8): the view
    // volume reaches past every side of the bitmap.
    slots().glViewport(-16, -8, 64, 32);
    slots().glMatrixMode(GL_PROJECTION);
    slots().glOrtho(0, 64, 0, 32, -1, 1);
    slots().glMatrixMode(GL_MODELVIEW);
    slots().glShadeModel(GL_SMOOTH);
  }
  void TearDown() override {
    if (handle_) {
      DrvReleaseContext(handle_);
      DrvDeleteContext(handle_);
    }
    DriverUnitTest::TearDown();
  }
  const DispatchSlots& slots() const { return ctx_->dispatchTable.slots; }

  void corner(const Corner& c) {
    slots().glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    slots().glVertex3f(c.x + 16.0f, c.y + 8.0f, 0.0f);
  }

  // With `eachTested`, a triangle wholly outside the view volume follows
  // every one, so that no batch lies wholly inside it.
  std::vector<Reached> draw(const std::vector<Triangle>& triangles, bool eachTested) {
    reached.clear();
    slots().glBegin(GL_TRIANGLES);
    // The triangle procedure, behind the first-use wrapper until its first triangle.
    EXPECT_EQ(ctx_->firstUseTriangleTarget, __glRenderTriangleClipRects);
    ctx_->savedDrawTriangleProc = recordReached;
    for (const Triangle& t : triangles) {
      for (const Corner& c : t.c) corner(c);
      if (eachTested)
        for (const Corner& c : kOutside) corner(c);
    }
    slots().glEnd();
    return reached;
  }

  DHGLRC handle_ = 0;
  RenderingContext* ctx_ = nullptr;
};

TEST_P(BatchClipRect, ACrossingTriangleIsCutAsItsOwnTestCutsIt) {
  const std::vector<Triangle> triangles = scene(GetParam());
  const std::vector<Reached> batched = draw(triangles, false);
  const std::vector<Reached> tested = draw(triangles, true);
  EXPECT_TRUE(batched == tested);
  // The others reach it as they are, the crossing one only as cut pieces.
  ASSERT_GE(batched.size(), size_t(kTriangles));
  const size_t crossingAt = size_t(GetParam().index);
  for (size_t i = 0; i < crossingAt; ++i) EXPECT_TRUE(batched[i].cacheRecords) << i;
  const size_t pieces = batched.size() - size_t(kTriangles) + 1;
  for (size_t i = crossingAt; i < crossingAt + pieces; ++i) EXPECT_FALSE(batched[i].cacheRecords) << i;
  for (size_t i = crossingAt + pieces; i < batched.size(); ++i) EXPECT_TRUE(batched[i].cacheRecords) << i;
}

const CrossingCase kCrossingCases[] = {
    {"RightFirstOfTheFirstBatch", Side::Right, 0, 0},
    {"RightLastCornerOfTheFirstBatch", Side::Right, 11, 2},
    {"RightMiddleOfTheSecondBatch", Side::Right, 17, 1},
    {"LeftFirstOfTheSecondBatch", Side::Left, 12, 0},
    {"LeftLastOfTheSecondBatch", Side::Left, 23, 2},
    {"BelowInTheFirstBatch", Side::Below, 5, 1},
    {"BelowLastOfTheSecondBatch", Side::Below, 23, 2},
    {"AboveFirstOfTheFirstBatch", Side::Above, 0, 0},
    {"AboveInTheSecondBatch", Side::Above, 14, 1},
};

INSTANTIATE_TEST_SUITE_P(MemoryDc, BatchClipRect, ::testing::ValuesIn(kCrossingCases),
                         [](const ::testing::TestParamInfo<CrossingCase>& info) {
                           return std::string(info.param.name);
                         });
}  // namespace
