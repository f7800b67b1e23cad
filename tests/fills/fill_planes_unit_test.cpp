// The planes: colour (flat, smooth, dithered), alpha, depth, stencil
// addresses, affine and perspective texture coordinates.
#include <cmath>
#include "fill_harness.h"

namespace {

// Converts to 16.16 fixed point and cuts off what lies below 1/65536: 6.875 gives 450560, or
// 0x6E000. Going through a signed 64-bit integer lets a negative value wrap to its two's
// complement word.
constexpr uint32_t fixed(double v) { return static_cast<uint32_t>(static_cast<int64_t>(v * 65536.0)); }
// The test name of the fill member with this key.
std::string memberName(uint32_t key) {
  // Gives two hex digits, so 0x7F becomes Member7F. GoogleTest wants test names of letters, digits
  // and underscores that are unique within a suite; where a key occurs twice, the caller has to
  // add a suffix.
  const char* digits = "0123456789ABCDEF";
  return std::string("Member") + digits[(key >> 4) & 0xF] + digits[key & 0xF];
}

// The worked example: (10, 10), (30, 20), (10, 30) with 0, 1, 0 in one
// channel, and its mirror image, drawn right to left.
struct RampCase {
  uint32_t key;
  int channel;
  bool mirrored;
  // Without dither the centres give 6.875, 19.625 and 32.375, hence 6, 19, 32. With dither they
  // give 6.40625, 19.15625 and 31.90625, so the third becomes 31.
  int row11[3];   // integer parts at the first three pixels of row 11
};

class ChannelRamp : public ::testing::TestWithParam<RampCase> {};

// Row 11 is the first row wide enough for three pixels: at its centre, y = 11.5, the triangle is 3
// wide, while at 10.5 it is 1 wide and covers a single pixel.
TEST_P(ChannelRamp, WordsAndValuesOfTheWorkedExample) {
  const RampCase& k = GetParam();
  FillHarness h;
  float on[4] = {};
  on[k.channel] = 1.0f;
  auto v = [&](float x, float y, bool lit) {
    // Mirroring about x = 20 turns columns 10 to 29 into 29 to 10. Each pixel keeps its distance
    // from the long edge, so both directions must give the same values.
    float x2 = k.mirrored ? 40.0f - x : x;
    TestVertex r = fillVertex(x2, y, 0, 0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) r.frontColor[i] = lit ? on[i] * 255.0f : 0.0f;
    return r;
  };
  TestVertex a = v(10, 10, false), b = v(30, 20, true), c = v(10, 30, false);
  h.draw(k.key, &a, &b, &c);
  ASSERT_GE(h.calls.size(), 2u);
  const SpanletRecord& row10 = h.calls[0].record;
  const Interpolant16& ramp = row10.colorIter[k.channel];
  bool dithered = k.key & FillKeyDither;
  EXPECT_EQ(h.calls[0].spanY, 10);
  // A span drawn right to left carries its column negated, so column 29 appears as -29.
  EXPECT_EQ(h.calls[0].spanX, k.mirrored ? -29 : 10);
  // The ramp climbs 255 over 20 pixels, which is 12.75 a pixel, and the first centre lies half a
  // pixel in, at 6.375. Undithered colours add 0.5 to round to nearest; dithered ones add 1/32,
  // half of the 1/16 between two thresholds.
  EXPECT_EQ(ramp.value, fixed(dithered ? 6.375 + 0.03125 : 6.875));
  EXPECT_EQ(ramp.slope, fixed(12.75));
  // A chunk is 32 pixels, and 32 x 12.75 = 408.
  EXPECT_EQ(ramp.chunkSlope, fixed(408));
  EXPECT_EQ(h.calls[1].record.colorIter[k.channel].value, ramp.value);   // vertical long edge: no carry
  int first = k.mirrored ? 29 : 10, dir = k.mirrored ? -1 : 1;
  EXPECT_EQ(h.channel(first, 10, k.channel), 6);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(h.channel(first + dir * i, 11, k.channel), k.row11[i]) << i;
  // The vertical side is 20 long and the third corner lies 20 away, so the area is 200. The rows
  // cover 1, 3, 5 up to 19 pixels and then shrink again, which adds up to the same number.
  EXPECT_EQ(h.covered(), 200);
}

INSTANTIATE_TEST_SUITE_P(Members, ChannelRamp,
                         ::testing::Values(RampCase{0x02, 0, false, {6, 19, 32}}, RampCase{0x02, 0, true, {6, 19, 32}},
                                           RampCase{0x03, 0, false, {6, 19, 31}}, RampCase{0x12, 1, false, {6, 19, 32}},
                                           RampCase{0x36, 2, true, {6, 19, 32}}, RampCase{0x42, 3, false, {6, 19, 32}},
                                           RampCase{0x42, 3, true, {6, 19, 32}}, RampCase{0x43, 3, false, {6, 19, 31}},
                                           RampCase{0x7F, 3, true, {6, 19, 31}}),
                         [](const ::testing::TestParamInfo<RampCase>& info) {
                           return memberName(info.param.key) + "Channel" + std::to_string(info.param.channel) +
                                  (info.param.mirrored ? "Mirrored" : "");
                         });

struct FlatAlphaCase {
  uint32_t key;
  float alpha;
  uint32_t value;
};

class FlatAlpha : public ::testing::TestWithParam<FlatAlphaCase> {};

TEST_P(FlatAlpha, TheProvokingAlphaWithItsBias) {
  const FlatAlphaCase& k = GetParam();
  FillHarness h;
  // The three corners have alphas that differ from the provoking one, so a value taken from a
  // corner or interpolated between them would fail.
  TestVertex a = fillVertex(0, 0, 0, 0, 0, 0, 0.1f), b = fillVertex(50, 3, 0, 0, 0, 0, 0.2f),
               c = fillVertex(5, 50, 0, 0, 0, 0, 0.3f), provoking = fillVertex(0, 0, 0, 0, 0, 0, k.alpha);
  h.draw(k.key, &a, &b, &c, &provoking);
  ASSERT_FALSE(h.calls.empty());
  for (const SpanletCall& call : h.calls) ASSERT_EQ(call.record.colorIter[3].value, k.value);
}

// None of these keys has the smooth bit. The value is alpha x 255 plus 0.5, or plus 1/32 for the
// odd keys, which dither: alpha 0.5 gives 127.5 and so 128.0 or 127.53125.
INSTANTIATE_TEST_SUITE_P(Members, FlatAlpha,
                         ::testing::Values(FlatAlphaCase{0x40, 1.0f, fixed(255.5)},
                                           FlatAlphaCase{0x41, 1.0f, fixed(255.03125)},
                                           FlatAlphaCase{0x50, 0.5f, fixed(128.0)},
                                           FlatAlphaCase{0x51, 0.5f, fixed(127.53125)},
                                           FlatAlphaCase{0x7D, 0.0f, fixed(0.03125)},
                                           FlatAlphaCase{0x64, 0.0f, fixed(0.5)}),
                         [](const ::testing::TestParamInfo<FlatAlphaCase>& info) { return memberName(info.param.key); });

// The flat pixel of each layout, from the provoking vertex's colour.
TEST(FlatColor, PackedFromTheProvokingVertex) {
  struct {
    int format;
    uint32_t pixel;
  } cases[] = {{2, 0xF1}, {4, 0x7E08}, {5, 0xFC08}, {10, 0xFF8040}};
  // The colour scales to the bytes 255, 128 and 64, and each layout keeps the top bits of each.
  // Format 5 has 5, 6 and 5 bits, which gives 31, 32 and 8, packed as 0xFC08; format 4 has 5 bits
  // each, giving 31, 16 and 8, or 0x7E08.
  for (auto k : cases) {
    FillHarness h(k.format);
    TestVertex a = fillVertex(0, 0, 0, 0, 0, 0), b = fillVertex(20, 0, 0, 0, 0, 0), c = fillVertex(0, 20, 0, 0, 0, 0),
                 provoking = fillVertex(0, 0, 0, 1.0f, 0.5f, 0.25f);
    for (uint32_t key : {0x00u, 0x10u, 0x24u, 0x3Cu}) {
      // Clearing first makes sure that the last call read below belongs to this key and not to the
      // one before.
      h.clearRecord();
      h.draw(key, &a, &b, &c, &provoking);
      ASSERT_FALSE(h.calls.empty());
      EXPECT_EQ(h.calls.back().record.flatPixel, k.pixel) << k.format << " key " << key;
    }
  }
}

// The threshold a pixel gets depends on its position only, in either span
// direction: the two triangles of a square dither alike.
TEST(Dither, ThresholdOfTheWindowPosition) {
  // Indexed by the low two bits of y, then of x, and shifted by 12 to sixteenths in 16.16. Pixel
  // (5, 2) has row 2 and column 1, so its threshold is 11 << 12, or 11/16.
  static const uint32_t levels[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (uint32_t key : {0x01u, 0x03u, 0x33u, 0x77u}) {
    FillHarness h(5);
    TestVertex a = fillVertex(0, 0), b = fillVertex(40, 0), c = fillVertex(40, 40), d = fillVertex(0, 40);
    h.draw(key, &a, &b, &c);
    h.draw(key, &a, &c, &d);
    bool bothDirections[2] = {};
    for (const SpanletCall& call : h.calls) {
      bothDirections[call.pixelStep > 0] = true;
      // A right-to-left call carries a negated column and so looks up another table. The per-pixel
      // check below ignores the direction, which proves that both tables lead to the same window
      // threshold.
      const uint32_t* table = call.pixelStep > 0 ? DitherMatrix4x4.data() : DitherMatrix4x4Swapped.data();
      EXPECT_EQ(call.record.ditherTable, table);
      EXPECT_EQ(call.ditherPtr, ditherEntry(table, call.spanX, call.spanY));
    }
    // Without spans in both directions one of the two tables would go untested.
    EXPECT_TRUE(bothDirections[0] && bothDirections[1]);
    EXPECT_EQ(h.covered(), 1600);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) ASSERT_EQ(h.at(x, y).dither, levels[y & 3][x & 3] << 12) << x << ", " << y;
  }
}

// A span over two chunks points both at the same entry.
TEST(Dither, SecondChunkKeepsTheColumnPhase) {
  FillHarness h(5);
  // At the centre of row 0 the triangle is 40 pixels wide, from column 1 to 40, so the row splits
  // into chunks of 32 and 8.
  TestVertex a = fillVertex(1, 0), b = fillVertex(1 + 80, 0), c = fillVertex(1, 1);
  h.draw(0x01, &a, &b, &c);
  ASSERT_EQ(h.calls.size(), 2u);
  // 32 is a multiple of the table's 4 columns, which is why the same entry serves both chunks.
  EXPECT_EQ(h.calls[1].spanX, h.calls[0].spanX + 32);
  EXPECT_EQ(h.calls[1].ditherPtr, h.calls[0].ditherPtr);
}

struct DepthCase {
  int bits;
  float z;
  uint32_t stored;   // z >> 16 for 16 bits, z for 32
};

class ConstantDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(ConstantDepth, EveryPixelAtTheScaledDepth) {
  const DepthCase& k = GetParam();
  // Each key has the depth bit, with different other planes around it, so constant depth must hold
  // whichever member computes it.
  for (uint32_t key : {0x10u, 0x13u, 0x36u, 0x5Fu}) {
    FillHarness h(10, 64, 64, k.bits);
    TestVertex a = fillVertex(1, 1, k.z), b = fillVertex(60, 7, k.z), c = fillVertex(9, 58, k.z);
    h.draw(key, &a, &b, &c);
    ASSERT_GT(h.covered(), 1000);
    EXPECT_EQ(h.addressErrors, 0);
    for (const PixelSample& p : h.pixels) {
      if (!p.hits) continue;
      // The corners share one depth, so the plane has no slope and the words are compared exactly.
      // For a 16-bit buffer the low half of the word is fraction and is not stored.
      ASSERT_EQ(k.bits == 16 ? p.z >> 16 : p.z, k.stored) << "key " << key;
    }
    // The step is in bytes, 2 or 4, and positive because this triangle is drawn left to right.
    EXPECT_EQ(h.calls[0].record.depthPtr.step, k.bits / 8);
  }
}

// On 16 bits 0.5 x 65535 is 32767.5, which is cut to 0x7FFF. On 32 bits 1.0 has to stop at the
// largest word, as a product of 2^32 would wrap to 0, the nearest depth.
INSTANTIATE_TEST_SUITE_P(Buffers, ConstantDepth,
                         ::testing::Values(DepthCase{16, 0.0f, 0}, DepthCase{16, 0.5f, 0x7FFF}, DepthCase{16, 1.0f, 0xFFFF},
                                           DepthCase{16, 0.25f, 0x3FFF}, DepthCase{32, 0.0f, 0},
                                           DepthCase{32, 0.5f, 0x80000000u}, DepthCase{32, 0.25f, 0x40000000u},
                                           DepthCase{32, 1.0f, 0xFFFFFFFFu}),
                         [](const ::testing::TestParamInfo<DepthCase>& info) {
                           // The depth is written as a whole percentage because a decimal point is
                           // not allowed in a test name.
                           return std::to_string(info.param.bits) + "BitsAtZ" +
                                  std::to_string(static_cast<int>(info.param.z * 100)) + "Percent";
                         });

// On 32-bit depth the far plane stays the farthest depth: a triangle on it
// drawn with GL_LEQUAL over a cleared buffer leaves room for a nearer one.
TEST(Depth, FarPlaneOn32BitDepthIsFarthest) {
  FillHarness h(10, 32, 32, 32);
  h.fillDepth(0xFFFFFFFFu);
  h.storeColors = true;
  h.depthTest = DepthStandIn::LessEqual;
  TestVertex a = fillVertex(0, 0, 1.0f, 1, 0, 0), b = fillVertex(32, 0, 1.0f, 1, 0, 0), c = fillVertex(0, 32, 1.0f, 1, 0, 0);
  h.draw(0x10, &a, &b, &c);
  EXPECT_EQ(h.storedColor(3, 3), 0xFF0000u);
  // This is the value the second draw depends on: had the far plane wrapped to a small word, a
  // triangle at 0.75 would fail GL_LESS.
  EXPECT_EQ(h.storedDepth(3, 3), 0xFFFFFFFFu);
  h.depthTest = DepthStandIn::Less;
  TestVertex d = fillVertex(0, 0, 0.75f, 0, 1, 0), e = fillVertex(32, 0, 0.75f, 0, 1, 0), f = fillVertex(0, 32, 0.75f, 0, 1, 0);
  h.draw(0x10, &d, &e, &f);
  EXPECT_EQ(h.storedColor(3, 3), 0x00FF00u);
  EXPECT_EQ(h.storedColor(20, 10), 0x00FF00u);
}

// A sloped plane: each pixel's depth is the plane at its centre.
TEST(Depth, SlopedPlaneAtPixelCentres) {
  for (int bits : {16, 32})
    for (bool mirrored : {false, true}) {
      FillHarness h(10, 64, 64, bits);
      auto zAt = [](double x, double y) { return 0.1 + 0.01 * x + 0.004 * y; };
      // The mirrored vertex moves to 64 - x but keeps the depth of x, so the plane slopes the
      // other way in the window. The check mirrors the pixel centre back before it evaluates zAt.
      auto v = [&](float x, float y) { return fillVertex(mirrored ? 64 - x : x, y, static_cast<float>(zAt(x, y))); };
      TestVertex a = v(2, 2), b = v(60, 10), c = v(6, 58);
      h.draw(0x10, &a, &b, &c);
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
          if (!h.at(x, y).hits) continue;
          double px = mirrored ? 64 - (x + 0.5) : x + 0.5;
          double expected = zAt(px, y + 0.5) * h.ctx->depthScale;
          // The bound is relative, since single-precision rounding grows with the value. At a
          // depth of 0.5 it allows a millionth of the range, about 0.07 of a 16-bit depth step.
          ASSERT_NEAR(static_cast<double>(h.at(x, y).z), expected, expected * 2e-6) << x << ", " << y;
        }
    }
}

TEST(Stencil, AddressesStepWithTheSpan) {
  FillHarness h(5);
  TestVertex a = fillVertex(1, 1), b = fillVertex(60, 7), c = fillVertex(9, 58);
  h.draw(0x21, &a, &b, &c);
  h.draw(0x21, &a, &c, &b);
  // The middle corner is now left of the long edge, so this triangle is drawn right to left,
  // unlike the two before it.
  TestVertex d = fillVertex(60, 1), e = fillVertex(1, 30), f = fillVertex(60, 60);
  h.draw(0x31, &d, &e, &f);
  EXPECT_EQ(h.addressErrors, 0);
  bool rightToLeft = false;
  for (const SpanletCall& call : h.calls) {
    // Stencil has one byte per pixel, so its step equals the pixel step and a chunk moves 32
    // bytes. Colour in format 5 has two bytes per pixel, hence 64. Both change sign with the
    // direction.
    EXPECT_EQ(call.record.stencilPtr.step, call.pixelStep);
    EXPECT_EQ(call.record.stencilPtr.chunkStep, 32 * call.pixelStep);
    EXPECT_EQ(call.record.destPtr.chunkStep, 64 * call.pixelStep);
    rightToLeft |= call.pixelStep < 0;
  }
  EXPECT_TRUE(rightToLeft);
}

class TexturedFill : public ::testing::Test {
 protected:
  void SetUp() override {
    level.texels = texels;
    // The sizes are not the powers of two given by the logarithms, 64 and 32, so a record that
    // derived one from the other would fail the checks.
    level.levelSize[0] = 66;
    level.levelSize[1] = 34;
    level.levelSize[2] = 3;
    level.log2Width = 6;
    level.log2Height = 5;
    levels[0] = &level;
    texture.levels = levels;
  }
  // The context keeps a pointer into the fixture, which outlives a harness declared in the test
  // body.
  void attach(FillHarness& h) { h.ctx->currentTexture[0] = &texture; }

  // Only the address matters to these tests. Sixteen bytes cannot back a 66 x 34 level, so nothing
  // drawn with this fixture may fetch texels through it.
  uint8_t texels[16] = {};
  TextureLevel level{};
  TextureLevel* levels[1] = {};
  TextureObject texture{};
};

// s is negative over much of the triangle, -1.67 at corner (2, 2), and t falls with x. Both signs
// of value and of slope are thus exercised.
double sAt(double x, double y) { return 0.03 * x + 0.01 * y - 1.75; }
double tAt(double x, double y) { return -0.02 * x + 0.05 * y + 3.0; }

TEST_F(TexturedFill, AffineCoordinatesAtPixelCentres) {
  for (uint32_t key : {0x04u, 0x07u, 0x35u, 0x76u})
    for (bool mirrored : {false, true})
      for (float q : {1.0f, 2.0f}) {
        FillHarness h;
        attach(h);
        auto v = [&](float x, float y) {
          TestVertex r = fillVertex(mirrored ? 64 - x : x, y);
          // s and t are multiplied by q, so with q = 2 the recorded values match sAt and tAt only
          // if the fill divides q out again.
          r.texCoords[0][0] = static_cast<float>(sAt(x, y)) * q;
          r.texCoords[0][1] = static_cast<float>(tAt(x, y)) * q;
          r.texCoords[0][3] = q;
          return r;
        };
        TestVertex a = v(2, 2), b = v(60, 10), c = v(6, 58);
        h.draw(key, &a, &b, &c);
        ASSERT_GT(h.covered(), 1000);
        const SpanletRecord& r = h.calls[0].record;
        EXPECT_EQ(r.texBase, texels);
        EXPECT_EQ(r.texWidth, 66);
        EXPECT_EQ(r.texWidthLog2, 6);
        EXPECT_EQ(r.texHeight, 34);
        EXPECT_EQ(r.texHeightLog2, 5);
        // The chunk step is the rounded pixel step times 32 exactly. Rounding it on its own would
        // make the second chunk start slightly off from where the first one ends.
        EXPECT_EQ(r.texS.chunkSlope, r.texS.slope << 5);
        for (int y = 0; y < 64; ++y)
          for (int x = 0; x < 64; ++x) {
            const PixelSample& p = h.at(x, y);
            if (!p.hits) continue;
            double px = mirrored ? 64 - (x + 0.5) : x + 0.5;
            // Rounded steps may stray by half a unit per pixel and per scanline.
            double tolerance = 64.0 / 65536;
            // Over 64 columns and 64 rows the half units add up to at most 64. The signed cast
            // matters because s below zero is held as a large unsigned word.
            ASSERT_NEAR(static_cast<int32_t>(p.s) / 65536.0, sAt(px, y + 0.5), tolerance) << x << ", " << y;
            ASSERT_NEAR(static_cast<int32_t>(p.t) / 65536.0, tAt(px, y + 0.5), tolerance) << x << ", " << y;
          }
      }
}

// s, t and q over w in floats; the fetch's quotients at the chunk's first
// position and 16 further give s/q, t/q where the pixel is.
TEST_F(TexturedFill, PerspectivePlanesGiveTheProjectedCoordinates) {
  for (uint32_t key : {0x0Cu, 0x0Fu, 0x3Du, 0x7Eu})
    for (bool mirrored : {false, true}) {
      FillHarness h;
      attach(h);
      // Clip w of each vertex, and s, t given per vertex (q = 1).
      struct Corner {
        // The three values of w differ, since equal ones would make the projected coordinates
        // plain affine planes and hide a lost division by q.
        float x, y, w, s, t;
      } corners[3] = {{2, 2, 1.0f, 0.0f, 0.0f}, {60, 10, 2.0f, 4.0f, 1.0f}, {6, 58, 4.0f, 1.0f, 6.0f}};
      TestVertex v[3];
      for (int i = 0; i < 3; ++i) {
        v[i] = fillVertex(mirrored ? 64 - corners[i].x : corners[i].x, corners[i].y);
        v[i].invW = 1.0f / corners[i].w;
        v[i].texCoords[0][0] = corners[i].s;
        v[i].texCoords[0][1] = corners[i].t;
      }
      h.draw(key, &v[0], &v[1], &v[2]);
      ASSERT_GT(h.covered(), 1000);
      for (const SpanletCall& call : h.calls) {
        const SpanletRecord& r = call.record;
        // Multiplying a float by 16 or 32 changes only its exponent, so exact equality is a fair
        // demand here.
        ASSERT_EQ(r.texQ.halfChunkSlope, r.texQ.slope * 16.0f);
        ASSERT_EQ(r.texQ.chunkSlope, r.texQ.slope * 32.0f);
      }
      // Screen-space barycentric weights of the pixel centre.
      auto expected = [&](double px, double py, double* s, double* t) {
        double x[3], y[3];
        for (int i = 0; i < 3; ++i) {
          // Window coordinates carry the 6144 bias, while px and py do not, so it is taken off
          // first. The corners are already mirrored, so the pixel centre is passed as it is.
          x[i] = v[i].winCoords[0] - 6144.0;
          y[i] = v[i].winCoords[1] - 6144.0;
        }
        // The area is signed. Mirroring flips its sign together with the numerators of both
        // weights, so the weights come out right for either direction.
        double area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
        double w1 = ((px - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (py - y[0])) / area;
        double w2 = ((x[1] - x[0]) * (py - y[0]) - (px - x[0]) * (y[1] - y[0])) / area;
        double w0 = 1 - w1 - w2;
        double wt[3] = {w0, w1, w2};
        double sq = 0, tq = 0, q = 0;
        for (int i = 0; i < 3; ++i) {
          // s/w and 1/w are linear in the window, s is not. Halfway between the first two corners,
          // s/w is 0.5 x 4 x 0.5 = 1 and 1/w is 0.5 + 0.25 = 0.75, so s is 1.33 where an affine
          // plane would give 2.
          sq += wt[i] * v[i].texCoords[0][0] * v[i].invW;
          tq += wt[i] * v[i].texCoords[0][1] * v[i].invW;
          q += wt[i] * v[i].invW;
        }
        *s = sq / q;
        *t = tq / q;
      };
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
          const PixelSample& p = h.at(x, y);
          if (!p.hits) continue;
          double s, t;
          expected(x + 0.5, y + 0.5, &s, &t);
          ASSERT_NEAR(p.sq / p.q, s, 1e-4) << x << ", " << y;
          ASSERT_NEAR(p.tq / p.q, t, 1e-4) << x << ", " << y;
        }
      // The fetch's anchors: s/q at the chunk's position 0 and 16 on, covered
      // or not, are the projected coordinates of those pixels.
      for (const SpanletCall& call : h.calls) {
        const SpanletRecord& r = call.record;
        for (int i : {0, 16}) {
          float half = i ? 1.0f : 0.0f;
          // The value belongs to position 0 and the half-chunk slope leads to position 16, so
          // these sums rebuild both anchors from the record alone. The expected weights may leave
          // 0 to 1 there, which simply extends the plane beyond the triangle.
          double sq = r.texSQ.value + half * r.texSQ.halfChunkSlope;
          double tq = r.texTQ.value + half * r.texTQ.halfChunkSlope;
          double q = r.texQ.value + half * r.texQ.halfChunkSlope;
          // Undoes the negated column: with spanX -50, position 16 is column 50 - 16 = 34.
          int x = call.pixelStep > 0 ? call.spanX + i : -call.spanX - i;
          double s, t;
          expected(x + 0.5, call.spanY + 0.5, &s, &t);
          EXPECT_NEAR(sq / q, s, 1e-4) << x << ", " << call.spanY;
          EXPECT_NEAR(tq / q, t, 1e-4) << x << ", " << call.spanY;
        }
      }
    }
}

// A textured key drawn with no texture bound must still make its calls, with a null base and zero
// width and not leftover values.
TEST_F(TexturedFill, WithoutATextureTheDescriptionIsEmpty) {
  FillHarness h;
  TestVertex a = fillVertex(2, 2), b = fillVertex(60, 10), c = fillVertex(6, 58);
  h.draw(0x04, &a, &b, &c);
  ASSERT_FALSE(h.calls.empty());
  EXPECT_EQ(h.calls[0].record.texBase, nullptr);
  EXPECT_EQ(h.calls[0].record.texWidth, 0);
}

}  // namespace
