// glFlush and glFinish on a window context: what reaches the display
// driver, decoded word for word.
#include "board_window_fixture.h"

namespace {
// Reservations stand for triangles of the general emitter, which validation
// chose for the identity modelview: the chip reads 24 words each.
constexpr uint32_t kTriangleWords = 24;

class FlushFinish : public BoardWindowTest {
 protected:
  void SetUp() override {
    BoardWindowTest::SetUp();
    ASSERT_TRUE(makeCurrent());
    HostBoardTestClearCalls();
  }
};

TEST_F(FlushFinish, TheFirstReservationSendsTheFullBlockWithTheWindowsRegistersThenItsData) {
  reserve(kTriangleWords, 0x100);
  glFlush();
  auto c = calls();
  EXPECT_EQ(callOrder(c), (std::vector<BoardCall>{BoardCall::GetCommandBuffer, BoardCall::Submit}));
  auto lists = submissions();
  ASSERT_EQ(lists.size(), 1u);
  const auto& packets = lists[0].packets;
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[0].kind, (0x00000005u & 0x39FFFFFFu) | 0x86000000u);
  EXPECT_EQ(packets[0].handle, c[0].args[0]);
  EXPECT_EQ(packets[0].start, c[0].args[1]);

  // The back buffer and depth buffer are drawn; their device addresses
  // count from the primary at the start of video memory.
  const uintptr_t video = HostDDrawTestLocalMemoryBase();
  IDirectDrawSurface* back = surfaceWithCaps(kOffScreenVideoCaps);
  IDirectDrawSurface* depth = surfaceWithCaps(DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY);
  ASSERT_TRUE(back && depth);
  const uint32_t backAddress = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(surfaceMemory(back)) - video);
  const uint32_t depthAddress = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(surfaceMemory(depth)) - video);
  const uint32_t pitch = 1024;   // the screen's pitch in pixels: Ruro3Z.ForcePrimaryPitch
  // The first make-current validated the GL defaults.
  ChangedRegisters expected = defaultValidatedRegisters(uint32_t(chipBlockWord(1)));
  expected.insert({{{4, 0x23}, pitch},
                   {{4, 0xAE}, backAddress},
                   {{4, 0x03}, depthAddress},
                   {{6, 0x20}, 0u | (99u << 16)},
                   {{6, 0x26}, 0u},
                   {{6, 0x27}, 99u * pitch}});
  expectShadowPackets(packets[0], packetRange(0, 11), expected);
  EXPECT_EQ(packets[1].kind, kDecodedDataKind);
  EXPECT_EQ(packets[1].start, packets[0].start + 60 * 4);
  std::vector<uint32_t> words;
  for (uint32_t i = 0; i < kTriangleWords; ++i) words.push_back(0x100 + i);
  EXPECT_EQ(packets[1].words, words);
}

TEST_F(FlushFinish, WithNothingReservedNothingIsSubmitted) {
  glFlush();
  glFinish();
  EXPECT_EQ(countCalls(calls(), BoardCall::Submit), 0);
  EXPECT_EQ(countCalls(calls(), BoardCall::GetCommandBuffer), 0);
}

TEST_F(FlushFinish, FlushSubmitsAndFinishSubmitsAndWaitsOnce) {
  reserve(kTriangleWords, 1);
  glFlush();
  EXPECT_EQ(callOrder(calls()), (std::vector<BoardCall>{BoardCall::GetCommandBuffer, BoardCall::Submit}));
  HostBoardTestClearCalls();
  reserve(kTriangleWords, 2);
  glFinish();
  EXPECT_EQ(callOrder(calls()), (std::vector<BoardCall>{BoardCall::Submit, BoardCall::Wait}));
  // The second list starts with the full block again, in the same buffer.
  auto lists = submissions();
  ASSERT_EQ(lists.size(), 1u);
  ASSERT_EQ(lists[0].packets.size(), 2u);
  EXPECT_EQ(lists[0].packets[0].size, 60u);
}

TEST_F(FlushFinish, FinishFromTheLibrarysSwapSubmitsWithoutWaiting) {
  reserve(kTriangleWords, 1);
  wglSwapBuffers(dc());
  auto order = callOrder(calls());
  EXPECT_EQ(countCalls(calls(), BoardCall::Submit), 1);
  EXPECT_EQ(countCalls(calls(), BoardCall::Wait), 0);
  // The swap's own notice flushes again at the next drawable lock, with
  // nothing left to send.
}

TEST_F(FlushFinish, InsideBeginEndBothAreRefusedAndSubmitNothing) {
  reserve(kTriangleWords, 1);
  setBeginState(1);
  glFlush();
  glFinish();
  setBeginState(0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
  EXPECT_EQ(countCalls(calls(), BoardCall::Submit), 0);
  EXPECT_EQ(countCalls(calls(), BoardCall::Wait), 0);
  glFlush();
  EXPECT_EQ(countCalls(calls(), BoardCall::Submit), 1);
}

TEST_F(FlushFinish, AResizeDropsThePacketsNotYetSentAndTheNextListCarriesTheNewWindow) {
  reserve(kTriangleWords, 0x10);
  HostMoveWindow(window(), 0, 0, 64, 32);
  lockDrawable();   // the context takes the resize
  EXPECT_EQ(callOrder(calls()), (std::vector<BoardCall>{BoardCall::GetCommandBuffer, BoardCall::Wait}));
  EXPECT_EQ(contextValue("packetCount"), 0);
  EXPECT_NE(contextValue("boardDirty"), 0);
  reserve(kTriangleWords, 0x20);
  glFlush();
  auto lists = submissions();
  ASSERT_EQ(lists.size(), 1u);
  const auto& packets = lists[0].packets;
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[0].size, 60u);
  EXPECT_EQ(packets[0].registerPackets[6].value(0x20), int64_t{63 << 16});
  EXPECT_EQ(packets[0].registerPackets[6].value(0x27), int64_t{31 * 1024});
  ASSERT_EQ(packets[1].words.size(), kTriangleWords);
  EXPECT_EQ(packets[1].words[0], 0x20u);
}

class MemoryDcFinish : public BoardWindowTest {};

TEST_F(MemoryDcFinish, AMemoryDcContextHasNothingToSendOrWaitFor) {
  ASSERT_TRUE(makeCurrent({.kind = Drawable::MemoryDc}));
  HostBoardTestClearCalls();
  glFlush();
  glFinish();
  EXPECT_EQ(callOrder(calls()), std::vector<BoardCall>{});
  EXPECT_NE(contextValue("boardFlags") & 0x80000000, 0);   // its bitmap is out of the chip's reach
}

class NoPost : public BoardWindowTest {
 protected:
  bool loadsAtSetUp() override { return false; }
  void SetUp() override {
    BoardWindowTest::SetUp();
    setenv("Ruro3Z.NoPost", "1", 1);
    loadDriver();
    ASSERT_TRUE(makeCurrent());
  }
};

TEST_F(NoPost, NothingReachesTheChip) {
  reserve(kTriangleWords, 1);
  glFlush();
  reserve(kTriangleWords, 1);
  glFinish();
  EXPECT_EQ(countCalls(calls(), BoardCall::Submit), 0);
}
}  // namespace
