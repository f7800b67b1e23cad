// The per-fragment texture path on small synthetic levels: the level
// samplers' wraps, the mipmap level choice, the sample procedures' switch
// between magnification and minification, the level of detail, the
// environments and the texture-proc picker.
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>
#include "gl/state/neighbour_procs.h"
#include "gl/texture/fragment_sampling.h"
#include "gl/texture/texel_formats.h"

namespace {
using Bytes = std::array<uint8_t, 4>;

// Levels of one storage code, level k of width w >> k and height h >> k
// (at least 1), texel (k, row, column) stored from value(k, row, column);
// optionally bordered, the border texels 0.
struct SyntheticTexture {
  TextureObject texture{};
  std::array<TextureLevel, 12> levels{};
  // Addresses of this object's own levels, which texture.levels points at in turn. A copied
  // SyntheticTexture would still refer to the original, so pass it by reference.
  std::array<TextureLevel*, 12> pointers{};
  std::array<std::vector<uint8_t>, 12> texels;

  // The value is written to each byte of a texel, so an RGB texel comes out grey. At most 12
  // levels fit the arrays, and the first must be a power of two wide and high for the logarithms
  // below to be exact.
  template <class Value>
  SyntheticTexture(TexelStorage storage, GLenum baseFormat, int width, int height, int levelCount, Value value,
                   GLenum wrap = GL_REPEAT, int border = 0) {
    const TexelFormatDescriptor& d = TexelFormatTable[storage];
    const uint32_t bytes = __glBytesPerTexel(&d);
    for (int k = 0; k < levelCount; ++k) {
      const int w = std::max(width >> k, 1), h = std::max(height >> k, 1);
      // A border adds a texel on both sides: 8 x 8 with border 1 is stored as 10 x 10, and the
      // loops below shift row and column by the border to fill just the inner part.
      const int sw = w + 2 * border, sh = h + 2 * border;
      texels[k].assign(size_t(sw) * sh * bytes, 0);
      for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
          for (uint32_t b = 0; b < bytes; ++b)
            texels[k][(size_t(r + border) * sw + c + border) * bytes + b] = value(k, r, c);
      TextureLevel& l = levels[k];
      l.texels = texels[k].data();
      l.levelSize[0] = sw, l.levelSize[1] = sh;
      l.innerWidth = w, l.innerHeight = h;
      l.innerWidthF = GLfloat(w), l.innerHeightF = GLfloat(h);
      l.log2Width = __glFindHighestBit(uint32_t(w)), l.log2Height = __glFindHighestBit(uint32_t(h));
      l.levelBorder = border;
      l.levelBaseFormat = baseFormat;
      l.levelFormat = &d;
      l.texelFetch = border ? d.fetchTexelBordered : d.fetchTexel;
      pointers[k] = &l;
    }
    texture.levels = pointers.data();
    texture.maxLevel = levelCount - 1;
    // A one-row texture counts as one-dimensional here only if it has a single level; with mipmaps
    // it is treated as two-dimensional.
    texture.texDimension = height == 1 && levelCount == 1 ? 1 : 2;
    texture.baseFormat = baseFormat;
    texture.texParams = {wrap, wrap, GL_NEAREST, GL_NEAREST, {0, 0, 0, 0}};
    // Set by hand because the filter tests call the mipmap filters without running
    // __glChooseTextureProcs, which would otherwise pick the level samplers.
    texture.texNearestSampleProc = __glSampleNearest2D;
    texture.texLinearSampleProc = __glSampleLinear2D;
    texture.lodThreshold = 1.0f;
  }
  Bytes sample(LevelSampleProc proc, GLfloat s, GLfloat t, int k = 0) const {
    // The 0xAA bytes are a marker: a byte the sampler does not write comes back unchanged, which
    // lets a test check which channels were formed.
    Bytes out{0xAA, 0xAA, 0xAA, 0xAA};
    proc(&texture, &levels[size_t(k)], s, t, out.data());
    return out;
  }
  Bytes filter(TextureFilterProc proc, GLfloat lambda, GLfloat s, GLfloat t) const {
    Bytes out{0xAA, 0xAA, 0xAA, 0xAA};
    proc(&texture, out.data(), lambda, s, t);
    return out;
  }
};

// Columns 0 to 7 hold 10 to 80, so a sampled byte names its column and a blend shows its weights.
uint8_t columnValue(int, int, int c) { return uint8_t(10 * (c + 1)); }
// Levels 0 to 8 hold 20 to 180, so a sampled byte names the level it came from.
uint8_t levelValue(int k, int, int) { return uint8_t(20 * (k + 1)); }

struct NearestCase {
  const char* name;
  GLenum wrap;
  // Static because the recording lambdas become plain function pointers and so cannot capture the
  // fixture.
  GLfloat s;
  int column;
};

class NearestLevelSampler : public testing::TestWithParam<NearestCase> {};

// Truncation goes towards zero before the wrap: -0.5 becomes column 0, while -1.5 becomes -1 and
// wraps to column 7. Coordinates are in texels, not 0 to 1.
TEST_P(NearestLevelSampler, TruncatesThenWrapsOrClamps) {
  const NearestCase& c = GetParam();
  SyntheticTexture x(StorageL8, GL_LUMINANCE, 8, 8, 1, columnValue, c.wrap);
  EXPECT_EQ(x.sample(__glSampleNearest2D, c.s, 0.5f)[0], columnValue(0, 0, c.column));
  // The wild t of 99 has to make no difference to the one-dimensional sampler.
  EXPECT_EQ(x.sample(__glSampleNearest1D, c.s, 99.0f)[0], columnValue(0, 0, c.column));
}

// NaN and 1e30 have no defined conversion to int, so these two rows pin the column such
// coordinates must end in: 0 for NaN under repeat and the last one for a huge value under clamp.
INSTANTIATE_TEST_SUITE_P(Width8, NearestLevelSampler,
                         testing::Values(NearestCase{"RepeatPastTheEnd", GL_REPEAT, 8.5f, 0},
                                         NearestCase{"RepeatHalfBelowZero", GL_REPEAT, -0.5f, 0},
                                         NearestCase{"RepeatOneAndAHalfBelow", GL_REPEAT, -1.5f, 7},
                                         NearestCase{"ClampAbove", GL_CLAMP, 9.0f, 7},
                                         NearestCase{"ClampBelow", GL_CLAMP, -3.0f, 0},
                                         NearestCase{"RepeatNaN", GL_REPEAT, NAN, 0},
                                         NearestCase{"ClampHuge", GL_CLAMP, 1e30f, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

// Texel centres lie at half units, so s = 0.25 is a quarter of the way from the centre of column 0
// towards column -1, which wraps to column 7. The sum is 27.5 and the sampler drops the fraction.
TEST(LinearLevelSampler, RepeatBlendsTheLastColumnIntoTheFirst) {
  SyntheticTexture x(StorageL8, GL_LUMINANCE, 8, 8, 1, columnValue);
  // 0.25 × 80 + 0.75 × 10.
  EXPECT_EQ(x.sample(__glSampleLinear2D, 0.25f, 0.5f)[0], 27);
  EXPECT_EQ(x.sample(__glSampleLinear1D, 0.25f, 0.0f)[0], 27);
  // 3.5 is exactly the centre of column 3, so no neighbour has a share and its 40 comes back
  // unblended.
  EXPECT_EQ(x.sample(__glSampleLinear2D, 3.5f, 0.5f)[0], 40);
}

TEST(LinearLevelSampler, ClampBlendsTheBorderColourHalfAndHalfAtTheEdges) {
  SyntheticTexture x(StorageL8, GL_LUMINANCE, 8, 8, 1, columnValue, GL_CLAMP);
  // These levels store no border texels, so the border colour takes their place; 1.0 counts as 255
  // in the blend.
  x.texture.texParams.borderColor[0] = 1.0f;
  // At s = 0 the sample lies midway between the border and the centre of column 0: (255 + 10) / 2
  // is 132 after the fraction is dropped.
  EXPECT_EQ(x.sample(__glSampleLinear1D, 0.0f, 0.0f)[0], (255 + 10) / 2);
  EXPECT_EQ(x.sample(__glSampleLinear1D, 8.0f, 0.0f)[0], (255 + 80) / 2);
  // The coordinate is clamped to 0 before the blend, so -5 gives the same half and half as 0 and
  // not the pure border colour.
  EXPECT_EQ(x.sample(__glSampleLinear1D, -5.0f, 0.0f)[0], (255 + 10) / 2);
  // NaN clamps to 0 like a coordinate below the texture.
  EXPECT_EQ(x.sample(__glSampleLinear2D, NAN, NAN)[0], x.sample(__glSampleLinear2D, 0.0f, 0.0f)[0]);
}

TEST(LinearLevelSampler, EdgeClampNeverReadsTheBorder) {
  SyntheticTexture plain(StorageL8, GL_LUMINANCE, 8, 8, 1, columnValue, GL_CLAMP_TO_EDGE_EXT);
  plain.texture.texParams.borderColor[0] = 1.0f;
  SyntheticTexture bordered(StorageL8, GL_LUMINANCE, 8, 8, 1, columnValue, GL_CLAMP_TO_EDGE_EXT, 1);
  // The two borders differ, a colour of 255 for the plain level and stored zeros for the bordered
  // one. A share of either would move the results away from 10 and 80.
  for (const SyntheticTexture* x : {&plain, &bordered}) {
    EXPECT_EQ(x->sample(__glSampleLinear2D, 0.0f, 0.0f)[0], 10);
    EXPECT_EQ(x->sample(__glSampleLinear2D, 8.0f, 8.0f)[0], 80);
    // 4.0 lies midway between the centres of columns 3 and 4: (40 + 50) / 2 = 45.
    EXPECT_EQ(x->sample(__glSampleLinear2D, 4.0f, 0.0f)[0], 45);
  }
  // The border of a bordered level is still read by GL_CLAMP.
  bordered.texture.texParams.wrapS = bordered.texture.texParams.wrapT = GL_CLAMP;
  // Half of the stored border texel, 0, and half of column 0, 10, make 5.
  EXPECT_EQ(bordered.sample(__glSampleLinear1D, 0.0f, 0.0f)[0], 5);
}

TEST(LinearLevelSampler, FormsOnlyTheBaseFormatsBytes) {
  SyntheticTexture rgb(StorageRgb888, GL_RGB, 8, 8, 1, columnValue);
  // 2.5 is the centre of column 2, so the value is an unblended 30. RGB leaves the alpha byte
  // alone, alpha writes only byte 3, and a colour index writes nothing at all here.
  EXPECT_EQ(rgb.sample(__glSampleLinear2D, 2.5f, 2.5f), (Bytes{30, 30, 30, 0xAA}));
  SyntheticTexture alpha(StorageA8, GL_ALPHA, 8, 8, 1, columnValue);
  EXPECT_EQ(alpha.sample(__glSampleLinear2D, 2.5f, 2.5f), (Bytes{0xAA, 0xAA, 0xAA, 30}));
  SyntheticTexture index(StorageCi8, GL_COLOR_INDEX, 8, 8, 1, columnValue);
  EXPECT_EQ(index.sample(__glSampleLinear2D, 2.5f, 2.5f), (Bytes{0xAA, 0xAA, 0xAA, 0xAA}));
}

TEST(MipmapLevelChoice, OneLevelRoundsAtOneAndAHalfAndClamps) {
  SyntheticTexture x(StorageL8, GL_LUMINANCE, 256, 256, 9, levelValue);
  // The step from level 1 to 2 lies just above 1.5, between 1.50004 and 1.50006. With 9 levels, 20
  // clamps to the last level, 8, and -3 to level 0.
  const std::pair<GLfloat, int> cases[] = {{0.5f, 0}, {1.4f, 1}, {1.50004f, 1}, {1.50006f, 2}, {20.0f, 8}, {-3.0f, 0}};
  for (const auto& [lambda, level] : cases) {
    EXPECT_EQ(__glMipmapNearestLevel(&x.texture, lambda), level) << lambda;
    EXPECT_EQ(x.filter(__glFilterNearestMipmapNearest, lambda, 0.5f, 0.5f)[0], levelValue(level, 0, 0)) << lambda;
  }
  // For values that do not convert to a level the test fixes no particular result, just that the
  // choice stays within 0 to 8. The filters are called to show that they run on such input; their
  // results are not compared.
  for (GLfloat wild : {NAN, INFINITY, -INFINITY, 3e38f}) {
    const int level = __glMipmapNearestLevel(&x.texture, wild);
    EXPECT_TRUE(level >= 0 && level <= 8) << wild;
    x.filter(__glFilterLinearMipmapNearest, wild, 0.5f, 0.5f);
    x.filter(__glFilterLinearMipmapLinear, wild, 0.5f, 0.5f);
    const MipmapBlend m = __glMipmapLinearLevels(&x.texture, wild);
    EXPECT_TRUE(m.fine >= 0 && m.coarse <= 8) << wild;
  }
}

TEST(MipmapLevelChoice, TwoLevelsBlendByTheFraction) {
  // Level 3 alone differs from the rest, so its share in a blend can be read off the result.
  SyntheticTexture x(StorageL8, GL_LUMINANCE, 256, 256, 9, [](int k, int, int) { return uint8_t(k == 3 ? 200 : 100); });
  const MipmapBlend m = __glMipmapLinearLevels(&x.texture, 2.25f);
  EXPECT_EQ(m.fine, 2);
  EXPECT_EQ(m.coarse, 3);
  EXPECT_FLOAT_EQ(m.fraction, 0.25f);
  EXPECT_EQ(x.filter(__glFilterNearestMipmapLinear, 2.25f, 0.5f, 0.5f)[0], 125);   // 0.75 × 100 + 0.25 × 200
  // Level 3 still exists in memory but is now beyond maxLevel, so the coarse level becomes 2 as
  // well and both sides of the blend give 100.
  x.texture.maxLevel = 2;
  EXPECT_EQ(x.filter(__glFilterNearestMipmapLinear, 2.25f, 0.5f, 0.5f)[0], 100);
  // Each level scales the coordinates by its own size.
  SyntheticTexture columns(StorageL8, GL_LUMINANCE, 8, 8, 4, columnValue);
  // Lambda 1 picks level 1, 4 texels wide, with no share of level 2: 0.9 × 4 = 3.6 truncates to
  // column 3. The next line uses level 2, 2 texels wide, where 1.8 gives column 1.
  EXPECT_EQ(columns.filter(__glFilterNearestMipmapLinear, 1.0f, 0.9f, 0.0f)[0], columnValue(0, 0, 3));
  EXPECT_EQ(columns.filter(__glFilterNearestMipmapNearest, 2.0f, 0.9f, 0.0f)[0], columnValue(0, 0, 1));
}

// A context with unit 0's texture, recording filters and environment.
struct SampleContext {
  // Zeroed raw memory serves as the context; the constructor sets just the fields that the
  // procedures under test need.
  RenderingContext* ctx = static_cast<RenderingContext*>(std::calloc(1, sizeof(RenderingContext)));
  SyntheticTexture tex{StorageL8, GL_LUMINANCE, 64, 16, 1, columnValue};
  static inline std::vector<std::pair<char, GLfloat>> calls;   // 'M' mag, 'N' min, with lambda
  static inline GLfloat lastS, lastT;
  SampleContext() {
    calls.clear();
    ctx->currentTexture[0] = &tex.texture;
    ctx->constOne = 1.0f;
    ctx->constHalf = 0.5f;
    tex.texture.texMagFilterProc = [](const TextureObject*, uint8_t*, GLfloat l, GLfloat, GLfloat) {
      calls.push_back({'M', l});
    };
    tex.texture.texMinFilterProc = [](const TextureObject*, uint8_t*, GLfloat l, GLfloat, GLfloat) {
      calls.push_back({'N', l});
    };
    // A do-nothing environment gives the sample procedures something to call after the filter
    // without changing the colour.
    tex.texture.texEnvProc = [](RenderingContext*, GLfloat*, const uint8_t*) {};
  }
  ~SampleContext() { std::free(ctx); }
  SampleContext(const SampleContext&) = delete;
  SampleContext& operator=(const SampleContext&) = delete;
  // Expects exactly one filter call per sample. With none it returns {0, 0}, which matches neither
  // 'M' nor 'N', so the caller's comparison fails too.
  std::pair<char, GLfloat> run(TextureSampleProc proc, GLfloat lambda) {
    GLfloat color[4] = {};
    calls.clear();
    proc(ctx, color, 0.5f, 0.5f, lambda);
    EXPECT_EQ(calls.size(), 1u);
    return calls.empty() ? std::pair<char, GLfloat>{0, 0} : calls[0];
  }
};

TEST(SampleProcedures, MipmapMagnifiesUpToTheThresholdAndHalvesTheLog) {
  SampleContext c;
  // A value equal to the threshold still magnifies, and the filter receives it unchanged.
  EXPECT_EQ(c.run(__glTexSampleMipmap, 1.0f), (std::pair<char, GLfloat>{'M', 1.0f}));
  // The level of detail is a squared texel-to-pixel ratio, so half its base-2 logarithm is the
  // mipmap level: 4 gives 2 / 2 = 1.
  EXPECT_EQ(c.run(__glTexSampleMipmap, 4.0f), (std::pair<char, GLfloat>{'N', 1.0f}));
  // The exact half logarithm of 6 is about 1.29. The expected 1.25 comes from a linear step
  // between powers of two: 6 = 4 × 1.5 gives 2 + 0.5, halved.
  EXPECT_EQ(c.run(__glTexSampleMipmap, 6.0f), (std::pair<char, GLfloat>{'N', 1.25f}));
  EXPECT_EQ(c.run(__glTexSampleMipmap, 2.0f), (std::pair<char, GLfloat>{'N', 0.5f}));
  c.tex.texture.lodThreshold = 2.0f;
  // Without mipmaps the value just chooses between the two filters, which both receive 0. The
  // single-filter procedure below does not even compare: 9 is above the threshold and still takes
  // the magnification filter.
  EXPECT_EQ(c.run(__glTexSampleMinMag, 2.0f), (std::pair<char, GLfloat>{'M', 0.0f}));
  EXPECT_EQ(c.run(__glTexSampleMinMag, 2.01f), (std::pair<char, GLfloat>{'N', 0.0f}));
  EXPECT_EQ(c.run(__glTexSampleSingleFilter, 9.0f), (std::pair<char, GLfloat>{'M', 0.0f}));
}

TEST(SampleProcedures, ScaledCoordinatesMultiplyByLevelZerosSize) {
  SampleContext c;
  // Takes the place of the unit's sample procedure, to which __glTexSampleScaledCoords passes the
  // scaled coordinates: 0.5 × 64 = 32 and 0.5 × 16 = 8.
  c.ctx->textureSampleProc = [](RenderingContext*, GLfloat*, GLfloat s, GLfloat t, GLfloat) {
    SampleContext::lastS = s, SampleContext::lastT = t;
  };
  GLfloat color[4] = {};
  __glTexSampleScaledCoords(c.ctx, color, 0.5f, 0.5f, 1.0f);
  EXPECT_EQ(SampleContext::lastS, 32.0f);
  EXPECT_EQ(SampleContext::lastT, 8.0f);
}

// The quarter undoes a change measured over two pixels: a slope of 2 texels per pixel changes the
// coordinate by 4, squared 16, and a quarter of that is 4, the squared slope.
TEST(LevelOfDetail, PolygonGivesAQuarterOfTheLargerSquaredChange) {
  SampleContext c;   // level 0 is 64 × 16
  c.ctx->texSlopeX[0] = 2.0f / 64.0f;   // s: 2 texels per pixel along x
  c.ctx->texSlopeX[2] = c.ctx->texSlopeY[2] = 0.0f;
  EXPECT_FLOAT_EQ(__glTexLodPolygon(c.ctx, 0.3f, 0.1f, 1.0f), 4.0f);
  // The larger axis decides and the two are not added: 3 texels per pixel along y give 9, where a
  // sum with x would give 13.
  c.ctx->texSlopeY[1] = 3.0f / 16.0f;   // t: 3 texels per pixel along y wins
  EXPECT_FLOAT_EQ(__glTexLodPolygon(c.ctx, 0.3f, 0.1f, 1.0f), 9.0f);
  c.ctx->rasterModeFlags = RasterTexCoordsInTexels;   // coordinates already in texels
  // In texel units the slope is used as it is, without the factor of 64, so 2 again gives 4.
  c.ctx->texSlopeX[0] = 2.0f, c.ctx->texSlopeY[1] = 0.0f;
  EXPECT_FLOAT_EQ(__glTexLodPolygon(c.ctx, 3.0f, 1.0f, 1.0f), 4.0f);
  // q - dq/dx exactly 0 takes a zero reciprocal rather than dividing.
  c.ctx->texSlopeX[2] = 1.0f;
  EXPECT_TRUE(std::isfinite(__glTexLodPolygon(c.ctx, 3.0f, 1.0f, 1.0f)));
  EXPECT_EQ(__glTexLodZero(c.ctx, 1, 2, 3), 0.0f);
}

TEST(LevelOfDetail, LineUsesItsTwoEnds) {
  SampleContext c;   // level 0 is 64 × 16
  VertexRecord a{}, b{};
  a.texCoords[0][3] = b.texCoords[0][3] = 2.0f;
  b.winCoords[0] = 4.0f;
  // Both ends have q = 2, so s / q runs from 0 to 0.25, or 16 of 64 texels. Over 4 pixels that is
  // 4 texels per pixel, squared 16; leaving out the division by q would give 64.
  b.texCoords[0][0] = 2.0f * (16.0f / 64.0f);   // s / q: 16 texels over 4 pixels
  c.ctx->lineEnds[0] = &a;
  c.ctx->lineEnds[1] = &b;
  EXPECT_FLOAT_EQ(__glTexLodLine(c.ctx, 0, 0, 1), 16.0f);
  b.winCoords[0] = 0.0f;   // no length
  // Both ends now share one window position, so there is no length to divide by and the result
  // must be 0.
  EXPECT_EQ(__glTexLodLine(c.ctx, 0, 0, 1), 0.0f);
}

// Environments on a 5:6:5 colour buffer without alpha bits.
struct EnvCase {
  const char* name;
  TextureEnvProc proc;
  Bytes texel;
  // Fragment and expected colours are in buffer units, 0 to 31 for red and blue, 0 to 63 for green
  // and 0 to 255 for alpha, while the texel holds plain bytes.
  std::array<GLfloat, 4> fragment, expected;
};

class Environments : public testing::TestWithParam<EnvCase> {};

TEST_P(Environments, CombineInChannelUnits) {
  const EnvCase& c = GetParam();
  RenderingContext* ctx = static_cast<RenderingContext*>(std::calloc(1, sizeof(RenderingContext)));
  ColorBuffer front{};
  front.channelMax[0] = 31, front.channelMax[1] = 63, front.channelMax[2] = 31, front.alphaMax = 255;
  // The environment colour is given in the same channel units, so a full blend shows it directly
  // as 10, 20, 30 and, for intensity, alpha 40.
  TextureEnvState env{GL_BLEND, {10, 20, 30, 40}};
  ctx->frontColorBuffer = &front;
  ctx->textureUnit0.env = &env;
  ctx->constOne = 1.0f;
  std::array<GLfloat, 4> color = c.fragment;
  c.proc(ctx, color.data(), c.texel.data());
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(color[size_t(i)], c.expected[size_t(i)], 0.01f) << i;
  std::free(ctx);
}

const std::array<GLfloat, 4> kFull565 = {31, 63, 31, 255};
const std::array<GLfloat, 4> kHalf = {10, 20, 10, 100};

// Texel bytes count as fractions of 255. Modulating green 63 by 128 gives 63 × 128 / 255 = 31.62,
// and an intensity of 51, or 0.2, replaces the colour with 6.2, 12.6, 6.2 and alpha 51. Luminance
// and RGB texels leave the fragment's alpha alone, while blending with luminance-alpha multiplies
// it: 100 × 0.2 = 20. The index rows change the first component only, which holds the index: 7 +
// 0.2 = 7.2.
INSTANTIATE_TEST_SUITE_P(
    On565, Environments,
    testing::Values(
        EnvCase{"ModulateRgba", __glTexEnvModulateRGBA, {255, 128, 0, 255}, kFull565, {31, 31.62f, 0, 255}},
        EnvCase{"ReplaceLuminance", __glTexEnvReplaceL, {255, 0, 0, 0}, {1, 2, 3, 77}, {31, 63, 31, 77}},
        EnvCase{"ReplaceAlphaWithoutAlphaBits", __glTexEnvReplaceA, {0, 0, 0, 51}, kHalf, {10, 20, 10, 51}},
        EnvCase{"ReplaceIntensity", __glTexEnvReplaceI, {51, 0, 0, 0}, kHalf, {6.2f, 12.6f, 6.2f, 51}},
        EnvCase{"DecalTransparent", __glTexEnvDecalRGBA, {255, 255, 255, 0}, kHalf, kHalf},
        EnvCase{"DecalOpaque", __glTexEnvDecalRGBA, {255, 0, 255, 255}, kHalf, {31, 0, 31, 100}},
        EnvCase{"DecalOfRgbReplaces", __glTexEnvReplaceRGB, {0, 255, 0, 0}, kHalf, {0, 63, 0, 100}},
        EnvCase{"BlendLuminanceZero", __glTexEnvBlendL, {0, 0, 0, 0}, kHalf, kHalf},
        EnvCase{"BlendLuminanceFull", __glTexEnvBlendL, {255, 0, 0, 0}, kHalf, {10, 20, 30, 100}},
        EnvCase{"BlendLuminanceAlpha", __glTexEnvBlendLA, {255, 0, 0, 51}, kHalf, {10, 20, 30, 20}},
        EnvCase{"BlendRgb", __glTexEnvBlendRGB, {255, 0, 255, 0}, kHalf, {10, 20, 30, 100}},
        EnvCase{"BlendIntensity", __glTexEnvBlendI, {255, 0, 0, 0}, kHalf, {10, 20, 30, 40}},
        EnvCase{"ModulateLuminanceAlpha", __glTexEnvModulateLA, {51, 0, 0, 255}, kHalf, {2, 4, 2, 100}},
        EnvCase{"ModulateAlpha", __glTexEnvModulateA, {0, 0, 0, 51}, kHalf, {10, 20, 10, 20}},
        EnvCase{"ModulateIntensity", __glTexEnvModulateI, {51, 0, 0, 0}, kHalf, {2, 4, 2, 20}},
        EnvCase{"ReplaceIndex", __glTexEnvReplaceIndex, {255, 0, 0, 0}, {7, 1, 2, 3}, {1, 1, 2, 3}},
        EnvCase{"AddIndex", __glTexEnvAddIndex, {51, 0, 0, 0}, {7, 1, 2, 3}, {7.2f, 1, 2, 3}},
        EnvCase{"ModulateIndex", __glTexEnvModulateIndex, {51, 0, 0, 0}, {10, 1, 2, 3}, {2, 1, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EnvironmentTable, DecalOfTheOneComponentFormatsLeavesTheFragment) {
  for (GLenum base : {GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_ALPHA, GL_INTENSITY}) {
    GLfloat color[4] = {1, 2, 3, 4};
    const uint8_t texel[4] = {255, 255, 255, 255};
    // The null context is part of the check: for these formats the decal procedure has to work
    // without reading the context.
    __glTextureEnvFor(GL_DECAL, base)(nullptr, color, texel);
    EXPECT_EQ(color[0] + color[1] + color[2] + color[3], 10.0f) << base;
  }
}

// The picker on a context with an RGBA or a colour-index visual.
struct PickerContext : SampleContext {
  TextureEnvState env{GL_MODULATE, {}};
  explicit PickerContext(bool rgba = true) {
    ctx->textureUnit0.env = &env;
    ctx->visualConfig.visualFlags.rgba = rgba;
  }
  // Changes the parameters alone; the procedures stay as they were until __glChooseTextureProcs
  // runs.
  void filters(GLenum min, GLenum mag) {
    tex.texture.texParams.minFilter = min;
    tex.texture.texParams.magFilter = mag;
  }
};

TEST(TexturePicker, EqualPlainFiltersTakeTheSingleFilterAndNoLevelOfDetail) {
  PickerContext c;
  c.filters(GL_NEAREST, GL_NEAREST);
  __glChooseTextureProcs(c.ctx);
  // With the same plain filter both ways there is nothing to decide per fragment, so the level of
  // detail need not be worked out and both its procedures become the one that returns 0.
  EXPECT_EQ(c.ctx->textureSampleProc, &__glTexSampleSingleFilter);
  EXPECT_EQ(c.ctx->textureFragmentProc, &__glTexSampleSingleFilter);
  EXPECT_EQ(c.ctx->triangleTextureLodProc, &__glTexLodZero);
  EXPECT_EQ(c.ctx->lineTextureLodProc, &__glTexLodZero);
  EXPECT_EQ(c.tex.texture.texMagFilterProc, &__glFilterNearestScaled);
  EXPECT_EQ(c.tex.texture.texNearestSampleProc, &__glSampleNearest2D);
  // Follows from the fixture's GL_MODULATE mode and the luminance base format of its level 0.
  EXPECT_EQ(c.tex.texture.texEnvProc, &__glTexEnvModulateL);
}

TEST(TexturePicker, FilterPairsChooseTheSampleProcedureAndThreshold) {
  struct Case {
    GLenum min, mag;
    TextureSampleProc sample;
    TextureFilterProc minProc;
    // The value at which sampling turns from magnification to minification. It is 2 in the rows
    // that pair linear magnification with a single nearest mipmap level, which is level log2(2) /
    // 2 = 0.5, and 1, or level 0, in the others.
    GLfloat threshold;
  };
  const Case cases[] = {
      {GL_LINEAR, GL_NEAREST, __glTexSampleMinMag, __glFilterLinearScaled, 1.0f},
      {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR, __glTexSampleMipmap, __glFilterNearestMipmapNearest, 2.0f},
      {GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, __glTexSampleMipmap, __glFilterLinearMipmapNearest, 2.0f},
      {GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR, __glTexSampleMipmap, __glFilterNearestMipmapLinear, 1.0f},
      {GL_LINEAR_MIPMAP_LINEAR, GL_NEAREST, __glTexSampleMipmap, __glFilterLinearMipmapLinear, 1.0f},
      {GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST, __glTexSampleMipmap, __glFilterLinearMipmapNearest, 1.0f},
  };
  for (const Case& k : cases) {
    // A fresh context for each pair, so that a procedure left over from the previous one cannot
    // satisfy the checks.
    PickerContext c;
    c.filters(k.min, k.mag);
    __glChooseTextureProcs(c.ctx);
    EXPECT_EQ(c.ctx->textureSampleProc, k.sample) << k.min;
    EXPECT_EQ(c.tex.texture.texMinFilterProc, k.minProc) << k.min;
    EXPECT_EQ(c.tex.texture.lodThreshold, k.threshold) << k.min;
    EXPECT_EQ(c.ctx->triangleTextureLodProc, &__glTexLodPolygon) << k.min;
    EXPECT_EQ(c.ctx->lineTextureLodProc, &__glTexLodLine) << k.min;
  }
}

TEST(TexturePicker, OnlyUnitZeroIsSampledAndOneDimensionalTexturesTakeTheirSamplers) {
  PickerContext c;
  // Starts as a real procedure so that the null expected below proves the picker cleared it. The
  // texture is bound to unit 1 alone, which does not count as sampling.
  c.ctx->textureSampleProc = __glTexSampleMipmap;
  c.ctx->currentTexture[0] = nullptr;
  c.ctx->currentTexture[1] = &c.tex.texture;
  __glChooseTextureProcs(c.ctx);
  EXPECT_EQ(c.ctx->textureSampleProc, nullptr);
  EXPECT_EQ(c.ctx->textureFragmentProc, nullptr);
  c.ctx->currentTexture[0] = &c.tex.texture;
  c.tex.texture.texDimension = 1;
  __glChooseTextureProcs(c.ctx);
  EXPECT_EQ(c.tex.texture.texNearestSampleProc, &__glSampleNearest1D);
  EXPECT_EQ(c.tex.texture.texLinearSampleProc, &__glSampleLinear1D);
  // Coordinates in texel units: unscaled filters, and the fragments of the
  // pixel path and bitmaps scaled first.
  c.ctx->rasterModeFlags = RasterTexCoordsInTexels;
  __glChooseTextureProcs(c.ctx);
  EXPECT_EQ(c.tex.texture.texMagFilterProc, &__glFilterNearest);
  // Here the fragment procedure differs from the unit's sample procedure; with 0 to 1 coordinates,
  // as in the first picker test, the two are the same.
  EXPECT_EQ(c.ctx->textureFragmentProc, &__glTexSampleScaledCoords);
}

TEST(TexturePicker, EveryModeAndBaseFormatHasAnEnvironmentAndPalettesAreSampled) {
  for (bool rgba : {true, false}) {
    for (GLenum base : {GL_ALPHA, GL_RGB, GL_RGBA, GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_INTENSITY, GL_COLOR_INDEX}) {
      for (GLenum mode : {GL_MODULATE, GL_DECAL, GL_BLEND, GL_REPLACE, GL_ADD}) {
        PickerContext c(rgba);
        c.env.mode = mode;
        // Just the level's format is set; the last check of the loop shows that the picker carries
        // it over to the texture object.
        c.tex.levels[0].levelBaseFormat = base;
        c.tex.texture.paletteBaseFormat = GL_LUMINANCE_ALPHA;
        // Clears the fixture's do-nothing environment, which would otherwise hide a combination
        // for which the picker installs nothing.
        c.tex.texture.texEnvProc = nullptr;
        __glChooseTextureProcs(c.ctx);
        EXPECT_NE(c.tex.texture.texEnvProc, nullptr) << rgba << " " << base << " " << mode;
        // An RGBA visual looks indexes up in the palette, so the palette's format is what gets
        // sampled. A colour-index visual keeps the indexes themselves.
        const GLenum sampled = base == GL_COLOR_INDEX && rgba ? GL_LUMINANCE_ALPHA : base;
        EXPECT_EQ(c.tex.texture.baseFormat, sampled);
      }
    }
  }
}

// The whole chain on a colour-index visual: picker, nearest filter, the
// index fetch of a CI8 level and the index environments.
TEST(TexturePicker, ColourIndexTexturesReplaceOrAddToTheIndex) {
  for (GLenum mode : {GL_REPLACE, GL_ADD}) {
    PickerContext c(false);
    SyntheticTexture index(StorageCi8, GL_COLOR_INDEX, 8, 8, 1, [](int, int, int col) { return uint8_t(51 * col); });
    // Replaces the fixture's luminance texture. The index texture is a local of the loop body, so
    // it outlives the sampling below.
    c.ctx->currentTexture[0] = &index.texture;
    c.env.mode = mode;
    __glChooseTextureProcs(c.ctx);
    ASSERT_NE(c.ctx->textureSampleProc, nullptr);
    GLfloat color[4] = {5, 0, 0, 0};
    c.ctx->textureSampleProc(c.ctx, color, 1.5f / 8, 0.5f / 8, 0.0f);   // column 1: index 51
    // The index byte 51 counts as 51 / 255 = 0.2, so replacing gives 0.2 and adding to the
    // fragment's 5 gives 5.2.
    EXPECT_NEAR(color[0], mode == GL_REPLACE ? 0.2f : 5.2f, 1e-6f) << mode;
  }
}

}  // namespace
