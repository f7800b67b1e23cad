// The generic spanlet fill through the real stages on the formats that only
// it serves or that the loader cannot offer (3:3:2, 5:5:5, 24-bit), its
// dither, its bracket, its range guard, and the vertices it leaves alone.
#include "path_harness.h"

using namespace path_test;

namespace {

int ditherLevel(int x, int y) {
  static const int levels[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
  return levels[(y & 3) * 4 + (x & 3)];
}

// The whole 16 x 16 picture as two triangles, one walked left to right and
// one right to left.
void square(PathHarness& h, float r, float g, float b, float a = 1.0f, float z = 0.5f) {
  h.fill(vertexAt(0, 0, z, r, g, b, a), vertexAt(16, 0, z, r, g, b, a), vertexAt(0, 16, z, r, g, b, a));
  h.fill(vertexAt(16, 0, z, r, g, b, a), vertexAt(16, 16, z, r, g, b, a), vertexAt(0, 16, z, r, g, b, a));
}

constexpr uint32_t kSmooth = RasterColorInterp | RasterSmoothShade;

}  // namespace

TEST(GenericFill, FlatGreyOn332PacksToItsNearestLevels) {
  PathHarness h(2);
  ASSERT_TRUE(h.choose(0));
  ASSERT_EQ(h.ctx->triangleFill, RgbaTriangleFillPicks[0x00]);
  h.ctx->triangleFill = __glFillTriangleGeneric;
  square(h, 0.5f, 0.5f, 0.5f);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(h.colorAt(x, y), 0x92u) << x << "," << y;
}

TEST(GenericFill, SmoothWhiteOn555ClearsTheUnusedTopBit) {
  PathHarness h(4);
  ASSERT_TRUE(h.choose(kSmooth));
  h.ctx->triangleFill = __glFillTriangleGeneric;
  h.fillColor(0xFFFF);
  square(h, 1, 1, 1);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(h.colorAt(x, y), 0x7FFFu) << x << "," << y;
}

TEST(GenericFill, TheTwentyFourBitLayoutGetsBlueGreenRedAndKeepsItsRowPadding) {
  PathHarness h(7);
  ASSERT_TRUE(h.choose(0));
  ASSERT_EQ(h.ctx->triangleFill, __glFillTriangleGeneric);
  std::vector<uint8_t>& memory = h.memoryOf("back");
  std::fill(memory.begin(), memory.end(), uint8_t(0xEE));
  square(h, 1.0f, 0.5f, 0.0f);
  BufferDescription& d = h.colorMemory();
  for (int y = 0; y < 16; ++y) {
    const uint8_t* row = d.bufferBase + y * d.pitchBytes;
    for (int x = 0; x < 16; ++x) {
      ASSERT_EQ(row[3 * x], 0x00) << x << "," << y;
      ASSERT_EQ(row[3 * x + 1], 0x80) << x << "," << y;
      ASSERT_EQ(row[3 * x + 2], 0xFF) << x << "," << y;
    }
    for (int i = 48; i < d.pitchBytes; ++i) ASSERT_EQ(row[i], 0xEE) << "padding of row " << y;
  }
}

// Right-to-left spans read the swapped table, so the dither of a pixel
// depends on its position only, whichever way its span is walked.
TEST(GenericFill, DitheringIsTheSameInBothSpanDirections) {
  PathHarness h(5);
  ASSERT_TRUE(h.choose(RasterDither));
  h.ctx->triangleFill = __glFillTriangleGeneric;
  square(h, 0.5f, 0.5f, 0.5f);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(h.colorAt(x, y), ditherLevel(x, y) < 8 ? 0x7BEFu : 0x8410u) << x << "," << y;
}

TEST(GenericFill, AFarPlaneDepthOnA32BitBufferIsTheLargestWord) {
  PathHarness h(10, 32);
  h.ctx->depthFunc = GL_ALWAYS;
  ASSERT_TRUE(h.choose(RasterDepthBuffer | RasterDepthTest));
  h.ctx->triangleFill = __glFillTriangleGeneric;
  h.ctx->depthScale = 4294967296.0f;   // window z 1.0 scales to 2^32
  square(h, 1, 1, 1, 1, 1.0f);
  BufferDescription& depth = *h.ctx->depthBuffer.header.description;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(h.pixel(depth, x, y), 0xFFFFFFFFu) << x << "," << y;
}

// Colours a sliver's plane carries slightly below 0 or above the maximum
// stay black and white.
TEST(GenericFill, ColoursOutsideTheChannelRangeSaturate) {
  PathHarness h(10);
  ASSERT_TRUE(h.choose(kSmooth));
  h.ctx->triangleFill = __glFillTriangleGeneric;
  h.fill(vertexAt(0, 0, 0.5f, -0.01f, -0.01f, 1.01f), vertexAt(16, 0, 0.5f, -0.01f, -0.01f, 1.01f),
         vertexAt(0, 16, 0.5f, -0.01f, -0.01f, 1.01f));
  EXPECT_EQ(h.colorAt(0, 0), 0x0000FFu);
  EXPECT_EQ(h.colorAt(7, 7), 0x0000FFu);
}

TEST(GenericFill, AFailedBufferAccessDrawsNothingAndClosesTheBracket) {
  PathHarness h(5);
  ASSERT_TRUE(h.choose(kSmooth));
  h.ctx->triangleFill = __glFillTriangleGeneric;
  h.fillColor(0x1234);
  h.failingLocks = {"back"};
  h.calls.clear();
  square(h, 1, 1, 1);
  EXPECT_EQ(h.ctx->bufferAccessDepth, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(h.colorAt(x, y), 0x1234u);
  int locks = 0, unlocks = 0;
  for (const std::string& call : h.calls) {
    locks += call == "drawable lock";
    unlocks += call == "drawable unlock";
  }
  EXPECT_EQ(locks, unlocks);
  h.failingLocks.clear();
  square(h, 1, 1, 1);
  EXPECT_EQ(h.colorAt(5, 5), 0xFFFFu);
}

TEST(GenericFill, EveryVertexWordIsAsBeforeAlsoAfterAZeroArea) {
  PathHarness h(5);
  ASSERT_TRUE(h.choose(kSmooth | RasterDepthBuffer | RasterDepthTest | RasterDither));
  const VertexRecord cases[][3] = {
      {vertexAt(1.3f, 2.2f, 0.3f, 0.1f, 0.2f, 0.3f), vertexAt(14.1f, 5.5f, 0.6f, 0.9f), vertexAt(6.2f, 15.9f)},
      {vertexAt(1, 1), vertexAt(5, 5), vertexAt(9, 9)},
  };
  for (const auto& t : cases) {
    VertexRecord v[3] = {t[0], t[1], t[2]};
    v[2].colorPtr = v[0].colorPtr = v[0].frontColor;   // one colour record shared by two vertices
    VertexRecord before[3];
    std::memcpy(before, v, sizeof v);
    h.ctx->provokingVertex = &v[2];
    __glFillTriangleGeneric(h.ctx, &v[0], &v[1], &v[2]);
    EXPECT_EQ(std::memcmp(before, v, sizeof v), 0);
  }
}

// A vertex far outside the range of the fill's number tricks: the part of
// the triangle in range is drawn, nothing outside the buffer is touched.
TEST(GenericFill, ATriangleReachingFarOutsideTheRangeDrawsItsPartInside) {
  PathHarness h(5);
  ASSERT_TRUE(h.choose(kSmooth));
  h.ctx->triangleFill = __glFillTriangleGeneric;
  std::vector<uint8_t>& memory = h.memoryOf("back");
  const std::vector<uint8_t> untouched(memory.begin() + h.colorMemory().pitchBytes * 16, memory.end());
  h.fill(vertexAt(-5000, -3000), vertexAt(9000, 8), vertexAt(8, 9000));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(h.colorAt(x, y), 0xFFFFu) << x << "," << y;
  EXPECT_TRUE(std::equal(untouched.begin(), untouched.end(), memory.begin() + h.colorMemory().pitchBytes * 16));
}
