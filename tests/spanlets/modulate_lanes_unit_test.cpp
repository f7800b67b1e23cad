// The textured MODULATE colour-and-store of the two-byte and XRGB layouts,
// which stores runs eight positions at a time, against a plain model of one
// position: the colour byte (held to 0 and 255) times the texel byte by the
// product table, the threshold added, shifted to the channel's bits, held
// to its top and moved to its field. Texel records of three
// and four bytes, dithered or not, shaded or flat, runs of every length in
// both directions, a chunk with gaps, colours that leave the range; the row
// must hold exactly the model's pixels and the dither pointer move by the
// positions visited.
#include "spanlet_harness.h"

#include <random>

namespace {

using namespace spanlet_test;

constexpr uint32_t kModulate = 0x0C, kDither = 0x01, kSmooth = 0x02, kTexelAlpha = 0x20;

struct Layout {
  const char* name;
  int format;
  int bytes;
  int bits[3], position[3];   // red, green, blue
};

uint32_t colourByte(uint32_t fixed16, int shift) {
  const int32_t v = int32_t(fixed16);
  return v < 0 ? 0u : std::min(uint32_t(v) >> shift, 255u);
}

TEST(ModulateLanes, RunsAndGapsMatchTheModel) {
  const Layout layouts[] = {{"5:6:5", PixelFormatRgb565, 2, {5, 6, 5}, {11, 5, 0}},
                            {"5:5:5", PixelFormatRgb555, 2, {5, 5, 5}, {10, 5, 0}},
                            {"XRGB", PixelFormatXrgb8888, 4, {8, 8, 8}, {16, 8, 0}}};
  std::mt19937 random(12);
  for (const Layout& l : layouts)
    for (uint32_t flags : {0u, kDither, kSmooth, kSmooth | kDither, kSmooth | kTexelAlpha,
                           kSmooth | kDither | kTexelAlpha})
      for (int step : {+1, -1})
        for (int n = 1; n <= 33; ++n) {
          // n = 33 stands for a chunk with gaps.
          const uint32_t mask = n <= 32 ? ~0u << (32 - n) : 0xFFFF7FFEu;
          const uint32_t key = kModulate | flags;
          SCOPED_TRACE(testing::Message() << l.name << " key 0x" << std::hex << key << std::dec << " step " << step
                                          << " n " << n);
          SpanletHarness h(l.format);
          for (int x = 0; x < SpanletHarness::kWidth; ++x) h.back.set(x, 2, uint32_t(random()));
          const int texelBytes = (flags & kTexelAlpha) ? 4 : 3;
          for (uint8_t& b : h.rec.texelBuf) b = uint8_t(random());
          // From below 0 to above the top of the channel across the chunk.
          for (int c = 0; c < 3; ++c) {
            const double top = double((1 << l.bits[c]) - 1);
            h.setColor(c, -1.5 + 0.25 * c, (flags & kSmooth) ? (top + 3.0) / 30.0 : 0.0);
          }
          if (!(flags & kSmooth)) h.setColor(1, 0.75 * double((1 << l.bits[1]) - 1));
          const int start = step > 0 ? 10 : 50;
          h.aim(start, 2, step);
          const uint32_t* ditherWords = h.rec.ditherPtr;
          std::vector<uint32_t> expected(SpanletHarness::kWidth);
          for (int x = 0; x < SpanletHarness::kWidth; ++x) expected[x] = h.back.get(x, 2);
          int visited = 0, record = 0;   // texel records are packed, one a covered position
          for (int i = 0; i < 32; ++i) {
            if (!(mask & bit(i))) continue;
            uint32_t pixel = 0;
            for (int c = 0; c < 3; ++c) {
              const int shift = 8 + l.bits[c];
              const uint32_t fixed = h.rec.colorIter[c].value + ((flags & kSmooth) ? uint32_t(i) * h.rec.colorIter[c].slope : 0u);
              const uint32_t delta = (flags & kDither) ? ditherWords[i] >> shift : 0u;
              const uint32_t top = (1u << l.bits[c]) - 1;
              const uint32_t v = std::min(
                  (mulByte(h.rec.texelBuf[texelBytes * record + c], int32_t(colourByte(fixed, shift))) + delta) >>
                      (8 - l.bits[c]),
                  top);
              pixel |= v << l.position[c];
            }
            expected[size_t(start + step * i)] = pixel;
            visited = i + 1;
            ++record;
          }
          h.run(__glPickColorStoreSpanlet(l.format, key), mask);
          for (int x = 0; x < SpanletHarness::kWidth; ++x) ASSERT_EQ(h.back.get(x, 2), expected[x]) << "column " << x;
          if ((flags & kDither) && l.bytes == 2) {
            EXPECT_EQ(h.rec.ditherPtr, ditherWords + visited);
          }
        }
}

}  // namespace
