// The span samplers (nearest, bilinear, one and two levels) and the
// filtered texel-fetch spanlets that call them.
#include <gtest/gtest.h>
#include <array>
#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <vector>
#include "gl/texture/filtered_texel_fetches.h"
#include "gl/texture/span_samplers.h"
#include "gl/texture/texel_formats.h"

namespace {
using Bytes = std::array<uint8_t, 4>;

// A luminance texture of square unbordered levels, level k of side
// 8 >> k, texel (row, column) of level k holding value(k, row, column).
struct Pyramid {
  TextureObject texture{};
  TextureLevel levels[4]{};
  // texture.levels points at this array and its entries at levels, so a Pyramid must stay where it
  // was built.
  TextureLevel* pointers[4];
  std::vector<uint8_t> texels[4];

  template <class Value>
  Pyramid(int levelCount, Value value, GLenum wrap = GL_REPEAT) {
    // At most four levels, as the arrays hold no more; their sides are 8, 4, 2 and 1.
    for (int k = 0; k < levelCount; ++k) {
      const int side = 8 >> k;
      texels[k].resize(size_t(side) * side);
      for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) texels[k][size_t(r * side + c)] = value(k, r, c);
      TextureLevel& l = levels[k];
      l.texels = texels[k].data();
      l.levelSize[0] = l.levelSize[1] = side;
      l.innerWidth = l.innerHeight = side;
      l.log2Width = l.log2Height = 3 - k;
      l.levelFormat = &TexelFormatTable[StorageL8];
      l.texelFetch = TexelFormatTable[StorageL8].fetchTexel;
      pointers[k] = &l;
    }
    texture.levels = pointers;
    // Entries of pointers beyond levelCount are not set, so maxLevel has to be the last level
    // filled.
    texture.maxLevel = levelCount - 1;
    texture.texDimension = 2;
    texture.baseFormat = GL_LUMINANCE;
    texture.texParams = {wrap, wrap, GL_NEAREST, GL_NEAREST, {0, 0, 0, 0}};
    texture.lodThreshold = 1.0f;
  }
  // s and t are 16.16 texel units. k is a plain level number for the single-level samplers but a
  // 16.16 level of detail for the mipmap ones.
  Bytes sample(TexelFilterProc proc, int32_t k, int32_t s, int32_t t) const {
    Bytes out{0xAA, 0xAA, 0xAA, 0xAA};
    proc(&texture, k, s, t, out.data());
    return out;
  }
};

// Columns 0 to 7 hold 10 to 80, so a sampled value names its column.
uint8_t columnValue(int, int, int c) { return uint8_t(10 * (c + 1)); }

TEST(NearestSampler, FloorsNegativeCoordinatesAndWrapsOrClamps) {
  Pyramid repeat(1, columnValue);
  // -0x8000 is -0.5, which floors to -1 and repeats to column 7; truncating toward zero would read
  // column 0 and give 10.
  EXPECT_EQ(repeat.sample(__glSampleTexelNearest, 0, -0x8000, 0)[0], 80);   // column 7
  Pyramid clamp(1, columnValue, GL_CLAMP);
  // 8.0 is one column past the end and clamps to column 7.
  EXPECT_EQ(clamp.sample(__glSampleTexelNearest, 0, 0x80000, 0)[0], 80);
  EXPECT_EQ(clamp.sample(__glSampleTexelNearest, 0, -1, 0)[0], 10);
}

TEST(NearestSampler, UndefinedBytesReadAsOpaque) {
  Pyramid p(1, columnValue);
  EXPECT_EQ(p.sample(__glSampleTexelNearest, 0, 0, 0), (Bytes{10, 10, 10, 255}));
  // An intensity texel takes its alpha from the red byte instead of 255.
  p.texture.baseFormat = GL_INTENSITY;   // as an intensity texel stored in colour layout
  EXPECT_EQ(p.sample(__glSampleTexelNearest, 0, 0, 0), (Bytes{10, 10, 10, 10}));
}

TEST(LinearSampler, HalfATexelInReadsOneColumnAlone) {
  Pyramid p(1, columnValue);
  EXPECT_EQ(p.sample(__glSampleTexelLinear, 0, 0x8000, 0x8000)[0], 10);
  // Linear sampling moves half a texel back: 3.5 becomes 3.0, so column 3 has the full weight and
  // gives 40.
  EXPECT_EQ(p.sample(__glSampleTexelLinear, 0, 0x38000, 0x8000)[0], 40);
}

TEST(LinearSampler, ClampBlendsTheBorderButEdgeClampNever) {
  Pyramid clamp(1, [](int, int, int) { return uint8_t(255); }, GL_CLAMP);
  // s = 0 lies halfway between the black border and column 0: 255 / 2 = 127.5, truncated to 127. t
  // = 1.5 is the centre of row 1 and brings in no border of its own.
  EXPECT_EQ(clamp.sample(__glSampleTexelLinear, 0, 0, 0x18000)[0], 127);
  Pyramid edge(1, [](int, int, int) { return uint8_t(255); }, GL_CLAMP_TO_EDGE_EXT);
  // One below 255 is accepted, as float weights may sum to slightly less than one before
  // truncation.
  EXPECT_GE(edge.sample(__glSampleTexelLinear, 0, 0, 0)[0], 254);
  EXPECT_GE(edge.sample(__glSampleTexelLinear, 0, 0x80000, 0x80000)[0], 254);
}

TEST(LinearSampler, AOneDimensionalTextureReadsRowZeroOnly) {
  Pyramid p(1, [](int, int r, int) { return uint8_t(r == 0 ? 200 : 0); }, GL_CLAMP);
  p.texture.texDimension = 1;
  // Sampled in two dimensions, t = 0 would blend row 0 evenly with the border and give 100.
  EXPECT_EQ(p.sample(__glSampleTexelLinear, 0, 0x18000, 0)[0], 200);
}

TEST(MipmapSamplers, NearestLevelRoundsHalfUpAndClampsToMaxLevel) {
  Pyramid p(4, [](int k, int, int) { return uint8_t(k * 50); });
  // One unit below 1.5 still rounds to level 1, while exactly 1.5 goes to level 2.
  EXPECT_EQ(p.sample(__glSampleNearestMipmapNearest, 0x18000 - 1, 0, 0)[0], 50);
  EXPECT_EQ(p.sample(__glSampleNearestMipmapNearest, 0x18000, 0, 0)[0], 100);
  // A level of detail of 9.0 is held at maxLevel, 3, whose texels are 150.
  EXPECT_EQ(p.sample(__glSampleNearestMipmapNearest, 0x90000, 0, 0)[0], 150);
}

TEST(MipmapSamplers, TwoLevelsWeighByTheFraction) {
  // Level 2 white, level 1 black: LOD 1.25 weighs level 2 with 64.
  Pyramid p(4, [](int k, int, int) { return uint8_t(k == 2 ? 255 : 0); });
  EXPECT_EQ(p.sample(__glSampleNearestMipmapLinear, 0x14000, 0, 0)[0], 64);
  EXPECT_EQ(p.sample(__glSampleNearestMipmapLinear, 0x18000, 0, 0)[0], 128);
  // The fraction is 255/256, and the result is the full 255 rather than 254.
  EXPECT_EQ(p.sample(__glSampleNearestMipmapLinear, 0x1FF00, 0, 0)[0], 255);
  Pyramid reversed(4, [](int k, int, int) { return uint8_t(k == 1 ? 255 : 0); });
  // The mirror image of the case above: 64 + 191 and 128 + 127 both make 255, so the rounding
  // favours the higher level and the two shares lose nothing.
  EXPECT_EQ(reversed.sample(__glSampleNearestMipmapLinear, 0x14000, 0, 0)[0], 191);
  EXPECT_EQ(reversed.sample(__glSampleNearestMipmapLinear, 0x18000, 0, 0)[0], 127);
}

// A record whose context samples through a recording sampler.
struct SpanletFixture {
  std::unique_ptr<RenderingContext> owned = std::make_unique<RenderingContext>();
  // Bound to *owned, so owned must be declared first.
  RenderingContext& ctx = *owned;
  SpanletRecord record{};
  TextureObject texture{};
  // Samplers are plain function pointers with no argument for a fixture, so the log is static.
  // Constructing a fixture clears it, which allows one live fixture at a time.
  static inline std::vector<std::array<int32_t, 3>> calls;   // level, s, t

  static void recordingSampler(const TextureObject*, int32_t level, int32_t s, int32_t t, uint8_t* texel) {
    calls.push_back({level, s, t});
    // The first byte is the number of the call, which ties a record in texelBuf to the call that
    // made it.
    texel[0] = uint8_t(calls.size()), texel[1] = 2, texel[2] = 3, texel[3] = 4;
  }
  static void magSampler(const TextureObject*, int32_t, int32_t, int32_t, uint8_t* texel) {
    // Level -1 marks a call that went to the magnification filter.
    calls.push_back({-1, 0, 0});
    texel[0] = 0xEE;
  }
  SpanletFixture() {
    calls.clear();
    ctx.currentTexture[0] = &texture;
    ctx.minFilterProc = recordingSampler;
    ctx.magFilterProc = magSampler;
    texture.lodThreshold = 2.0f;
    record.spanContext = &ctx;
    std::fill(std::begin(record.texelBuf), std::end(record.texelBuf), 0xCC);
  }
};

TEST(FilteredFetch, AffineRecordsOnlyCoveredPositionsInTheirSize) {
  SpanletFixture f;
  f.record.texS.value = 0x10000, f.record.texS.slope = 0x100;
  f.record.texT.value = 0x20000, f.record.texT.slope = 0;
  __glFetchTexelsFilteredAffineRGB(0xA0000000u, &f.record);   // positions 0 and 2
  ASSERT_EQ(f.calls.size(), 2u);
  // Position 2 lies two steps on: 0x10000 + 2 × 0x100. Uncovered position 1 is stepped over but
  // not sampled.
  EXPECT_EQ(f.calls[1][1], 0x10200);
  EXPECT_EQ(f.record.texelBuf[0], 1);
  // Records are packed, so the second covered position follows at byte 3.
  EXPECT_EQ(f.record.texelBuf[3], 2);
  EXPECT_EQ(f.record.texelBuf[6], 0xCC);
  __glFetchTexelsFilteredAffineA(0x80000001u, &f.record);
  // Alpha records are one byte each, here the sampler's fourth channel, for positions 0 and 31.
  EXPECT_EQ(f.record.texelBuf[0], 4);
  EXPECT_EQ(f.record.texelBuf[1], 4);
  EXPECT_EQ(f.record.texelBuf[2], 3);   // left from the RGB records
}

TEST(FilteredFetch, SpanletsSampleUnitZeroWhateverUnitIsActive) {
  SpanletFixture f;
  // Unit 1 has no texture, so a fetch that followed activeTexture would hand the sampler null.
  f.ctx.currentTexture[1] = nullptr;
  f.ctx.activeTexture = 1;
  const TextureObject* seen = nullptr;
  // A lambda that captures cannot become a function pointer; a static variable is reachable
  // without capture and is set again on each run.
  static const TextureObject** out;
  out = &seen;
  f.ctx.minFilterProc = [](const TextureObject* t, int32_t, int32_t, int32_t, uint8_t*) { *out = t; };
  __glFetchTexelsFilteredAffineRGBA(0x80000000u, &f.record);
  EXPECT_EQ(seen, &f.texture);
}

TEST(FilteredFetch, PerspectiveStoresTheFirstHalfsStepsEvenForAZeroMask) {
  SpanletFixture f;
  f.record.texQ.value = 1.0f, f.record.texQ.halfChunkSlope = 0.0f;
  f.record.texSQ.value = 0.0f, f.record.texSQ.halfChunkSlope = 1.0f;   // s from 0 to 1 over 16
  __glFetchTexelsFilteredPerspRGB(0, &f.record);
  EXPECT_TRUE(f.calls.empty());
  // 1.0 over 16 positions is 1/16, or 0x1000.
  EXPECT_EQ(f.record.texS.slope, 0x1000u);
  __glFetchTexelsFilteredPerspRGB(0x00008000u, &f.record);   // position 16 alone
  ASSERT_EQ(f.calls.size(), 1u);
  // Position 16 starts the second half, at the second divided value of s, 1.0.
  EXPECT_EQ(f.calls[0][1], 0x10000);
}

TEST(FilteredFetch, MipmapLevelsComeFromTheLodBitsAndTheThresholdPicksMagnification) {
  SpanletFixture f;
  f.record.texQ.value = 1.0f;
  // The level is half the log2 of texLod, with the mantissa taken as a linear fraction. 4.0 gives
  // 2 / 2 = 1.0; 6.0 is 4 × 1.5 and gives 2.5 / 2 = 1.25, or 0x14000.
  f.record.texLod.value = 4.0f;
  __glFetchTexelsFilteredMipmapRGB(0x80000000u, &f.record);
  f.record.texLod.value = 6.0f;
  __glFetchTexelsFilteredMipmapRGB(0x80000000u, &f.record);
  // Equal to lodThreshold still counts as magnification; the next float above it goes to the
  // minification filter at level 0.5.
  f.record.texLod.value = 2.0f;
  __glFetchTexelsFilteredMipmapRGB(0x80000000u, &f.record);
  f.record.texLod.value = std::nextafter(2.0f, 3.0f);
  __glFetchTexelsFilteredMipmapRGB(0x80000000u, &f.record);
  ASSERT_EQ(f.calls.size(), 4u);
  EXPECT_EQ(f.calls[0][0], 0x10000);
  EXPECT_EQ(f.calls[1][0], 0x14000);
  EXPECT_EQ(f.calls[2][0], -1);
  EXPECT_EQ(f.calls[3][0], 0x8000);
}
}  // namespace

// Whole runs of covered positions take a straight loop: the same positions,
// coordinates and records as the loop that tests the mask a position.
TEST(FilteredFetch, CoveredRunsSampleAsPartlyCoveredOnes) {
  // Both halves full, one half full, and full but for position 16, 0 or 31. The last mask covers
  // positions 0 to 14 and 31, just short of a full first half.
  const uint32_t kMasks[] = {~0u, 0xFFFF0000u, 0x0000FFFFu, 0xFFFF7FFFu, 0x7FFFFFFFu, 0xFFFFFFFEu, 0xFFFE0001u};
  struct Frame {
    const char* name;
    SpanletProc fetch;
  };
  const Frame kFrames[] = {{"affine", __glFetchTexelsFilteredAffineRGB}, {"perspective", __glFetchTexelsFilteredPerspRGB}};
  for (const Frame& frame : kFrames)
    for (uint32_t mask : kMasks) {
      SpanletFixture f;
      // s = position × 0x1000 in both frames.
      f.record.texS.value = 0, f.record.texS.slope = 0x1000;
      f.record.texQ.value = 1.0f, f.record.texQ.halfChunkSlope = 0.0f;
      f.record.texSQ.value = 0.0f, f.record.texSQ.halfChunkSlope = 1.0f;
      frame.fetch(mask, &f.record);
      SCOPED_TRACE(std::string(frame.name) + " mask " + std::to_string(mask));
      size_t n = 0;
      for (int p = 0; p < 32; ++p) {
        if (!(mask & (0x80000000u >> p))) continue;
        // Stops the test before calls is read past its end when too few positions were sampled.
        ASSERT_LT(n, f.calls.size());
        EXPECT_EQ(f.calls[n][1], p * 0x1000) << "position " << p;
        EXPECT_EQ(f.record.texelBuf[3 * n], uint8_t(n + 1));
        EXPECT_EQ(f.record.texelBuf[3 * n + 2], 3);
        ++n;
      }
      EXPECT_EQ(f.calls.size(), n);
      // The byte after the last record is untouched; for the full mask that is byte 96.
      EXPECT_EQ(f.record.texelBuf[3 * n], 0xCC);
    }
}
