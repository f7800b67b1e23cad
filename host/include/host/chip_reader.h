// The chip's reading of a submitted list, as the display driver's stand-in
// does it: registers 0x73 (vertex form), 0x75 (primitive mode) and 0x76
// (chip block) followed through the state packets, and each data packet cut
// into the primitives the chip would draw from it.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "host/display_driver_test_hooks.h"

struct ChipRegisters {
  uint32_t vertexForm = 0;       // 0x73: words per primitive << 8 | vertex words - 1
  uint32_t primitiveMode = 0;    // 0x75: 0x18000000 for independent primitives, clear for strips
  uint32_t blockWord = 3;        // 0x76: a block's device word; 3 names none
  std::array<uint32_t, 256> latest{};   // every register's last value, 0 before any
};

enum class ChipPrimitiveKind { Triangle, Strip, Run, Pair };

struct ChipPrimitive {
  ChipPrimitiveKind kind;
  int block;                                 // -1 when the list does not name it
  ChipRegisters registers;                   // in force for the data
  uint32_t packet;                           // index in the list
  std::vector<std::vector<uint32_t>> vertices;
};

// Vertex words each chip block reads; -1 for a device word of no block.
constexpr uint32_t kChipBlockVertexWords[7] = {8, 8, 4, 4, 10, 4, 8};
using ChipBlockOf = std::function<int(uint32_t deviceWord)>;

// Reads one list on from `state`. Data while 0x76 names no block goes
// unread; without a block register (one buffer per block) the vertex form
// alone says how the data is cut, and data before any form goes unread. Faults go to
// `violations` prefixed with "chip: ".
void HostChipReadList(const std::vector<BoardPacketRecord>& packets, ChipRegisters& state, bool oneBufferPerBlock,
                      const ChipBlockOf& blockOf, std::vector<ChipPrimitive>* primitives,
                      std::vector<std::string>* violations);

// The chip block whose device word this is, from the pages the display
// driver handed out; -1 when none.
int HostBoardTestBlockOfDeviceWord(uint32_t deviceWord);
