// The seven chip blocks: the programs the chip runs for each vertex form,
// copied into board memory once for the system.
#pragma once
#include <cstdint>
#include "hardware_access.h"

struct ChipBlockLayout {
  uint32_t size;
  uint32_t span;
  uint32_t vertexWordsMinusOne;
};
extern const ChipBlockLayout ChipBlockLayouts[kChipBlockCount];

// The bytes of block `index` as the library carries them.
const uint8_t* __glChipBlockData(uint32_t index);
