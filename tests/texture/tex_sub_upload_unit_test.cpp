// The staged upload of a changed rectangle of a resident level: one packet
// that has the chip copy the texels from the staging ring, or the board copy
// dropped when the level cannot be staged.
#include <vector>
#include "board_context_fixture.h"
#include "gl/texture/tex_image_checks.h"
#include "gl/texture/texel_formats.h"

namespace {
// Stores rectangles into one texture and checks what reaches the staging ring, the command buffer
// and the dirty state. The fixture joins a texture of twelve levels to a board record and a ring
// in ordinary memory, with counting callbacks for unloading and waiting. A store takes one of
// three ways: it copies rows into the ring, queues a packet and advances the staging offset; it
// unloads the board copy and marks state dirty; or it leaves the board alone. sent() submits the
// command buffer, so it also ends the batch a test is looking at.
int unloads = 0;
int finishes = 0;
// Clearing the resident flag mirrors the board copy being gone; the counter tells the tests which
// way the store took.
int unload(RenderingContext*, TextureObject* t) {
  ++unloads;
  t->resident = 0;
  return 1;
}
void finish(RenderingContext*) { ++finishes; }

class StagedUpload : public BoardContextTest {
 protected:
  void SetUp() override {
    BoardContextTest::SetUp();
    // The counters live outside the fixture and would carry over from one test to the next.
    unloads = finishes = 0;
    for (int i = 0; i < 12; ++i) levelPointers[i] = &levels[i];
    texture.levels = levelPointers;
    texture.boardRecord = &board;
    texture.texObjectProcs.unload = unload;
    texture.resident = 1;
    // The ring has two addresses: texels are written through this pointer, while the packet names
    // the device address.
    ctx->boardTextureState.stagingAddress = staging.data();
    ctx->boardTextureState.deviceAddress = 0x40000000;
    ctx->finishProc = finish;
    ctx->beginState = 0;
    ctx->dirtyBits = 0;
  }
  // A resident RGB565 level of side × side texels numbered by position.
  void level(GLint i, GLint side) {
    TextureLevel& l = levels[i];
    l.levelSize[0] = l.levelSize[1] = side;
    l.levelSize[2] = 1;
    l.levelFormat = &TexelFormatTable[StorageRgb565];
    l.storageType = StorageRgb565;
    texels[i].resize(size_t(side) * size_t(side));
    // Each texel holds its own index, so a copied value tells where it came from. A side of 512
    // exceeds 16 bits and wraps.
    for (size_t t = 0; t < texels[i].size(); ++t) texels[i][t] = uint16_t(t);
    l.texels = reinterpret_cast<uint8_t*>(texels[i].data());
    if (i > 10) return;   // the board holds levels 0 to 10
    // Levels sit 0x100000 apart, which puts level 2 at 0x300000.
    board.levelAddress[i] = 0x100000u * uint32_t(i + 1);
    board.levelLoaded[i] = 1;
  }
  std::vector<DecodedPacket> sent() {
    __glSubmitCommandBuffer(ctx);
    std::vector<DecodedPacket> out;
    for (const DecodedSubmission& s : submissions()) out.insert(out.end(), s.packets.begin(), s.packets.end());
    return out;
  }

  TextureLevel levels[12] = {};
  TextureLevel* levelPointers[12] = {};
  std::vector<uint16_t> texels[12];
  BoardTextureRecord board{};
  TextureObject texture{};
  // The filler 0xEE exposes bytes the upload should not have touched, including 64 bytes beyond
  // the ring's 262144.
  std::vector<uint8_t> staging = std::vector<uint8_t>(262144 + 64, 0xEE);
};

TEST_F(StagedUpload, AnEightByEightRectangleOfAResidentLevelQueuesOnePacket) {
  level(2, 64);
  __glStoreTexSubImage2D(ctx, &texture, 2, 8, 16, 8, 8);
  // 8 × 8 texels of two bytes take 128 bytes of the ring.
  EXPECT_EQ(ctx->boardTextureState.stagingOffset, 128u);
  EXPECT_EQ(ctx->beginState, 0);
  EXPECT_EQ(ctx->dirtyBits, 0u);
  EXPECT_EQ(unloads, 0);
  EXPECT_EQ(ctx->boardDirty, 1);
  const auto packets = sent();
  ASSERT_EQ(packets.size(), 1u);
  const std::vector<uint32_t>& w = packets[0].words;
  ASSERT_EQ(w.size(), 20u);
  EXPECT_EQ(w[0], 0x2223adaeu);
  // The destination is the board address of level 2, and the next word is the ring's device
  // address at offset zero.
  EXPECT_EQ(w[1], 0x300000u);
  EXPECT_EQ(w[2], 0x40000000u);
  EXPECT_EQ(w[3], 64u);
  // The position in the level is packed with y = 16 in the high half and x = 8 in the low half.
  EXPECT_EQ(w[4], 16u << 16 | 8u);
  EXPECT_EQ(w[5], 0x211d181bu);
  EXPECT_EQ(w[6], 0u);
  EXPECT_EQ(w[7], 63u);
  EXPECT_EQ(w[8], 8u);
  EXPECT_EQ(w[9], 15u << 16 | 8u);
  EXPECT_EQ(w[10], 0x15400701u);
  EXPECT_EQ(w[11], 1u);
  EXPECT_EQ(w[12], 0xffffffffu);
  EXPECT_EQ(w[13], 0x8e0c2088u);
  EXPECT_EQ(w[15], 0x150123aeu);
  // These words have to carry what the register shadow holds at this moment.
  EXPECT_EQ(w[16], *__glShadowRegister(ctx->registerShadow.packets[4], 0xAE));
  EXPECT_EQ(w[18], *__glShadowRegister(ctx->registerShadow.packets[5], 0x01));
  // The rows lie packed in the ring.
  const auto* staged = reinterpret_cast<const uint16_t*>(staging.data());
  // The source is read with a stride of 64 texels and staged with a stride of 8. The first staged
  // texel is 16 × 64 + 8 = 1032.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(staged[y * 8 + x], uint16_t((16 + y) * 64 + 8 + x)) << x << ", " << y;
  EXPECT_EQ(staging[128], 0xEE);
}

TEST_F(StagedUpload, ANarrowOrUnloadedLevelDropsTheBoardCopy) {
  // The rectangle fits the ring, so it is the level's side of 16 that rules out staging.
  level(3, 16);
  __glStoreTexSubImage2D(ctx, &texture, 3, 0, 0, 8, 8);
  EXPECT_EQ(unloads, 1);
  EXPECT_EQ(ctx->beginState, 2);
  EXPECT_EQ(ctx->dirtyBits, 0x1u);
  level(2, 64);
  // This level is wide enough and staged in the test above; the cleared loaded flag alone sends it
  // to the unload.
  board.levelLoaded[2] = 0;
  __glStoreTexSubImage2D(ctx, &texture, 2, 0, 0, 8, 8);
  EXPECT_EQ(unloads, 2);
  EXPECT_EQ(ctx->boardTextureState.stagingOffset, 0u);
  EXPECT_TRUE(sent().empty());
}

TEST_F(StagedUpload, LevelsAboveTenAndEmptyRectanglesChangeNothingOnTheBoard) {
  // The board has no place for level 11, so there is no copy to update or drop.
  level(11, 64);
  __glStoreTexSubImage2D(ctx, &texture, 11, 0, 0, 8, 8);
  level(2, 64);
  __glStoreTexSubImage2D(ctx, &texture, 2, 0, 0, 0, 8);
  __glStoreTexSubImage2D(ctx, &texture, 2, 0, 0, 8, 0);
  EXPECT_EQ(unloads, 0);
  EXPECT_EQ(ctx->beginState, 0);
  EXPECT_EQ(ctx->boardTextureState.stagingOffset, 0u);
  EXPECT_TRUE(sent().empty());
}

TEST_F(StagedUpload, AnUploadThatWouldPassTheRingsEndWaitsAndStartsAgainAtZero) {
  level(2, 64);
  // 64 bytes remain and 128 are needed. The store has to wait before reusing the start of the
  // ring, since queued packets may still read from it.
  ctx->boardTextureState.stagingOffset = 262144 - 64;
  __glStoreTexSubImage2D(ctx, &texture, 2, 0, 0, 8, 8);
  EXPECT_EQ(finishes, 1);
  EXPECT_EQ(ctx->boardTextureState.stagingOffset, 128u);
  const auto packets = sent();
  ASSERT_FALSE(packets.empty());
  EXPECT_EQ(packets.back().words[2], 0x40000000u);
  // One that fits goes on where the last ended, without a wait.
  __glStoreTexSubImage2D(ctx, &texture, 2, 0, 0, 4, 4);
  EXPECT_EQ(finishes, 1);
  // 4 × 4 texels fill 32 bytes, but the offset moves on by 64, from 128 to 192.
  EXPECT_EQ(ctx->boardTextureState.stagingOffset, 192u);
}

TEST_F(StagedUpload, ARectangleLargerThanTheRingIsNotStaged) {
  // 512 × 512 × 2 is 524288 bytes, twice the ring, so waiting could not make room.
  level(0, 512);
  __glStoreTexSubImage2D(ctx, &texture, 0, 0, 0, 512, 512);
  EXPECT_EQ(unloads, 1);
  EXPECT_EQ(ctx->beginState, 2);
  EXPECT_EQ(ctx->boardTextureState.stagingOffset, 0u);
  EXPECT_EQ(staging[0], 0xEE);
}
}  // namespace
