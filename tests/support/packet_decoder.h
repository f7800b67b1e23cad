// Turns what the board's display driver received into packets: state
// packets as register/value pairs by chip packet and slot, data packets as
// words and vertices.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>
#include "host/chip_reader.h"
#include "host/display_driver_test_hooks.h"

constexpr uint32_t kDecodedStateKind = 0x01000000u;
constexpr uint32_t kDecodedDataKind = 0x04000000u;

// One 5-word chip packet: four register numbers and their values.
struct DecodedRegisterPacket {
  uint32_t registers[4];
  uint32_t values[4];
  // The value of the first slot naming `reg`; -1 when no slot does.
  int64_t value(uint32_t reg) const {
    for (int i = 0; i < 4; ++i)
      if (registers[i] == reg) return values[i];
    return -1;
  }
  std::vector<std::pair<uint32_t, uint32_t>> pairs() const {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (int i = 0; i < 4; ++i) out.emplace_back(registers[i], values[i]);
    return out;
  }
};

struct DecodedPacket {
  bool isState;
  uint32_t kind;                       // as sent: the first of a list carries the device kind
  uint32_t handle, start, size;
  std::vector<uint32_t> words;
  std::vector<DecodedRegisterPacket> registerPackets;   // state packets

  // Data packets: the words cut into vertices of `wordsPerVertex` words.
  std::vector<std::vector<uint32_t>> vertices(size_t wordsPerVertex) const {
    std::vector<std::vector<uint32_t>> out;
    for (size_t i = 0; i + wordsPerVertex <= words.size(); i += wordsPerVertex)
      out.emplace_back(words.begin() + static_cast<long>(i), words.begin() + static_cast<long>(i + wordsPerVertex));
    return out;
  }
};

struct DecodedSubmission {
  std::vector<DecodedPacket> packets;
};

// The kind of the first packet of a list is the device's, so its own kind
// is unknown from the list: every list this driver builds starts with a
// state packet, which is the default here.
inline DecodedSubmission decodeSubmission(const BoardCallRecord& submit, bool firstIsState = true) {
  DecodedSubmission out;
  for (size_t i = 0; i < submit.packets.size(); ++i) {
    const BoardPacketRecord& p = submit.packets[i];
    DecodedPacket d{i == 0 ? firstIsState : p.kind == kDecodedStateKind, p.kind, p.handle, p.start, p.size, p.words, {}};
    if (d.isState) {
      for (size_t w = 0; w + 5 <= p.words.size(); w += 5) {
        DecodedRegisterPacket r{};
        for (int s = 0; s < 4; ++s) {
          r.registers[s] = (p.words[w] >> (8 * s)) & 0xFF;
          r.values[s] = p.words[w + 1 + s];
        }
        d.registerPackets.push_back(r);
      }
    }
    out.packets.push_back(std::move(d));
  }
  return out;
}

inline std::vector<DecodedSubmission> decodeSubmissions(const std::vector<BoardCallRecord>& calls) {
  std::vector<DecodedSubmission> out;
  for (const BoardCallRecord& c : calls)
    if (c.call == BoardCall::Submit) out.push_back(decodeSubmission(c));
  return out;
}

// The order of the calls, for tests of what came when.
inline std::vector<BoardCall> callOrder(const std::vector<BoardCallRecord>& calls) {
  std::vector<BoardCall> out;
  for (const BoardCallRecord& c : calls) out.push_back(c.call);
  return out;
}

inline int countCalls(const std::vector<BoardCallRecord>& calls, BoardCall kind) {
  int n = 0;
  for (const BoardCallRecord& c : calls) n += c.call == kind;
  return n;
}

// The primitives the chip read from every list submitted, in order, with the
// registers in force for each; the registers carry over from list to list.
inline std::vector<ChipPrimitive> decodePrimitives(const std::vector<BoardCallRecord>& calls) {
  ChipRegisters state;
  std::vector<ChipPrimitive> out;
  const bool oneBufferPerBlock = (HostBoardTestSettings().deviceFlags & 0x40000000u) != 0;
  for (const BoardCallRecord& c : calls)
    if (c.call == BoardCall::Submit)
      HostChipReadList(c.packets, state, oneBufferPerBlock, HostBoardTestBlockOfDeviceWord, &out, nullptr);
  return out;
}
