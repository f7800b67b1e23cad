/*
 * Builds the bytes of the chip blocks at compile time and copies them into pages borrowed from the
 * display driver. Loading records sizes and device addresses in the shared section's table and
 * keeps the pages in chipBlockPages, which freeing later reads and clears. The shared section and
 * hardwareInterface must exist before loading.
 */
#include "chip_blocks.h"
#include <array>
#include <cstring>

// Size, span and vertex words less one. Each size fits its span, and the spans add up to 5888
// bytes, with block 2 starting at offset 2048.
const ChipBlockLayout ChipBlockLayouts[kChipBlockCount] = {
    {896, 1024, 7}, {896, 1024, 7}, {512, 512, 3}, {480, 512, 3}, {1152, 1280, 9}, {968, 1024, 3}, {376, 512, 7},
};

namespace {
constexpr size_t kLargestBlock = 1152;

// The block contents are opaque to the driver; these stand for the data the
// board's vendor supplies.
constexpr std::array<std::array<uint8_t, kLargestBlock>, kChipBlockCount> makeBlockData() {
  std::array<std::array<uint8_t, kLargestBlock>, kChipBlockCount> data{};
  for (uint32_t block = 0; block < kChipBlockCount; ++block) {
    // An odd constant times 1 to 7 is never zero in 32 bits; a zero state would make these shifts
    // and XORs yield only zeros.
    uint32_t state = 0x9E3779B9u * (block + 1);
    for (size_t i = 0; i < kLargestBlock; ++i) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      data[block][i] = static_cast<uint8_t>(state >> 24);
    }
  }
  return data;
}
constexpr auto BlockData = makeBlockData();

// Sizes deviceWords, so it must cover the page count computed from the spans.
constexpr uint32_t kPageCount = 2;
}  // namespace

const uint8_t* __glChipBlockData(uint32_t index) { return index < kChipBlockCount ? BlockData[index].data() : nullptr; }

int __glLoadChipBlocks() {
  ChipBlockRecord* table = boardSharedSection->primitiveBlockTable;
  uint32_t spans = 0;
  for (uint32_t i = 0; i < kChipBlockCount; ++i) {
    table[i] = ChipBlockRecord{ChipBlockLayouts[i].size, ChipBlockLayouts[i].span, i, 0, 0, 0,
                               ChipBlockLayouts[i].vertexWordsMinusOne};
    spans += ChipBlockLayouts[i].span;
  }
  uint32_t pageCount = (spans + kBoardPageBytes - 1) / kBoardPageBytes;
  static_assert(kPageCount == 2);
  auto* pages = static_cast<uint8_t*>(hardwareInterface->allocatePages(pageCount, 1, 1));
  if (!pages) return 0;
  // The chip reads the blocks through one run of device addresses; blocks
  // may straddle a page boundary, so the pages must follow each other.
  uint32_t deviceWords[kPageCount];
  // The fresh pages begin with their own device addresses, one word per page. They must be read
  // now, because copying block 0 overwrites them.
  std::memcpy(deviceWords, pages, sizeof deviceWords);
  for (uint32_t i = 1; i < pageCount; ++i) {
    if (deviceWords[i] != deviceWords[0] + i * kBoardPageBytes) {
      hardwareInterface->freePages(pages);
      return 0;
    }
  }
  // Stored only once the addresses prove contiguous, so a failed load leaves no pointer to freed
  // pages.
  chipBlockPages = pages;
  uint32_t offset = 0;
  for (uint32_t i = 0; i < kChipBlockCount; ++i) {
    table[i].deviceAddress = deviceWords[0] + offset;
    table[i].deviceWord = table[i].deviceAddress | 3;
    std::memcpy(pages + offset, __glChipBlockData(table[i].source), table[i].size);
    offset += table[i].span;
  }
  return 1;
}

void __glFreeChipBlocks() {
  if (!chipBlockPages) return;
  if (hardwareInterface) hardwareInterface->freePages(chipBlockPages);
  chipBlockPages = nullptr;
}
