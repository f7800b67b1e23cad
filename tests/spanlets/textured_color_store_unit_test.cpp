// The textured colour-and-store members of the 3:3:2 and 5:5:5 formats (and
// 5:6:5 beside them): REPLACE, MODULATE, BLEND, BLEND of an intensity texture
// and DECAL, dithered and not, against a per-channel reference of their
// byte arithmetic, and the exact pixels the formats' edge cases give.
#include <algorithm>
#include <array>
#include "spanlet_harness.h"

namespace {

using namespace spanlet_test;

constexpr uint32_t kReplace = 0x04, kDecal = 0x08, kModulate = 0x0C, kBlend = 0x10, kBlendIntensity = 0x14;
constexpr uint32_t kDither = 0x01, kTexelAlpha = 0x20;

std::array<uint8_t, 128> texelRecords;
void fetchRecords(uint32_t, SpanletRecord* record) {
  std::copy(texelRecords.begin(), texelRecords.end(), record->texelBuf);
}

struct Layout {
  int bits[3];
  int shift[3];
};
Layout layoutOf(int format) {
  switch (format) {
    case 2: return {{3, 3, 2}, {5, 2, 0}};
    case 4: return {{5, 5, 5}, {10, 5, 0}};
    default: return {{5, 6, 5}, {11, 5, 0}};
  }
}

int square(int x) { return x * x / 255; }
int P(int x, int y) { return square(x) + square(y) - square(x - y); }

// One channel of n bits: colour C (16.16), dither d (value × 4096), texel
// byte t, texel alpha a, environment byte e.
uint32_t referenceChannel(uint32_t code, bool dither, int n, uint32_t C, uint32_t d, int t, int a, int e) {
  const int c = int(C >> (8 + n)), delta = dither ? int(d >> (8 + n)) : 0;
  const int top = (1 << n) - 1;
  switch (code) {
    case kReplace:
      if (!dither) return uint32_t(t >> (8 - n));
      return uint32_t(std::min(int(((uint32_t(t) << (8 + n)) + d) >> 16), top));
    case kModulate: return uint32_t(((P(t, c) >> 1) + delta) >> (8 - n));
    case kBlend:
    case kBlendIntensity: return uint32_t((((P(t, e) >> 1) + (P(255 - t, c) >> 1)) + delta) >> (8 - n));
    default: {
      const int s = (P(t, a) >> 1) + (P(255 - a, c) >> 1);
      if (!dither) return uint32_t(s >> (8 - n));
      return uint32_t(std::min(s + delta, top << (8 - n)) >> (8 - n));
    }
  }
}

// A position of the 4 × 4 dither matrix with the given level.
std::pair<int, int> positionOfLevel(uint32_t level) {
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      if (DitherMatrix4x4[size_t(y * kDitherRowWords + x)] >> 12 == level) return {x, y};
  return {0, 0};
}

// One chunk with the first position covered: per-channel colours (before
// the fill's bias), a texel record and environment bytes.
struct Scene {
  std::array<double, 3> color;
  std::array<uint8_t, 4> texel;    // red, green, blue, alpha
  std::array<uint8_t, 3> env;
};

uint32_t drawOne(int format, uint32_t key, const Scene& s, uint32_t level) {
  SpanletHarness h(format);
  h.ctx->texelFetchProc = fetchRecords;
  texelRecords.fill(0);
  std::copy(s.texel.begin(), s.texel.begin() + ((key & kTexelAlpha) ? 4 : 3), texelRecords.begin());
  for (int i = 0; i < 3; ++i) h.ctx->texEnvColorBytes[2 * i] = s.env[size_t(i)];
  const double bias = (key & kDither) ? 1.0 / 32 : 0.5;
  for (int i = 0; i < 3; ++i) h.setColor(i, s.color[size_t(i)] + bias);
  const auto [x, y] = positionOfLevel(level);
  h.aim(x, y, +1);
  h.back.fill(0xFFFFFFFFu);
  h.run(__glPickColorStoreSpanlet(format, key), bit(0));
  return h.back.get(x, y);
}

Scene uniform(double color, std::array<uint8_t, 4> texel, uint8_t env) {
  return {{color, color, color}, texel, {env, env, env}};
}

TEST(TexturedColorStore, EveryTextureCodeFollowsTheChannelArithmetic) {
  // A colour as a fraction of each channel's maximum, a texel, an
  // environment byte.
  struct Sample {
    double fraction;
    std::array<uint8_t, 4> texel;
    uint8_t env;
  };
  const Sample samples[] = {
      {1.0, {255, 128, 64, 200}, 200}, {0.0, {0, 0, 0, 0}, 0},        {0.33, {17, 250, 99, 255}, 33},
      {0.66, {200, 10, 131, 0}, 255},  {0.1, {255, 255, 255, 128}, 90},
  };
  for (int format : {2, 4, 5}) {
    const Layout l = layoutOf(format);
    for (uint32_t code : {kReplace, kModulate, kBlend, kBlendIntensity, kDecal}) {
      for (uint32_t dither : {0u, kDither}) {
        for (uint32_t level : {0u, 7u, 15u}) {
          if (!dither && level) continue;
          for (const Sample& sample : samples) {
            const uint32_t key = code | dither | (code == kDecal ? kTexelAlpha : 0);
            Scene scene{{}, sample.texel, {}};
            uint32_t expected = 0;
            for (int i = 0; i < 3; ++i) {
              const int n = l.bits[i];
              scene.color[size_t(i)] = sample.fraction * double((1 << n) - 1);
              // Dithered fills get the environment reduced to the channel.
              scene.env[size_t(i)] = uint8_t(dither ? sample.env - (sample.env >> n) : sample.env);
              const double bias = dither ? 1.0 / 32 : 0.5;
              const uint32_t C = uint32_t(int64_t((scene.color[size_t(i)] + bias) * 65536.0));
              expected |= referenceChannel(code, dither, n, C, level << 12, sample.texel[size_t(i)], sample.texel[3],
                                           scene.env[size_t(i)])
                          << l.shift[i];
            }
            EXPECT_EQ(drawOne(format, key, scene, level), expected)
                << "format " << format << " key 0x" << std::hex << key << std::dec << " level " << level
                << " fraction " << sample.fraction;
          }
        }
      }
    }
  }
}

TEST(TexturedColorStore, EdgeCasesOfTheFormats) {
  // 3:3:2 dithered REPLACE of white at dither 15 clamps every channel.
  EXPECT_EQ(drawOne(2, kReplace | kDither, uniform(0.0, {255, 255, 255, 0}, 0), 15), 0xFFu);
  EXPECT_EQ(drawOne(2, kReplace, uniform(0.0, {255, 128, 64, 0}, 0), 0), 0xF1u);
  // 5:5:5 DECAL of an opaque white texel: 0x7FFF dithered (clamped) or not;
  // bit 15 is written 0.
  EXPECT_EQ(drawOne(4, kDecal | kTexelAlpha | kDither, uniform(31.0, {255, 255, 255, 255}, 0), 15), 0x7FFFu);
  EXPECT_EQ(drawOne(4, kDecal | kTexelAlpha, uniform(31.0, {255, 255, 255, 255}, 0), 0), 0x7FFFu);
  // A transparent DECAL texel shows the colour: 5:5:5 grey 16.
  EXPECT_EQ(drawOne(4, kDecal | kTexelAlpha, uniform(16.0, {255, 0, 255, 0}, 0), 0), 0x4210u);
  // BLEND with a texel of 255 is the environment colour, of 0 the colour;
  // the intensity member of 3:3:2 computes the same.
  for (uint32_t code : {kBlend, kBlendIntensity}) {
    EXPECT_EQ(drawOne(4, code, uniform(3.0, {255, 255, 255, 0}, 255), 0), 0x7FFFu) << code;
    EXPECT_EQ(drawOne(2, code, uniform(2.0, {0, 0, 0, 0}, 255), 0), 0x4Au) << code;
  }
  // MODULATE by 255 keeps the colour, by 0 gives 0.
  EXPECT_EQ(drawOne(4, kModulate, uniform(9.0, {255, 255, 255, 0}, 0), 0), uint32_t(9 << 10 | 9 << 5 | 9));
  EXPECT_EQ(drawOne(2, kModulate | kDither, uniform(5.0, {0, 0, 0, 0}, 0), 0), 0u);
  // A colour just above the channel's top (a sliver's overshoot) under a
  // white texel, dithered at the highest threshold: every channel stays at
  // its top instead of carrying into the field above.
  const Scene overshoot{{31.9, 63.9, 31.9}, {255, 255, 255, 0}, {0, 0, 0}};
  EXPECT_EQ(drawOne(5, kModulate | kDither, overshoot, 15), 0xFFFFu);
  const Scene overshootUnderBlack{{31.9, 63.9, 31.9}, {0, 0, 0, 0}, {0, 0, 0}};
  EXPECT_EQ(drawOne(5, kBlend | kDither, overshootUnderBlack, 15), 0xFFFFu);
}

}  // namespace
