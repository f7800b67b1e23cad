// The RGBA colour buffer in every frame-buffer pixel format, on synthetic
// drawables: classification, store and fetch, dithering, logic operations and
// write masks, the 3-byte layout, the front clip rectangles and span stores.
#include "raster_harness.h"

using namespace raster_test;

namespace {
// Format 7 stores three bytes per pixel and is handled apart wherever a test reads raw pixel
// values.
constexpr int kFormats[] = {2, 4, 5, 6, 7, 10, 13};


// Red, green, blue and alpha in the layout's own integer units, so a 5-bit channel runs from 0 to
// 31.
struct Channels {
  uint32_t v[4];
};

// The pixel of channel values packed by the layout's masks.
uint32_t packed(const Layout& l, const Channels& c, bool withAlpha) {
  // A channel without a mask is skipped, because __builtin_ctz(0) is undefined. With the red mask
  // 0xF800 the shift is 11, so 31 becomes 0xF800.
  uint32_t p = 0;
  for (int i = 0; i < (withAlpha ? 4 : 3); ++i)
    if (l.masks[i]) p |= (c.v[i] << __builtin_ctz(l.masks[i])) & l.masks[i];
  return p;
}

// The mask moved down to bit 0 is the largest channel value: 0x07E0 gives 63. A missing channel
// gives 0.
uint32_t channelMax(const Layout& l, int c) { return l.masks[c] ? l.masks[c] >> __builtin_ctz(l.masks[c]) : 0; }

// Takes x and y in drawable pixels and turns them into window coordinates. Colours are in channel
// units, not 0 to 1.
Fragment fragmentAt(RasterHarness& h, int x, int y, float r, float g, float b, float a) {
  return Fragment{h.wx(x), h.wy(y), 0, {r, g, b, a}};
}

// Reads a pixel through the buffer's fetch.
std::vector<float> fetched(RasterHarness& h, ColorBuffer* b, int x, int y) {
  float out[4];
  b->fetchPixel(b, h.wx(x), h.wy(y), out);
  return {out[0], out[1], out[2], out[3]};
}
}  // namespace

// Stores through the buffer's procedure and reads back twice, by its fetch and from raw memory, so
// that a store and a fetch sharing one wrong layout cannot agree unnoticed.
TEST(ColorFormats, EachLayoutClassifiesAndRoundTripsItsChannels) {
  for (int format : kFormats) {
    SCOPED_TRACE(format);
    RasterHarness h(colorOnlySpec(format));
    ColorBuffer* b = h.ctx->backColorBuffer;
    EXPECT_EQ(b->pixelFormat, format);
    h.ctx->rasterModeFlags = RasterRgba;
    h.validateColor(b);
    const Layout& l = layoutOf(format);
    // Alpha is stored and read back by 32-bit pixels only; 16-bit stores
    // write its bit as 0 and fetches give the alpha maximum.
    const bool alpha = l.masks[3] != 0 && l.colorBits == 32;
    // A layout with no alpha mask reads back as 255, whatever the width of its colour channels.
    const float alphaMax = l.masks[3] ? float(channelMax(l, 3)) : 255.0f;
    for (int k = 0; k <= 3; ++k) {
      Channels c{};
      // Each channel steps through 0, 1/3, 2/3 and full as k runs, out of step with its neighbours
      // so that swapped channels show. For k = 1 and 8-bit channels the values are 85, 170, 255
      // and, where alpha is stored, 0.
      for (int i = 0; i < 4; ++i) c.v[i] = (alpha || i < 3) ? channelMax(l, i) * uint32_t((k + i) % 4) / 3 : 0;
      const Fragment f = fragmentAt(h, k, 1, float(c.v[0]), float(c.v[1]), float(c.v[2]), float(c.v[3]));
      b->storePixel(b, &f);
      const float expectedAlpha = alpha ? float(c.v[3]) : alphaMax;
      EXPECT_EQ(fetched(h, b, k, 1), (std::vector<float>{float(c.v[0]), float(c.v[1]), float(c.v[2]), expectedAlpha}));
      if (format != 7) {
        EXPECT_EQ(h.pixel(h.drawable()->back, k, 1), packed(l, c, alpha));
      }
    }
  }
}

TEST(ColorFormats, DitheredStoresRoundUpWhereTheMatrixLevelIsHighEnough) {
  struct Case {
    float fraction;
    int lowestLevelUp;   // (2L + 1) / 32 + fraction reaches the next integer from this level on
  };
  // The level is the first L with (2L + 1) / 32 + fraction >= 1. For 0.5 that needs 2L + 1 >= 16,
  // so L = 8; for 0.25, 2L + 1 >= 24, so L = 12; 0.96875 is 31/32 and level 0 already suffices.
  const Case cases[] = {{0.5f, 8}, {0.25f, 12}, {0.96875f, 0}};
  for (int format : {2, 4, 5, 6}) {
    RasterHarness h(colorOnlySpec(format));
    ColorBuffer* b = h.ctx->backColorBuffer;
    h.ctx->rasterModeFlags = RasterRgba | RasterDither;
    h.validateColor(b);
    for (const Case& k : cases) {
      SCOPED_TRACE(testing::Message() << "format " << format << " fraction " << k.fraction);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
          // Starting from 1 makes the two possible results 1 and 2, so rounding down is told apart
          // from a store that wrote nothing to a zeroed pixel.
          const float v = 1.0f + k.fraction;
          const Fragment f = fragmentAt(h, x, y, v, v, v, 1.0f);
          b->storePixel(b, &f);
          // The 4x4 matrix repeats in both directions, so the 8x8 area checks each level four
          // times.
          const float expected = DitherLevels4x4[(y & 3) * 4 + (x & 3)] >= k.lowestLevelUp ? 2.0f : 1.0f;
          const std::vector<float> got = fetched(h, b, x, y);
          ASSERT_EQ(got[0], expected) << x << "," << y;
          ASSERT_EQ(got[1], expected);
          ASSERT_EQ(got[2], expected);
        }
    }
    // Bit 15 is the alpha bit here. It stays 0 although the fragment's alpha was 1.
    if (format == 6) {
      EXPECT_EQ(h.pixel(h.drawable()->back, 0, 0) & 0x8000u, 0u);   // alpha written as 0
    }
  }
}

TEST(ColorFormats, LogicOperationsAndWriteMasksCombineWithTheDestination) {
  struct Op {
    GLenum op;
    uint32_t (*apply)(uint32_t s, uint32_t d);
  };
  // Each function works on whole pixel words; the write mask is applied to its result afterwards,
  // in the expectation below.
  const Op ops[] = {
      {GL_COPY, [](uint32_t s, uint32_t) { return s; }},
      {GL_XOR, [](uint32_t s, uint32_t d) { return s ^ d; }},
      {GL_AND_REVERSE, [](uint32_t s, uint32_t d) { return s & ~d; }},
      {GL_INVERT, [](uint32_t, uint32_t d) { return ~d; }},
      {GL_NOOP, [](uint32_t, uint32_t d) { return d; }},
      {GL_SET, [](uint32_t, uint32_t) { return ~0u; }},
      {GL_CLEAR, [](uint32_t, uint32_t) { return 0u; }},
  };
  // All channels, all but green, and green alone.
  const uint8_t masks[][4] = {{1, 1, 1, 1}, {1, 0, 1, 1}, {0, 1, 0, 0}};
  for (int format : kFormats) {
    const Layout& l = layoutOf(format);
    const uint32_t all = l.masks[0] | l.masks[1] | l.masks[2] | l.masks[3];
    for (const auto& mask : masks)
      for (const Op& op : ops) {
        SCOPED_TRACE(testing::Message() << "format " << format << " op 0x" << std::hex << op.op << " mask "
                                        << int(mask[0]) << int(mask[1]) << int(mask[2]) << int(mask[3]));
        RasterHarness h(colorOnlySpec(format));
        ColorBuffer* b = h.ctx->backColorBuffer;
        std::memcpy(h.ctx->colorWriteMask, mask, 4);
        h.ctx->logicOp = op.op;
        // GL_COPY runs without the logic-op flag, which covers the plain masked store as well.
        h.ctx->rasterModeFlags = RasterRgba | (op.op == GL_COPY ? 0u : uint32_t(RasterLogicOp));
        h.validateColor(b);
        // Keep and write masks split the channel bits between them. With red and blue on in a
        // 5-6-5 layout, write is 0xF81F and keep is 0x07E0.
        uint32_t write = 0;
        for (int c = 0; c < 4; ++c)
          if (mask[c]) write |= l.masks[c];
        EXPECT_EQ(b->pixelWriteMask, write);
        EXPECT_EQ(b->pixelKeepMask, all & ~write);
        // The destination pattern is cut to the pixel's width. 32 bits need their own case because
        // shifting a 32-bit value by 32 is undefined.
        const uint32_t d = 0x5A3C96E1u & (format == 7 ? 0xFFFFFFu : (l.colorBits == 32 ? ~0u : (1u << l.colorBits) - 1));
        Channels c{{channelMax(l, 0) * 2 / 3, channelMax(l, 1) / 3, channelMax(l, 2), channelMax(l, 3)}};
        // Alpha enters the source word for 32-bit pixels only, as 16-bit stores write it as 0.
        const uint32_t s = packed(l, c, l.colorBits == 32);
        BufferDescription& back = h.drawable()->back;
        h.setPixel(back, 2, 3, d);
        const Fragment f = fragmentAt(h, 2, 3, float(c.v[0]), float(c.v[1]), float(c.v[2]), float(c.v[3]));
        b->storePixel(b, &f);
        const uint32_t wide = format == 7 ? 0xFFFFFFu : ~0u;
        // Kept bits come from d, written bits from the operation, and bits of no channel must be
        // 0. In 5-6-5, d = 0x96E1 and s = 0xA2BF give 0x345E under GL_XOR; with green alone
        // written the pixel becomes 0x9001 | 0x0440 = 0x9441.
        EXPECT_EQ(h.pixel(back, 2, 3) & wide, ((d & (all & ~write)) | (op.apply(s, d) & write)) & wide);
      }
  }
}

TEST(ColorFormats, WithDrawBufferNoneAStoreWritesTheDestinationBack) {
  RasterHarness h(colorOnlySpec(5));
  ColorBuffer* b = h.ctx->backColorBuffer;
  // The draw buffer is set before validation, which derives the write mask from it. An empty write
  // mask leaves every channel bit to the destination.
  h.ctx->drawBuffer = GL_NONE;
  h.ctx->rasterModeFlags = RasterRgba;
  h.validateColor(b);
  EXPECT_EQ(b->pixelWriteMask, 0u);
  h.setPixel(h.drawable()->back, 1, 1, 0x1234);
  // Full intensity in all three channels, so any bit that got through would change 0x1234.
  const Fragment f = fragmentAt(h, 1, 1, 31, 63, 31, 0);
  b->storePixel(b, &f);
  EXPECT_EQ(h.pixel(h.drawable()->back, 1, 1), 0x1234u);
}

TEST(ColorFormats, ThreeBytePixelsLeaveTheRowPaddingUntouched) {
  RasterHarness h(colorOnlySpec(7), 5, 4);
  BufferDescription& back = h.drawable()->back;
  // Five pixels take 15 bytes and the row 16, which leaves byte 15 of each row as padding.
  back.pitchElements = 5;
  back.pitchBytes = 16;   // (3 × 5 + 3) AND NOT 3
  std::vector<uint8_t>& memory = h.memoryOf("back");
  // A fill value that none of the writes below produces marks every byte left alone.
  std::fill(memory.begin(), memory.end(), 0xAA);
  ColorBuffer* b = h.ctx->backColorBuffer;
  h.ctx->rasterModeFlags = RasterRgba;
  h.validateColor(b);
  EXPECT_EQ(b->storeSpan, __glStoreColorSpan24);
  EXPECT_EQ(b->clearRectProc, __glClearColorRect24);

  // A clear from column 1 (rows 16-byte aligned: a head of three pixels).
  h.ctx->clearColor[0] = 1.0f, h.ctx->clearColor[1] = 0.5f, h.ctx->clearColor[2] = 0.25f;
  // The far edges are exclusive: columns 1 to 4 of rows 0 and 1 are cleared.
  __glClearColorRect24(b, h.wx(1), h.wy(0), h.wx(5), h.wy(2));
  // A fragment store and a span on the other rows.
  const Fragment f = fragmentAt(h, 4, 2, 10, 20, 30, 0);
  b->storePixel(b, &f);
  float colors[5][4] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {10, 11, 12, 0}, {13, 14, 15, 0}};
  std::memcpy(h.ctx->spanColors, colors, sizeof colors);
  // The span store takes its start, length, target buffer and colours from the context, so all of
  // them must be set before the call.
  h.ctx->spanStartX = h.wx(0), h.ctx->spanStartY = h.wy(3), h.ctx->spanLength = 5, h.ctx->spanColorBuffer = b;
  b->storeSpan(h.ctx);

  // Rows 0 and 1 were cleared, row 2 took a fragment in its last column and row 3 a full span, so
  // each kind of write is checked against the padding beside it.
  for (int y = 0; y < 4; ++y) {
    const uint8_t* row = memory.data() + 16 * y;
    EXPECT_EQ(row[15], 0xAA) << "padding of row " << y;
  }
  const uint8_t* row0 = memory.data();
  EXPECT_EQ(row0[0], 0xAA);   // column 0 not cleared
  // Bytes lie in the order blue, green, red: 0.25 × 255 = 63.75 rounds to 64, 0.5 × 255 = 127.5 to
  // 128, and red is 255.
  for (int x = 1; x < 5; ++x) EXPECT_EQ((std::vector<int>{row0[3 * x], row0[3 * x + 1], row0[3 * x + 2]}),
                                        (std::vector<int>{64, 128, 255}));
  EXPECT_EQ(fetched(h, b, 4, 2), (std::vector<float>{10, 20, 30, 255}));
  EXPECT_EQ(fetched(h, b, 3, 3), (std::vector<float>{10, 11, 12, 255}));
}

TEST(ColorFormats, FrontBufferPixelsOutsideTheClipRectanglesAreNeitherWrittenNorRead) {
  RasterHarness h(colorOnlySpec(10));
  // Right and bottom bounds are exclusive, so columns 2 and 3 are visible; column 1 is the
  // neighbour just outside.
  h.setClipRects({{2, 0, 4, 8}});
  ColorBuffer* b = h.ctx->frontColorBuffer;
  h.ctx->drawBuffer = GL_FRONT;
  h.ctx->rasterModeFlags = RasterRgba | RasterFrontBuffer;
  h.validateColor(b);
  BufferDescription& front = h.drawable()->front;
  h.setPixel(front, 1, 0, 0x00102030);
  for (int x : {1, 2}) {
    const Fragment f = fragmentAt(h, x, 0, 255, 255, 255, 0);
    b->storePixel(b, &f);
  }
  EXPECT_EQ(h.pixel(front, 1, 0), 0x00102030u);
  EXPECT_EQ(h.pixel(front, 2, 0), 0x00FFFFFFu);
  // Outside the rectangles alpha reads as 0 too, while a visible pixel of this format gives 255.
  EXPECT_EQ(fetched(h, b, 1, 0), (std::vector<float>{0, 0, 0, 0}));
  EXPECT_EQ(fetched(h, b, 2, 0), (std::vector<float>{255, 255, 255, 255}));
  // The new clip list takes effect at the next fetch, with no validation in between.
  h.setClipRects({});
  EXPECT_EQ(fetched(h, b, 2, 0), (std::vector<float>{0, 0, 0, 0}));
}

// The span store of 16-bit buffers rounds channel + (L − 7.5) / 16 to nearest
// (ties to even); the fragment store truncates channel + (2L + 1) / 32. At
// level 0 the channel 0.96875 is a tie for the one and exact for the other.
TEST(ColorFormats, TheTwoDitherRoundingsDifferAtTies) {
  RasterHarness h(colorOnlySpec(5));
  ColorBuffer* b = h.ctx->backColorBuffer;
  h.ctx->rasterModeFlags = RasterRgba | RasterDither;
  h.validateColor(b);
  EXPECT_EQ(b->storeSpan, __glStoreColorSpan16Dithered);
  float colors[2][4] = {{0.96875f, 0.96875f, 0.96875f, 0}, {0.96875f, 0.96875f, 0.96875f, 0}};
  std::memcpy(h.ctx->spanColors, colors, sizeof colors);
  h.ctx->spanStartX = h.wx(0), h.ctx->spanStartY = h.wy(0), h.ctx->spanLength = 1, h.ctx->spanColorBuffer = b;
  b->storeSpan(h.ctx);
  // Level 0 adds -7.5 / 16 = -0.46875, which leaves 0.5, and the tie goes to the even 0.
  EXPECT_EQ(h.pixel(h.drawable()->back, 0, 0), 0u);
  // Row 4 has the same matrix level as row 0, so both stores meet level 0. Here 0.96875 + 1/32 is
  // exactly 1.
  const Fragment f = fragmentAt(h, 0, 1 * 4, 0.96875f, 0.96875f, 0.96875f, 0);
  b->storePixel(b, &f);
  EXPECT_EQ(h.pixel(h.drawable()->back, 0, 4), (1u << 11) | (1u << 5) | 1u);

  // The dithered clear rounds as the span store does.
  h.ctx->clearColor[0] = h.ctx->clearColor[2] = 0.96875f / 31.0f;
  // Clear colours run from 0 to 1 and are scaled by the channel maximum, so dividing by 63 (31 for
  // red and blue) brings back 0.96875 in channel units.
  h.ctx->clearColor[1] = 0.96875f / 63.0f;
  __glClearColorRectDithered16(b, h.wx(0), h.wy(0), h.wx(1), h.wy(1));
  EXPECT_EQ(h.pixel(h.drawable()->back, 0, 0), 0u);
}

TEST(ColorFormats, AMaskedSpanStoresOnlyCoveredPixels) {
  // Forty pixels make the coverage mask run into a second word.
  RasterHarness h(colorOnlySpec(10), 40, 2);
  ColorBuffer* b = h.ctx->backColorBuffer;
  h.ctx->rasterModeFlags = RasterRgba;
  h.validateColor(b);
  for (int i = 0; i < 40; ++i) {
    float* c = h.ctx->spanColors[i];
    // Red holds the column number, so a colour stored at the wrong pixel shows.
    c[0] = float(i), c[1] = 1, c[2] = 2, c[3] = 0;
  }
  // The highest bit of a word is its first pixel: bit 31 of word 0 is pixel 0, bit 0 is pixel 31,
  // and bit 30 of word 1 is pixel 32 + 1.
  h.ctx->spanMask[0] = 0x80000001u;   // pixels 0 and 31
  h.ctx->spanMask[1] = 0x40000000u;   // pixel 33
  h.ctx->spanStartX = h.wx(0), h.ctx->spanStartY = h.wy(1), h.ctx->spanLength = 40, h.ctx->spanColorBuffer = b;
  b->storeSpanMasked(h.ctx);
  for (int x = 0; x < 40; ++x) {
    const bool covered = x == 0 || x == 31 || x == 33;
    EXPECT_EQ(h.pixel(h.drawable()->back, x, 1), covered ? (uint32_t(x) << 16 | 0x0102u) : 0u) << x;
  }
  float run[3][4];
  // The run covers columns 30 to 32, of which only 31 was stored. Alpha still reads 255 at column
  // 32, which the mask left out.
  __glFetchPixelRun(b, h.wx(30), h.wy(1), run, 3);
  EXPECT_EQ(run[1][0], 31.0f);
  EXPECT_EQ(run[0][0], 0.0f);
  EXPECT_EQ(run[2][3], 255.0f);
}
