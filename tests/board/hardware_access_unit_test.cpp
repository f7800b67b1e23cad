// Hardware access: initialisation against the display driver stand-in, its
// failures, chip block loading and shutdown.
#include <gtest/gtest.h>
#include <cstring>
#include "board/board_process.h"
#include "board/chip_blocks.h"
#include "board/command_buffer.h"
#include "ddraw_process.h"
#include "board/hardware_access.h"
#include "host/ddraw_test_hooks.h"
#include "packet_decoder.h"
#include "scratch.h"

namespace {
class HardwareAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetHostStandIns();
    // As in a fresh process: earlier tests of this program identified the board.
    driverDeviceWord = 0;
    driverDeviceByte = 0;
  }
  // The references are drained first because pages go back at the last shutdown alone; checked
  // earlier, a test that ends while still initialised would look like a leak.
  void TearDown() override {
    while (hardwareAccessRefs > 0) __glShutdownHardwareAccess();
    EXPECT_EQ(HostBoardTestPagesOut(), 0);
    EXPECT_EQ(HostDDrawTestCounts().objects, 0);
    EXPECT_EQ(HostBoardTestViolations(), std::vector<std::string>{});
    resetHostStandIns();
  }
  static void apply(void (*change)(BoardDriverSettings&)) {
    auto s = HostBoardTestSettings();
    change(s);
    HostBoardTestApply(s);
  }
};

TEST_F(HardwareAccessTest, InitialisationOpensIdentifiesLoadsTheBlocksAndQueriesMemoryInOrder) {
  ASSERT_TRUE(__glInitHardwareAccess());
  auto calls = HostBoardTestCalls();
  EXPECT_EQ(callOrder(calls),
            (std::vector<BoardCall>{BoardCall::Open, BoardCall::AllocatePages, BoardCall::QueryNonLocalMemory}));
  // Open comes before identification: a fresh process opens with zeros.
  EXPECT_EQ(calls[0].args[0], 0u);
  EXPECT_EQ(calls[0].args[1], 0u);
  // Two pages are needed: the seven blocks end at byte 5376 + 376 = 5752, past the first 4096-byte
  // page.
  EXPECT_EQ(calls[1].args[0], 2u);
  EXPECT_EQ(calls[1].args[1], 0x101u) << "page count, 1, 1";
  BoardDriverSettings s = HostBoardTestSettings();
  EXPECT_EQ(deviceFlags, s.deviceFlags);
  EXPECT_EQ(driverDeviceWord, s.deviceWord);
  // The byte is the low eight bits of the record word, which is also kept whole. A record word of
  // 0x100 therefore gives byte 0, one of the values the failure table expects to be refused.
  EXPECT_EQ(driverDeviceByte, s.deviceRecordWord32 & 0xFF);
  EXPECT_EQ(driverDeviceRecordWord, s.deviceRecordWord32);
  EXPECT_EQ(localMemorySize, 16u << 20);
  EXPECT_EQ(boardDisplayGeometry.pixelsPerRow, 1024u);
  EXPECT_EQ(boardDisplayGeometry.bitsPerPixel, 16u);
  EXPECT_EQ(boardDisplayGeometry.bytesPerPixel, 2u);
  // 1024 pixels of 2 bytes each make 2048 bytes.
  EXPECT_EQ(boardDisplayGeometry.bytesPerRow, 2048u);
  EXPECT_EQ(nonLocalMemorySize, 8u << 20);
  EXPECT_EQ(nonLocalCpuBase, calls[2].args[0]);
  EXPECT_EQ(nonLocalDeviceBase, calls[2].args[1]);
  // The end is exclusive, one past the last non-local byte.
  EXPECT_EQ(nonLocalCpuEnd, nonLocalCpuBase + nonLocalMemorySize);
  EXPECT_EQ(boardSharedSection->boardProcessCount, 1);
  EXPECT_EQ(HostDDrawTestCounts().objects, 0) << "the video-memory query gives its reference back";
}

TEST_F(HardwareAccessTest, ChipBlocksLieBackToBackFromTheFirstPagesDeviceAddress) {
  ASSERT_TRUE(__glInitHardwareAccess());
  ASSERT_NE(chipBlockPages, nullptr);
  // The pages' first words held their device addresses until block 0 went
  // over them; reading the device memory at each address checks the layout.
  uint32_t base = boardSharedSection->primitiveBlockTable[0].deviceAddress;
  // Each block starts at the end of the one before, rounded up to 256 bytes: block 0 ends at 896,
  // so block 1 starts at 1024; block 4 ends at 3072 + 1152 = 4224, so block 5 starts at 4352.
  const uint32_t offsets[7] = {0, 1024, 2048, 2560, 3072, 4352, 5376};
  const uint32_t sizes[7] = {896, 896, 512, 480, 1152, 968, 376};
  const uint32_t vertexWords[7] = {7, 7, 3, 3, 9, 3, 7};
  for (uint32_t i = 0; i < 7; ++i) {
    const ChipBlockRecord& r = boardSharedSection->primitiveBlockTable[i];
    EXPECT_EQ(r.deviceAddress, base + offsets[i]);
    // The low two bits of a block's address are clear, so 3 can be or-ed in without losing any of
    // it: block 1 gives base + 1027.
    EXPECT_EQ(r.deviceWord, (base + offsets[i]) | 3);
    EXPECT_EQ(r.size, sizes[i]);
    EXPECT_EQ(r.vertexWordsMinusOne, vertexWords[i]);
    EXPECT_EQ(r.source, i);
    std::vector<uint8_t> device = HostBoardTestReadDevice(r.deviceAddress, r.size);
    // The size must be right before the comparison, which would otherwise read past a short
    // answer.
    ASSERT_EQ(device.size(), r.size);
    EXPECT_EQ(std::memcmp(device.data(), __glChipBlockData(i), r.size), 0) << "block " << i;
  }
}

// The count goes 1, 2, 1, 0, and the driver is called just on the first step up and the last step
// down. The record is cleared after the first initialisation, so it stays empty until the final
// shutdown.
TEST_F(HardwareAccessTest, ASecondInitialisationInTheProcessDoesNothingUntilTheLastShutdown) {
  ASSERT_TRUE(__glInitHardwareAccess());
  HostBoardTestClearCalls();
  ASSERT_TRUE(__glInitHardwareAccess());
  EXPECT_EQ(hardwareAccessRefs, 2);
  EXPECT_TRUE(__glShutdownHardwareAccess());
  EXPECT_TRUE(HostBoardTestCalls().empty());
  EXPECT_TRUE(__glShutdownHardwareAccess());
  auto calls = HostBoardTestCalls();
  // The order matters: the pages are given back last, after the device has been closed.
  EXPECT_EQ(callOrder(calls), (std::vector<BoardCall>{BoardCall::Shutdown, BoardCall::Close, BoardCall::FreePages}));
  // Close gets the flags that the open returned.
  EXPECT_EQ(calls[1].args[0], HostBoardTestSettings().deviceFlags);
  EXPECT_EQ(chipBlockPages, nullptr);
  EXPECT_EQ(hardwareAccessRefs, 0);
}

// One way for initialisation to fail. The opened flag decides what the undoing must show: one
// Shutdown and one Close if the device was open, neither if it was not.
struct FailureCase {
  const char* name;
  void (*inject)();
  bool opened;    // the device was open when initialisation failed
};

// Reads the current settings, lets the function change some and applies the whole record, so
// fields it leaves alone keep their values. It takes a plain function pointer, so the lambda
// passed in cannot capture anything.
void setBoard(void (*change)(BoardDriverSettings&)) {
  auto s = HostBoardTestSettings();
  change(s);
  HostBoardTestApply(s);
}

// In the first three rows there is no open device to close. The version has its major number in
// the high half and its minor in the low one, so 0x00030007 is 3.7, just below the first accepted
// version. The device byte rows differ in the low byte alone: 0x100 gives 0 and 0x1FF gives 0xFF.
const FailureCase kFailures[] = {
    {"mapping missing", [] { setBoard([](BoardDriverSettings& s) { s.installed = false; }); }, false},
    {"entry answers null", [] { setBoard([](BoardDriverSettings& s) { s.entryAnswersNull = true; }); }, false},
    {"open fails", [] { setBoard([](BoardDriverSettings& s) { s.deviceFlags = 0xFFFFFFFF; }); }, false},
    {"capabilities fail", [] { HostDDrawTestFail(DDrawCall::GetCaps, DDERR_GENERIC, 2); }, true},
    {"no second interface", [] { HostDDrawTestFail(DDrawCall::QueryInterface, DDERR_NOINTERFACE); }, true},
    {"no memory answer", [] { HostDDrawTestFail(DDrawCall::GetAvailableVidMem, DDERR_GENERIC); }, true},
    {"no DirectDraw", [] { HostDDrawTestFail(DDrawCall::Create, DDERR_GENERIC); }, true},
    {"version 3.7", [] { setBoard([](BoardDriverSettings& s) { s.interfaceVersion = 0x00030007; }); }, true},
    {"version escape fails", [] { setBoard([](BoardDriverSettings& s) { s.failEscapes = kFailVersionEscape; }); }, true},
    {"device escape fails", [] { setBoard([](BoardDriverSettings& s) { s.failEscapes = kFailDeviceEscape; }); }, true},
    {"unknown chip", [] { setBoard([](BoardDriverSettings& s) { s.deviceId = 0x0478; }); }, true},
    {"device byte 0", [] { setBoard([](BoardDriverSettings& s) { s.deviceRecordWord32 = 0x100; }); }, true},
    {"device byte 0xFF", [] { setBoard([](BoardDriverSettings& s) { s.deviceRecordWord32 = 0x1FF; }); }, true},
    {"legacy signature", [] { setBoard([](BoardDriverSettings& s) { s.legacyOnly = true, s.failEscapes = kFailLegacySignature; }); }, true},
    {"legacy device", [] { setBoard([](BoardDriverSettings& s) { s.legacyOnly = true, s.failEscapes = kFailLegacyDevice; }); }, true},
    {"legacy geometry", [] { setBoard([](BoardDriverSettings& s) { s.legacyOnly = true, s.failEscapes = kFailLegacyGeometry; }); }, true},
    {"legacy memory", [] { setBoard([](BoardDriverSettings& s) { s.legacyOnly = true, s.failEscapes = kFailLegacyMemory; }); }, true},
    {"no pages", [] { setBoard([](BoardDriverSettings& s) { s.failAllocatePages = true; }); }, true},
    {"pages not contiguous", [] { setBoard([](BoardDriverSettings& s) { s.discontiguousPages = true; }); }, true},
};

TEST_F(HardwareAccessTest, EveryFailedStepFailsAndUndoesWhatInitialisationDid) {
  for (const FailureCase& c : kFailures) {
    SCOPED_TRACE(c.name);
    // Clears the previous row's injected failure and call record, so this row's counts are its
    // own.
    resetHostStandIns();
    c.inject();
    EXPECT_FALSE(__glInitHardwareAccess());
    EXPECT_EQ(hardwareAccessRefs, 0);
    EXPECT_EQ(boardSharedSection, nullptr);
    EXPECT_EQ(chipBlockPages, nullptr);
    EXPECT_EQ(HostBoardTestPagesOut(), 0);
    EXPECT_EQ(HostDDrawTestCounts().objects, 0);
    auto calls = HostBoardTestCalls();
    EXPECT_EQ(countCalls(calls, BoardCall::Shutdown), c.opened ? 1 : 0);
    EXPECT_EQ(countCalls(calls, BoardCall::Close), c.opened ? 1 : 0);
    // The detach that follows finds nothing to undo.
    HostBoardTestClearCalls();
    // With the count already at 0, shutdown reports success and leaves it at 0 instead of going
    // below.
    EXPECT_TRUE(__glShutdownHardwareAccess());
    EXPECT_TRUE(HostBoardTestCalls().empty());
    EXPECT_EQ(hardwareAccessRefs, 0);
    // And the next attempt succeeds as a first process.
    HostDDrawTestClearFailures();
    resetHostStandIns();
    ASSERT_TRUE(__glInitHardwareAccess());
    EXPECT_EQ(boardSharedSection->boardProcessCount, 1);
    EXPECT_TRUE(__glShutdownHardwareAccess());
  }
}

TEST_F(HardwareAccessTest, InterfaceVersionsFrom38Pass) {
  // The last two have minor numbers below 8 and still pass, so the version is compared as a whole
  // and not by its minor half alone.
  for (uint32_t version : {0x00030008u, 0x00040000u, 0x00050001u}) {
    setBoard([](BoardDriverSettings& s) { s.interfaceVersion = 0; });
    // The version varies with the loop, which a captureless function for setBoard could not pick
    // up, so the record is changed here directly.
    auto s = HostBoardTestSettings();
    s.interfaceVersion = version;
    HostBoardTestApply(s);
    EXPECT_TRUE(__glInitHardwareAccess()) << std::hex << version;
    __glShutdownHardwareAccess();
  }
}

TEST_F(HardwareAccessTest, AnOlderDisplayDriverIsIdentifiedThroughTheLegacyEscape) {
  setBoard([](BoardDriverSettings& s) {
    s.legacyOnly = true;
    // This device id is refused as an unknown chip on the newer path; on the legacy path it does
    // not stop initialisation.
    s.deviceId = 0x0478;
    s.deviceWord = 0x2222;
    s.deviceRecordWord32 = 0x37;
  });
  ASSERT_TRUE(__glInitHardwareAccess());
  EXPECT_EQ(driverDeviceWord, 0x2222u);
  EXPECT_EQ(driverDeviceByte, 0x37u);
  EXPECT_EQ(localMemorySize, 16u << 20) << "the sum of the two memory words";
  EXPECT_EQ(boardDisplayGeometry.pixelsPerRow, 1024u);
  EXPECT_EQ(boardDisplayGeometry.bytesPerRow, 2048u);
}

TEST_F(HardwareAccessTest, WithoutNonLocalMemoryNoAddressIsNonLocal) {
  HostDDrawTestSetVideoMemory(16u << 20, 0);
  ASSERT_TRUE(__glInitHardwareAccess());
  EXPECT_EQ(nonLocalMemorySize, 0u);
  // With size 0 the end equals the base, so a range test of base <= address < end holds for no
  // address.
  EXPECT_EQ(nonLocalCpuEnd, nonLocalCpuBase);
}

TEST_F(HardwareAccessTest, SettingsAreReadAtInitialisation) {
  // A null string stands for a variable that is not set, and the numbers beside it are then the
  // defaults.
  struct Case {
    const char* forcePitch;
    const char* flipFlags;
    const char* noPost;
    int32_t pitch, flip;
    bool posts;
  };
  // The second case sets NoPost to "0" and still posts: the value counts, not the presence of the
  // variable.
  for (const Case& c : {Case{nullptr, nullptr, nullptr, 1, 1, true}, Case{"0", "9", "0", 0, 9, true},
                        Case{"1", "1", "1", 1, 1, false}}) {
    for (auto [name, value] : {std::pair{"Ruro3Z.ForcePrimaryPitch", c.forcePitch},
                               std::pair{"Ruro3Z.DefaultFlipFlags", c.flipFlags}, std::pair{"Ruro3Z.NoPost", c.noPost}}) {
      if (value) setenv(name, value, 1);
      else unsetenv(name);
    }
    ASSERT_TRUE(__glInitHardwareAccess());
    EXPECT_EQ(forcePrimaryPitch, c.pitch);
    EXPECT_EQ(defaultFlipFlags, c.flip);
    // Posting is settled at initialisation by the choice of the submit function, so a later change
    // of the variable has no effect until hardware access starts again.
    EXPECT_EQ(submitProc == __glSubmitPackets, c.posts);
    // Brings the count back to 0; otherwise the next initialisation would just add a reference and
    // not read the new settings.
    __glShutdownHardwareAccess();
  }
}

// Attach takes a DirectDraw reference and hardware access. The two failures fall before and after
// the device is open, and in both the failed attach has already given everything back, so the
// detach after it must succeed without a call to the driver.
TEST_F(HardwareAccessTest, AFailedBoardAttachReleasesOnlyWhatItAcquired) {
  for (bool failLate : {false, true}) {
    SCOPED_TRACE(failLate ? "identification fails" : "open fails");
    resetHostStandIns();
    setBoard(failLate ? [](BoardDriverSettings& s) { s.deviceRecordWord32 = 0; }
                      : [](BoardDriverSettings& s) { s.deviceFlags = 0xFFFFFFFF; });
    EXPECT_FALSE(__wglBoardProcessAttach(0));
    EXPECT_EQ(directDrawRefs, 0);
    EXPECT_EQ(HostDDrawTestCounts().objects, 0);
    HostBoardTestClearCalls();
    EXPECT_TRUE(__wglBoardProcessDetach(0));
    EXPECT_TRUE(HostBoardTestCalls().empty());
    EXPECT_EQ(directDrawRefs, 0);
    EXPECT_EQ(hardwareAccessRefs, 0);
  }
  resetHostStandIns();
  ASSERT_TRUE(__wglBoardProcessAttach(0));
  EXPECT_EQ(directDrawRefs, 1);
  // A successful attach holds one primary surface, which the detach below releases along with the
  // DirectDraw reference.
  EXPECT_EQ(HostDDrawTestCounts().primaries, 1);
  EXPECT_TRUE(__wglBoardProcessDetach(0));
  EXPECT_EQ(directDrawRefs, 0);
  EXPECT_EQ(HostDDrawTestCounts().surfaces, 0);
}
}  // namespace
