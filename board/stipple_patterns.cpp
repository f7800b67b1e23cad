// The polygon stipples the chip draws itself: 32 rows that repeat every
// four, whose first four rows are one of sixteen patterns.
#include <cstring>
#include "board_validation.h"

namespace {
struct StipplePattern {
  uint32_t rows[4];
};

// Indexed by the chip's pattern code.
constexpr StipplePattern StipplePatterns[16] = {
    {{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
    {{0xAAAAAAAA, 0x55555555, 0xAAAAAAAA, 0x55555555}},
    {{0x55555555, 0xAAAAAAAA, 0x55555555, 0xAAAAAAAA}},
    {{0xAAAAAAAA, 0, 0xAAAAAAAA, 0}},
    {{0x55555555, 0, 0x55555555, 0}},
    {{0, 0xAAAAAAAA, 0, 0xAAAAAAAA}},
    {{0, 0x55555555, 0, 0x55555555}},
    {{0x88888888, 0, 0x22222222, 0}},
    {{0, 0x44444444, 0, 0x11111111}},
    {{0x11111111, 0, 0x44444444, 0}},
    {{0, 0x22222222, 0, 0x88888888}},
    {{0, 0x88888888, 0, 0x22222222}},
    {{0x44444444, 0, 0x11111111, 0}},
    {{0, 0x11111111, 0, 0x44444444}},
    {{0x22222222, 0, 0x88888888, 0}},
    {{0, 0, 0, 0}},
};

constexpr int kStippleRows = 32;
}  // namespace

int __glBoardPackPattern(const uint8_t* stippleRows, uint32_t* code) {
  uint32_t rows[kStippleRows];
  std::memcpy(rows, stippleRows, sizeof rows);
  for (int k = 4; k < kStippleRows; ++k)
    if (rows[k] != rows[k % 4]) return 0;
  for (uint32_t c = 0; c < 16; ++c) {
    if (std::memcmp(StipplePatterns[c].rows, rows, sizeof StipplePatterns[c].rows) == 0) {
      *code = c;
      return 1;
    }
  }
  return 0;
}
