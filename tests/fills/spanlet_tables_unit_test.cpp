// The constant tables of the spanlet path.
#include <gtest/gtest.h>
#include "gl/spanlets/spanlet_tables.h"

namespace {

// The numbers 0 to 15, each once. The tables hold them shifted left by 12, so 15 is stored as
// 0xF000.
const uint32_t kLevels[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

TEST(SpanletTables, DitherRowsRepeatTheMatrixOver35Words) {
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < kDitherRowWords; ++k) {
      EXPECT_EQ(DitherMatrix4x4[r * kDitherRowWords + k], kLevels[r][k & 3] << 12);
      // (-k) & 3 walks the columns backwards: k = 0, 1, 2, 3 reads columns 0, 3, 2, 1.
      EXPECT_EQ(DitherMatrix4x4Swapped[r * kDitherRowWords + k], kLevels[r][(-k) & 3] << 12);
    }
  // Columns 1 and 3 are the ones that trade places, so these two lines pin the swap without the
  // index formula: 10 << 12 at word 1, 8 << 12 at word 3.
  EXPECT_EQ(DitherMatrix4x4Swapped[1], kLevels[0][3] << 12);
  EXPECT_EQ(DitherMatrix4x4Swapped[3], kLevels[0][1] << 12);
}

// 32 positions from any column stay within the row and read the matrix in
// window order: left to right through the plain table, right to left (the
// column negated) through the swapped one.
TEST(SpanletTables, ThirtyTwoPositionsFromEveryColumn) {
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      const uint32_t* plain = ditherEntry(DitherMatrix4x4.data(), x, y);
      const uint32_t* swapped = ditherEntry(DitherMatrix4x4Swapped.data(), -x, y);
      for (int i = 0; i < 32; ++i) {
        // Checked before the reads below, and fatal, so that nothing is read past the row. With i
        // up to 31 in a row of 35 words, an entry may start at most 3 words in.
        ASSERT_LT(plain + i, DitherMatrix4x4.data() + (y + 1) * kDitherRowWords);
        ASSERT_LT(swapped + i, DitherMatrix4x4Swapped.data() + (y + 1) * kDitherRowWords);
        EXPECT_EQ(plain[i], kLevels[y][(x + i) & 3] << 12);
        // With x = 1 and i = 3 this is (-2) & 3 = 2, the column three steps to the left of column
        // 1 in the repeating matrix.
        EXPECT_EQ(swapped[i], kLevels[y][(x - i) & 3] << 12);
      }
    }
}

TEST(SpanletTables, LeftMasks) {
  EXPECT_EQ(LeftMaskTable[0], 0u);
  EXPECT_EQ(LeftMaskTable[1], 0x80000000u);
  EXPECT_EQ(LeftMaskTable[2], 0xC0000000u);
  EXPECT_EQ(LeftMaskTable[31], 0xFFFFFFFEu);
  EXPECT_EQ(LeftMaskTable[32], 0xFFFFFFFFu);
  // Entry n has its n highest bits set. The full mask at index 32 is checked above, outside this
  // loop.
  for (int n = 0; n < 32; ++n) EXPECT_EQ(__builtin_popcount(LeftMaskTable[n]), n);
}

// Entry n covers the n lowest bytes, which are the first n in memory on a little-endian machine.
TEST(SpanletTables, ByteHeadMasks) {
  EXPECT_EQ(ByteHeadMasks[0], 0u);
  EXPECT_EQ(ByteHeadMasks[1], 0xFFu);
  EXPECT_EQ(ByteHeadMasks[2], 0xFFFFu);
  EXPECT_EQ(ByteHeadMasks[3], 0xFFFFFFu);
}

TEST(SpanletTables, SquaresAndTheByteProduct) {
  // The table takes subscripts from -255, and the division truncates: both 16 and -16 give 256 /
  // 255 = 1.
  for (int x = -255; x <= 255; ++x) ASSERT_EQ(SquareTable[x], x * x / 255) << x;
  // The product is not the correctly rounded one, and these values pin that: 21 * 25 / 255 is
  // about 2.06 but gives 1, and 200 * 51 / 255 is exactly 40 but gives 39.
  EXPECT_EQ(mulByte(21, 25), 1u);
  EXPECT_EQ(mulByte(200, 51), 39u);
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; b += 3) {
      ASSERT_EQ(mulByte(a, b), mulByte(b, a));
      ASSERT_NEAR(static_cast<double>(mulByte(a, b)), a * b / 255.0, 1.44);
      // Two products of b with weights that add up to 255 stay within a byte, so their sum cannot
      // carry into a neighbouring channel.
      ASSERT_LE(mulByte(255 - a, b) + mulByte(a, b), 255u);
    }
  // The ends are exact in spite of the tolerance above: 255 leaves a value unchanged and 0 clears
  // it.
  for (int y = 0; y < 256; ++y) {
    EXPECT_EQ(mulByte(255, y), static_cast<uint32_t>(y));
    EXPECT_EQ(mulByte(0, y), 0u);
  }
}

}  // namespace
