// The point-sampled texel fetches of TexelFetchPicks: which entries exist,
// and every member against a reference of its texel, record and frame over
// random masks, coordinates, widths and heights.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include "gl/texture/point_sampled_fetches.h"
#include "rendering_context.h"

namespace {

// Runs the members of the point-sampled fetch table TexelFetchPicks on random texels and compares
// the bytes they write with a plain reference. FetchScene owns the texels, palette and context
// that a SpanletRecord borrows. For a filled key, positionsOf turns the record into 32 texel
// coordinates, expectedRecord turns a coordinate into output bytes, and the packed result must
// equal texelBuf after the member has run. Width, squareness, perspective, output kind and texel
// format sit in separate bits of the key, which the reference decodes for itself.
TEST(TexelFetchPicks, ExactlyTheThirteenBlocksAreFilled) {
  const uint32_t used[] = {0x020, 0x080, 0x0A0, 0x120, 0x1A0, 0x220, 0x260,
                           0x2A0, 0x2E0, 0x320, 0x360, 0x3A0, 0x3E0};
  int filled = 0;
  for (uint32_t key = 0; key < kTexelFetchKeyCount; ++key) {
    // The low five bits choose width, squareness (0x08) and perspective (0x10), so masking with
    // 0x3E0 leaves the block: key 0x0B9 belongs to block 0x0A0.
    const bool inUsed = std::find(std::begin(used), std::end(used), key & 0x3E0) != std::end(used);
    EXPECT_EQ(TexelFetchPicks[key] != nullptr, inUsed) << std::hex << key;
    filled += TexelFetchPicks[key] != nullptr;
  }
  // 13 blocks of 32 keys each: 13 × 32 = 416.
  EXPECT_EQ(filled, 416);
  EXPECT_STREQ(__glTexelFetchName(0x0B9), "__glFetchTexels0B9");
  EXPECT_STREQ(__glTexelFetchName(0x3F9), "__glFetchTexels3F9");
  EXPECT_EQ(__glTexelFetchName(0x000), nullptr);
}

// The level, palette and context a member reads.
struct FetchScene {
  // Room for the largest case, 1024 × 1024 texels of four bytes.
  std::vector<uint8_t> texels = std::vector<uint8_t>(size_t(1024) * 1024 * 4);
  std::vector<uint8_t> palette = std::vector<uint8_t>(256 * 4);
  int32_t paletteEntries = 256;
  TextureObject texture{};
  // Zeroed by calloc and released by free in the destructor; a copied scene would free it twice,
  // hence the deleted copies.
  RenderingContext* ctx = static_cast<RenderingContext*>(std::calloc(1, sizeof(RenderingContext)));
  std::mt19937 random{29};

  FetchScene() {
    for (size_t i = 0; i < texels.size(); i += 4) {
      const uint32_t word = random();
      std::memcpy(&texels[i], &word, 4);
    }
    for (uint8_t& b : palette) b = uint8_t(random());
    ctx->currentTexture[0] = &texture;
    usePalette(256);
  }
  ~FetchScene() { std::free(ctx); }
  FetchScene(const FetchScene&) = delete;
  FetchScene& operator=(const FetchScene&) = delete;

  // paletteEntries mirrors tableWidth for the reference. paletteBytes stays at 1024 whatever the
  // entry count, so a cut at the table's end has to come from tableWidth. Zero entries also take
  // the palette pointer away.
  void usePalette(int32_t entries) {
    paletteEntries = entries;
    texture.palette = entries ? palette.data() : nullptr;
    texture.colorTable.tableWidth = entries;
    texture.colorTable.paletteBytes = uint32_t(palette.size());
  }
  // The record borrows texels and context, so the scene must outlive it. No width is set here, as
  // a member's width comes from its key.
  SpanletRecord record(uint32_t height) const {
    SpanletRecord r{};
    r.texBase = texels.data();
    r.texHeight = int32_t(height);
    r.spanContext = ctx;
    return r;
  }

  // The record of the texel at (s, t) for `key`, in 16.16 texel units.
  std::vector<uint8_t> expectedRecord(uint32_t key, uint32_t s, uint32_t t, uint32_t height) const {
    const int64_t w = int64_t(8) << (key & 7);
    const int64_t h = (key & 0x08) ? w : int64_t(height);
    // The shift floors the signed 16.16 value, and the second modulo lifts a negative remainder
    // into range: 0xFFFF8000 is -0.5, floors to -1 and becomes 7 for n = 8.
    auto wrap = [](uint32_t v, int64_t n) { return ((int64_t(int32_t(v)) >> 16) % n + n) % n; };
    const int64_t n = wrap(t, h) * w + wrap(s, w);
    const bool rgba = key & 0x20, index = key & 0x80, alpha = key & 0x40;
    const uint32_t format = key >> 8;
    if (!rgba) return {texels[size_t(n)]};
    // Bytes per texel or palette entry for formats 0 to 3: 1, 3, 2 and 4.
    const uint32_t entry = format == 0 ? 1 : format == 1 ? 3 : format == 2 ? 2 : 4;
    uint8_t e[4] = {};
    if (index) {
      const uint32_t i = texels[size_t(n)];
      // An index at or past the table's end leaves e at zero, which is the expected output for it.
      if (int32_t(i) < paletteEntries) std::memcpy(e, &palette[i * entry], entry);
    } else {
      std::memcpy(e, &texels[size_t(n) * entry], entry);
    }
    std::vector<uint8_t> out;
    if (format == 0 || format == 2)
      out = {e[0], e[0], e[0], e[1]};
    else
      out = {e[0], e[1], e[2], e[3]};
    // Without the alpha bit the fourth byte is dropped, so records are three bytes apart.
    out.resize(alpha ? 4 : 3);
    return out;
  }
};

// x × 65536 rounded to nearest (ties to even), modulo 2^32.
uint32_t fix(float x) { return uint32_t(uint64_t(std::llrint(double(x) * 65536.0))); }

// The coordinates of the 32 positions of a chunk: stepped from the start in
// an affine member, linear between the divided values at positions 0, 16
// and 32 in a perspective one.
struct Coordinates {
  uint32_t s[32], t[32];
  uint32_t lastSStep, lastTStep;
};

Coordinates positionsOf(uint32_t key, uint32_t mask, const SpanletRecord& r) {
  Coordinates c{};
  if (!(key & 0x10)) {
    // Unsigned arithmetic wraps modulo 2^32, so large values and slopes that stand for negative
    // steps need no special case.
    for (uint32_t p = 0; p < 32; ++p) c.s[p] = r.texS.value + p * r.texS.slope, c.t[p] = r.texT.value + p * r.texT.slope;
    c.lastSStep = r.texS.slope, c.lastTStep = r.texT.slope;
    return c;
  }
  float q[3], s[3], t[3];
  for (int k = 0; k < 3; ++k) {
    // Points 0, 16 and 32 are reached by repeated addition. Computing the last as value + 2 ×
    // slope could round differently and break the exact comparison.
    q[k] = k == 0 ? r.texQ.value : q[k - 1] + r.texQ.halfChunkSlope;
    s[k] = k == 0 ? r.texSQ.value : s[k - 1] + r.texSQ.halfChunkSlope;
    t[k] = k == 0 ? r.texTQ.value : t[k - 1] + r.texTQ.halfChunkSlope;
  }
  float ds[3], dt[3];
  for (int k = 0; k < 3; ++k) {
    // A zero q gives a zero inverse, which puts that point at coordinate 0 instead of infinity.
    const float inv = q[k] == 0.0f ? 0.0f : 1.0f / q[k];
    ds[k] = s[k] * inv, dt[k] = t[k] * inv;
  }
  // The low 16 mask bits are positions 16 to 31. If none is covered, the first half's steps are
  // the ones left in the record.
  const int halves = (mask & 0xFFFF) ? 2 : 1;
  for (int h = 0; h < 2; ++h) {
    const uint32_t sStep = fix((ds[h + 1] - ds[h]) * 0.0625f), tStep = fix((dt[h + 1] - dt[h]) * 0.0625f);
    for (uint32_t p = 0; p < 16; ++p) {
      // The second half starts from its own divided value, so rounding in the first half's step
      // does not carry over.
      c.s[h * 16 + p] = fix(ds[h]) + p * sStep;
      c.t[h * 16 + p] = fix(dt[h]) + p * tStep;
    }
    if (h < halves) c.lastSStep = sStep, c.lastTStep = tStep;
  }
  return c;
}

std::string keyName(uint32_t key) {
  const char* n = __glTexelFetchName(key);
  // A std::string may not be built from a null pointer, which an empty key's name is.
  return n ? n : "empty";
}

TEST(PointSampledFetch, EveryMemberMatchesItsReference) {
  FetchScene scene;
  std::uniform_int_distribution<uint32_t> any;
  for (uint32_t key = 0; key < kTexelFetchKeyCount; ++key) {
    if (!TexelFetchPicks[key]) continue;
    const uint32_t w = 8u << (key & 7);
    for (int trial = 0; trial < 6; ++trial) {
      // Heights up to what the texel store holds at this width.
      const uint32_t maxLog2Height = 20 - (key & 7) - 3 > 10 ? 10 : 20 - (key & 7) - 3;
      // A power of two from 8 to 1024; square members take their width as height.
      const uint32_t height = (key & 0x08) ? w : 8u << (any(scene.random) % (maxLog2Height - 2));
      uint32_t mask = any(scene.random);
      if (trial == 1) mask = 0xFFFFFFFFu;
      if (trial == 2) mask = 0x80000001u;
      if (trial == 3) mask &= 0x0000FFFFu;
      SpanletRecord r = scene.record(height);
      r.texS.value = any(scene.random), r.texT.value = any(scene.random);
      // s steps forward and t steps backward or stands still, so both signs of slope are met.
      r.texS.slope = any(scene.random) >> (trial + 8), r.texT.slope = uint32_t(-int32_t(any(scene.random) >> 12));
      // With q at least 0.25 and growing, the divided values stay near 16000 texels at most,
      // inside the signed 16.16 range.
      std::uniform_real_distribution<float> coord(-4000.0f, 4000.0f), qs(0.25f, 4.0f);
      // Trial 4 makes the first point's q zero.
      r.texQ.value = trial == 4 ? 0.0f : qs(scene.random);
      r.texQ.halfChunkSlope = qs(scene.random) * 0.1f;
      r.texSQ.value = coord(scene.random), r.texTQ.value = coord(scene.random);
      r.texSQ.halfChunkSlope = coord(scene.random) * 0.01f, r.texTQ.halfChunkSlope = coord(scene.random) * 0.01f;
      // Taken before the call, because a perspective member overwrites the slopes in the record.
      const Coordinates c = positionsOf(key, mask, r);
      std::memset(r.texelBuf, 0xCD, sizeof r.texelBuf);
      TexelFetchPicks[key](mask, &r);
      std::vector<uint8_t> expected;
      for (uint32_t p = 0; p < 32; ++p)
        if (mask & (0x80000000u >> p)) {
          const std::vector<uint8_t> one = scene.expectedRecord(key, c.s[p], c.t[p], height);
          expected.insert(expected.end(), one.begin(), one.end());
        }
      // Bytes after the last covered record must still hold the 0xCD fill, so a write too far
      // shows as a mismatch.
      expected.resize(sizeof r.texelBuf, 0xCD);
      ASSERT_EQ(std::vector<uint8_t>(r.texelBuf, r.texelBuf + sizeof r.texelBuf), expected)
          << keyName(key) << " trial " << trial << " mask " << std::hex << mask;
      if (key & 0x10) {
        EXPECT_EQ(r.texS.slope, c.lastSStep) << keyName(key);
        EXPECT_EQ(r.texT.slope, c.lastTStep) << keyName(key);
      }
    }
  }
}

TEST(PointSampledFetch, AZeroMaskWritesNoTexelButPerspectiveStoresTheFirstHalfsSteps) {
  FetchScene scene;
  SpanletRecord r = scene.record(8);
  r.texS.slope = r.texT.slope = 0x12345;
  r.texQ.value = 1.0f, r.texQ.halfChunkSlope = 0.0f;
  r.texSQ.halfChunkSlope = 16.0f;   // one texel per pixel
  std::memset(r.texelBuf, 0xCD, sizeof r.texelBuf);
  TexelFetchPicks[0x020](0, &r);
  EXPECT_EQ(r.texS.slope, 0x12345u);
  TexelFetchPicks[0x030](0, &r);
  // s runs 16 texels over 16 positions, a step of 1.0 or 0x10000, stored although no position is
  // covered.
  EXPECT_EQ(r.texS.slope, 0x10000u);
  EXPECT_EQ(r.texT.slope, 0u);
  for (uint8_t b : r.texelBuf) ASSERT_EQ(b, 0xCD);
}

TEST(PointSampledFetch, NegativeCoordinatesAndNarrowHeightsWrap) {
  FetchScene scene;
  // Fetches position 0 alone and returns its first byte; the slopes stay zero.
  auto first = [&](uint32_t key, uint32_t s, uint32_t t, uint32_t height) {
    SpanletRecord r = scene.record(height);
    r.texS.value = s, r.texT.value = t;
    TexelFetchPicks[key](0x80000000u, &r);
    return r.texelBuf[0];
  };
  // Width 8, one row: s = -1.0 and -0.5 are column 7, 8.5 column 0.
  EXPECT_EQ(first(0x080, 0xFFFF0000u, 0, 8), scene.texels[7]);
  EXPECT_EQ(first(0x080, 0xFFFF8000u, 0, 8), scene.texels[7]);
  EXPECT_EQ(first(0x080, 0x00088000u, 0, 8), scene.texels[0]);
  // Width 1024, height 8: row 9 is row 1; a square member ignores the height.
  EXPECT_EQ(first(0x087, 0, 9u << 16, 8), scene.texels[1024]);
  EXPECT_EQ(first(0x08F, 0, 9u << 16, 8), scene.texels[9 * 1024]);
}

TEST(PointSampledFetch, PaletteIndexesPastTheTableOrWithoutOneReadZeros) {
  FetchScene scene;
  scene.texels[0] = 200;
  SpanletRecord r = scene.record(8);
  TexelFetchPicks[0x3E8](0x80000000u, &r);   // RGBA palette, alpha wanted
  // Index 200 at four bytes an entry starts at byte 800.
  EXPECT_EQ(0, std::memcmp(r.texelBuf, &scene.palette[800], 4));
  scene.usePalette(100);
  TexelFetchPicks[0x3E8](0x80000000u, &r);
  EXPECT_EQ(r.texelBuf[0] | r.texelBuf[1] | r.texelBuf[2] | r.texelBuf[3], 0);
  scene.usePalette(0);
  // Refilled so that the zeros of the previous fetch cannot satisfy the check below.
  std::memset(r.texelBuf, 0xCD, 4);
  TexelFetchPicks[0x0A8](0x80000000u, &r);   // luminance palette
  EXPECT_EQ(r.texelBuf[0] | r.texelBuf[1] | r.texelBuf[2], 0);
}

}  // namespace
