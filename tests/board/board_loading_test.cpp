// Loading the driver with the board's display driver: the cases in which
// the library refuses to load, and a second process on the board.
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include "driver_fixture.h"
#include "host/ddraw_test_hooks.h"
#include "host/display_driver_test_hooks.h"
#include "packet_decoder.h"

// Loads and unloads the driver through the loader, on a host board whose settings a test can
// change first. Results come from two sides: the driver's test entry gives its own counters, and
// the host's records show the board calls, pages and surfaces. Two tests start this same program
// again while the first process holds the board, and the child reports its checks by exit status.
// Settings must be applied before the load, and the call record cleared just before an unload
// whose calls are counted.
extern char** environ;

namespace {
using BoardValue = int64_t (*)(const char*);

// The answer is -2 when the driver has no such entry, which cannot pass for a count expected here.
int64_t boardValue(const char* name) {
  auto read = reinterpret_cast<BoardValue>(loaderDriverEntry("__glTestBoardValue"));
  return read ? read(name) : -2;
}

// Changes a copy of the current settings and applies it whole, so fields that `change` leaves
// alone keep their values.
void setBoard(void (*change)(BoardDriverSettings&)) {
  auto s = HostBoardTestSettings();
  change(s);
  HostBoardTestApply(s);
}

class BoardLoadingTest : public DriverTest {
 protected:
  // The tests load the driver themselves, because the settings have to be in place before the
  // attach.
  bool loadsAtSetUp() override { return false; }
};

struct RefusedLoad {
  const char* name;
  void (*change)(BoardDriverSettings&);
};

TEST_F(BoardLoadingTest, TheLibraryDoesNotLoadWithoutAUsableBoard) {
  // The version holds major and minor in its halves: 0x00030007 is 3.7, just below the 3.8 that
  // loads in the next test. The device byte is the lowest one, so 0x00000200 gives 0 and
  // 0x000002FF gives 0xFF.
  const RefusedLoad cases[] = {
      {"mapping missing", [](BoardDriverSettings& s) { s.installed = false; }},
      {"entry answers null", [](BoardDriverSettings& s) { s.entryAnswersNull = true; }},
      {"interface version 3.7", [](BoardDriverSettings& s) { s.interfaceVersion = 0x00030007; }},
      {"device byte 0", [](BoardDriverSettings& s) { s.deviceRecordWord32 = 0x00000200; }},
      {"device byte 0xFF", [](BoardDriverSettings& s) { s.deviceRecordWord32 = 0x000002FF; }},
  };
  for (const RefusedLoad& c : cases) {
    SCOPED_TRACE(c.name);
    resetHostStandIns();
    setBoard(c.change);
    EXPECT_FALSE(loaderLoadDriver());
    EXPECT_EQ(loaderDriverModule(), nullptr);
    // Everything the attach took went back.
    DDrawCounts counts = HostDDrawTestCounts();
    EXPECT_EQ(counts.objects, 0);
    EXPECT_EQ(counts.surfaces, 0);
    EXPECT_EQ(HostBoardTestPagesOut(), 0);
    auto calls = HostBoardTestCalls();
    // Compared with each other, not with a fixed number, so the check holds however far the attach
    // got before it failed.
    EXPECT_EQ(countCalls(calls, BoardCall::Open), countCalls(calls, BoardCall::Close));
  }
}

TEST_F(BoardLoadingTest, InterfaceVersions38And40Load) {
  for (uint32_t version : {0x00030008u, 0x00040000u}) {
    resetHostStandIns();
    auto s = HostBoardTestSettings();
    s.interfaceVersion = version;
    HostBoardTestApply(s);
    ASSERT_TRUE(loaderLoadDriver()) << std::hex << version;
    EXPECT_EQ(boardValue("hardwareAccessRefs"), 1);
    EXPECT_EQ(boardValue("directDrawRefs"), 1);
    EXPECT_EQ(HostDDrawTestCounts().primaries, 1);
    loaderUnloadDriver();
    EXPECT_EQ(HostDDrawTestCounts().objects, 0);
    EXPECT_EQ(HostBoardTestPagesOut(), 0);
    auto order = callOrder(HostBoardTestCalls());
    // Fatal, because `end() - 3` below needs three calls to exist.
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(std::vector<BoardCall>(order.end() - 3, order.end()),
              (std::vector<BoardCall>{BoardCall::Shutdown, BoardCall::Close, BoardCall::FreePages}));
  }
}

// The second process: this same test program, started with a filter that
// runs only the child's test, reporting through its exit status.
int runSecondProcess(const char* mode) {
  std::string filter = "--gtest_filter=SecondBoardProcess.*";
  std::string self = "/proc/self/exe";
  char* argv[] = {self.data(), filter.data(), nullptr};
  // The strings are all stored before a pointer is taken: a growing vector can move them, and the
  // pointers would dangle.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back(std::string("KORVEL_SECOND_PROCESS=") + mode);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
  int status = 0;
  // A child ended by a signal also gives -1, so a crash cannot pass as the expected 0.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(BoardLoadingTest, TheFirstProcessLoadsTheChipBlocksAndASecondDoesNot) {
  ASSERT_TRUE(loaderLoadDriver());
  EXPECT_EQ(countCalls(HostBoardTestCalls(), BoardCall::AllocatePages), 1);
  EXPECT_EQ(boardValue("boardProcessCount"), 1);
  int64_t blockWord = boardValue("firstBlockDeviceWord");
  // Must be set before the child starts, since runSecondProcess copies the environment at that
  // moment.
  setenv("KORVEL_FIRST_BLOCK_WORD", std::to_string(blockWord).c_str(), 1);
  EXPECT_EQ(runSecondProcess("shared"), 0);
  unsetenv("KORVEL_FIRST_BLOCK_WORD");
  EXPECT_EQ(boardValue("boardProcessCount"), 1) << "the second process left";
  HostBoardTestClearCalls();
  loaderUnloadDriver();
  EXPECT_EQ(countCalls(HostBoardTestCalls(), BoardCall::FreePages), 1) << "the last process frees the blocks";
}

TEST_F(BoardLoadingTest, InOneBufferPerBlockModeEveryProcessLoadsAndFreesItsOwnBlocks) {
  // Has to precede the load. The child sets the same flags for itself.
  setBoard([](BoardDriverSettings& s) { s.deviceFlags = 0x40000005; });
  ASSERT_TRUE(loaderLoadDriver());
  EXPECT_EQ(countCalls(HostBoardTestCalls(), BoardCall::AllocatePages), 1);
  EXPECT_EQ(runSecondProcess("oneBufferPerBlock"), 0);
  EXPECT_EQ(boardValue("chipBlockPagesHeld"), 1);
  HostBoardTestClearCalls();
  loaderUnloadDriver();
  EXPECT_EQ(countCalls(HostBoardTestCalls(), BoardCall::FreePages), 1);
}

// Runs only inside the second process.
TEST(SecondBoardProcess, LoadsBesideTheFirst) {
  const char* mode = std::getenv("KORVEL_SECOND_PROCESS");
  // In an ordinary run the variable is absent, and without a first process the count of 2 below
  // could not hold.
  if (!mode) GTEST_SKIP() << "runs in the second process only";
  resetHostStandIns();
  bool ownBlocks = std::string(mode) == "oneBufferPerBlock";
  if (ownBlocks) setBoard([](BoardDriverSettings& s) { s.deviceFlags = 0x40000005; });
  ASSERT_TRUE(loaderLoadDriver());
  EXPECT_EQ(boardValue("boardProcessCount"), 2);
  // In shared mode the child allocates nothing and later frees nothing; with its own blocks it
  // does both once.
  EXPECT_EQ(countCalls(HostBoardTestCalls(), BoardCall::AllocatePages), ownBlocks ? 1 : 0);
  EXPECT_EQ(boardValue("chipBlockPagesHeld"), ownBlocks ? 1 : 0);
  if (!ownBlocks) {
    const char* first = std::getenv("KORVEL_FIRST_BLOCK_WORD");
    EXPECT_EQ(std::to_string(boardValue("firstBlockDeviceWord")), first ? first : "")
        << "the blocks of the first process serve this one";
  }
  HostBoardTestClearCalls();
  loaderUnloadDriver();
  EXPECT_EQ(countCalls(HostBoardTestCalls(), BoardCall::FreePages), ownBlocks ? 1 : 0);
}
}  // namespace
