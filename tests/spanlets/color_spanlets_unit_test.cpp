// The untextured colour stages and colour-and-store stages: the byte scale,
// saturation, shading, dithering and the walk.
#include "spanlet_harness.h"

namespace {

using namespace spanlet_test;

struct ByteCase {
  const char* what;
  int format;
  int channel;
  double value;
  uint8_t byte;
};

// A b-bit channel goes to the top of its byte with its fraction below;
// values just outside the channel saturate rather than wrap.
TEST(ColorSpanlets, ChannelBytes) {
  const ByteCase cases[] = {
      {"3:3:2 red 7.0", 2, 0, 7.0, 224},
      {"3:3:2 red just under 8", 2, 0, 7.0 + 65535.0 / 65536, 255},
      {"3:3:2 blue 3.0", 2, 2, 3.0, 192},
      {"5:6:5 green 63.0", 5, 1, 63.0, 252},
      {"5:5:5 red 17.5", 4, 0, 17.5, 140},
      {"5:6:5 red 32.0 saturates", 5, 0, 32.0, 255},
      {"5:6:5 red slightly negative saturates to 0", 5, 0, -0.01, 0},
      {"XRGB 200.5", 10, 1, 200.5, 200},
      {"XRGB 256.0 saturates", 10, 2, 256.0, 255},
      {"24-bit -1.0 saturates to 0", 7, 0, -1.0, 0},
      {"alpha 51.5", 5, 3, 51.5, 51},
      {"alpha 300 saturates", 5, 3, 300.0, 255},
      {"alpha negative saturates", 10, 3, -3.0, 0},
  };
  for (const ByteCase& c : cases)
    for (uint32_t smooth : {0u, uint32_t(ColorIndexSmooth)}) {
      SCOPED_TRACE(c.what);
      SpanletHarness h(c.format);
      for (int i = 0; i < 4; ++i) h.setColor(i, 1.0);
      h.setColor(c.channel, c.value);
      h.run(__glPickColorSpanlet(c.format, ColorIndexAlpha | smooth), bit(0));
      EXPECT_EQ(h.rec.colorBuf[0][c.channel], c.byte);
    }
}

// Covered entries only; alpha only with index bit 0x01; uncovered entries and
// the alpha byte of the others keep what they held; the mask goes on
// unchanged, also an empty one.
TEST(ColorSpanlets, WritesCoveredEntriesOnly) {
  for (int format : {2, 4, 5, 7, 10})
    for (uint32_t index = 0; index < 4; ++index)
      for (uint32_t mask : {0u, 0x80000000u, 0x00000001u, 0x5A5A0F0Fu}) {
        SpanletHarness h(format);
        h.setAllColorBytes(1, 2, 3, 4);
        h.setColor(0, 3.0), h.setColor(1, 2.0), h.setColor(2, 1.0), h.setColor(3, 99.0);
        h.run(__glPickColorSpanlet(format, index), mask);
        for (int i = 0; i < 32; ++i) {
          const bool covered = mask & bit(i);
          SCOPED_TRACE(testing::Message() << format << " " << index << " " << std::hex << mask << " " << i);
          if (!covered) {
            EXPECT_EQ(h.rec.colorBuf[i][0], 1);
            EXPECT_EQ(h.rec.colorBuf[i][3], 4);
            continue;
          }
          EXPECT_NE(h.rec.colorBuf[i][0], 1);
          EXPECT_EQ(h.rec.colorBuf[i][3], (index & ColorIndexAlpha) ? 99 : 4);
        }
        EXPECT_EQ(h.takeCalls(), (std::vector<Call>{{SlotColor, mask}}));
      }
}

// Smooth stages step every position, covered or not; flat ones hold the
// chunk's value.
TEST(ColorSpanlets, SmoothAndFlat) {
  SpanletHarness h(10);
  h.setColor(0, 10.0, 1.0), h.setColor(1, 100.0, -2.0), h.setColor(2, 0.5, 0.25), h.setColor(3, 200.0, 1.5);
  h.run(__glPickColorSpanlet(10, 0x03), bit(0) | bit(7) | bit(31));
  for (int i : {0, 7, 31}) {
    EXPECT_EQ(h.rec.colorBuf[i][0], 10 + i);
    EXPECT_EQ(h.rec.colorBuf[i][1], 100 - 2 * i);
    EXPECT_EQ(h.rec.colorBuf[i][2], static_cast<int>(0.5 + 0.25 * i));
    EXPECT_EQ(h.rec.colorBuf[i][3], static_cast<int>(200 + 1.5 * i));
  }
  h.run(__glPickColorSpanlet(10, 0x01), bit(0) | bit(31));
  EXPECT_EQ(h.rec.colorBuf[31][0], 10);
  EXPECT_EQ(h.rec.colorBuf[31][3], 200);
}

// Smooth runs from position 0 of every length, with and without alpha, on a
// 5:6:5 and an XRGB layout: every entry of the run is its channel's value at
// that position moved to the top of the byte; past the run and, without
// alpha, every alpha byte keep what they held.
TEST(ColorSpanlets, SmoothRunsOfEveryLength) {
  for (int format : {5, 10})
    for (uint32_t index : {0x02u, 0x03u})
      for (int n = 1; n <= 32; ++n) {
        SCOPED_TRACE(testing::Message() << "format " << format << " index " << index << " run " << n);
        SpanletHarness h(format);
        h.setAllColorBytes(7, 7, 7, 7);
        const double red = format == 5 ? 1.0 : 10.0, redSlope = format == 5 ? 0.75 : 6.5;
        h.setColor(0, red, redSlope), h.setColor(1, 60.0, -1.5), h.setColor(2, 0.5, 0.25), h.setColor(3, 200.0, 1.5);
        const uint32_t value[4] = {h.rec.colorIter[0].value, h.rec.colorIter[1].value, h.rec.colorIter[2].value,
                                   h.rec.colorIter[3].value};
        const uint32_t slope[4] = {h.rec.colorIter[0].slope, h.rec.colorIter[1].slope, h.rec.colorIter[2].slope,
                                   h.rec.colorIter[3].slope};
        const int shift[4] = {format == 5 ? 13 : 16, format == 5 ? 14 : 16, format == 5 ? 13 : 16, 16};
        h.run(__glPickColorSpanlet(format, index), n == 32 ? ~0u : ~(~0u >> n));
        for (int i = 0; i < 32; ++i)
          for (int c = 0; c < 4; ++c) {
            const bool written = i < n && (c < 3 || (index & ColorIndexAlpha));
            const uint32_t expected = written ? (value[c] + uint32_t(i) * slope[c]) >> shift[c] : 7u;
            ASSERT_EQ(h.rec.colorBuf[i][c], expected) << "entry " << i << " channel " << c;
          }
      }
}

struct StoreCase {
  const char* what;
  int format;
  uint32_t index;
  double color[3];
  int x, y;   // a pixel whose threshold level is `level`
  uint32_t level;
  uint32_t pixel;
};

// Colour-and-store: the integer part of colour plus threshold, packed, in
// both walking directions.
TEST(ColorStoreSpanlets, PackedPixels) {
  const StoreCase cases[] = {
      {"5:6:5 grey, no dither", 5, 0x02, {16.0, 32.0, 16.0}, 4, 0, 0, 0x8410},
      {"5:6:5 grey dithered below 8", 5, 0x03, {15.53125, 31.53125, 15.53125}, 5, 3, 7, 0x7BEF},
      {"5:6:5 grey dithered at 8", 5, 0x03, {15.53125, 31.53125, 15.53125}, 5, 0, 8, 0x8410},
      {"5:6:5 white dithered at 15", 5, 0x01, {31.03125, 63.03125, 31.03125}, 4, 3, 15, 0xFFFF},
      {"3:3:2 grey", 2, 0x02, {4.0, 4.0, 2.0}, 4, 0, 0, 0x92},
      {"3:3:2 flat dithered at 0", 2, 0x01, {3.53125, 5.53125, 1.53125}, 8, 0, 0, 0x75},
      {"3:3:2 flat dithered at 8", 2, 0x01, {3.53125, 5.53125, 1.53125}, 9, 0, 8, 0x9A},
      {"5:5:5 white writes bit 15 as 0", 4, 0x02, {31.5, 31.5, 31.5}, 4, 0, 0, 0x7FFF},
      {"XRGB writes bits 24-31 as 0", 10, 0x02, {1.5, 2.5, 3.5}, 4, 0, 0, 0x00010203},
      {"XRGB dithered adds the threshold", 10, 0x03, {1.5, 2.5, 3.5}, 5, 0, 8, 0x00020304},
      {"a channel at 32.0 saturates to 31", 5, 0x02, {32.0, 64.25, 32.0}, 4, 0, 0, 0xFFFF},
      {"a slightly negative channel saturates to 0", 5, 0x03, {-0.04, -0.04, -0.04}, 4, 0, 0, 0x0000},
  };
  for (const StoreCase& c : cases)
    for (int step : {+1, -1}) {
      SCOPED_TRACE(testing::Message() << c.what << " step " << step);
      ASSERT_EQ(DitherMatrix4x4[c.y * kDitherRowWords + (c.x & 3)] >> 12, c.level);
      SpanletHarness h(c.format);
      h.back.fill(0xFFFFFFFFu);
      for (int i = 0; i < 3; ++i) h.setColor(i, c.color[i]);
      h.aim(step > 0 ? c.x : c.x + 31, c.y, step);
      h.run(__glPickColorStoreSpanlet(c.format, c.index), bit(step > 0 ? 0 : 31));
      EXPECT_EQ(h.back.get(c.x, c.y), c.pixel);
    }
}

// The flat undithered keys write flatPixel as it is, one member per pixel
// size, and nothing else.
TEST(ColorStoreSpanlets, FlatPixel) {
  for (int format : {2, 4, 5, 10}) {
    SpanletHarness h(format);
    h.rec.flatPixel = 0xA5C3E187u;
    h.aim(5, 3, +1);
    h.run(__glPickColorStoreSpanlet(format, 0x20), bit(1) | bit(30));
    const uint32_t all = format == 2 ? 0xFF : format == 10 ? 0xFFFFFFFF : 0xFFFF;
    EXPECT_EQ(h.back.get(6, 3), 0xA5C3E187u & all);
    EXPECT_EQ(h.back.get(35, 3), 0xA5C3E187u & all);
    EXPECT_EQ(h.back.get(5, 3), 0u);
    EXPECT_EQ(h.back.get(36, 3), 0u);
  }
}

TEST(ColorStoreSpanlets, SmoothStepsAcrossGaps) {
  SpanletHarness h(10);
  h.setColor(0, 0.5, 1.0), h.setColor(1, 100.5, -1.0), h.setColor(2, 7.5);
  h.aim(40, 2, -1);
  h.run(__glPickColorStoreSpanlet(10, 0x02), bit(0) | bit(9) | bit(31));
  EXPECT_EQ(h.back.get(40, 2), 0x00006407u);
  EXPECT_EQ(h.back.get(31, 2), 0x00095B07u);
  EXPECT_EQ(h.back.get(9, 2), 0x001F4507u);
  EXPECT_EQ(h.back.get(30, 2), 0u);
}

}  // namespace
