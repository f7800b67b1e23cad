// The command buffer and its packets, decoded from what the display driver
// received.
#include "board_context_fixture.h"

namespace {
// Drives the reservation, flush and finish calls on a rendering context, then checks both the
// order of the recorded driver calls and the decoded packets of each submission. A reservation
// borrows a buffer when none is held, puts a register state block ahead of the data when one is
// due, and returns space for the caller's words; a flush submits what has gathered. The tests
// share the fixture's context, its register shadow and its call record, so those that change
// settings or clear the record do so before the reservations they measure. Later tests cover full
// buffers, full packet lists, failed borrows, rewinds and one buffer per block.
constexpr uint32_t kDeviceFlags = 0x00000005;   // the stand-in's default answer to open

class CommandBufferTest : public BoardContextTest {};

TEST_F(CommandBufferTest, TheFirstReservationBorrowsOneBufferAndSendsTheFullStateBlockThenItsData) {
  // Setting up a context borrows nothing, so the GetCommandBuffer expected below must come from
  // the reservation itself.
  EXPECT_TRUE(calls().empty()) << "no buffer before the first reservation";
  reserve(24, 0x1000);
  __wglFlushCommands(ctx);
  EXPECT_EQ(callOrder(calls()), (std::vector<BoardCall>{BoardCall::GetCommandBuffer, BoardCall::Submit}));
  auto subs = submissions();
  ASSERT_EQ(subs.size(), 1u);
  const auto& packets = subs[0].packets;
  ASSERT_EQ(packets.size(), 2u);
  // The first packet of a list carries the masked device flags in its kind: 5 & 0x39FFFFFF stays
  // 5, and with 0x86000000 that makes 0x86000005. A state packet later in the same list has the
  // plain kind 0x01000000 instead.
  EXPECT_EQ(packets[0].kind, (kDeviceFlags & 0x39FFFFFF) | 0x86000000u);
  expectShadowPackets(packets[0], packetRange(0, 11));
  EXPECT_EQ(packets[1].kind, 0x04000000u);
  ASSERT_EQ(packets[1].size, 24u);
  for (uint32_t i = 0; i < 24; ++i) EXPECT_EQ(packets[1].words[i], 0x1000 + i);
  // Packet starts are byte offsets while sizes are in words. Twelve register packets of five words
  // each make the 60-word block, so the data begins 240 bytes after it.
  EXPECT_EQ(packets[1].start, packets[0].start + 60 * 4) << "packets follow each other without gaps";
  // The entry after the last used one must be all zero; combining the four fields with OR shows a
  // stray bit in any of them through a single comparison.
  EXPECT_EQ(ctx->packetList[2].handle | ctx->packetList[2].start | ctx->packetList[2].size | ctx->packetList[2].kind, 0u);
  // The bit stays in the shadow.
  EXPECT_EQ(ctx->registerShadow.packets[9].values[3], 0x40u);
  EXPECT_EQ(ctx->registerShadow.packets[10].values[0], 0x40u);
  // The value -1 makes the next reservation open its list with the full block, because a new list
  // can't rely on registers sent in an earlier one.
  EXPECT_EQ(ctx->boardDirty, -1) << "every submission marks the state dirty";
}

// Finish still waits for the chip when there is nothing to send, while flush makes no driver call
// at all.
TEST_F(CommandBufferTest, WithNothingReservedFlushAndFinishSubmitNothing) {
  __wglFlushCommands(ctx);
  __wglFinishHardware(ctx);
  EXPECT_EQ(callOrder(calls()), std::vector<BoardCall>{BoardCall::Wait});
}

// The second reservation goes on in the buffer already held, which is why a single
// GetCommandBuffer serves both submissions.
TEST_F(CommandBufferTest, FlushSubmitsWithoutWaitingAndFinishSubmitsThenWaitsOnce) {
  reserve(8, 0);
  __wglFlushCommands(ctx);
  reserve(8, 0);
  __wglFinishHardware(ctx);
  EXPECT_EQ(callOrder(calls()), (std::vector<BoardCall>{BoardCall::GetCommandBuffer, BoardCall::Submit,
                                                        BoardCall::Submit, BoardCall::Wait}));
}

// The first reservation leaves the state clean, so the second needs no state packet and extends
// the open data packet: 24 + 24 = 48 words, with the second run starting at index 24.
TEST_F(CommandBufferTest, ReservationsWithoutStateChangeShareOneDataPacket) {
  reserve(24, 0x100);
  reserve(24, 0x200);
  __wglFlushCommands(ctx);
  auto packets = submissions().at(0).packets;
  ASSERT_EQ(packets.size(), 2u);
  ASSERT_EQ(packets[1].size, 48u);
  EXPECT_EQ(packets[1].words[24], 0x200u);
}

TEST_F(CommandBufferTest, AfterASubmissionTheNextListStartsWithTheFullBlockInTheSameBuffer) {
  reserve(24, 0);
  __wglFlushCommands(ctx);
  reserve(12, 0x500);
  __wglFlushCommands(ctx);
  EXPECT_EQ(countCalls(calls(), BoardCall::GetCommandBuffer), 1);
  auto subs = submissions();
  ASSERT_EQ(subs.size(), 2u);
  const auto& second = subs[1].packets;
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].kind, (kDeviceFlags & 0x39FFFFFF) | 0x86000000u);
  expectShadowPackets(second[0], packetRange(0, 11));
  EXPECT_EQ(second[0].handle, subs[0].packets[0].handle);
  // Submitting doesn't rewind the write position. The second list begins right behind the 24 data
  // words of the first, 96 bytes past their start.
  EXPECT_EQ(second[0].start, subs[0].packets[1].start + 24 * 4);
  EXPECT_EQ(second[1].words, (std::vector<uint32_t>{0x500, 0x501, 0x502, 0x503, 0x504, 0x505, 0x506, 0x507, 0x508,
                                                    0x509, 0x50A, 0x50B}));
}

TEST_F(CommandBufferTest, TexturedBlocksCarryTheTextureUnitPackets) {
  struct Case {
    uint32_t usable;
    uint32_t secondUnitWords;
    std::vector<int> packets;
  };
  std::vector<int> oneUnit = packetRange(0, 14);
  std::vector<int> twoUnits = packetRange(0, 18);
  // The usable bits decide first: with 0, the 20 words of the second unit add nothing and packets
  // 0 to 11 go out. With 0x4 the block grows to packet 14, and a nonzero second unit count takes
  // it on to packet 18.
  for (const Case& c : {Case{0, 20, packetRange(0, 11)}, Case{0x4, 0, oneUnit}, Case{0x4, 20, twoUnits}}) {
    ctx->boardUsable = c.usable;
    ctx->boardTextureSlots.secondUnitWordCount = c.secondUnitWords;
    // Clearing the record leaves just this case's submission to decode. The state needs no marking
    // here, since the flush of the previous case already left it dirty.
    HostBoardTestClearCalls();
    reserve(8, 0);
    __wglFlushCommands(ctx);
    auto subs = submissions();
    ASSERT_EQ(subs.size(), 1u);
    expectShadowPackets(subs[0].packets[0], c.packets);
  }
}

TEST_F(CommandBufferTest, AChangedChipBlockSendsTheFullBlockEvenWhenTheStateIsClean) {
  reserve(8, 0);
  // The state must be clean at this point, otherwise the full block expected later could come from
  // the dirty mark and not from the changed block word.
  ASSERT_EQ(ctx->boardDirty, 0);
  reserve(8, 0);
  // Writing a different block word straight into the shadow leaves boardDirty at 0. The next
  // reservation has to notice the change by itself, send all 60 words again and record the new
  // word in uploadedBlockWord.
  const uint32_t blockWord = boardSharedSection->primitiveBlockTable[3].deviceWord;
  *__glShadowRegister(ctx->registerShadow.packets[10], 0x73) = 0xC03;
  *__glShadowRegister(ctx->registerShadow.packets[10], 0x76) = blockWord;
  reserve(12, 0);
  __wglFlushCommands(ctx);
  auto packets = submissions().at(0).packets;
  // The list holds the opening state block, one data packet of 8 + 8 words, the block sent again,
  // and the last 12 words. The data packet has to be split because words already queued belong to
  // the old block.
  ASSERT_EQ(packets.size(), 4u);
  EXPECT_EQ(packets[1].size, 16u);
  ASSERT_TRUE(packets[2].isState);
  EXPECT_EQ(packets[2].kind, 0x01000000u);
  EXPECT_EQ(packets[2].size, 60u);
  EXPECT_EQ(packets[2].registerPackets[10].value(0x76), blockWord);
  EXPECT_EQ(ctx->uploadedBlockWord, blockWord);
}

TEST_F(CommandBufferTest, StripsGoInPacketsOfTheirOwnAndTheNextTrianglesRestoreTheListMode) {
  // Each strip gets a data packet of its own, even when two follow each other, so six packets come
  // out: state block, 16 words, strip mode, 8 words, list mode, 8 words.
  uint32_t* strip = __glReservePolygonCommandSpace(ctx, 16);
  for (int i = 0; i < 16; ++i) strip[i] = 0xA0 + i;
  __glReservePolygonCommandSpace(ctx, 8);
  reserve(8, 0xC0);
  __wglFlushCommands(ctx);
  auto packets = submissions().at(0).packets;
  ASSERT_EQ(packets.size(), 6u);
  // A polygon block: packet 11 without the list bits, the shadow keeps them.
  EXPECT_EQ(packets[0].size, 60u);
  // Only the packet that is sent loses the list bits: 0x1A010200 without 0x18000000 is 0x02010200.
  // The shadow keeps the full value.
  EXPECT_EQ(packets[0].registerPackets[11].value(0x75), 0x02010200);
  EXPECT_EQ(ctx->registerShadow.packets[11].values[0], 0x1A010200u);
  EXPECT_EQ(packets[1].size, 16u);
  // Nothing else to send: the strip-mode packet alone.
  ASSERT_EQ(packets[2].size, 5u);
  // A mode change costs one register packet of five words. Register 0x75 takes the first slot, and
  // 0x15 with value 0 fills the three slots that aren't needed.
  EXPECT_EQ(packets[2].registerPackets[0].pairs(),
            (std::vector<std::pair<uint32_t, uint32_t>>{{0x75, 0x02010200}, {0x15, 0}, {0x15, 0}, {0x15, 0}}));
  EXPECT_EQ(packets[3].size, 8u);
  // The ordinary reservation puts the list mode back with one packet.
  ASSERT_EQ(packets[4].size, 5u);
  EXPECT_EQ(packets[4].registerPackets[0].pairs(),
            (std::vector<std::pair<uint32_t, uint32_t>>{{0x75, 0x18000000}, {0x15, 0}, {0x15, 0}, {0x15, 0}}));
  EXPECT_EQ(packets[5].words[0], 0xC0u);
  EXPECT_EQ(ctx->commandBufferPending, 0u);
}

TEST_F(CommandBufferTest, LinesGoAfterTheShortBlockWithTheirVertexCount) {
  for (bool antialiased : {false, true}) {
    ctx->boardModeBits[1] = antialiased ? 1 : 0;
    // A dirty state makes the next reservation send its block again, so the changed mode bit
    // reaches the packet checked below.
    ctx->boardDirty = 1;
    HostBoardTestClearCalls();
    // Three plain vertices fill 12 words, four per vertex, and the returned pointer lies behind
    // the count word. The textured call below takes eight words per vertex, 16 for two.
    uint32_t* v = __glReserveLineCommandSpace(ctx, 3);
    for (int i = 0; i < 12; ++i) v[i] = 0x300 + i;
    uint32_t* t = __glReserveLineCommandSpaceTex(ctx, 2);
    for (int i = 0; i < 16; ++i) t[i] = 0x400 + i;
    __wglFlushCommands(ctx);
    auto packets = submissions().at(0).packets;
    ASSERT_EQ(packets.size(), 2u);
    // Lines use ten register packets, 0 to 7 followed by 19 and 20, hence 50 words where triangles
    // without texture need 60.
    std::vector<int> shortBlock = packetRange(0, 7);
    shortBlock.push_back(19);
    shortBlock.push_back(20);
    ASSERT_EQ(packets[0].size, 50u);
    ASSERT_EQ(packets[0].registerPackets.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
      const ExpectedPacket& e = kExpectedShadow[shortBlock[i]];
      for (int s = 0; s < 4; ++s) {
        uint32_t want = e.values[s];
        // Register 0x9F in packet 5 is the one value that follows the antialiasing bit; the other
        // slots must match the expected table in both rounds.
        if (shortBlock[i] == 5 && e.registers[s] == 0x9F) want = antialiased ? 0x1000114 : 1;
        EXPECT_EQ(packets[0].registerPackets[i].registers[s], e.registers[s]);
        EXPECT_EQ(packets[0].registerPackets[i].values[s], want);
      }
    }
    // The first run is a count word plus 12 vertex words, 13 in all. The textured run adds its 16
    // words without a count of its own, so its first word lands at index 13.
    ASSERT_EQ(packets[1].size, 13u + 16u);
    EXPECT_EQ(packets[1].words[0], 3u);
    EXPECT_EQ(packets[1].words[1], 0x300u);
    EXPECT_EQ(packets[1].words[13], 0x400u);
    EXPECT_EQ(ctx->uploadedBlockWord, 3u);
  }
}

TEST_F(CommandBufferTest, AFullBufferIsSubmittedAndTheNextBorrowedBeforeTheOldGoesBack) {
  uint32_t words = HostBoardTestSettings().commandBufferWords;
  // Counting starts at 60 because the state block takes that much of the buffer before any data.
  // The loop stops when another 30 words would no longer fit, which leaves the next reservation to
  // overflow.
  uint32_t reserved = 60;
  while (reserved + 30 <= words) {
    reserve(30, reserved);
    reserved += 30;
  }
  reserve(30, 0xF00);
  __wglFlushCommands(ctx);
  auto order = callOrder(calls());
  EXPECT_EQ(order, (std::vector<BoardCall>{BoardCall::GetCommandBuffer, BoardCall::Submit, BoardCall::GetCommandBuffer,
                                           BoardCall::ReleaseCommandBuffer, BoardCall::Submit}));
  auto subs = submissions();
  ASSERT_EQ(subs.size(), 2u);
  // The handles must differ because the old buffer is still held while the new one is borrowed.
  EXPECT_NE(subs[0].packets[0].handle, subs[1].packets[0].handle);
  expectShadowPackets(subs[1].packets[0], packetRange(0, 11));
  EXPECT_EQ(subs[1].packets[1].words[0], 0xF00u);
}

// Fills the list with one-word state packets up to `count` packets.
void fillList(RenderingContext* ctx, uint32_t count) {
  while (ctx->packetCount < count) {
    // A refused packet makes the assertion return from this helper, so a count beyond the list's
    // capacity ends the loop instead of repeating it forever. The return doesn't stop the calling
    // test.
    ASSERT_NE(__glBeginCommandPacket(ctx, 1, 0x01000000), nullptr);
    *ctx->commandBuffer.writePointer++ = 0x15151515;
    __glCloseCommandPacket(ctx);
  }
}

TEST_F(CommandBufferTest, AFullListIsFollowedByANewListThatStartsWithTheFullBlock) {
  reserve(8, 0);
  // The list takes 254 packets and refuses the 255th with a null pointer. Marking the state dirty
  // then forces the next reservation to ask for a state packet, which no longer fits, so the full
  // list is submitted first.
  fillList(ctx, 254);
  EXPECT_EQ(__glBeginCommandPacket(ctx, 1, 0x01000000), nullptr);
  ctx->boardDirty = 1;
  reserve(8, 0x700);
  __wglFlushCommands(ctx);
  auto subs = submissions();
  ASSERT_EQ(subs.size(), 2u);
  EXPECT_EQ(subs[0].packets.size(), 254u);
  ASSERT_EQ(subs[1].packets.size(), 2u);
  expectShadowPackets(subs[1].packets[0], packetRange(0, 11));
  EXPECT_EQ(subs[1].packets[1].words[0], 0x700u);
}

TEST_F(CommandBufferTest, WhenThe255thBeginFailsOnDataTheStatePacketJustSentIsDropped) {
  reserve(8, 0);
  // With 253 packets in place the state block still fits as number 254, but its data would be
  // number 255. The state block is taken back, the list goes out with 253 packets, and both parts
  // start the next list together.
  fillList(ctx, 253);
  ctx->boardDirty = 1;
  reserve(8, 0x800);
  __wglFlushCommands(ctx);
  auto subs = submissions();
  ASSERT_EQ(subs.size(), 2u);
  ASSERT_EQ(subs[0].packets.size(), 253u);
  EXPECT_EQ(subs[0].packets.back().size, 1u) << "the last packet is the filler, not a state block";
  ASSERT_EQ(subs[1].packets.size(), 2u);
  expectShadowPackets(subs[1].packets[0], packetRange(0, 11));
  EXPECT_EQ(subs[1].packets[1].words[0], 0x800u);
}

TEST_F(CommandBufferTest, NoBufferWaitsForTheChipAndAsksAgain) {
  auto s = HostBoardTestSettings();
  // One failed borrow is made good within the same reservation: it waits for the chip, asks a
  // second time, and the caller's words arrive as usual.
  s.failCommandBufferGets = 1;
  HostBoardTestApply(s);
  reserve(8, 0x900);
  __wglFlushCommands(ctx);
  EXPECT_EQ(callOrder(calls()), (std::vector<BoardCall>{BoardCall::GetCommandBuffer, BoardCall::Wait,
                                                        BoardCall::GetCommandBuffer, BoardCall::Submit}));
  EXPECT_EQ(submissions().at(0).packets.at(1).words.at(0), 0x900u);
}

TEST_F(CommandBufferTest, StillNoBufferDropsThePrimitiveIntoAScratchAreaThatIsNeverSent) {
  auto s = HostBoardTestSettings();
  // Two failures use up both attempts. The caller still gets a pointer it can write through, but
  // the handle stays 0 and the flush has nothing to submit.
  s.failCommandBufferGets = 2;
  HostBoardTestApply(s);
  uint32_t* at = reserve(30, 0xA00);
  EXPECT_NE(at, nullptr);
  EXPECT_EQ(ctx->commandBuffer.handle, 0u);
  __wglFlushCommands(ctx);
  EXPECT_EQ(countCalls(calls(), BoardCall::Submit), 0);
  // The next reservation finds a buffer again.
  reserve(8, 0xB00);
  __wglFlushCommands(ctx);
  auto subs = submissions();
  ASSERT_EQ(subs.size(), 1u);
  expectShadowPackets(subs[0].packets[0], packetRange(0, 11));
  EXPECT_EQ(subs[0].packets[1].words, (std::vector<uint32_t>{0xB00, 0xB01, 0xB02, 0xB03, 0xB04, 0xB05, 0xB06, 0xB07}));
}

TEST_F(CommandBufferTest, ALostBorrowGivesBackTheBufferTheContextHeld) {
  reserve(8, 0);
  auto s = HostBoardTestSettings();
  // The failures are set only after the first reservation has its buffer, so they hit the borrow
  // that should replace it. The count below starts at 68, the 60-word block plus the 8 words
  // already reserved.
  s.failCommandBufferGets = 2;
  HostBoardTestApply(s);
  uint32_t words = s.commandBufferWords;
  for (uint32_t used = 68; used + 30 <= words; used += 30) reserve(30, 0);
  reserve(30, 0);   // full: submit, and no new buffer
  EXPECT_EQ(ctx->commandBuffer.handle, 0u);
  // The submitted buffer goes back even though no replacement came, so the context ends up holding
  // none.
  EXPECT_EQ(HostBoardTestBuffersOut(), 0);
}

TEST_F(CommandBufferTest, AReservationLargerThanAFreshBufferIsDroppedWithoutOverrunningIt) {
  auto s = HostBoardTestSettings();
  s.commandBufferWords = 300;
  HostBoardTestApply(s);
  // 400 words can't fit in a 300-word buffer even without a state block, so submitting and
  // borrowing again wouldn't help. The returned space must still take all 400 writes, and none of
  // them may show up in a submission.
  uint32_t* at = __glReserveCommandSpace(ctx, 400);
  for (int i = 0; i < 400; ++i) at[i] = 0xDEAD;
  reserve(30, 0xC00);
  __wglFlushCommands(ctx);
  auto subs = submissions();
  ASSERT_EQ(subs.size(), 1u);
  ASSERT_EQ(subs[0].packets.size(), 2u);
  expectShadowPackets(subs[0].packets[0], packetRange(0, 11));
  EXPECT_EQ(subs[0].packets[1].size, 30u);
  EXPECT_EQ(subs[0].packets[1].words[0], 0xC00u);
}

TEST_F(CommandBufferTest, ARewindDropsTheOpenPacketAndSendsTheRegistersAgain) {
  reserve(8, 0);
  __wglFlushCommands(ctx);
  reserve(8, 0x100);
  ASSERT_EQ(ctx->boardDirty, 0);
  // The rewind throws away the 8 words at 0x100 that haven't been submitted, together with the
  // assumption that the registers are up to date. Without the latter, the direct shadow write
  // below would leave boardDirty at 0 and the new value unsent.
  __wglRewindCommandBuffer(ctx);
  // The registers of the new drawable are written outside validation.
  ctx->registerShadow.packets[4].values[1] = 0x4000;
  reserve(8, 0x200);
  __wglFlushCommands(ctx);
  auto subs = submissions();
  ASSERT_EQ(subs.size(), 2u);
  const auto& packets = subs[1].packets;
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[0].registerPackets[4].value(0xAE), 0x4000);
  EXPECT_EQ(packets[1].words[0], 0x200u);
  // The new list starts right after the first submission's 8 data words, 32 bytes past their
  // start, where the dropped packet had begun.
  EXPECT_EQ(packets[0].start, subs[0].packets[1].start + 8 * 4) << "the dropped words are written over";
}

TEST_F(CommandBufferTest, NewContextsHoldTheInitialRegisterImage) {
  for (int depthBits : {16, 32}) {
    ctx->visualConfig.depthBits = depthBits;
    // Zeroing the flags first proves that the 7 checked below is set by the initialization and
    // isn't left from fixture setup or the previous round.
    ctx->boardFlags = 0;
    __glInitBoardContextState(ctx);
    for (int p = 0; p < 21; ++p) {
      uint32_t regs = 0;
      // The four register numbers of a packet share one word, slot 0 in the lowest byte. That is
      // how 0x75 followed by three times 0x15 becomes 0x15151575.
      for (int s = 0; s < 4; ++s) regs |= kExpectedShadow[p].registers[s] << (8 * s);
      EXPECT_EQ(ctx->registerShadow.packets[p].registers, regs);
      for (int s = 0; s < 4; ++s) {
        uint32_t want = kExpectedShadow[p].values[s];
        // Packet 5, slot 0 is the only register value in the table that depends on the depth size.
        if (p == 5 && s == 0 && depthBits == 32) want = 8;
        EXPECT_EQ(ctx->registerShadow.packets[p].values[s], want) << "packet " << p << " slot " << s;
      }
    }
    EXPECT_EQ(ctx->registerShadow.listMode.registers, 0x15151575u);
    EXPECT_EQ(ctx->registerShadow.listMode.values[0], 0x18000000u);
    EXPECT_EQ(ctx->registerShadow.stripMode.values[0], 0x02010200u);
    EXPECT_EQ(ctx->boardModeBits[0], depthBits == 32 ? 4u : 0u);
    EXPECT_EQ(ctx->boardModeBits[1], depthBits == 32 ? 4u : 0u);
    EXPECT_EQ(ctx->boardFlags, 7u);
    EXPECT_EQ(ctx->boardDirty, -1);
    EXPECT_EQ(ctx->uploadedBlockWord, 1u);
    // A single AND covers three fields: a bit missing from the low 16 of any of them would break
    // the match with 0xFFFF.
    EXPECT_EQ(ctx->wantedTriangleBlock & ctx->wantedLineBlock & ctx->bufferBlock, 0xFFFFu);
    EXPECT_EQ(ctx->commandBuffer.handle, 0u);
    EXPECT_EQ(ctx->boardTextureSlots.unit0Word, 2u);
    EXPECT_EQ(ctx->boardTextureSlots.unit1Word, 3u);
  }
}

class NoPostTest : public BoardContextTest {
  void configure() override { setenv("Ruro3Z.NoPost", "1", 1); }
};

TEST_F(NoPostTest, BuffersFillAndRecycleButNothingReachesTheChip) {
  uint32_t words = HostBoardTestSettings().commandBufferWords;
  // The data alone amounts to three full buffers, so at least three borrows are needed however
  // much room the state blocks take.
  for (uint32_t used = 0; used < 3 * words; used += 30) reserve(30, 0);
  __wglFinishHardware(ctx);
  auto all = calls();
  EXPECT_EQ(countCalls(all, BoardCall::Submit), 0);
  EXPECT_GE(countCalls(all, BoardCall::GetCommandBuffer), 3);
  // One buffer out at the end means that each replaced buffer was returned, although nothing was
  // submitted.
  EXPECT_EQ(HostBoardTestBuffersOut(), 1);
}

class OneBufferPerBlockTest : public BoardContextTest {
  void configure() override {
    auto s = HostBoardTestSettings();
    // Bit 0x40000000 is the only difference from the default answer. The mask 0x39FFFFFF removes
    // it again, so the first packet's kind is still 0x86000005.
    s.deviceFlags = 0x40000005;
    HostBoardTestApply(s);
  }
};

TEST_F(OneBufferPerBlockTest, EveryBlockChangeTakesABufferOfItsOwn) {
  ctx->wantedTriangleBlock = 0;
  reserve(8, 0x10);
  EXPECT_EQ(ctx->bufferBlock, 0xFFFFu) << "the flush of the first reservation borrows without a block";
  // The first buffer carries no block, so asking for block 0 counts as a change: the 0x10 words
  // are submitted and a second buffer is borrowed. The 0x30 words want the same block and join the
  // 0x20 words there.
  reserve(8, 0x20);
  EXPECT_EQ(ctx->bufferBlock, 0u);
  reserve(8, 0x30);
  // Changing the wanted block from 0 to 2 sends the second buffer out and borrows a third, which
  // the final flush submits. That gives three borrows for three submissions.
  ctx->wantedTriangleBlock = 2;
  reserve(8, 0x40);
  __wglFlushCommands(ctx);
  auto subs = submissions();
  ASSERT_EQ(subs.size(), 3u);
  EXPECT_EQ(subs[0].packets[0].kind, (0x40000005u & 0x39FFFFFF) | 0x86000000u);
  EXPECT_EQ(subs[1].packets.at(1).words, (std::vector<uint32_t>{0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x30,
                                                                0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37}));
  EXPECT_NE(subs[1].packets[0].handle, subs[2].packets[0].handle);
  EXPECT_EQ(subs[2].packets.at(1).words.at(0), 0x40u);
  EXPECT_EQ(countCalls(calls(), BoardCall::GetCommandBuffer), 3);
}
}  // namespace
