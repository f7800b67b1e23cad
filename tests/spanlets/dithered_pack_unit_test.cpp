// The dithered pack of the fast stores: every byte sum a store can form (a
// blend's two products reach 510) with every threshold of the dither matrix
// gives the pixel of the capped bytes, packed, in every RGB layout.
#include <gtest/gtest.h>
#include "gl/spanlets/pixel_layouts.h"

namespace {

template <int32_t Format>
void expectDitheredPackOfEveryByteAndThreshold() {
  using L = spanlet::Rgb<Format>;
  constexpr spanlet::RgbLayout layout = spanlet::rgbLayoutOf(Format);
  int mismatches = 0;
  for (uint32_t level = 0; level < 16; ++level) {
    const uint32_t d = level << 12;
    for (uint32_t v = 0; v <= 510; ++v) {
      const uint32_t bytes[3] = {v, 510 - v, (v * 7) % 511};
      uint32_t expected = 0;
      for (int c = 0; c < 3; ++c) {
        uint32_t sum = bytes[c] + (d >> (8 + layout.bits[c]));
        if (sum > 255) sum = 255;
        expected |= (sum >> (8 - layout.bits[c])) << layout.position[c];
      }
      if (L::packDithered(bytes, d) != expected && ++mismatches <= 3)
        ADD_FAILURE() << "format " << Format << ", bytes " << bytes[0] << " " << bytes[1] << " " << bytes[2]
                      << ", level " << level;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(DitheredPack, EveryByteSumAndThresholdPacksTheCappedBytes) {
  expectDitheredPackOfEveryByteAndThreshold<PixelFormatRgb332>();
  expectDitheredPackOfEveryByteAndThreshold<PixelFormatRgb555>();
  expectDitheredPackOfEveryByteAndThreshold<PixelFormatRgb565>();
  expectDitheredPackOfEveryByteAndThreshold<PixelFormatRgb888>();
  expectDitheredPackOfEveryByteAndThreshold<PixelFormatXrgb8888>();
}

}  // namespace
