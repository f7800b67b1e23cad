// The chip's reading of the command stream. The blocks lie one after the
// other in one allocation of pages, each its span further on, as the
// board's vendor lays them out.
#include "host/chip_reader.h"
#include "display_driver_state.h"

namespace {
constexpr uint32_t kStateKind = 0x01000000u;
constexpr uint32_t kDataKind = 0x04000000u;
constexpr uint32_t kListModeBits = 0x18000000u;
// A block word with the two low bits that hostChipBlockOf asks for but address zero; readData
// ignores data that follows it.
constexpr uint32_t kNoBlock = 3;
constexpr uint32_t kRunBlock = 5;
constexpr uint32_t kPairBlock = 6;
// Byte offsets from the start of the allocation; the position in the table is the block number
// that hostChipBlockOf returns.
constexpr uint32_t kBlockOffsets[7] = {0, 1024, 2048, 2560, 3072, 4352, 5376};

// Register writes come in groups of five words: one word of four register numbers, lowest byte
// first, then their four values. A first word 0x00007675 sends the next word to 0x75, the one
// after to 0x76 and the last two to register 0. Later writes win, and a tail shorter than five
// words is ignored.
void follow(ChipRegisters& state, const std::vector<uint32_t>& words) {
  for (size_t w = 0; w + 5 <= words.size(); w += 5)
    for (int slot = 0; slot < 4; ++slot) {
      uint32_t reg = (words[w] >> (8 * slot)) & 0xFF, value = words[w + 1 + slot];
      state.latest[reg] = value;
      if (reg == 0x73) state.vertexForm = value;
      else if (reg == 0x75) state.primitiveMode = value;
      else if (reg == 0x76) state.blockWord = value;
    }
}

// Cuts one data packet into primitives under the registers in force at that point. Both output
// lists may be null, in which case the packet is still checked but that result is dropped.
struct DataReader {
  const ChipRegisters& state;
  int block;
  uint32_t packet;
  std::vector<ChipPrimitive>* primitives;
  std::vector<std::string>* violations;

  void fault(const std::string& what) const {
    if (violations) violations->push_back("chip: data packet " + std::to_string(packet) + " " + what);
  }

  void add(ChipPrimitiveKind kind, const uint32_t* words, size_t count, uint32_t vertexWords) const {
    if (!primitives) return;
    ChipPrimitive p{kind, block, state, packet, {}};
    // Takes whole vertices only; the callers have already checked that count is a multiple of
    // vertexWords.
    for (size_t i = 0; i + vertexWords <= count; i += vertexWords) p.vertices.emplace_back(words + i, words + i + vertexWords);
    primitives->push_back(std::move(p));
  }

  // Each run is a count word followed by four words per vertex. Counts 2 and 3 put the runs at
  // words 0 and 9 and end the packet at word 22.
  void runs(const std::vector<uint32_t>& words) const {
    for (size_t at = 0; at < words.size();) {
      // Held in 64 bits so that 4 * n cannot wrap for a huge count and slip past the length test.
      uint64_t n = words[at];
      if (n < 2 || at + 1 + 4 * n > words.size()) {
        fault("holds a run of " + std::to_string(n) + " vertices at word " + std::to_string(at) + " of " +
              std::to_string(words.size()));
        // The next run's place depends on this count, so reading stops; the runs already added
        // stay.
        return;
      }
      add(ChipPrimitiveKind::Run, words.data() + at + 1, 4 * n, 4);
      at += 1 + 4 * n;
    }
  }

  // The form's upper bits give the words per primitive: 0x0C03 means 4-word vertices and 12 words
  // each, so 36 words make three triangles. An empty packet passes and adds nothing.
  void independent(const std::vector<uint32_t>& words, uint32_t vertexWords, ChipPrimitiveKind kind) const {
    uint32_t per = state.vertexForm >> 8;
    // The zero test comes first because per is a divisor in the last one and the step of the loop
    // below.
    if (per == 0 || per % vertexWords || words.size() % per) {
      fault("of " + std::to_string(words.size()) + " words is no whole number of " + std::to_string(per) +
            "-word primitives");
      return;
    }
    for (size_t at = 0; at < words.size(); at += per) add(kind, words.data() + at, per, vertexWords);
  }

  void strip(const std::vector<uint32_t>& words, uint32_t vertexWords) const {
    // The whole packet is one strip, so an empty one is a fault here, unlike in the other two
    // readers.
    if (words.size() % vertexWords || words.size() / vertexWords < 3) {
      fault("of " + std::to_string(words.size()) + " words is no strip of " + std::to_string(vertexWords) +
            "-word vertices");
      return;
    }
    add(ChipPrimitiveKind::Strip, words.data(), words.size(), vertexWords);
  }
};

// Without a block register the form tells the line forms apart: two
// vertices per primitive are a segment, a run in the four-word form.
int blockOfForm(uint32_t vertexForm) {
  // 0x0803 gives 4-word vertices and 8 words per primitive, hence the run block; 0x1007 gives 8
  // and 16, hence the pair block. A triangle form such as 0x0C03 gives -1.
  uint32_t vertexWords = (vertexForm & 0xFF) + 1, per = vertexForm >> 8;
  if (per != 2 * vertexWords) return -1;
  return vertexWords == 4 ? int(kRunBlock) : vertexWords == 8 ? int(kPairBlock) : -1;
}

void readData(const BoardPacketRecord& p, uint32_t index, const ChipRegisters& state, bool oneBufferPerBlock,
              const ChipBlockOf& blockOf, std::vector<ChipPrimitive>* primitives, std::vector<std::string>* violations) {
  // Stays -1 with one buffer per block, and the primitives then record -1 as their block.
  int block = -1;
  uint32_t vertexWords = (state.vertexForm & 0xFF) + 1;
  DataReader reader{state, -1, index, primitives, violations};
  if (oneBufferPerBlock) {
    if (state.vertexForm == 0) return;   // no form loaded yet: the chip reads nothing
  } else {
    if (state.blockWord == kNoBlock) return;
    block = blockOf(state.blockWord);
    reader.block = block;
    if (block < 0) return reader.fault("follows register 0x76 = " + std::to_string(state.blockWord) + ", no block");
    // The block number indexes this table, so blockOf must return a number within it or a negative
    // one.
    if (vertexWords != kChipBlockVertexWords[block])
      return reader.fault("has " + std::to_string(vertexWords) + "-word vertices in 0x73; block " +
                          std::to_string(block) + " reads " + std::to_string(kChipBlockVertexWords[block]));
  }
  int form = block >= 0 ? block : blockOfForm(state.vertexForm);
  // Tested before the list mode, since runs carry their own counts and are read alike in both
  // modes.
  if (form == int(kRunBlock)) return reader.runs(p.words);
  bool listMode = (state.primitiveMode & kListModeBits) != 0;
  if (!listMode) return reader.strip(p.words, vertexWords);
  reader.independent(p.words, vertexWords, form == int(kPairBlock) ? ChipPrimitiveKind::Pair : ChipPrimitiveKind::Triangle);
}
}  // namespace

// The registers carry over from packet to packet and, through state, to the caller's next list.
// Packets of other kinds are skipped but keep their place in the numbering used by faults.
void HostChipReadList(const std::vector<BoardPacketRecord>& packets, ChipRegisters& state, bool oneBufferPerBlock,
                      const ChipBlockOf& blockOf, std::vector<ChipPrimitive>* primitives,
                      std::vector<std::string>* violations) {
  for (uint32_t i = 0; i < packets.size(); ++i) {
    const BoardPacketRecord& p = packets[i];
    // The first packet is read as register writes whatever its kind says.
    if (i == 0 || p.kind == kStateKind) follow(state, p.words);
    else if (p.kind == kDataKind) readData(p, i, state, oneBufferPerBlock, blockOf, primitives, violations);
  }
}

// Walks d.pages without locking, so the caller holds d.lock. With an allocation at 0x10000, the
// word 0x10403 loses its low bits, lies 1024 bytes in and gives block 1; an address between two
// block starts gives -1.
int hostChipBlockOf(const HostDisplayDriver& d, uint32_t deviceWord) {
  if ((deviceWord & 3) != 3) return -1;
  uint32_t address = deviceWord & ~3u;
  for (auto& [at, count] : d.pages) {
    uint32_t base = hostPageDeviceAddress(at, 0, d.settings.discontiguousPages);
    // The lower bound is tested first because the unsigned difference would wrap for an address
    // below base.
    if (address < base || address - base >= count * kBoardPageBytes) continue;
    for (int block = 0; block < 7; ++block)
      if (address - base == kBlockOffsets[block]) return block;
  }
  return -1;
}

int HostBoardTestBlockOfDeviceWord(uint32_t deviceWord) {
  auto& d = hostDisplayDriver();
  std::lock_guard<std::recursive_mutex> g(d.lock);
  return hostChipBlockOf(d, deviceWord);
}
