// The call-stream fuzzer in the test suite: a fixed set of seeded streams on
// memory DCs and windows, the inputs libFuzzer once found (tests/fuzz/seeds),
// and the check that every built command has its row in the call table.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include "call_table.h"
#include "gl_context_fixture.h"
#include "stream_runner.h"
#include "window_test_fixture.h"
#include "../../include/dispatch_table.h"

namespace {
constexpr int kCallsPerStream = 300;
constexpr int kStreamsPerBlock = 100;

// reportFailure receives only the message, so the name of the stream travels through this
// variable. Set it before each run, or a failure is reported under the previous stream's name.
std::string currentStream;
void reportFailure(const std::string& what) { ADD_FAILURE() << currentStream << ": " << what; }

using CallTable = GlContextTest;

TEST_F(CallTable, EveryBuiltCommandHasARow) {
  ASSERT_TRUE(makeCurrent());
  auto* table = static_cast<const ContextDispatchTable*>(loaderCurrentTable());
  auto* stubs = entry<const ContextDispatchTable* (*)()>("__wglGetStubDispatchTable")();
  // Filled from the slot list by the macro below, so that a missing command can be reported by
  // name instead of slot number.
  const char* names[kGlSlotCount] = {};
#define GL_SLOT(n, R, command, Short, P, A) names[n] = #command;
#include "../../include/gl_slots.def"
#undef GL_SLOT
  std::vector<std::string> missing;
  for (uint32_t slot = 0; slot < kGlSlotCount; ++slot) {
    // A slot that still holds the stub's pointer has no implementation in this table and needs no
    // row.
    if (dispatchSlotArray(table)[slot] == dispatchSlotArray(stubs)[slot]) continue;
    const auto rows = callTable();
    const bool listed =
        std::any_of(rows.begin(), rows.end(), [&](const CallRow& r) { return slotOfCommand(r.name) == int(slot); });
    if (!listed) missing.push_back(names[slot]);
  }
  // Checked after the loop, so one run lists the missing commands together.
  EXPECT_TRUE(missing.empty()) << "built commands without a row in tests/fuzz/call_table.cpp: "
                               << ::testing::PrintToString(missing);
}

struct SeedBlock {
  bool window;
  int block;
};

class SeededStreams : public WindowSystemTest, public ::testing::WithParamInterface<SeedBlock> {
 protected:
  void SetUp() override {
    WindowSystemTest::SetUp();
    // Named before the warm-up runs, so that a failure there is not blamed on a seed.
    currentStream = "warm-up";
    warmUpCallStreams(reportFailure);
  }
};

TEST_P(SeededStreams, RunCleanUnderTheSanitizers) {
  const SeedBlock& b = GetParam();
  // KORVEL_FUZZ_SEED=n runs the one seed n (of any block) and KORVEL_FUZZ_CALLS
  // cuts its stream, to narrow down a failure.
  if (const char* only = std::getenv("KORVEL_FUZZ_SEED")) {
    const uint64_t seed = std::strtoull(only, nullptr, 10);
    // Only block 0 of the matching kind goes on, so the seed runs once: 1000042 runs in block
    // Window0, 42 in MemoryDc0.
    if (b.block != 0 || b.window != (seed >= 1000000)) GTEST_SKIP() << "only seed " << seed << " runs";
    const char* cut = std::getenv("KORVEL_FUZZ_CALLS");
    const int calls = cut ? std::atoi(cut) : kCallsPerStream;
    currentStream = "seed " + std::to_string(seed);
    // The stream is generated at full length even when KORVEL_FUZZ_CALLS is set; only the replay
    // is cut. The bytes for the seed therefore stay the same while the failure is narrowed down.
    const std::vector<uint8_t> bytes = seededStream(seed, kCallsPerStream, b.window);
    return runCallStream(bytes.data(), bytes.size(), calls, reportFailure);
  }
  // The block stops at its first failing stream, since later ones could fail only because of the
  // state it left.
  for (int k = 0; k < kStreamsPerBlock && !HasFailure(); ++k) {
    // Block 3 and k = 7 give seed 307 on a memory DC and 1000307 on a window. Ten blocks of 100
    // stay far below the offset, so the two ranges never meet.
    const uint64_t seed = uint64_t(b.block) * kStreamsPerBlock + uint64_t(k) + (b.window ? 1000000 : 0);
    currentStream = "seed " + std::to_string(seed);
    const std::vector<uint8_t> bytes = seededStream(seed, kCallsPerStream, b.window);
    runCallStream(bytes.data(), bytes.size(), kCallsPerStream, reportFailure);
  }
}

std::vector<SeedBlock> seedBlocks() {
  std::vector<SeedBlock> blocks;
  for (int k = 0; k < 10; ++k) blocks.push_back({false, k}), blocks.push_back({true, k});
  return blocks;
}
INSTANTIATE_TEST_SUITE_P(Blocks, SeededStreams, ::testing::ValuesIn(seedBlocks()), [](const auto& info) {
  return std::string(info.param.window ? "Window" : "MemoryDc") + std::to_string(info.param.block);
});

using KeptInputs = SeededStreams;

// The fixture is shared for its SetUp and warm-up. This is a plain TEST_F without a parameter, so
// GetParam() must not be called here.
TEST_F(KeptInputs, RunClean) {
  namespace fs = std::filesystem;
  int count = 0;
  // The directory gives its files in no specified order, so a failure is identified by file name
  // and not by position.
  for (const fs::directory_entry& file : fs::directory_iterator(KORVEL_FUZZ_SEEDS)) {
    if (file.path().extension() != ".seed") continue;
    std::ifstream in(file.path(), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    currentStream = file.path().filename().string();
    // The limit is 1048576 calls rather than 300, so that a kept input is not cut at the length of
    // a seeded stream.
    runCallStream(bytes.data(), bytes.size(), 1 << 20, reportFailure);
    ++count;
  }
  // Without this, a directory with no .seed files would count as a pass.
  if (count == 0) GTEST_SKIP() << "no kept inputs in " << KORVEL_FUZZ_SEEDS;
}
}  // namespace
