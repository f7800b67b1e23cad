/*
 * Computes the constant tables of the spanlet path at compile time: dither thresholds in two
 * column orders, left-aligned bit masks, squares and byte products. The products are derived from
 * the squares, so the square table has to be defined before the product table.
 */
#include "spanlet_tables.h"

namespace {

constexpr uint32_t kDitherLevels[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

constexpr DitherTable makeDitherTable(bool swapped) {
  DitherTable table{};
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < kDitherRowWords; ++k) {
      // Swapping turns columns 0, 1, 2, 3 into 0, 3, 2, 1, so row 0 reads levels 0, 10, 2, 8.
      int column = swapped ? (-k) & 3 : k & 3;
      table[r * kDitherRowWords + k] = kDitherLevels[r][column] << 12;
    }
  return table;
}

constexpr std::array<uint32_t, 33> makeLeftMasks() {
  std::array<uint32_t, 33> masks{};
  // Entry 0 keeps its initial zero, because a shift by 32 is undefined.
  for (int n = 1; n <= 32; ++n) masks[n] = ~0u << (32 - n);
  return masks;
}

constexpr std::array<uint8_t, 511> makeSquares() {
  std::array<uint8_t, 511> squares{};
  for (int x = -255; x <= 255; ++x) squares[x + 255] = static_cast<uint8_t>(x * x / 255);
  return squares;
}

constexpr std::array<uint8_t, 65536> makeProducts(const std::array<uint8_t, 511>& squares) {
  std::array<uint8_t, 65536> products{};
  const uint8_t* t = squares.data() + 255;
  // For 255 and 128 the squares give (255 + 64 - 63) >> 1 = 128.
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) products[a * 256 + b] = static_cast<uint8_t>((t[a] + t[b] - t[a - b]) >> 1);
  return products;
}

}  // namespace

constexpr DitherTable DitherMatrix4x4 = makeDitherTable(false);
constexpr DitherTable DitherMatrix4x4Swapped = makeDitherTable(true);
constexpr std::array<uint32_t, 33> LeftMaskTable = makeLeftMasks();
const uint32_t ByteHeadMasks[4] = {0x00000000u, 0x000000FFu, 0x0000FFFFu, 0x00FFFFFFu};
constexpr std::array<uint8_t, 511> SquareTableEntries = makeSquares();
constexpr std::array<uint8_t, 65536> ByteProductTable = makeProducts(SquareTableEntries);
