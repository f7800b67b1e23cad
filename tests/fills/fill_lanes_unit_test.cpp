// The triangle set-up snaps, range-tests and floors the corners and sets up
// its three edges four lanes at a time; every lane must give the word the
// per-coordinate helpers give, for any pattern, and the whole set-up the
// words of a set-up done coordinate by coordinate.
#include <gtest/gtest.h>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>
#include "gl/fills/rgba_triangle_fill_body.h"
#include "gl/fills/triangle_setup_inline.h"

namespace {

uint32_t lane(__m128i v, int i) {
  alignas(16) uint32_t words[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(words), v);
  return words[i];
}

// The range's ends and their neighbours, the exponent step at 8192, both
// signs, infinities, NaNs and the row of negative patterns that an unsigned
// compare and a signed one order differently.
const uint32_t kPatterns[] = {
    0x00000000u, 0x3f000000u, 0x457fffffu, 0x45800000u, 0x45800001u, 0x45c00000u, 0x45ffff80u, 0x45ffffffu,
    0x46000000u, 0x46000040u, 0x460001ffu, 0x46000200u, 0x46000201u, 0x46400000u, 0x467fffffu, 0x7f800000u,
    0x7fc00000u, 0x80000000u, 0xc5800000u, 0xc6000100u, 0xff800000u, 0xffffffffu, 0x45a3b7c9u, 0x45e01234u,
};

TEST(FillLanes, EveryLaneAsTheScalarTrick) {
  for (size_t first = 0; first < std::size(kPatterns); first += 4) {
    __m128i bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kPatterns[first]));
    __m128i snapped = snapToSixteenth4(bits), outOfRange = biasedOutOfRange4(bits), floor = biasedFloor4(bits);
    for (int i = 0; i < 4; ++i) {
      uint32_t p = kPatterns[first + i];
      EXPECT_EQ(lane(snapped, i), snapToSixteenth(p)) << std::hex << p;
      EXPECT_EQ(lane(outOfRange, i), biasedInRange(p) ? 0u : 0xffffffffu) << std::hex << p;
      EXPECT_EQ(static_cast<int32_t>(lane(floor, i)), biasedFloor(p)) << std::hex << p;
    }
  }
  const float threePlus[4] = {2.0000002f, 2.75f, 3.0f, 3.9999998f};
  __m128i fractions = fractionOfThreePlus4(_mm_loadu_ps(threePlus));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lane(fractions, i), fractionOfThreePlus(threePlus[i])) << threePlus[i];
}

// The set-up's own forms, which take only positive patterns: the snap on
// every pattern the range test takes, the floor on every float from 4096 to
// 16384. The table's patterns of those ranges, then a sweep across them.
TEST(FillLanes, ThePositiveFormsAsTheScalarTrickOverTheirRange) {
  std::vector<uint32_t> patterns(std::begin(kPatterns), std::end(kPatterns));
  for (uint32_t p = 0x45800000u; p < 0x46800000u; p += 0x1357u) patterns.push_back(p);
  patterns.push_back(0x467fffffu);
  for (uint32_t p : patterns) {
    const __m128i bits = _mm_set1_epi32(static_cast<int32_t>(p));
    if (biasedInRange(p)) {
      EXPECT_EQ(lane(snapToSixteenthInRange4(bits), 0), snapToSixteenth(p)) << std::hex << p;
    }
    if (p >= 0x45800000u && p < 0x46800000u) {
      EXPECT_EQ(static_cast<int32_t>(lane(biasedFloorOfPositive4(_mm_castsi128_ps(bits)), 0)), biasedFloor(p))
          << std::hex << p;
    }
  }
}

// The set-up as it was done coordinate by coordinate.
FillSetUp referenceSetUp(FillTriangle* tri, const VertexRecord* a, const VertexRecord* b, const VertexRecord* c) {
  struct Corner {
    const VertexRecord* record;
    uint32_t x, y;
  } v[3] = {{a, 0, 0}, {b, 0, 0}, {c, 0, 0}};
  bool inRange = true;
  for (Corner& k : v) {
    k.x = snapToSixteenth(floatBits(k.record->winCoords[0] + 0.5f));
    k.y = snapToSixteenth(floatBits(k.record->winCoords[1] + 0.5f));
    inRange &= biasedInRange(k.x) & biasedInRange(k.y);
  }
  if (!inRange) return FillSetUp::OutOfRange;
  const Corner *top = &v[0], *other = &v[1];
  if (static_cast<int32_t>(v[1].y) < static_cast<int32_t>(v[0].y)) std::swap(top, other);
  const Corner* mid = &v[2];
  if (static_cast<int32_t>(v[2].y) < static_cast<int32_t>(top->y)) std::swap(mid, top);
  if (static_cast<int32_t>(other->y) < static_cast<int32_t>(mid->y)) std::swap(other, mid);
  const Corner* bottom = other;
  float topX = floatFromBits(top->x), topY = floatFromBits(top->y);
  float midX = floatFromBits(mid->x), midY = floatFromBits(mid->y);
  float bottomX = floatFromBits(bottom->x), bottomY = floatFromBits(bottom->y);
  float dxL = bottomX - topX, dyL = bottomY - topY, dx1 = midX - topX, dy1 = midY - topY;
  float area = static_cast<float>(static_cast<double>(dx1) * dyL - static_cast<double>(dy1) * dxL);
  if ((floatBits(area) & 0x7fffffffu) == 0) return FillSetUp::Empty;
  // The leading fields in their order: the four records, then seven floats.
  static_assert(offsetof(FillTriangle, bottom) == 3 * sizeof(void*) &&
                offsetof(FillTriangle, area) == offsetof(FillTriangle, topX) + 6 * sizeof(float));
  *tri = FillTriangle{};
  const VertexRecord* records[] = {a, top->record, mid->record, bottom->record};
  const float leading[] = {topX, topY, dxL, dyL, dx1, dy1, area};
  std::memcpy(&tri->first, records, sizeof records);
  std::memcpy(&tri->topX, leading, sizeof leading);
  tri->pixelStep = (floatBits(area) >> 31) ? -1 : 1;
  tri->longSlope = fill_setup::slopeOf(dxL, dyL);
  tri->yTop = biasedFloor(top->y);
  tri->yMid = biasedFloor(mid->y);
  tri->endY = biasedFloor(bottom->y);
  tri->dyTop = fill_setup::rowCentre(tri->yTop) - topY;
  const int32_t shift = tri->pixelStep < 0 ? 1 : 0;
  fill_setup::setUpEdge(tri->longEdge, topX + tri->dyTop * tri->longSlope, tri->longSlope);
  tri->longEdge.x -= shift;
  if (tri->yTop < tri->yMid) {
    float slope = fill_setup::slopeOf(dx1, dy1);
    fill_setup::setUpEdge(tri->upperEdge, topX + tri->dyTop * slope, slope);
    tri->upperEdge.x -= shift;
  }
  if (tri->yMid < tri->endY) {
    float slope = fill_setup::slopeOf(bottomX - midX, bottomY - midY);
    fill_setup::setUpEdge(tri->lowerEdge, midX + (fill_setup::rowCentre(tri->yMid) - midY) * slope, slope);
    tri->lowerEdge.x -= shift;
  }
  tri->spanLong = tri->longEdge;
  tri->spanUpper = tri->upperEdge;
  tri->spanLower = tri->lowerEdge;
  if (tri->pixelStep < 0) {
    tri->spanLong.negate();
    tri->spanUpper.negate();
    tri->spanLower.negate();
  }
  return FillSetUp::Draw;
}

void expectSameEdge(const FillEdge& got, const FillEdge& want, const char* which) {
  EXPECT_EQ(got.x, want.x) << which;
  EXPECT_EQ(got.frac, want.frac) << which;
  EXPECT_EQ(got.step[0], want.step[0]) << which;
  EXPECT_EQ(got.step[1], want.step[1]) << which;
  EXPECT_EQ(got.fracStep, want.fracStep) << which;
}

// The walk's form of each edge with scanlines steps as its span form does:
// the same column on every scanline (well past the edge's end), and for the
// long edge the same carry, which picks the planes' row steps.
void expectWalkAsSpanForm(const FillTriangle& tri) {
  const bool hasRows[3] = {tri.yTop < tri.endY, tri.yTop < tri.yMid, tri.yMid < tri.endY};
  for (int i = 0; i < 3; ++i) {
    if (!hasRows[i]) continue;
    FillEdge span = (&tri.spanLong)[i];
    rgba_fill::EdgeCursor walk{tri.walk.x[i], tri.walk.frac[i]};
    for (int row = 0; row < 80; ++row) {
      ASSERT_EQ(static_cast<int32_t>(walk.x), span.x) << "edge " << i << " row " << row;
      const uint32_t carry = walk.advance(tri.walk, i);
      const uint32_t spanCarry = span.advance();
      if (i == 0) {
        ASSERT_EQ(carry ^ tri.walk.longCarryFlip, spanCarry) << "row " << row;
      }
    }
  }
}

void expectSameSetUp(const float (&xy)[6], const std::string& name) {
  SCOPED_TRACE(name);
  VertexRecord v[3] = {};
  for (int i = 0; i < 3; ++i) {
    v[i].winCoords[0] = xy[2 * i];
    v[i].winCoords[1] = xy[2 * i + 1];
  }
  FillTriangle got, want;
  std::memset(&got, 0x5a, sizeof got);
  std::memset(&want, 0x5a, sizeof want);
  FillSetUp answer = __glSetUpFillTriangle(&got, &v[0], &v[1], &v[2]);
  ASSERT_EQ(answer, referenceSetUp(&want, &v[0], &v[1], &v[2]));
  if (answer != FillSetUp::Draw) return;
  EXPECT_EQ(got.first, want.first);
  EXPECT_EQ(got.top, want.top);
  EXPECT_EQ(got.mid, want.mid);
  EXPECT_EQ(got.bottom, want.bottom);
  EXPECT_EQ(floatBits(got.topX), floatBits(want.topX));
  EXPECT_EQ(floatBits(got.topY), floatBits(want.topY));
  EXPECT_EQ(floatBits(got.dxL), floatBits(want.dxL));
  EXPECT_EQ(floatBits(got.dyL), floatBits(want.dyL));
  EXPECT_EQ(floatBits(got.dx1), floatBits(want.dx1));
  EXPECT_EQ(floatBits(got.dy1), floatBits(want.dy1));
  EXPECT_EQ(floatBits(got.area), floatBits(want.area));
  EXPECT_EQ(floatBits(got.longSlope), floatBits(want.longSlope));
  EXPECT_EQ(floatBits(got.dyTop), floatBits(want.dyTop));
  EXPECT_EQ(got.pixelStep, want.pixelStep);
  EXPECT_EQ(got.yTop, want.yTop);
  EXPECT_EQ(got.yMid, want.yMid);
  EXPECT_EQ(got.endY, want.endY);
  expectSameEdge(got.longEdge, want.longEdge, "long");
  expectSameEdge(got.upperEdge, want.upperEdge, "upper");
  expectSameEdge(got.lowerEdge, want.lowerEdge, "lower");
  expectSameEdge(got.spanLong, want.spanLong, "span long");
  expectSameEdge(got.spanUpper, want.spanUpper, "span upper");
  expectSameEdge(got.spanLower, want.spanLower, "span lower");
  expectWalkAsSpanForm(got);
}

struct Corners {
  const char* name;
  float xy[6];   // biased window x, y of a, b, c
};

// Window coordinates carry the 6144 bias.
const Corners kCorners[] = {
    {"LeftToRight", {6150.2f, 6150.1f, 6160.7f, 6158.3f, 6152.9f, 6166.6f}},
    {"RightToLeft", {6150.2f, 6150.1f, 6152.9f, 6166.6f, 6160.7f, 6158.3f}},
    {"FlatTop", {6150.0f, 6150.0f, 6170.0f, 6150.0f, 6160.0f, 6170.0f}},
    {"FlatBottom", {6160.0f, 6150.0f, 6150.0f, 6170.0f, 6170.0f, 6170.0f}},
    {"ThreeEqualRows", {6150.0f, 6150.3f, 6170.0f, 6150.3f, 6160.0f, 6150.3f}},
    {"NoScanline", {6150.0f, 6150.6f, 6170.0f, 6150.7f, 6160.0f, 6151.4f}},
    {"SteepSliver", {6150.0f, 6150.0f, 8000.0f, 6150.0625f, 6150.0625f, 6151.5f}},
    {"Degenerate", {6150.0f, 6150.0f, 6160.0f, 6160.0f, 6170.0f, 6170.0f}},
    {"FarCorners", {4095.5f, 4095.5f, 8192.0f, 4095.5f, 4095.5f, 8192.0f}},
    {"PastTheFarEdge", {6150.0f, 6150.0f, 8192.0625f, 6150.0f, 6160.0f, 6170.0f}},
    {"BeforeTheNearEdge", {4095.4f, 6150.0f, 6160.0f, 6150.0f, 6160.0f, 6170.0f}},
    {"NegativeWindow", {-1.0f, 6150.0f, 6160.0f, 6150.0f, 6160.0f, 6170.0f}},
    {"AcrossTheExponentStep", {8190.3f, 8187.1f, 8191.9f, 8191.95f, 8185.2f, 8191.7f}},
    {"VerticalEdges", {6150.0f, 6150.0f, 6150.0f, 6170.0f, 6160.0f, 6160.0f}},
    {"WholeSlopes", {6150.0f, 6150.0f, 6190.0f, 6170.0f, 6130.0f, 6160.0f}},
    {"WholeSlopesRightToLeft", {6150.0f, 6150.0f, 6130.0f, 6160.0f, 6190.0f, 6170.0f}},
};

TEST(FillLanes, TheSetUpGivesTheWordsOfTheCoordinateByCoordinateSetUp) {
  for (const Corners& k : kCorners) expectSameSetUp(k.xy, k.name);
  // Rows shared by two corners, the corners passed in every order: the sort
  // keeps the order of equal rows as it did.
  const float ties[][6] = {{6150.0f, 6150.0f, 6170.0f, 6150.0f, 6160.0f, 6170.0f},
                           {6150.0f, 6150.0f, 6170.0f, 6170.0f, 6160.0f, 6170.0f}};
  const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (const auto& tie : ties)
    for (const auto& order : orders) {
      float xy[6];
      for (int k = 0; k < 3; ++k) {
        xy[2 * k] = tie[2 * order[k]];
        xy[2 * k + 1] = tie[2 * order[k] + 1];
      }
      expectSameSetUp(xy, "tie in order " + std::to_string(order[0]) + std::to_string(order[1]) +
                              std::to_string(order[2]));
    }
  // Small random triangles over the whole range, as the workloads draw them.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  for (int i = 0; i < 3000; ++i) {
    float size = i % 3 == 0 ? 40.0f : 6.0f;
    float x = 4096.0f + next() * 4090.0f, y = 4096.0f + next() * 4090.0f;
    float xy[6];
    for (int k = 0; k < 3; ++k) {
      xy[2 * k] = x + next() * size;
      xy[2 * k + 1] = y + next() * size;
    }
    expectSameSetUp(xy, "random " + std::to_string(i));
  }
}

}  // namespace
