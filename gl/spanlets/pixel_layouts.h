// The RGB pixel layouts the spanlet stages serve. Inside the stages a b-bit
// channel is a byte holding the channel value in its top b bits: packing keeps
// those bits, expanding a stored pixel puts the channel back at the top with
// zero fraction bits.
#pragma once
#include <array>
#include <cstdint>
#include "spanlet_picks.h"
#include "unrolled.h"

namespace spanlet {

struct RgbLayout {
  int bytes;
  int bits[3];       // red, green, blue
  int position[3];   // lowest bit of each channel in the pixel
};

constexpr RgbLayout rgbLayoutOf(int32_t format) {
  switch (format) {
    case PixelFormatRgb332: return {1, {3, 3, 2}, {5, 2, 0}};
    case PixelFormatRgb555: return {2, {5, 5, 5}, {10, 5, 0}};
    case PixelFormatRgb565: return {2, {5, 6, 5}, {11, 5, 0}};
    case PixelFormatRgb888: return {3, {8, 8, 8}, {16, 8, 0}};
    case PixelFormatXrgb8888: return {4, {8, 8, 8}, {16, 8, 0}};
    default: return {0, {0, 0, 0}, {0, 0, 0}};
  }
}

template <int32_t Format>
struct Rgb {
  static constexpr RgbLayout kLayout = rgbLayoutOf(Format);
  static constexpr int kBytes = kLayout.bytes;
  static_assert(kBytes > 0, "not an RGB layout");

  // Channel c as a byte; the dither threshold of a byte is the dither word
  // shifted right by this too (8 + b).
  static constexpr int byteShift(int c) { return 8 + kLayout.bits[c]; }
  // The byte of the channel's maximum.
  static constexpr uint32_t topByte(int c) { return (0xFFu >> (8 - kLayout.bits[c])) << (8 - kLayout.bits[c]); }
  static constexpr uint32_t channelMax(int c) { return (1u << kLayout.bits[c]) - 1; }

  // A byte with the threshold of dither word d added, capped at 255 so that
  // no channel carries into the next.
  static uint32_t ditherByte(int c, uint32_t byte, uint32_t d) {
    uint32_t v = byte + (d >> byteShift(c));
    return v > 255 ? 255 : v;
  }

  // The pixel of bytes with the thresholds of dither word d added: each
  // channel's field, capped, from a table for pixels of up to two bytes (one
  // load in place of the cap and the shifts), else formed from ditherByte.
  static uint32_t packDithered(const uint32_t byte[3], uint32_t d);

  static uint32_t pack(const uint32_t byte[3]) {
    uint32_t pixel = 0;
    forEachChannel<3>([&](auto c) { pixel |= (byte[c] >> (8 - kLayout.bits[c])) << kLayout.position[c]; });
    return pixel;
  }
  // Channel c of a pixel from a 16.16 value whose integer part is within the
  // channel's range: the integer part moved to the channel's field, in as few
  // operations as its position allows.
  // The channel is a template argument so that each call folds to its shift
  // and mask in the pixel loop.
  template <int C>
  [[gnu::always_inline]] static constexpr uint32_t fieldOfFixed16(uint32_t fixed16) {
    constexpr int position = kLayout.position[C];
    if constexpr (position == 0) return fixed16 >> 16;
    else if constexpr (position == 16) return fixed16 & (channelMax(C) << 16);
    else if constexpr (position < 16) return (fixed16 >> (16 - position)) & (channelMax(C) << position);
    else return (fixed16 >> 16) << position;
  }
  // From channel values (0 to the channel's maximum).
  static uint32_t packValues(const uint32_t value[3]) {
    uint32_t pixel = 0;
    forEachChannel<3>([&](auto c) { pixel |= value[c] << kLayout.position[c]; });
    return pixel;
  }
  static void expand(uint32_t pixel, uint32_t byte[3]) {
    forEachChannel<3>(
        [&](auto c) { byte[c] = ((pixel >> kLayout.position[c]) & channelMax(c)) << (8 - kLayout.bits[c]); });
  }
};

// Entry s of row c: the field of channel c for the sum s of a byte and its
// threshold, capped at 255. Sums stay below 512 + 64 (a blend's two products
// and the largest threshold); the index is masked all the same.
template <int32_t Format>
struct DitheredFields {
  static constexpr int kEntries = 1024;
  static constexpr std::array<std::array<uint16_t, kEntries>, 3> kRows = [] {
    constexpr RgbLayout layout = rgbLayoutOf(Format);
    std::array<std::array<uint16_t, kEntries>, 3> rows{};
    for (int c = 0; c < 3; ++c)
      for (int sum = 0; sum < kEntries; ++sum) {
        const uint32_t byte = sum > 255 ? 255u : uint32_t(sum);
        rows[c][sum] = static_cast<uint16_t>((byte >> (8 - layout.bits[c])) << layout.position[c]);
      }
    return rows;
  }();
};

template <int32_t Format>
inline uint32_t Rgb<Format>::packDithered(const uint32_t byte[3], uint32_t d) {
  uint32_t pixel = 0;
  if constexpr (kBytes <= 2) {
    forEachChannel<3>([&](auto c) {
      pixel |= DitheredFields<Format>::kRows[c][(byte[c] + (d >> byteShift(c))) & (DitheredFields<Format>::kEntries - 1)];
    });
  } else {
    uint32_t dithered[3];
    forEachChannel<3>([&](auto c) { dithered[c] = ditherByte(c, byte[c], d); });
    pixel = pack(dithered);
  }
  return pixel;
}

}  // namespace spanlet
