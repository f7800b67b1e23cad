// The frame every member runs: chunks and masks, span direction, the
// buffer-access bracket, vertices left alone, and the coverage rule.
#include <algorithm>
#include <cmath>
#include "fill_harness.h"
#include "gl/fills/triangle_setup.h"

namespace {

// One scanline (row 0) of n pixels from column x0. The span runs from the
// long edge (top to bottom vertex): from the left edge with the middle vertex
// on the right, from the right edge with it on the left.
void drawRow(FillHarness& h, int x0, int n, bool rightToLeft, uint32_t key = 0) {
  float left = static_cast<float>(x0), right = static_cast<float>(x0 + n);
  TestVertex a = fillVertex(rightToLeft ? right : left, 0, 0, 1, 1, 1);
  TestVertex b = fillVertex(rightToLeft ? left - n : right + n, 0, 0, 1, 1, 1);
  TestVertex c = fillVertex(rightToLeft ? right : left, 1, 0, 1, 1, 1);
  h.draw(key, &a, &b, &c);
}

struct ChunkCase {
  int pixels;
  std::vector<uint32_t> masks;
};

class SpanChunks : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(SpanChunks, OneCallPerChunkInBothDirections) {
  const ChunkCase& k = GetParam();
  for (bool rightToLeft : {false, true}) {
    FillHarness h(10, 128, 8);
    int x0 = 10;
    drawRow(h, x0, k.pixels, rightToLeft);
    ASSERT_EQ(h.calls.size(), k.masks.size()) << rightToLeft;
    int first = rightToLeft ? x0 + k.pixels - 1 : x0;
    for (size_t i = 0; i < h.calls.size(); ++i) {
      const SpanletCall& call = h.calls[i];
      EXPECT_EQ(call.mask, k.masks[i]);
      EXPECT_EQ(call.spanY, 0);
      EXPECT_EQ(call.pixelStep, rightToLeft ? -1 : 1);
      int column = rightToLeft ? first - 32 * static_cast<int>(i) : first + 32 * static_cast<int>(i);
      EXPECT_EQ(call.spanX, rightToLeft ? -column : column);
      EXPECT_EQ(call.dest, h.colorAddress(column, 0));
      EXPECT_EQ(call.record.destPtr.step, rightToLeft ? -4 : 4);
      EXPECT_EQ(call.record.destPtr.chunkStep, rightToLeft ? -128 : 128);
    }
    EXPECT_EQ(h.covered(), k.pixels);
    EXPECT_EQ(h.addressErrors, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, SpanChunks,
                         ::testing::Values(ChunkCase{1, {0x80000000u}}, ChunkCase{31, {0xFFFFFFFEu}},
                                           ChunkCase{32, {0xFFFFFFFFu}}, ChunkCase{33, {0xFFFFFFFFu, 0x80000000u}},
                                           ChunkCase{64, {0xFFFFFFFFu, 0xFFFFFFFFu}},
                                           ChunkCase{70, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFC000000u}}),
                         [](const ::testing::TestParamInfo<ChunkCase>& info) {
                           return std::to_string(info.param.pixels) + "Pixels";
                         });

TEST(FillFrame, RightToLeftSpanOfColumnsTenToForty) {
  FillHarness h(10, 64, 8);
  drawRow(h, 10, 31, true);
  ASSERT_EQ(h.calls.size(), 1u);
  EXPECT_EQ(h.calls[0].spanX, -40);
  EXPECT_EQ(h.calls[0].dest, h.colorAddress(40, 0));
  EXPECT_EQ(h.calls[0].mask, 0xFFFFFFFEu);
}

struct BracketCase {
  const char* name;
  float corners[3][2];
  int32_t depthOnEntry;   // an outer bracket is open
  bool failing;           // the (outer or own) begin procedure failed
  int beginCalls, endCalls, covered;
};

// The bracket opens only at the outermost level and only for a triangle with
// area; it always closes what it opened; nothing is drawn inside a bracket
// whose begin failed.
class BufferAccessBracket : public ::testing::TestWithParam<BracketCase> {};

TEST_P(BufferAccessBracket, OpensClosesAndSkips) {
  const BracketCase& k = GetParam();
  FillHarness h;
  h.ctx->bufferAccessDepth = k.depthOnEntry;
  if (k.depthOnEntry)
    h.ctx->bufferAccessGranted = !k.failing;
  else
    h.failAccess = k.failing;
  TestVertex v[3];
  for (int i = 0; i < 3; ++i) v[i] = fillVertex(k.corners[i][0], k.corners[i][1]);
  h.draw(0x13, &v[0], &v[1], &v[2]);
  EXPECT_EQ(h.beginCalls, k.beginCalls);
  EXPECT_EQ(h.endCalls, k.endCalls);
  EXPECT_EQ(h.covered(), k.covered);
  EXPECT_EQ(h.ctx->bufferAccessDepth, k.depthOnEntry);
  if (!k.failing) return;
  // A later bracket of its own starts afresh.
  h.ctx->bufferAccessDepth = 0;
  h.failAccess = false;
  h.draw(0x13, &v[0], &v[1], &v[2]);
  EXPECT_EQ(h.covered(), 36);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BufferAccessBracket,
    ::testing::Values(BracketCase{"Triangle", {{0, 0}, {8, 0}, {0, 8}}, 0, false, 1, 1, 36},
                      BracketCase{"Collinear", {{1, 1}, {5, 5}, {9, 9}}, 0, false, 0, 0, 0},
                      BracketCase{"RepeatedVertex", {{3, 2}, {3, 2}, {9, 9}}, 0, false, 0, 0, 0},
                      BracketCase{"SliverWithoutRowCentre", {{0.1f, 0.1f}, {7.9f, 0.2f}, {0.1f, 0.3f}}, 0, false, 1, 1, 0},
                      BracketCase{"Nested", {{0, 0}, {8, 0}, {0, 8}}, 1, false, 0, 0, 36},
                      BracketCase{"FailedBegin", {{0, 0}, {8, 0}, {0, 8}}, 0, true, 1, 1, 0},
                      BracketCase{"FailedOuterBegin", {{0, 0}, {8, 0}, {0, 8}}, 1, true, 0, 0, 0}),
    [](const ::testing::TestParamInfo<BracketCase>& info) { return std::string(info.param.name); });

TEST(FillFrame, NoBracketProceduresAndNoChainAreHarmless) {
  FillHarness h;
  h.ctx->beginBufferAccess = nullptr;
  h.ctx->endBufferAccess = nullptr;
  TestVertex a = fillVertex(0, 0), b = fillVertex(8, 0), c = fillVertex(0, 8);
  h.draw(0x00, &a, &b, &c);
  EXPECT_EQ(h.covered(), 36);
  h.clearRecord();
  h.ctx->firstSpanlet = nullptr;
  h.draw(0x00, &a, &b, &c);
  EXPECT_EQ(h.ctx->bufferAccessDepth, 0);
}

// Colours shared through the provoking vertex, a provoking vertex of its own,
// and a vertex passed twice: nothing a fill is given changes, during the
// spans or after.
TEST(FillFrame, VerticesAreNeverEdited) {
  for (uint32_t key : allFillKeys()) {
    FillHarness h;
    TestVertex a = fillVertex(1.3f, 2.7f, 0.25f, 0.1f, 0.2f, 0.3f, 0.4f);
    TestVertex b = fillVertex(40.6f, 9.1f, 0.5f, 0.5f, 0.6f, 0.7f, 0.8f);
    TestVertex c = fillVertex(12.2f, 50.9f, 0.75f, 0.9f, 0.8f, 0.7f, 0.6f);
    TestVertex provoking = fillVertex(3, 3, 0, 1, 1, 1, 1);
    a.texCoords[0][3] = 2.0f;
    b.invW = 0.5f;
    c.colorPtr = provoking.colorPtr;
    h.watch({&a, &b, &c, &provoking});
    h.draw(key, &a, &b, &c, &provoking);
    h.draw(key, &a, &b, &a, &provoking);
    EXPECT_GT(h.calls.size(), 0u);
    EXPECT_EQ(h.vertexEdits, 0) << std::hex << key;
    EXPECT_TRUE(h.watchedUnchanged()) << std::hex << key;
  }
}

// Whatever order and winding the vertices come in, the same pixels.
TEST(FillFrame, CoverageDoesNotDependOnVertexOrder) {
  const float shapes[][6] = {
      {1.3f, 2.7f, 40.6f, 9.1f, 12.2f, 50.9f},   // general
      {3, 4, 45, 4, 20, 40},                     // flat top
      {3, 40, 45, 40, 20, 4},                    // flat bottom
      {0.5f, 0.5f, 60.5f, 30.5f, 0.5f, 60.5f},   // edges through pixel centres
  };
  for (const auto& s : shapes) {
    std::vector<int> reference;
    int order[3] = {0, 1, 2};
    do {
      FillHarness h;
      TestVertex v[3];
      for (int i = 0; i < 3; ++i) v[i] = fillVertex(s[2 * order[i]], s[2 * order[i] + 1]);
      h.draw(0x00, &v[0], &v[1], &v[2]);
      std::vector<int> hits;
      for (const PixelSample& p : h.pixels) hits.push_back(p.hits);
      if (reference.empty())
        reference = hits;
      else
        EXPECT_EQ(hits, reference) << order[0] << order[1] << order[2];
    } while (std::next_permutation(order, order + 3));
  }
}

// Pixel centres on an edge: left and top edges exclude them, right and bottom
// edges include them.
TEST(FillFrame, CentresOnEdgesFollowTheFillRule) {
  FillHarness h;
  // A square from centre to centre: (2.5, 2.5) to (6.5, 6.5).
  TestVertex a = fillVertex(2.5f, 2.5f), b = fillVertex(6.5f, 2.5f), c = fillVertex(6.5f, 6.5f),
               d = fillVertex(2.5f, 6.5f);
  h.draw(0x00, &a, &b, &c);
  h.draw(0x00, &a, &c, &d);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      bool inside = x >= 3 && x <= 6 && y >= 3 && y <= 6;
      EXPECT_EQ(h.at(x, y).hits, inside ? 1 : 0) << x << ", " << y;
    }
}

// A fan of 64 triangles around an inner point of a 64-gon: every pixel whose
// centre lies inside is drawn once, none outside.
TEST(FillFrame, FanCoversItsPolygonOnce) {
  FillHarness h(10, 64, 64);
  const double cx = 31.7, cy = 32.3, radius = 29.0;
  std::vector<TestVertex> rim(64);
  for (int i = 0; i < 64; ++i) {
    double angle = 2.0 * M_PI * i / 64.0;
    rim[i] = fillVertex(static_cast<float>(cx + radius * std::cos(angle)), static_cast<float>(cy + radius * std::sin(angle)));
  }
  TestVertex centre = fillVertex(static_cast<float>(cx), static_cast<float>(cy));
  for (int i = 0; i < 64; ++i) h.draw(0x12, &centre, &rim[i], &rim[(i + 1) % 64]);
  EXPECT_LE(h.maxHits(), 1);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Distance of the centre from the polygon's edges (inside > 0).
      double px = x + 0.5, py = y + 0.5, distance = 1e9;
      for (int i = 0; i < 64; ++i) {
        const VertexRecord& p = rim[i];
        const VertexRecord& q = rim[(i + 1) % 64];
        double ex = q.winCoords[0] - p.winCoords[0], ey = q.winCoords[1] - p.winCoords[1];
        double d = (ex * (py + 6144.0 - p.winCoords[1]) - ey * (px + 6144.0 - p.winCoords[0])) / std::hypot(ex, ey);
        distance = std::min(distance, d);
      }
      if (distance > 0.1) {
        EXPECT_EQ(h.at(x, y).hits, 1) << x << ", " << y;
      } else if (distance < -0.1) {
        EXPECT_EQ(h.at(x, y).hits, 0) << x << ", " << y;
      }
    }
}

// Buffers stored bottom-up (negative pitch) are addressed as well.
TEST(FillFrame, NegativePitchAddressing) {
  for (uint32_t key : {0x00u, 0x33u, 0x77u}) {
    FillHarness h(5, 64, 64, 16, true);
    TestVertex a = fillVertex(1.3f, 2.7f), b = fillVertex(60.6f, 9.1f), c = fillVertex(12.2f, 60.9f);
    h.draw(key, &a, &b, &c);
    h.draw(key, &a, &c, &b);
    EXPECT_GT(h.covered(), 1000);
    EXPECT_EQ(h.addressErrors, 0) << key;
  }
}

}  // namespace

namespace {

struct EdgeCase {
  float x, slope;
  int32_t column;
  uint32_t frac;
  int32_t step0, step1;
  uint32_t fracStep;
};

// Whole column, 31-bit fraction, the two steps (the second one column further
// in the slope's direction, zero counting as positive) and the signed 1.31
// fraction step.
TEST(FillEdges, ColumnFractionAndSteps) {
  const EdgeCase cases[] = {
      {6150.25f, 0.0f, 6, 0x20000000u, 0, 1, 0},
      {6150.75f, 2.5f, 6, 0x60000000u, 2, 3, 0x40000000u},
      {6144.0f, -0.25f, 0, 0, 0, -1, 0xE0000000u},
      {6143.5f, -1.0f, -1, 0x40000000u, -1, -2, 0},
      {6145.125f, -3.75f, 1, 0x10000000u, -3, -4, 0xA0000000u},
      {6144.5f, 0.99999994f, 0, 0x40000000u, 0, 1, 0x80000000u},
      {4096.0f, 100.5f, -2048, 0, 100, 101, 0x40000000u},
  };
  for (const EdgeCase& k : cases) {
    FillEdge e = __glSetUpFillEdge(k.x, k.slope);
    EXPECT_EQ(e.x, k.column) << k.x << " " << k.slope;
    EXPECT_EQ(e.frac, k.frac) << k.x;
    EXPECT_EQ(e.step[0], k.step0) << k.slope;
    EXPECT_EQ(e.step[1], k.step1) << k.slope;
    EXPECT_EQ(e.fracStep, k.fracStep) << k.slope;
  }
}

// Walking an edge of slope -0.25 from x = 0.5: every fourth scanline the
// fraction borrows and the edge moves one column left.
TEST(FillEdges, CarryMovesByTheSecondStep) {
  FillEdge e = __glSetUpFillEdge(6144.5f, -0.25f);
  int32_t columns[8];
  for (int32_t& c : columns) {
    e.advance();
    c = e.x;
  }
  const int32_t expected[8] = {0, 0, -1, -1, -1, -1, -2, -2};   // x = 0.5 - 0.25 k
  for (int i = 0; i < 8; ++i) EXPECT_EQ(columns[i], expected[i]) << i;
}

// (0, 0) red 0, (64, 32) red 128, (0, 64) red 0: row 31 runs from column 0
// to 62 in two chunks.
TEST(FillFrame, SixtyThreePixelsInTwoChunks) {
  FillHarness h;
  TestVertex a = fillVertex(0, 0), b = fillVertex(64, 32, 0, 128.0f / 255.0f), c = fillVertex(0, 64);
  h.draw(0x02, &a, &b, &c);
  std::vector<SpanletCall> row31;
  for (const SpanletCall& call : h.calls)
    if (call.spanY == 31) row31.push_back(call);
  ASSERT_EQ(row31.size(), 2u);
  EXPECT_EQ(row31[0].mask, 0xFFFFFFFFu);
  EXPECT_EQ(row31[1].mask, LeftMaskTable[31]);
  EXPECT_EQ(row31[1].spanX, 32);
  EXPECT_EQ(row31[1].record.colorIter[0].value, row31[0].record.colorIter[0].value + 32 * row31[0].record.colorIter[0].slope);
  for (int i = 0; i <= 62; ++i) EXPECT_EQ(h.channel(i, 31, 0), 2 * i + 1) << i;
}

}  // namespace
