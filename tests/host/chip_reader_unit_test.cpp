// The display driver stand-in's reading of lists as the chip would: which
// data fits the vertex form and block the state packets loaded.
#include <gtest/gtest.h>
#include <string>
#include "host/chip_reader.h"

namespace {
// Feeds hand-built packet lists to HostChipReadList and checks the primitives it cuts from the
// data, or the violation it reports. A register packet sets the vertex form, primitive mode and
// block word, and the data packets after it are read under those settings. The caller's
// ChipRegisters holds the settings, so they last across packets and across calls. The table tests
// start each case with fresh registers, while the last test reuses one set for two lists.
constexpr uint32_t kState = 0x01000000u, kData = 0x04000000u, kFirst = 0x86000005u;
// Device words of blocks 0-6 in this test's made-up board memory.
constexpr uint32_t kBlockWord[7] = {0x1003, 0x1403, 0x1803, 0x1A03, 0x1C03, 0x2103, 0x2503};

// The reader calls this to turn a block word into a block number. The answer -1 means that no
// block has that word, which is how both the 3 and the 0x77777703 of the read cases come out.
int blockOf(uint32_t word) {
  for (int i = 0; i < 7; ++i)
    if (kBlockWord[i] == word) return i;
  return -1;
}

// The header word names the registers for the four words after it, lowest byte first: 0x73 takes
// the form, 0x75 the mode, 0x00 a zero and 0x76 the block word.
BoardPacketRecord registers(uint32_t form, uint32_t mode, uint32_t block, uint32_t kind = kState) {
  return {1, 0, 10, kind, {0x76007573u, form, mode, 0, block, 0, 0, 0, 0, 0}};
}

BoardPacketRecord data(std::vector<uint32_t> words) { return {1, 0, uint32_t(words.size()), kData, std::move(words)}; }

// Builds one run: a count word followed by four zero words for each vertex, so counted(3) is 13
// words long.
std::vector<uint32_t> counted(uint32_t n) {
  std::vector<uint32_t> w(size_t{n} * 4 + 1, 0);
  w[0] = n;
  return w;
}

struct ReadCase {
  const char* name;
  uint32_t form, mode;
  int block;                        // -1: register 0x76 stays 3; -2: a word of no block
  std::vector<uint32_t> words;
  bool oneBufferPerBlock;
  std::string violation;            // empty: the data fits
  size_t primitives;
};

class ChipReaderTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ChipReaderTest, DataMustFitTheFormAndBlockInForce) {
  const ReadCase& c = GetParam();
  ChipRegisters state;
  std::vector<BoardPacketRecord> list = {registers(c.form, c.mode, c.block == -1 ? 3 : c.block == -2 ? 0x77777703u : kBlockWord[c.block], kFirst),
                                         data(c.words)};
  std::vector<ChipPrimitive> prims;
  std::vector<std::string> violations;
  HostChipReadList(list, state, c.oneBufferPerBlock, blockOf, &prims, &violations);
  if (c.violation.empty()) {
    EXPECT_EQ(violations, std::vector<std::string>{});
    EXPECT_EQ(prims.size(), c.primitives);
  } else {
    // One bad data packet must give exactly one violation, and the test compares only a part of
    // its text.
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_NE(violations[0].find(c.violation), std::string::npos) << violations[0];
  }
}

// Word counts follow from the vertex size of the form. Form 0xC03 has 4 words a vertex, so a
// triangle takes 12 and 36 words make 3 triangles, while 16 words leave a part triangle. Form
// 0x1807 has 8, so 40 words make a strip of 5 vertices and 16 words only 2, too few for a strip.
const ReadCase kReads[] = {
    {"TrianglesOfBlock3", 0xC03, 0x18000000, 3, std::vector<uint32_t>(36), false, "", 3},
    {"TrianglesOfBlock4", 0x1E09, 0x18000000, 4, std::vector<uint32_t>(30), false, "", 1},
    {"PartTriangle", 0xC03, 0x18000000, 3, std::vector<uint32_t>(16), false, "no whole number", 0},
    {"FormOfAnotherBlock", 0x1807, 0x18000000, 3, std::vector<uint32_t>(24), false, "block 3 reads 4", 0},
    {"NoBlockAtThatWord", 0xC03, 0x18000000, -2, std::vector<uint32_t>(12), false, "no block", 0},
    {"NoBlockGoesUnread", 0x0, 0x0, -1, std::vector<uint32_t>(7), false, "", 0},
    {"TwoRuns", 0x803, 0x19000000, 5, [] { auto w = counted(2); auto r = counted(3); w.insert(w.end(), r.begin(), r.end()); return w; }(), false, "", 2},
    {"RunOfOne", 0x803, 0x19000000, 5, counted(1), false, "run of 1", 0},
    {"RunPastTheEnd", 0x803, 0x19000000, 5, [] { auto w = counted(3); w.pop_back(); return w; }(), false, "run of 3", 0},
    {"Pairs", 0x1007, 0x19000000, 6, std::vector<uint32_t>(32), false, "", 2},
    {"Strip", 0x1807, 0x02010200, 0, std::vector<uint32_t>(40), false, "", 1},
    {"StripOfTwo", 0x1807, 0x02010200, 0, std::vector<uint32_t>(16), false, "no strip", 0},
    {"StripPartVertex", 0xC03, 0x02010200, 2, std::vector<uint32_t>(14), false, "no strip", 0},
    {"OneBufferSkipsTheBlockWord", 0xC03, 0x18000000, -1, std::vector<uint32_t>(24), true, "", 2},
    {"OneBufferReadsRunsByForm", 0x803, 0x19000000, -1, counted(2), true, "", 1},
    {"OneBufferStillCutsByForm", 0xC03, 0x18000000, -1, std::vector<uint32_t>(13), true, "no whole number", 0},
};
INSTANTIATE_TEST_SUITE_P(Lists, ChipReaderTest, ::testing::ValuesIn(kReads),
                         [](const ::testing::TestParamInfo<ReadCase>& i) { return std::string(i.param.name); });

TEST(ChipReader, RegistersCarryOverFromListToListAndFromPacketToPacket) {
  ChipRegisters state;
  std::vector<ChipPrimitive> prims;
  std::vector<std::string> violations;
  HostChipReadList({registers(0xC03, 0x18000000, kBlockWord[3], kFirst)}, state, false, blockOf, &prims, &violations);
  // The next list starts with a packet whose kind is the device's and
  // changes only the primitive mode to strips.
  BoardPacketRecord modeOnly{1, 0, 5, kFirst, {0x15151575u, 0x02010200u, 0, 0, 0}};
  // The first data packet still uses form 0xC03 and block 3 from the list before, so its 20 words
  // are 5 strip vertices of 4 words.
  HostChipReadList({modeOnly, data(std::vector<uint32_t>(20)), registers(0x1807, 0x18000000, kBlockWord[1]),
                    data(std::vector<uint32_t>(24))},
                   state, false, blockOf, &prims, &violations);
  EXPECT_EQ(violations, std::vector<std::string>{});
  ASSERT_EQ(prims.size(), 2u);
  EXPECT_EQ(prims[0].kind, ChipPrimitiveKind::Strip);
  EXPECT_EQ(prims[0].vertices.size(), 5u);
  EXPECT_EQ(prims[0].block, 3);
  EXPECT_EQ(prims[1].kind, ChipPrimitiveKind::Triangle);
  EXPECT_EQ(prims[1].block, 1);
  EXPECT_EQ(prims[1].registers.vertexForm, 0x1807u);
  // The index counts register packets too: the second data packet is the fourth entry of its list.
  EXPECT_EQ(prims[1].packet, 3u);
  // Each primitive keeps the registers as they were when it was read, so the later change back to
  // triangles doesn't show in the strip.
  EXPECT_EQ(prims[0].registers.latest[0x75], 0x02010200u);
  EXPECT_EQ(prims[1].registers.latest[0x75], 0x18000000u);
}
}  // namespace
