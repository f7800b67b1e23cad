// The span samplers specialised by layout and wrap modes read and blend
// exactly as the general samplers, and the pick serves only what they cover.
#include <gtest/gtest.h>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include "gl/texture/span_sampler_linear.h"
#include "gl/texture/span_sampler_picks.h"
#include "gl/texture/span_samplers.h"
#include "gl/texture/texel_bytes.h"
#include "gl/texture/texel_formats.h"

namespace {
using Bytes = std::array<uint8_t, 4>;

// Compares the samplers that __glPickSpanSampler returns with the general samplers, byte for byte.
// OneLevel builds a single-level texture for a layout, wrap pair and size, and edgeCoordinates
// supplies the positions where wrapping and flooring change their result. Further tests make the
// pick decline a texture, change a level behind a sampler already picked, and check the linear
// blend against per-channel arithmetic. Both samplers read the same texture object, so a
// difference between them comes from the sampler alone.
struct LayoutCase {
  const char* name;
  const TexelFormatDescriptor* format;
  GLenum baseFormat;
};

// The base format is what the texture reports, not the storage. I8 is paired with GL_LUMINANCE
// because the pick declines GL_INTENSITY, as a later test shows.
const LayoutCase kLayoutCases[] = {
    {"BGRA8888", &BoardTexelFormatTable[2], GL_RGBA},
    {"RGBA8888", &TexelFormatTable[StorageRgba8888], GL_RGBA},
    {"RGB888", &TexelFormatTable[StorageRgb888], GL_RGB},
    {"L8", &TexelFormatTable[StorageL8], GL_LUMINANCE},
    {"L8A8", &TexelFormatTable[StorageL8A8], GL_LUMINANCE_ALPHA},
    {"A8", &TexelFormatTable[StorageA8], GL_ALPHA},
    {"I8", &TexelFormatTable[StorageI8], GL_LUMINANCE},
    {"RGB565", &TexelFormatTable[StorageRgb565], GL_RGB},
    {"RGB555", &TexelFormatTable[StorageRgb555], GL_RGB},
    {"RGB332", &TexelFormatTable[StorageRgb332], GL_RGB},
    {"RGBA4444", &TexelFormatTable[StorageRgba4444], GL_RGBA},
    {"ARGB4444", &TexelFormatTable[StorageArgb4444], GL_RGBA},
    {"RGBA5551", &TexelFormatTable[StorageRgba5551], GL_RGBA},
    {"ARGB1555", &TexelFormatTable[StorageArgb1555], GL_RGBA},
};

constexpr GLenum kWraps[] = {GL_REPEAT, GL_CLAMP, GL_CLAMP_TO_EDGE_EXT};

// One unbordered level of random texels, log2 sizes given.
struct OneLevel {
  TextureObject texture{};
  TextureLevel level{};
  // texture.levels points at this member and it points at level, so a copied OneLevel would still
  // refer to the original's fields.
  TextureLevel* pointer = &level;
  std::vector<uint8_t> texels;

  OneLevel(const LayoutCase& layout, int log2Width, int log2Height, GLenum wrapS, GLenum wrapT, uint32_t seed) {
    const int width = 1 << log2Width, height = 1 << log2Height;
    texels.resize(size_t(width) * size_t(height) * __glBytesPerTexel(layout.format));
    std::mt19937 random(seed);
    // The seed fixes the texels, so a failing case repeats exactly.
    for (uint8_t& b : texels) b = uint8_t(random());
    level.texels = texels.data();
    level.levelSize[0] = width;
    level.levelSize[1] = height;
    // The inner size equals the full size: there is no border.
    level.innerWidth = width;
    level.innerHeight = height;
    level.log2Width = log2Width;
    level.log2Height = log2Height;
    level.levelFormat = layout.format;
    level.texelFetch = layout.format->fetchTexel;
    texture.levels = &pointer;
    texture.texDimension = 2;
    texture.baseFormat = layout.baseFormat;
    // The border colour has four different channels, so blending it in with channels swapped would
    // alter the result. GL_CLAMP with a linear filter is where it comes in.
    texture.texParams = {wrapS, wrapT, GL_LINEAR, GL_LINEAR, {0.25f, 0.5f, 0.75f, 0.375f}};
  }
  static Bytes sample(TexelFilterProc proc, const TextureObject& texture, int32_t s, int32_t t) {
    // A known fill makes a byte that one sampler leaves unwritten show up as 0xAA in the
    // comparison.
    Bytes out{0xAA, 0xAA, 0xAA, 0xAA};
    proc(&texture, 0, s, t, out.data());
    return out;
  }
};

// Normalised 16.16 coordinates around the edges of a level of side 2^log2:
// negative, beyond the size, whole texels, texel centres and fractions of 0
// and 0xFFFF once scaled.
std::vector<int32_t> edgeCoordinates(int log2) {
  std::vector<int32_t> out;
  // For a side of 8 one texel is 0x2000; for a side of 1 it is the whole 0x10000.
  const int32_t texel = 0x10000 >> log2;   // one texel, normalised
  for (int32_t whole : {-0x20000, -0x10000, 0, 0x10000, 0x20000, 0x30000})
    for (int32_t offset : {-texel - 1, -texel, -1, 0, 1, texel / 2 - 1, texel / 2, texel / 2 + 1, texel - 1, texel})
      out.push_back(whole + offset);
  // Far outside the image in both directions. With the 6 × 10 values above, the list holds 62
  // coordinates.
  out.push_back(INT32_MIN / 2);
  out.push_back(INT32_MAX / 2);
  return out;
}

std::string caseName(const LayoutCase& layout, GLenum wrapS, GLenum wrapT, GLenum filter, int lw, int lh) {
  auto wrapName = [](GLenum w) { return w == GL_REPEAT ? "repeat" : w == GL_CLAMP ? "clamp" : "edge"; };
  return std::string(layout.name) + " " + wrapName(wrapS) + "/" + wrapName(wrapT) + " " +
         (filter == GL_LINEAR ? "linear " : "nearest ") + std::to_string(1 << lw) + "x" + std::to_string(1 << lh);
}

TEST(SpecialisedSpanSamplers, ReadEveryByteAsTheGeneralSamplers) {
  // These are log2 sizes: 8x8, 1x16, 32x2 and 4x1. Unequal sides expose a mix-up of s and t, and a
  // side of 1 makes both linear neighbours fall on the same texel when repeated.
  const int kSizes[][2] = {{3, 3}, {0, 4}, {5, 1}, {2, 0}};
  uint32_t seed = 1;
  for (const LayoutCase& layout : kLayoutCases)
    for (GLenum wrapS : kWraps)
      for (GLenum wrapT : kWraps)
        for (const auto& size : kSizes)
          for (GLenum filter : {GLenum(GL_NEAREST), GLenum(GL_LINEAR)}) {
            const OneLevel l(layout, size[0], size[1], wrapS, wrapT, seed++);
            const TexelFilterProc general =
                filter == GL_LINEAR ? __glSampleTexelLinearScaled : __glSampleTexelNearestScaled;
            const TexelFilterProc picked = __glPickSpanSampler(&l.texture, filter, general);
            SCOPED_TRACE(caseName(layout, wrapS, wrapT, filter, size[0], size[1]));
            // Had the pick fallen back, the loop below would compare the general sampler with
            // itself and pass without testing anything.
            ASSERT_NE(picked, general);
            int mismatches = 0;
            for (int32_t s : edgeCoordinates(size[0]))
              for (int32_t t : edgeCoordinates(size[1]))
                if (OneLevel::sample(picked, l.texture, s, t) != OneLevel::sample(general, l.texture, s, t) &&
                    ++mismatches <= 3)
                  ADD_FAILURE() << "s " << s << " t " << t;
            EXPECT_EQ(mismatches, 0);
          }
}

TEST(SpecialisedSpanSamplers, PickFallsBackWhereNoMemberServes) {
  const TexelFilterProc general = __glSampleTexelLinearScaled;
  const OneLevel base(kLayoutCases[0], 3, 3, GL_REPEAT, GL_REPEAT, 7);
  // The unchanged level must be served, or the fallbacks below would prove nothing about their
  // change.
  ASSERT_NE(__glPickSpanSampler(&base.texture, GL_LINEAR, general), general);
  // One departure from the served base level. The mipmap case leaves the level alone and changes
  // the filter passed to the pick.
  struct Change {
    const char* what;
    void (*apply)(OneLevel*);
    GLenum filter;
  };
  // The bordered and colour-index cases replace just texelFetch and keep levelFormat, so the pick
  // has to look at the fetch function itself.
  const Change kChanges[] = {
      {"bordered level", [](OneLevel* l) { l->level.texelFetch = l->level.levelFormat->fetchTexelBordered; }, GL_LINEAR},
      {"one dimension", [](OneLevel* l) { l->texture.texDimension = 1; }, GL_LINEAR},
      {"intensity", [](OneLevel* l) { l->texture.baseFormat = GL_INTENSITY; }, GL_LINEAR},
      {"colour index", [](OneLevel* l) { l->level.texelFetch = TexelFormatTable[StorageCi8].fetchTexel; }, GL_LINEAR},
      {"unknown wrap", [](OneLevel* l) { l->texture.texParams.wrapT = GL_LINEAR; }, GL_LINEAR},
      {"mipmap filter", [](OneLevel*) {}, GL_LINEAR_MIPMAP_LINEAR},
      {"no level", [](OneLevel* l) { l->pointer = nullptr; }, GL_LINEAR},
  };
  for (const Change& change : kChanges) {
    // A fresh level for each change keeps the changes from adding up.
    OneLevel l(kLayoutCases[0], 3, 3, GL_REPEAT, GL_REPEAT, 7);
    change.apply(&l);
    EXPECT_EQ(__glPickSpanSampler(&l.texture, change.filter, general), general) << change.what;
  }
}

TEST(SpecialisedSpanSamplers, ALevelRespecifiedAfterThePickReadsTheGeneralWay) {
  for (GLenum filter : {GLenum(GL_NEAREST), GLenum(GL_LINEAR)}) {
    OneLevel l(kLayoutCases[0], 3, 3, GL_REPEAT, GL_REPEAT, 11);
    const TexelFilterProc general = filter == GL_LINEAR ? __glSampleTexelLinearScaled : __glSampleTexelNearestScaled;
    // Picked while the level still holds four-byte texels, and kept across the change below; the
    // sampler has to notice at call time that the level no longer suits it.
    const TexelFilterProc picked = __glPickSpanSampler(&l.texture, filter, general);
    // Now a luminance level of one byte a texel: read as four-byte texels
    // it would run past the image.
    l.level.texelFetch = TexelFormatTable[StorageL8].fetchTexel;
    l.level.levelFormat = &TexelFormatTable[StorageL8];
    // 8 × 8 texels of one byte. The pointer is then taken again from the vector, which
    // level.texels must match after a resize.
    l.texels.resize(64);
    l.level.texels = l.texels.data();
    // t = 0x7000 is 0.4375, or 3.5 texels of 8: the centre of row 3.
    for (int32_t s : edgeCoordinates(3))
      EXPECT_EQ(OneLevel::sample(picked, l.texture, s, 0x7000), OneLevel::sample(general, l.texture, s, 0x7000));
    // The same layout now holding intensity texels: alpha follows red.
    OneLevel rgb(kLayoutCases[2], 3, 3, GL_REPEAT, GL_REPEAT, 12);
    const TexelFilterProc pickedRgb = __glPickSpanSampler(&rgb.texture, filter, general);
    // Fetch function and format stay as they were, so the base format alone must turn the sampler
    // to the general path.
    rgb.texture.baseFormat = GL_INTENSITY;
    for (int32_t s : edgeCoordinates(3))
      EXPECT_EQ(OneLevel::sample(pickedRgb, rgb.texture, s, 0x7000), OneLevel::sample(general, rgb.texture, s, 0x7000));
  }
}

// The blend in lanes against the same arithmetic a channel at a time.
TEST(LinearBlend, LanesMatchTheChannelArithmetic) {
  // The table must hold exactly these floats, because both sides of the comparison below read or
  // reproduce them.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(kTexelByteToFloat[size_t(i)], float(i) * (1.0f / 255.0f)) << i;
  std::mt19937 random(3);
  const int32_t kFractions[] = {0, 1, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};
  for (int round = 0; round < 20000; ++round) {
    uint8_t texels[4][4];
    for (auto& texel : texels)
      for (uint8_t& b : texel) b = round % 3 == 0 ? uint8_t(255 - (random() & 1)) : uint8_t(random());
    // The first 36 rounds walk through all 6 × 6 pairs of the listed fractions, with sp changing
    // fastest; later rounds draw both at random.
    const int32_t sp = round < 36 ? kFractions[round % 6] : int32_t(random());
    const int32_t tp = round < 36 ? kFractions[round / 6] : int32_t(random());
    uint8_t lanes[4];
    __glBlendLinear(__glTexelWord(texels[0]), __glTexelWord(texels[1]), __glTexelWord(texels[2]),
                    __glTexelWord(texels[3]), sp, tp, lanes);
    // Just the low 16 bits count; the whole part of a random coordinate has no say in the blend.
    const float fa = float(sp & 0xFFFF) * kSpanFractionScale, fb = float(tp & 0xFFFF) * kSpanFractionScale;
    // A is the texel at the floor, B its neighbour in s, C its neighbour in t and D the diagonal
    // one. At fractions of 0, wA is 1 and the rest are 0.
    const float wA = (1.0f - fa) * (1.0f - fb), wB = fa * (1.0f - fb), wC = (1.0f - fa) * fb, wD = fa * fb;
    for (int ch = 0; ch < 4; ++ch) {
      const auto& f = kTexelByteToFloat;
      // Float addition is not associative: the order A, C, B, D is part of the expected result,
      // and another order can change the last bit and so the truncated byte.
      const float v = (((f[texels[0][ch]] * wA + f[texels[2][ch]] * wC) + f[texels[1][ch]] * wB) +
                       f[texels[3][ch]] * wD) *
                      255.0f;
      // The conversion truncates, so 127.5 gives 127; the clamp then guards the cast to a byte.
      const int32_t byte = int32_t(v);
      ASSERT_EQ(lanes[ch], uint8_t(byte > 255 ? 255 : byte)) << "round " << round << " channel " << ch;
    }
  }
}
}  // namespace
