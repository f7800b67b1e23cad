// The 48 colour-index fills through a recording first spanlet: the pick
// table, the index (flat, smooth, dithered, out of range), the frame (area,
// direction, chunk masks, degenerate triangles, edge steps), the depth plane
// and addresses, and coverage and indices against the generic fill.
#include <limits>
#include <random>
#include <set>
#include "fill_harness.h"
#include "gl/fills/triangle_setup.h"
#include "gl/raster/frame_buffers.h"
#include "gl/raster/spanlet_triangle_fill.h"
#include "test_texture.h"

namespace {

TestVertex indexVertex(float x, float y, float index, float z = 0.0f) {
  TestVertex v = fillVertex(x, y, z);
  v.frontColor[0] = index;
  return v;
}

TEST(CiFillPicks, FortyEightMembersAtTheirKeys) {
  std::set<TriangleFillProc> members;
  for (uint32_t key = 0; key < kCiTriangleFillKeyCount; ++key) {
    const bool missing = (key & 0x0C) == 0x08;
    EXPECT_EQ(CiTriangleFillPicks[key] == nullptr, missing) << std::hex << key;
    if (CiTriangleFillPicks[key]) members.insert(CiTriangleFillPicks[key]);
  }
  EXPECT_EQ(members.size(), 48u);
  EXPECT_EQ(CiTriangleFillPicks[0x3F], &__glFillTriangleCi<0x3F>);
  for (TriangleFillProc m : members)
    for (TriangleFillProc r : RgbaTriangleFillPicks) EXPECT_NE(m, r);
}

TEST(CiFill, FlatIndexRoundsToNearestIntoFlatPixel) {
  struct {
    float index;
    uint32_t flatPixel;
  } cases[] = {{3.5f, 4}, {3.49f, 3}, {0.0f, 0}, {255.0f, 255}, {1e10f, 0xFFFFFFFFu}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    FillHarness h(1);
    TestVertex a = indexVertex(1, 1, 0), b = indexVertex(20, 2, 0), v = indexVertex(3, 15, c.index);
    h.draw(0x00, &a, &b, &v);
    ASSERT_FALSE(h.calls.empty());
    EXPECT_EQ(h.calls.front().record.flatPixel, c.flatPixel);
    // The flat colour-and-store stage writes its low byte: 1e10 saturates
    // to all ones, as the index stores do.
    EXPECT_EQ(h.calls.front().record.flatPixel & 0xFF, c.flatPixel & 0xFF);
  }
}

TEST(CiFill, DitheredFlatIndexByTheThresholdOfEachPixel) {
  FillHarness h(1);
  h.storeColors = true;
  TestVertex a = indexVertex(0, 0, 0), b = indexVertex(40, 0, 0), v = indexVertex(0, 40, 2.3f);
  h.draw(0x01, &a, &b, &v);
  int zeros = 0, fifteens = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const PixelSample& p = h.at(x, y);
      if (!p.hits) continue;
      EXPECT_EQ(p.dither >> 12, uint32_t(DitherLevels4x4[(y & 3) * 4 + (x & 3)])) << x << "," << y;
      if (p.dither == 0) {
        EXPECT_EQ(h.storedColor(x, y), 2u);
        ++zeros;
      }
      if (p.dither == 15u << 12) {
        EXPECT_EQ(h.storedColor(x, y), 3u);
        ++fifteens;
      }
      // floor(2.3 + (2L + 1) / 32)
      const uint32_t want = 2.3 + (2.0 * (p.dither >> 12) + 1) / 32.0 >= 3.0 ? 3u : 2u;
      EXPECT_EQ(h.storedColor(x, y), want) << x << "," << y;
    }
  EXPECT_GT(zeros, 0);
  EXPECT_GT(fifteens, 0);
}

// A right-to-left span reads the swapped table: column 5 of scanline 6 gets
// row 2, column 1 (11 × 4096) either way.
TEST(CiFill, DitherDependsOnlyOnThePixel) {
  for (bool rightToLeft : {false, true}) {
    FillHarness h(1);
    TestVertex a = indexVertex(0, 0, 0), b = indexVertex(30, 12, 0), c = indexVertex(0, 12, 0);
    if (rightToLeft)
      h.draw(0x03, &a, &b, &c);
    else
      h.draw(0x03, &a, &c, &b);
    ASSERT_EQ(h.calls.front().pixelStep, rightToLeft ? -1 : 1);
    EXPECT_EQ(h.at(5, 6).dither, 11u << 12);
  }
}

TEST(CiFill, SmoothIndexPlane) {
  FillHarness h(1);
  // Index 2 + x / 4 along every row.
  TestVertex a = indexVertex(0, 0, 2.0f), b = indexVertex(40, 0, 12.0f), c = indexVertex(0, 40, 2.0f);
  h.draw(0x02, &a, &b, &c);
  ASSERT_FALSE(h.calls.empty());
  EXPECT_EQ(h.calls.front().record.colorIter[0].slope, 0x4000u);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(h.channel(x, 3, 0), int((2.0 + (x + 0.5) / 4.0) + 0.5)) << x;
}

TEST(CiFill, LowerVerticesOfEqualYRunRightToLeft) {
  TestVertex a = indexVertex(0, 0, 0), b = indexVertex(10, 5, 0), c = indexVertex(0, 5, 0);
  FillTriangle tri;
  ASSERT_EQ(__glSetUpFillTriangle(&tri, &a, &b, &c), FillSetUp::Draw);
  EXPECT_EQ(tri.area, -50.0f);
  EXPECT_EQ(tri.pixelStep, -1);
  EXPECT_EQ(tri.bottom, &b);
  EXPECT_EQ(tri.mid, &c);
  FillHarness h(1);
  h.draw(0x00, &a, &b, &c);
  ASSERT_FALSE(h.calls.empty());
  for (const SpanletCall& call : h.calls) EXPECT_EQ(call.pixelStep, -1);
  EXPECT_EQ(h.addressErrors, 0);
}

TEST(CiFill, ChunkMasksOfSpansOf32And33And5Pixels) {
  struct {
    int pixels;
    std::vector<uint32_t> masks;
  } cases[] = {{32, {0xFFFFFFFFu}}, {33, {0xFFFFFFFFu, 0x80000000u}}, {5, {0xF8000000u}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pixels);
    FillHarness h(1, 80, 8);
    // Row 0 runs from column 0 to the edge through (2n, 1): n pixels.
    TestVertex a = indexVertex(0, 0, 0), b = indexVertex(0, 2, 0), m = indexVertex(2.0f * c.pixels, 1, 0);
    h.draw(0x30, &a, &b, &m);
    std::vector<uint32_t> row0;
    for (const SpanletCall& call : h.calls)
      if (call.spanY == 0) row0.push_back(call.mask);
    EXPECT_EQ(row0, c.masks);
    if (c.pixels == 33) {
      EXPECT_EQ(h.calls[1].spanX, h.calls[0].spanX + 32);
      EXPECT_EQ(h.calls[1].dest, h.calls[0].dest + 32);
      EXPECT_EQ(h.calls[1].stencil, h.calls[0].stencil + 32);
      EXPECT_EQ(h.calls[1].depth, h.calls[0].depth + 64);
    }
    EXPECT_EQ(h.addressErrors, 0);
  }
}

TEST(CiFill, CollinearTrianglesMakeNoAccessAndNoCall) {
  for (uint32_t key = 0; key < kCiTriangleFillKeyCount; ++key) {
    if (!CiTriangleFillPicks[key]) continue;
    FillHarness h(1);
    TestVertex a = indexVertex(1, 1, 3), b = indexVertex(5, 5, 4), c = indexVertex(9, 9, 5);
    h.watch({&a, &b, &c});
    h.draw(key, &a, &b, &c);
    EXPECT_EQ(h.beginCalls, 0) << key;
    EXPECT_TRUE(h.calls.empty()) << key;
    EXPECT_TRUE(h.watchedUnchanged()) << key;
  }
}

// A failed buffer access skips the walk and still closes the bracket; the
// vertices are never edited, also when two share a colour.
TEST(CiFill, FailedAccessAndSharedColours) {
  FillHarness h(1);
  TestVertex a = indexVertex(1, 1, 3), b = indexVertex(30, 5, 4), c = indexVertex(9, 29, 5);
  b.colorPtr = c.colorPtr = a.frontColor;
  h.watch({&a, &b, &c});
  h.failAccess = true;
  h.draw(0x13, &a, &b, &c);
  EXPECT_EQ(h.beginCalls, 1);
  EXPECT_EQ(h.endCalls, 1);
  EXPECT_TRUE(h.calls.empty());
  h.failAccess = false;
  h.draw(0x02, &a, &b, &c, &b);
  EXPECT_EQ(h.vertexEdits, 0);
  EXPECT_TRUE(h.watchedUnchanged());
  EXPECT_EQ(h.channel(10, 10, 0), 3);   // one colour, scaled once
}

TEST(CiFill, EdgeStepsOfANegativeSlope) {
  FillEdge e = __glSetUpFillEdge(6150.5f, -0.25f);
  EXPECT_EQ(e.step[0], 0);
  EXPECT_EQ(e.step[1], -1);
  EXPECT_EQ(e.fracStep, 0xE0000000u);
}

TEST(CiFill, DepthPlaneStartRoundsToEven) {
  struct {
    float z;
    uint32_t rowZ;
  } cases[] = {{10.0f, 10}, {11.0f, 12}, {10.3f, 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.z);
    FillHarness h(1);
    h.ctx->depthScale = 1.0f;
    TestVertex a = indexVertex(1, 1, 0, c.z), b = indexVertex(30, 5, 0, c.z), v = indexVertex(9, 29, 0, c.z);
    h.draw(0x10, &a, &b, &v);
    ASSERT_FALSE(h.calls.empty());
    EXPECT_EQ(h.calls.front().record.spanZ.value, c.rowZ);
    EXPECT_EQ(h.calls.front().record.spanZ.slope, 0u);
    EXPECT_EQ(h.calls.front().record.spanZ.rowStep[0], 0u);
    EXPECT_EQ(h.calls.front().record.spanZ.rowStep[1], 0u);
  }
}

TEST(CiFill, DepthStepsByElementSizeAndDirection) {
  for (int bits : {16, 32})
    for (bool rightToLeft : {false, true}) {
      SCOPED_TRACE(testing::Message() << bits << (rightToLeft ? " right to left" : ""));
      FillHarness h(1, 64, 64, bits);
      // The middle vertex right of the long edge, or mirrored left of it.
      const float mx = rightToLeft ? 1.0f : 50.0f, ex = rightToLeft ? 50.0f : 1.0f;
      TestVertex a = indexVertex(ex, 1, 0, 0.5f), b = indexVertex(mx, 20, 0, 0.25f), c = indexVertex(ex, 40, 0, 0.75f);
      h.draw(0x30, &a, &b, &c);
      ASSERT_FALSE(h.calls.empty());
      const SpanletRecord& r = h.calls.front().record;
      const int32_t step = (rightToLeft ? -1 : 1) * bits / 8;
      EXPECT_EQ(r.depthPtr.step, step);
      EXPECT_EQ(r.depthPtr.chunkStep, 32 * step);
      EXPECT_EQ(r.stencilPtr.step, rightToLeft ? -1 : 1);
      EXPECT_EQ(r.stencilPtr.chunkStep, rightToLeft ? -32 : 32);
      EXPECT_EQ(h.calls.front().pixelStep, rightToLeft ? -1 : 1);
      EXPECT_EQ(h.addressErrors, 0);
    }
}

// Window z of 1.0 on a 32-bit depth buffer scales to 2^32: the start value
// is held at the farthest depth instead of wrapping to the nearest.
TEST(CiFill, FarthestDepthOnA32BitBufferSaturates) {
  FillHarness h(1, 64, 64, 32);
  TestVertex a = indexVertex(1, 1, 0, 1.0f), b = indexVertex(50, 20, 0, 1.0f), c = indexVertex(2, 40, 0, 1.0f);
  h.draw(0x10, &a, &b, &c);
  ASSERT_FALSE(h.calls.empty());
  EXPECT_EQ(h.calls.front().record.spanZ.value, 0xFFFFFFFFu);
  EXPECT_EQ(h.at(10, 20).z, 0xFFFFFFFFu);
}

// Vertices far outside the range of the fill tricks: the part inside is cut
// out and drawn with the same rule, every chunk on a row and column the
// range can address; coordinates that are not finite draw nothing.
TEST(CiFill, FarVerticesAreCutToTheRange) {
  for (uint32_t key : {0x00u, 0x13u, 0x33u}) {
    SCOPED_TRACE(key);
    FillHarness h(1);
    // A sliver from far left of the range to column 60, rows 10 to 16.
    TestVertex a = indexVertex(-30000, 13, 5, 0.5f), b = indexVertex(60, 10, 5, 0.5f), c = indexVertex(60, 16, 5, 0.5f);
    h.watch({&a, &b, &c});
    h.draw(key, &a, &b, &c);
    ASSERT_FALSE(h.calls.empty());
    for (const SpanletCall& call : h.calls) {
      const int first = call.pixelStep > 0 ? call.spanX : -call.spanX;
      EXPECT_GE(call.spanY, -2048);
      EXPECT_LE(call.spanY, 2047);
      EXPECT_GE(first, -2048 - 31);
      EXPECT_LE(first, 2047 + 31);
    }
    EXPECT_EQ(h.at(30, 13).hits, 1);
    EXPECT_EQ(h.at(30, 9).hits, 0);
    EXPECT_EQ(h.addressErrors, 0);
    EXPECT_TRUE(h.watchedUnchanged());
    h.clearRecord();
    a.winCoords[0] = std::numeric_limits<float>::infinity();
    h.draw(key, &a, &b, &c);
    EXPECT_TRUE(h.calls.empty());
  }
}

// Every member covers the pixels of the generic fill, with its indices (and
// depth, dither thresholds and texture coordinates), in both directions.
TEST(CiFill, EveryMemberAsTheGenericFill) {
  TestTexture texture(4);
  std::mt19937 random(48);
  int coveredTotal = 0;
  auto coordinate = [&random](float range) { return float(random() % 10000) / 10000.0f * range - 4.0f; };
  for (int round = 0; round < 8; ++round) {
    std::vector<TestVertex> v;
    for (int i = 0; i < 3; ++i) {
      TestVertex t = indexVertex(coordinate(72), coordinate(72), coordinate(300), coordinate(1) * 0.2f + 0.5f);
      t.texCoords[0][0] = coordinate(2);
      t.texCoords[0][1] = coordinate(2);
      t.invW = 0.5f + float(i) * 0.25f;
      v.push_back(t);
    }
    TestVertex provoking = indexVertex(0, 0, 77.25f);
    for (uint32_t key = 0; key < kCiTriangleFillKeyCount; ++key) {
      if (!CiTriangleFillPicks[key]) continue;
      SCOPED_TRACE(testing::Message() << "round " << round << " key 0x" << std::hex << key);
      // One harness at a time: the recording stage finds the latest.
      auto run = [&](bool generic) {
        FillHarness h(1);
        h.ctx->currentTexture[0] = &texture.object;
        h.ctx->rasterModeFlags = ((key & FillKeyDither) ? uint32_t(RasterDither) : 0u) |
                                 ((key & FillKeySmooth) ? uint32_t(RasterColorInterp) : 0u) |
                                 ((key & FillKeyTexture) ? uint32_t(RasterTexture) : 0u) |
                                 ((key & FillKeyPerspective) ? uint32_t(RasterPerspective) : 0u) |
                                 ((key & FillKeyDepth) ? uint32_t(RasterDepthBuffer) : 0u) |
                                 ((key & FillKeyStencil) ? uint32_t(RasterStencil) : 0u);
        if (generic) {
          h.currentKey = key;
          h.ctx->provokingVertex = &provoking;
          __glFillTriangleGeneric(h.ctx, &v[0], &v[1], &v[2]);
        } else {
          h.draw(key, &v[0], &v[1], &v[2], &provoking);
          EXPECT_EQ(h.addressErrors, 0);
          EXPECT_LE(h.maxHits(), 1);
        }
        return h.pixels;
      };
      const std::vector<PixelSample> member = run(false), generic = run(true);
      const int width = 64;
      int covered = 0;
      for (int y = 0; y < width; ++y)
        for (int x = 0; x < width; ++x) {
          const PixelSample &m = member[size_t(y * width + x)], &g = generic[size_t(y * width + x)];
          covered += m.hits;
          ASSERT_EQ(m.hits, g.hits) << x << "," << y;
          if (!m.hits) continue;
          ASSERT_EQ(m.color[0] >> 16, g.color[0] >> 16) << x << "," << y;
          if (key & FillKeyDither) { ASSERT_EQ(m.dither, g.dither) << x << "," << y; }
          if (key & FillKeyDepth) { ASSERT_EQ(m.z, g.z) << x << "," << y; }
          if ((key & 0x0C) == FillKeyTexture) { ASSERT_EQ(m.s, g.s) << x << "," << y; }
          if ((key & 0x0C) == 0x0C) { ASSERT_EQ(m.sq, g.sq) << x << "," << y; }
        }
      if (HasFailure()) return;
      coveredTotal += covered;
    }
  }
  EXPECT_GT(coveredTotal, 48 * 8 * 100);
}

}  // namespace
