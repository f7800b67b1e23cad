// Colour and fog words without float-to-integer conversion: adding 1.5 × 2^23
// leaves a float whose last place is 1, so the single-precision store rounds
// the value to the nearest integer (ties to even) into the low mantissa bits.
#include <cstring>
#include "board/board_emitters.h"

namespace {
constexpr double kRoundingBias = 12582912.0;

void storeRounded(unsigned char* at, double value) {
  float sum = static_cast<float>(value + kRoundingBias);
  std::memcpy(at, &sum, sizeof sum);
}
}  // namespace

// Each store overwrites the upper bytes of the one before it; the low bytes
// left behind are blue, green, red, alpha.
uint32_t __glPackChipColor(const float* rgba) {
  unsigned char scratch[7];
  storeRounded(scratch + 0, rgba[2]);
  storeRounded(scratch + 1, rgba[1]);
  storeRounded(scratch + 2, rgba[0]);
  storeRounded(scratch + 3, rgba[3]);
  uint32_t word;
  std::memcpy(&word, scratch, sizeof word);
  return word;
}

uint32_t __glPackChipFog(float fogValue) {
  unsigned char scratch[4];
  storeRounded(scratch, fogValue * 255.0);   // exact in double: one rounding
  uint32_t word;
  std::memcpy(&word, scratch, sizeof word);
  return word << 24;
}
