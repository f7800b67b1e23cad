// The blend stores of the two-byte and the XRGB layouts, which blend runs
// eight pixels at a time, against a plain model built on the product table:
// every blend pair, dithered or not, runs of every length in both walking
// directions and chunks with gaps, random colours over random pixels; the
// buffer must hold exactly the model's pixels (the bits above the channels
// 0) and nothing outside the run touched, and the dither pointer of the
// dithered two-byte stores move by the positions visited.
#include "spanlet_harness.h"

#include <random>
#include "gl/spanlets/blend_lanes.h"

namespace {

using namespace spanlet_test;

TEST(BlendLanes, EveryLaneIsTheTableProduct) {
  for (int x = 0; x < 256; ++x) {
    alignas(16) uint16_t xs[8], ys[8], out[8];
    for (int y = 0; y < 256; y += 8) {
      for (int k = 0; k < 8; ++k) xs[k] = uint16_t(x), ys[k] = uint16_t(y + k);
      const __m128i p = spanlet::productLanes(_mm_load_si128(reinterpret_cast<const __m128i*>(xs)),
                                              _mm_load_si128(reinterpret_cast<const __m128i*>(ys)));
      _mm_store_si128(reinterpret_cast<__m128i*>(out), p);
      for (int k = 0; k < 8; ++k) ASSERT_EQ(out[k], productRow(uint32_t(x))[y + k]) << x << " " << y + k;
    }
  }
}

struct Pair {
  const char* name;
  uint32_t index;
};

uint32_t modelChannel(uint32_t op, uint32_t x, uint32_t dst, uint32_t a) {
  switch (op) {
    case BlendSrcSrcAlpha + BlendDstZero: return mulByte(x, a);
    case BlendSrcSrcAlpha + BlendDstOne: return std::min(mulByte(x, a) + dst, 255u);
    case BlendSrcSrcAlpha + BlendDstOneMinusSrcAlpha: return mulByte(x, a) + mulByte(dst, 255 - a);
    case BlendSrcOneMinusSrcAlpha + BlendDstSrcAlpha: return mulByte(x, 255 - a) + mulByte(dst, a);
    default: return dst;   // saturate with a destination alpha of 1
  }
}

struct Layout {
  const char* name;
  int format;
  int bits[3], position[3];   // red, green, blue
};

uint32_t modelPixel(const Layout& l, uint32_t op, bool dither, const uint8_t* color, uint32_t before, uint32_t d) {
  uint32_t pixel = 0;
  for (int c = 0; c < 3; ++c) {
    const uint32_t top = (1u << l.bits[c]) - 1;
    const uint32_t stored = ((before >> l.position[c]) & top) << (8 - l.bits[c]);
    uint32_t byte = modelChannel(op, color[c], stored, color[3]);
    if (dither) byte = std::min(byte + (d >> (8 + l.bits[c])), 255u);
    pixel |= (byte >> (8 - l.bits[c])) << l.position[c];
  }
  return pixel;
}

TEST(BlendLanes, RunsAndGapsMatchTheModel) {
  const Pair pairs[] = {{"SRC_ALPHA, ZERO", 0x60},
                        {"SRC_ALPHA, ONE", 0x61},
                        {"SRC_ALPHA, ONE_MINUS_SRC_ALPHA", 0x63},
                        {"ONE_MINUS_SRC_ALPHA, SRC_ALPHA", 0x66},
                        {"SRC_ALPHA_SATURATE, ONE", 0x69}};
  const Layout layouts[] = {{"5:6:5", PixelFormatRgb565, {5, 6, 5}, {11, 5, 0}},
                            {"5:5:5", PixelFormatRgb555, {5, 5, 5}, {10, 5, 0}},
                            {"XRGB", PixelFormatXrgb8888, {8, 8, 8}, {16, 8, 0}}};
  std::mt19937 random(14);
  for (const Layout& layout : layouts)
    for (const Pair& pair : pairs)
      for (bool dither : {false, true})
        for (int step : {+1, -1})
          for (int n = 1; n <= 33; ++n) {
            // n = 33 stands for a chunk with gaps: every third position.
            const uint32_t mask = n <= 32 ? ~0u << (32 - n) : 0x92492492u;
            const uint32_t index = pair.index | (dither ? StoreIndexDither : 0u);
            SCOPED_TRACE(testing::Message() << layout.name << " " << pair.name << (dither ? " dithered" : "")
                                            << " step " << step << " n " << n);
            SpanletHarness h(layout.format);
            for (int y = 0; y < SpanletHarness::kHeight; ++y)
              for (int x = 0; x < SpanletHarness::kWidth; ++x) h.back.set(x, y, uint32_t(random()));
            for (int i = 0; i < 32; ++i)
              h.setColorBytes(i, uint8_t(random()), uint8_t(random()), uint8_t(random()), uint8_t(random()));
            const int start = step > 0 ? 16 : 47;
            h.aim(start, 3, step);
            const uint32_t* ditherWords = h.rec.ditherPtr;
            std::vector<uint32_t> expected(SpanletHarness::kWidth);
            for (int x = 0; x < SpanletHarness::kWidth; ++x) expected[x] = h.back.get(x, 3);
            int visited = 0;
            for (int i = 0; i < 32; ++i)
              if (mask & bit(i)) {
                const int x = start + step * i;
                expected[x] = modelPixel(layout, pair.index & StoreIndexOpMask, dither, h.rec.colorBuf[i], expected[x],
                                         ditherWords[i]);
                visited = i + 1;
              }
            h.run(__glPickStoreSpanlet(layout.format, index), mask);
            for (int x = 0; x < SpanletHarness::kWidth; ++x)
              ASSERT_EQ(h.back.get(x, 3), expected[x]) << "column " << x;
            // The XRGB members leave dithering out: no threshold reaches an 8-bit channel.
            if (dither && layout.format != PixelFormatXrgb8888) {
              EXPECT_EQ(h.rec.ditherPtr, ditherWords + visited);
            }
          }
}

}  // namespace
