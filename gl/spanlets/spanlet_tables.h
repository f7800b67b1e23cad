// Constant tables shared by the spanlet fills and stages.
#pragma once
#include <array>
#include <cstdint>

// Ordered-dither thresholds: 4 rows of 35 words, word k of row r holding the
// level of row r, column k mod 4, shifted left by 12 (level / 16 in 16.16).
// The padding lets 32 consecutive positions start at any column of a row.
constexpr int kDitherRowWords = 35;
using DitherTable = std::array<uint32_t, 4 * kDitherRowWords>;
extern const DitherTable DitherMatrix4x4;
// The largest threshold word.
constexpr uint32_t kDitherThresholdMax = 15u << 12;
// Columns 1 and 3 exchanged: a right-to-left span, whose negated column picks
// word (-x) & 3, reads the threshold of column x & 3.
extern const DitherTable DitherMatrix4x4Swapped;

// The threshold word of row y & 3, column x & 3.
inline const uint32_t* ditherEntry(const uint32_t* table, int32_t x, int32_t y) {
  return table + (kDitherRowWords * (static_cast<uint32_t>(y) & 3u) + (static_cast<uint32_t>(x) & 3u));
}

// Entry n has the n highest bits set (n = 0 to 32).
extern const std::array<uint32_t, 33> LeftMaskTable;

// Entry k keeps the k lowest-addressed bytes of an aligned word.
extern const uint32_t ByteHeadMasks[4];

// T[x] = floor(x * x / 255) for x from -255 to 255, reached through the middle
// entry so that signed indexes work.
extern const std::array<uint8_t, 511> SquareTableEntries;
inline const uint8_t* const SquareTable = SquareTableEntries.data() + 255;

// The spanlet path's byte product, close to a * b / 255:
// P(a, b) = (T[a] + T[b] - T[a - b]) >> 1.
inline uint32_t mulByte(int32_t a, int32_t b) {
  return static_cast<uint32_t>(SquareTable[a] + SquareTable[b] - SquareTable[a - b]) >> 1;
}

// P(a, b) for every pair of bytes, entry 256 a + b: one load in place of three.
extern const std::array<uint8_t, 65536> ByteProductTable;
// P is symmetric: row a holds P(a, b) = P(b, a) at b.
inline const uint8_t* productRow(uint32_t a) { return ByteProductTable.data() + (a << 8); }
