// Board textures on a window context: the surfaces the texture manager makes,
// the levels it converts into them, least-recently-used eviction, eviction
// on image changes, lost surfaces and display changes, and the texture
// address registers loaded from where the levels went.
#include <cstring>
#include <thread>
#include <vector>
#include "board/command_buffer.h"
#include "board/register_shadow.h"
#include "board/texture_manager.h"
#include "board_glue.h"
#include "driver_unit_fixture.h"
#include "gl/texture/texture_objects.h"
#include "host/ddraw_test_hooks.h"
#include "host/display_driver_test_hooks.h"
#include "packet_decoder.h"
#include "pixel_formats.h"
#include "second_process.h"
#include "wgl_process.h"

namespace {
using Event = DDrawTextureEvent;

// Fixture with one window and one context, made current through the Drv entries directly, without
// the loader. Tests define textures with ordinary gl* calls, make them resident by calling the
// upload hook as drawing would, and compare the driver's records with what the DirectDraw and
// board hosts saw.
class BoardTextures : public DriverUnitTest {
 protected:
  void SetUp() override {
    DriverUnitTest::SetUp();
    window_ = HostCreateWindow(0, 0, 100, 100, nullptr);
    dc_ = HostGetDC(window_);
    ASSERT_TRUE(HostSetPixelFormat(dc_, 2, nullptr));
    handle_ = DrvCreateContext(dc_);
    ASSERT_NE(DrvSetContext(dc_, handle_, nullptr), nullptr);
    ctx = __glGetCurrentContext();
    ASSERT_NE(ctx->textureManager, nullptr);
  }
  void TearDown() override {
    // A test that deleted the context itself has left `handle_` at 0. The surface count is read
    // after the deletion, so each test also proves that its surfaces do not outlive the context.
    if (handle_) deleteContext();
    EXPECT_EQ(HostDDrawTestLiveTextureSurfaces(), 0);
    HostDDrawTestClearFailures();
    DriverUnitTest::TearDown();
  }
  void deleteContext() {
    DrvReleaseContext(handle_);
    DrvDeleteContext(handle_);
    handle_ = 0;
  }

  // Binds `name` on GL_TEXTURE_2D and gives it a level 0 of w × h texels of
  // the internal format from RGBA bytes numbered by position; with
  // `mipmaps`, every level down to 1 × 1.
  TextureObject* texture(GLuint name, GLsizei w, GLsizei h, GLenum minFilter = GL_NEAREST_MIPMAP_LINEAR,
                         GLenum internalFormat = GL_RGB, bool mipmaps = true) {
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    // Each side halves on its own and stops at 1: 256 × 64 goes through 8 × 2, 4 × 1 and 2 × 1 to
    // 1 × 1, nine levels in all.
    for (GLint level = 0; w >= 1 && h >= 1; ++level) {
      specify(level, w, h, internalFormat);
      if (!mipmaps || (w == 1 && h == 1)) break;
      w = w > 1 ? w / 2 : 1;
      h = h > 1 ? h / 2 : 1;
    }
    return bound();
  }
  void specify(GLint level, GLsizei w, GLsizei h, GLenum internalFormat = GL_RGB) {
    std::vector<GLubyte> pixels(size_t(w) * size_t(h) * 4);
    // Adding the level makes the same position differ from one level to the next, so texels taken
    // from the wrong level are noticed.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = GLubyte(i * 7 + level);
    glTexImage2D(GL_TEXTURE_2D, level, GLint(internalFormat), w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  }
  // Index 1 is the GL_TEXTURE_2D binding of the active unit.
  TextureObject* bound() { return ctx->boundTextures[ctx->activeTexture][1]; }
  // Answers 1 when the texture is resident afterwards and 0 when it stays in software.
  int use(TextureObject* t) { return t->texObjectProcs.upload(ctx, t); }

  static std::vector<Event> events(Event::Kind kind) {
    std::vector<Event> out;
    for (const Event& e : HostDDrawTestTextureEvents())
      if (e.kind == kind) out.push_back(e);
    return out;
  }
  // The surfaces made by the texture's next use, which must succeed.
  std::vector<Event> creationsOfUse(TextureObject* t) {
    // Clears the whole record, so the result holds this use's creations alone; earlier releases
    // can no longer be looked up.
    HostDDrawTestClearRecords();
    EXPECT_EQ(use(t), 1);
    return events(Event::Created);
  }
  // Compares the pointer without following it, since the surface may no longer exist.
  static bool released(IDirectDrawSurface* surface) {
    for (const Event& e : events(Event::Released))
      if (e.surface == surface) return true;
    return false;
  }
  static std::vector<uint8_t> boardBytes(uint32_t deviceAddress, size_t bytes) {
    return HostBoardTestReadDevice(deviceAddress, bytes);
  }
  static std::vector<uint8_t> coreBytes(const TextureLevel* l, size_t bytes) {
    return std::vector<uint8_t>(l->texels, l->texels + bytes);
  }
  // The packet has to be named as well, because the same register number occurs in several
  // packets: 0x89 is in both 13 and 16.
  uint32_t shadow(int packet, uint32_t reg) { return *__glShadowRegister(ctx->registerShadow.packets[packet], reg); }
  // Assigns the units' textures directly and raises 0x4, the request to load them. Success clears
  // that bit; a failure leaves it set.
  BOOL loadRegisters(TextureObject* unit0, TextureObject* unit1) {
    ctx->currentTexture[0] = unit0;
    ctx->currentTexture[1] = unit1;
    ctx->boardFlags |= 0x4;
    return __wglLoadTextureRegisters(ctx);
  }

  RenderingContext* ctx = nullptr;
  HWND window_ = nullptr;
  HDC dc_ = nullptr;
  DHGLRC handle_ = 0;
};

TEST_F(BoardTextures, AMipmappedTextureGetsOneChainAndSevenLevelsOfTheCoreTexels) {
  TextureObject* t = texture(1, 256, 64);
  const auto made = creationsOfUse(t);
  ASSERT_EQ(made.size(), 1u);
  // These are the 0x5000 of a single surface, as in the next test, with 0x400008 added for the
  // chain.
  EXPECT_EQ(made[0].caps, 0x405008u);
  EXPECT_EQ(made[0].width, 256u);
  EXPECT_EQ(made[0].height, 64u);
  EXPECT_EQ(made[0].levels, 9u);
  const DDPixelFormat& f = made[0].format;
  EXPECT_EQ(f.size, 32u);
  EXPECT_EQ(f.flags, 0x40u);
  EXPECT_EQ(f.bitCount, 16u);
  // Sixteen bits split 5-6-5, without alpha.
  EXPECT_EQ(f.redMask, 0xF800u);
  EXPECT_EQ(f.greenMask, 0x7E0u);
  EXPECT_EQ(f.blueMask, 0x1Fu);
  EXPECT_EQ(f.alphaMask, 0u);
  const BoardTextureRecord* board = t->boardRecord;
  // The chain has nine levels, but only the first seven, 256 × 64 down to 4 × 1, get an address
  // and texels.
  for (int i = 0; i < 7; ++i) {
    ASSERT_NE(board->levelAddress[i], 0u) << i;
    ASSERT_NE(board->levelLoaded[i], 0u) << i;
    const TextureLevel* l = t->levels[i];
    // Two bytes a texel: level 0 compares 256 * 64 * 2 = 32768 bytes.
    const size_t bytes = size_t(l->levelSize[0]) * size_t(l->levelSize[1]) * 2;
    EXPECT_EQ(boardBytes(board->levelAddress[i], bytes), coreBytes(l, bytes)) << "level " << i;
  }
  for (int i = 7; i < 11; ++i) EXPECT_EQ(board->levelAddress[i], 0u) << i;
  EXPECT_EQ(t->resident, 1);
  // A second use finds it resident and makes nothing.
  EXPECT_EQ(use(t), 1);
  // The record was not cleared since the first use, so one creation in total means the second use
  // made none.
  EXPECT_EQ(events(Event::Created).size(), 1u);
}

TEST_F(BoardTextures, ANonMipmappingFilterGetsOneSurfaceAndOneLevel) {
  for (GLenum filter : {GL_LINEAR, GL_NEAREST}) {
    // A separate name for each filter, so the second round starts without a surface. All the
    // levels are specified both times; the filter alone limits the surface to one.
    TextureObject* t = texture(filter == GL_LINEAR ? 1 : 2, 256, 64, filter);
    const auto made = creationsOfUse(t);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].caps, 0x5000u);
    EXPECT_EQ(made[0].levels, 1u);
    EXPECT_NE(t->boardRecord->levelAddress[0], 0u);
    EXPECT_EQ(t->boardRecord->levelAddress[1], 0u);
  }
}

TEST_F(BoardTextures, AMipmappingFilterSetOnAResidentSingleLevelTextureGetsAChain) {
  TextureObject* t = texture(1, 64, 64, GL_LINEAR);
  ASSERT_EQ(use(t), 1);
  // Level 1 has been specified but was not loaded, because the filter did not need it.
  ASSERT_EQ(t->boardRecord->levelLoaded[1], 0u);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  const auto made = creationsOfUse(t);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].caps, 0x405008u);
  for (int i = 0; i < 7; ++i) EXPECT_NE(t->boardRecord->levelLoaded[i], 0u) << i;
  // The single-level surface cannot grow, so it is released and a chain takes its place.
  EXPECT_EQ(events(Event::Released).size(), 1u);
  // Back to one level: the chain serves as it is.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  EXPECT_TRUE(creationsOfUse(t).empty());
}

TEST_F(BoardTextures, TheAddressRegistersNameLevelZeroAndTheExtentToLevelOne) {
  TextureObject* mipmapped = texture(1, 64, 64);
  ASSERT_TRUE(loadRegisters(mipmapped, nullptr));
  const BoardTextureRecord* b = mipmapped->boardRecord;
  EXPECT_EQ(shadow(13, 0x89), b->levelAddress[0] | 4);
  // The value 4 that is set in the address register is masked out here, leaving the distance
  // between the two levels.
  EXPECT_EQ(shadow(14, 0xA9), (b->levelAddress[1] - b->levelAddress[0]) & ~4u);
  EXPECT_EQ(ctx->boardFlags & 0x4, 0u);
  // One level: the extent is level 0's own bytes.
  TextureObject* single = texture(2, 64, 32, GL_LINEAR);
  ASSERT_TRUE(loadRegisters(nullptr, single));
  // The second unit has both registers in packet 16, while the first has them in 13 and 14.
  EXPECT_EQ(shadow(16, 0x89), single->boardRecord->levelAddress[0] | 4);
  EXPECT_EQ(shadow(16, 0xA9), 64u * 32u * 2u);
  // With no texture on either unit there is nothing to load, and the answer is FALSE.
  EXPECT_FALSE(loadRegisters(nullptr, nullptr));
}

TEST_F(BoardTextures, TheLeastRecentlyUsedTextureGoesFirstAfterTheChipIsDone) {
  // Room for exactly two 64 × 64 surfaces of 16 bits, 16384 bytes, so the third texture forces an
  // eviction.
  HostDDrawTestSetTextureMemory(2 * 64 * 64 * 2);
  TextureObject* a = texture(1, 64, 64, GL_LINEAR);
  TextureObject* b = texture(2, 64, 64, GL_LINEAR);
  TextureObject* c = texture(3, 64, 64, GL_LINEAR);
  a->texPriority = 1.0f;
  b->texPriority = 0.0f;   // priorities take no part
  ASSERT_EQ(use(a), 1);
  ASSERT_EQ(use(b), 1);
  // Using A again leaves B the least recently used, although B was made later.
  ASSERT_EQ(use(a), 1);
  // Kept now, because an eviction takes the surface away from the texture object.
  auto* surfaceA = static_cast<IDirectDrawSurface*>(a->textureSurface);
  auto* surfaceB = static_cast<IDirectDrawSurface*>(b->textureSurface);
  HostBoardTestClearCalls();
  HostDDrawTestClearRecords();
  // Puts unsent words in the command buffer, so that the finish before the eviction has something
  // to submit.
  uint32_t* words = __glReserveCommandSpace(ctx, 12);
  ASSERT_NE(words, nullptr);
  std::memset(words, 0, 12 * sizeof *words);
  ASSERT_EQ(use(c), 1);
  const auto gone = events(Event::Released);
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0].surface, surfaceB);
  EXPECT_EQ(b->resident, 0);
  EXPECT_EQ(b->boardRecord->levelAddress[0], 0u);
  EXPECT_EQ(b->boardRecord->levelLoaded[0], 0u);
  // The finish came first: a Submit, then a Wait, before the release.
  const auto calls = HostBoardTestCalls();
  ASSERT_LE(gone[0].boardCalls, calls.size());
  // `boardCalls` is the number of board calls made before the release. A Submit and a Wait make at
  // least two, and the bound keeps the index below in range.
  ASSERT_GE(gone[0].boardCalls, 2u);
  EXPECT_EQ(calls[gone[0].boardCalls - 1].call, BoardCall::Wait);
  bool submitted = false;
  for (size_t i = 0; i + 1 < gone[0].boardCalls; ++i) submitted |= calls[i].call == BoardCall::Submit;
  EXPECT_TRUE(submitted);
  // B again: A, used before C, goes.
  ASSERT_EQ(use(b), 1);
  EXPECT_TRUE(released(surfaceA));
  EXPECT_EQ(a->resident, 0);
  EXPECT_EQ(c->resident, 1);
}

TEST_F(BoardTextures, NothingEvictableLeavesTheTextureInSoftware) {
  // One byte less than the 8192 the surface needs, so it does not fit even in empty memory.
  HostDDrawTestSetTextureMemory(64 * 64 * 2 - 1);
  TextureObject* t = texture(1, 64, 64, GL_LINEAR);
  EXPECT_EQ(use(t), 0);
  EXPECT_EQ(t->resident, 0);
  EXPECT_EQ(t->textureSurface, nullptr);
  EXPECT_EQ(ctx->textureManager->residentTextures, nullptr);
}

TEST_F(BoardTextures, RespecifyingALevelEvictsAndTheNextUseUploadsAgain) {
  TextureObject* t = texture(1, 64, 64);
  ASSERT_EQ(use(t), 1);
  auto* first = static_cast<IDirectDrawSurface*>(t->textureSurface);
  HostDDrawTestClearRecords();
  // The eviction happens inside glTexImage2D, not at the next use.
  specify(0, 64, 64);
  EXPECT_TRUE(released(first));
  EXPECT_EQ(t->resident, 0);
  EXPECT_EQ(t->boardRecord->levelAddress[0], 0u);
  ASSERT_EQ(use(t), 1);
  EXPECT_EQ(events(Event::Created).size(), 1u);
  const TextureLevel* l = t->levels[0];
  EXPECT_EQ(boardBytes(t->boardRecord->levelAddress[0], 64 * 64 * 2), coreBytes(l, 64 * 64 * 2));
}

TEST_F(BoardTextures, ALostSurfaceIsMadeAndUploadedAgainAtTheNextUse) {
  TextureObject* t = texture(1, 64, 64);
  ASSERT_EQ(use(t), 1);
  HostDDrawTestClearRecords();
  // The texture object is not told of the loss; the next use has to find it and make the surface
  // again.
  HostDDrawTestLoseSurfaces(DDSCAPS_TEXTURE);
  ASSERT_EQ(use(t), 1);
  EXPECT_EQ(events(Event::Released).size(), 1u);
  EXPECT_EQ(events(Event::Created).size(), 1u);
  EXPECT_FALSE(__glIsTextureSurfaceLost(t));
  EXPECT_EQ(boardBytes(t->boardRecord->levelAddress[0], 64 * 64 * 2), coreBytes(t->levels[0], 64 * 64 * 2));
}

TEST_F(BoardTextures, ADisplayChangeEvictsEveryTextureAndMakesTheStagingSurfaceAgain) {
  TextureObject* a = texture(1, 32, 32);
  TextureObject* b = texture(2, 16, 16, GL_LINEAR);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Name 0 is the default texture, which a display change must evict like the named ones.
  TextureObject* byDefault = texture(0, 8, 8, GL_LINEAR);
  for (TextureObject* t : {a, b, byDefault}) ASSERT_EQ(use(t), 1);
  void* staging = ctx->boardTextureState.stagingSurface;
  ASSERT_NE(staging, nullptr);
  HostDDrawTestSetDisplayMode(800, 600, 16);
  __wglBoardDisplayChanged();
  for (TextureObject* t : {a, b, byDefault}) {
    EXPECT_EQ(t->resident, 0);
    EXPECT_EQ(t->textureSurface, nullptr);
    EXPECT_EQ(t->boardRecord->levelLoaded[0], 0u);
  }
  EXPECT_EQ(HostDDrawTestLiveTextureSurfaces(), 0);
  EXPECT_NE(ctx->boardTextureState.stagingSurface, nullptr);
  // Matching the process-wide count shows that this context has already dealt with the change.
  EXPECT_EQ(ctx->boardTextureState.displayChangeCount, displayChangeCount);
  EXPECT_EQ(use(a), 1);
}

TEST_F(BoardTextures, DeletingAResidentTextureAndTheLastContextLeaveNoSurface) {
  TextureObject* t = texture(1, 32, 32);
  ASSERT_EQ(use(t), 1);
  GLuint name = 1;
  // The texture is still bound when it is deleted, and its surface must go at once, not with the
  // context.
  glDeleteTextures(1, &name);
  EXPECT_EQ(HostDDrawTestLiveTextureSurfaces(), 0);
  ASSERT_EQ(use(texture(2, 32, 32)), 1);
  glBindTexture(GL_TEXTURE_2D, 0);
  // The default texture cannot be deleted by name, so its surface is left for the context's
  // deletion to release.
  ASSERT_EQ(use(texture(0, 16, 16)), 1);
  EXPECT_GT(HostDDrawTestLiveTextureSurfaces(), 0);
  deleteContext();
  EXPECT_EQ(HostDDrawTestLiveTextureSurfaces(), 0);
}

TEST_F(BoardTextures, TheStagedSubImageGoesToTheResidentLevelUntilADisplayChange) {
  TextureObject* t = texture(1, 64, 64, GL_LINEAR);
  ASSERT_EQ(use(t), 1);
  const uint32_t level0 = t->boardRecord->levelAddress[0];
  std::vector<GLubyte> pixels(8 * 8 * 4, 0x5A);
  // Submits first, because packets show up in the board calls only once they are sent. A staged
  // copy is recognised by its 20 words with the level's address in word 1. The calls are cleared
  // afterwards, so each count covers only the work since the last one.
  auto twentyWordPackets = [&] {
    __glSubmitCommandBuffer(ctx);
    int n = 0;
    for (const DecodedSubmission& s : decodeSubmissions(HostBoardTestCalls()))
      for (const DecodedPacket& p : s.packets)
        if (p.words.size() == 20 && p.words[1] == level0) ++n;
    HostBoardTestClearCalls();
    return n;
  };
  HostBoardTestClearCalls();
  HostDDrawTestClearRecords();
  glTexSubImage2D(GL_TEXTURE_2D, 0, 8, 8, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  EXPECT_EQ(twentyWordPackets(), 1);
  // The level is changed in place: no release, and the texture stays resident.
  EXPECT_TRUE(events(Event::Released).empty());
  EXPECT_EQ(t->resident, 1);
  HostDDrawTestSetDisplayMode(800, 600, 16);
  __wglBoardDisplayChanged();
  glTexSubImage2D(GL_TEXTURE_2D, 0, 8, 8, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // The texture was evicted by the display change, so a packet naming the old address would write
  // to memory it no longer owns.
  EXPECT_EQ(twentyWordPackets(), 0);
}

TEST_F(BoardTextures, ConvertedTexelsAreNeverStagedAsTheyAre) {
  // Luminance is kept as one byte a texel in the core but as 32 bits on the board, so the core
  // bytes cannot be copied across as they are.
  TextureObject* t = texture(1, 64, 64, GL_LINEAR, GL_LUMINANCE);
  ASSERT_EQ(use(t), 1);
  std::vector<GLubyte> pixels(8 * 8 * 4, 0x5A);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // Instead of staging, the change evicts the texture, and the next use converts the whole level.
  EXPECT_EQ(t->resident, 0);
  ASSERT_EQ(use(t), 1);
  uint32_t first = 0;
  std::memcpy(&first, boardBytes(t->boardRecord->levelAddress[0], 4).data(), 4);
  // The luminance 0x5A is repeated in the three colour bytes, with alpha full.
  EXPECT_EQ(first, 0xFF5A5A5Au);
}

TEST_F(BoardTextures, AFailedLockLeavesNoSurfaceAndTheNextUseTriesAgain) {
  TextureObject* t = texture(1, 64, 64);
  // Armed for a single lock, so the second use below succeeds without clearing the failure.
  HostDDrawTestFail(DDrawCall::Lock, DDERR_SURFACELOST, 1, DDSCAPS_TEXTURE);
  EXPECT_EQ(use(t), 0);
  // A surface that was made but could not be filled must be given back, or it would hold memory
  // that no texture accounts for.
  EXPECT_EQ(HostDDrawTestLiveTextureSurfaces(), 0);
  EXPECT_EQ(t->textureSurface, nullptr);
  EXPECT_EQ(t->resident, 0);
  EXPECT_EQ(ctx->textureManager->residentTextures, nullptr);
  EXPECT_EQ(t->boardRecord->levelAddress[0], 0u);
  EXPECT_EQ(use(t), 1);
  EXPECT_EQ(t->resident, 1);
}

TEST_F(BoardTextures, AnEvictionWhoseSurfaceIsStillHeldUploadsEveryLevelAtTheNextUse) {
  TextureObject* t = texture(1, 64, 64);
  ASSERT_EQ(use(t), 1);
  auto* surface = static_cast<IDirectDrawSurface*>(t->textureSurface);
  // The extra reference keeps the surface alive through the eviction's own Release.
  surface->AddRef();
  specify(0, 64, 64);   // new texels; the eviction cannot release the surface
  EXPECT_EQ(t->textureSurface, surface);
  // The texture stays linked with its surface, but its levels count as not loaded. That mark makes
  // the next use write the new texels instead of trusting the old ones.
  EXPECT_EQ(ctx->textureManager->residentTextures, t);
  EXPECT_EQ(t->boardRecord->levelLoaded[0], 0u);
  ASSERT_EQ(use(t), 1);
  for (int i = 0; i < 7; ++i) EXPECT_NE(t->boardRecord->levelAddress[i], 0u) << i;
  EXPECT_EQ(boardBytes(t->boardRecord->levelAddress[0], 64 * 64 * 2), coreBytes(t->levels[0], 64 * 64 * 2));
  // Release returns the references that remain: the test's own is gone and one is left.
  EXPECT_EQ(surface->Release(), 1u);   // the texture's own reference is still there
}

TEST_F(BoardTextures, TheOtherUnitsTextureIsNeverEvictedToLoadTheRegisters) {
  // Room for one of the two textures only.
  HostDDrawTestSetTextureMemory(64 * 64 * 2);
  TextureObject* a = texture(1, 64, 64, GL_LINEAR);
  TextureObject* b = texture(2, 64, 64, GL_LINEAR);
  // A is loaded first and B then finds no room. Evicting A would free enough, but its registers
  // would then name memory that belongs to B.
  EXPECT_FALSE(loadRegisters(a, b));
  EXPECT_EQ(a->resident, 1);
  EXPECT_EQ(b->resident, 0);
  EXPECT_TRUE(events(Event::Released).empty());
  EXPECT_EQ(shadow(13, 0x89), a->boardRecord->levelAddress[0] | 4);
  // The request stays set, so the load is tried again later.
  EXPECT_NE(ctx->boardFlags & 0x4, 0u);
  // Either alone is fine: the other one goes.
  EXPECT_TRUE(loadRegisters(nullptr, b));
  EXPECT_EQ(a->resident, 0);
}

TEST_F(BoardTextures, TheUseCounterWrapsToOneAndClearsEveryOtherStamp) {
  TextureObject* a = texture(1, 16, 16, GL_LINEAR);
  TextureObject* b = texture(2, 16, 16, GL_LINEAR);
  ASSERT_EQ(use(a), 1);
  ASSERT_EQ(use(b), 1);
  EXPECT_NE(a->useStamp, 0u);
  // The next use takes the counter from here to 1. Large stamps left from before the wrap would
  // make old textures look newer than B's 1, so the others are reset to 0.
  ctx->textureManager->useCounter = 0xFFFFFFFEu;
  ASSERT_EQ(use(b), 1);
  EXPECT_EQ(ctx->textureManager->useCounter, 1u);
  EXPECT_EQ(b->useStamp, 1u);
  EXPECT_EQ(a->useStamp, 0u);
  for (int i = 0; i < 2; ++i) {
    // The default textures of both units are stamped objects too and must be part of the reset.
    TextureObject* d = ctx->defaultTextures[i][1];
    EXPECT_EQ(d->useStamp, 0u);
  }
  // The use count is separate from the stamp and goes on through the wrap.
  EXPECT_EQ(b->useCount, 2u);
}

TEST_F(BoardTextures, LeastRecentlyUsedTiesGoToTheTextureNearerTheHead) {
  TextureObject* a = texture(1, 16, 16, GL_LINEAR);
  TextureObject* b = texture(2, 16, 16, GL_LINEAR);
  ASSERT_EQ(use(a), 1);
  ASSERT_EQ(use(b), 1);
  // Such ties do occur: a wrap of the use counter sets the other stamps to 0.
  a->useStamp = b->useStamp = 7;
  EXPECT_EQ(__glFindLeastRecentlyUsed(ctx->textureManager), b);   // b was linked last, at the head
}

// Two contexts sharing textures draw on two threads: the manager's lists stay
// whole while both make textures resident and evict each other's.
TEST_F(BoardTextures, ContextsSharingTheManagerUseItOnTwoThreadsAtOnce) {
  // Two of the four textures fit, so the threads keep evicting each other's.
  HostDDrawTestSetTextureMemory(2 * 32 * 32 * 2);
  TextureObject* textures[4];
  for (GLuint i = 0; i < 4; ++i) textures[i] = texture(i + 1, 32, 32, GL_LINEAR);
  HWND otherWindow = HostCreateWindow(200, 0, 100, 100, nullptr);
  HDC otherDc = HostGetDC(otherWindow);
  ASSERT_TRUE(HostSetPixelFormat(otherDc, 2, nullptr));
  DHGLRC other = DrvCreateContext(otherDc);
  ASSERT_NE(other, DHGLRC{0});
  // The first context is released while the lists are shared and made current again afterwards.
  DrvReleaseContext(handle_);
  ASSERT_TRUE(DrvShareLists(handle_, other));
  ASSERT_NE(DrvSetContext(dc_, handle_, nullptr), nullptr);
  int madeResident[2] = {0, 0};
  std::thread second([&] {
    // The current context belongs to a thread, so this one has to set its own. A failure leaves
    // its count at 0, which the check after the join reports.
    if (!DrvSetContext(otherDc, other, nullptr)) return;
    RenderingContext* c = __glGetCurrentContext();
    for (int i = 0; i < 300; ++i) madeResident[1] += textures[i % 4]->texObjectProcs.upload(c, textures[i % 4]);
    DrvReleaseContext(other);
  });
  // Starts two textures ahead of the other thread. An upload may answer 0 when it finds no room,
  // so the checks below ask only for some successes on each side.
  for (int i = 0; i < 300; ++i) madeResident[0] += use(textures[(i + 2) % 4]);
  // Both the other thread's count and the shared list are read without a lock from here on, so the
  // join must come first.
  second.join();
  EXPECT_GT(madeResident[0], 0);
  EXPECT_GT(madeResident[1], 0);
  int resident = 0;
  for (TextureObject* t = ctx->textureManager->residentTextures; t; t = t->residentLink.next, ++resident) {
    EXPECT_EQ(t->resident, 1);
    EXPECT_NE(t->textureSurface, nullptr);
    // Bounds the walk: a list damaged into a loop would otherwise never end.
    ASSERT_LE(resident, 4);
  }
  EXPECT_LE(resident, 2);
  EXPECT_TRUE(DrvDeleteContext(other));
  HostDestroyWindow(otherWindow);
}

// "Ruro3Z.16BitTextures" is read once per process, at the first level made:
// the second process sets it after the stand-ins' reset, before any level.
class ThirtyTwoBitTextures : public BoardTextures {
 protected:
  void SetUp() override {
    // The skip returns from SetUp, but googletest still runs TearDown, which therefore makes the
    // same test before touching a context that was never made.
    if (!inSecondProcess()) GTEST_SKIP() << "runs in a second process with Ruro3Z.16BitTextures=0";
    BoardTextures::SetUp();
    setenv("Ruro3Z.16BitTextures", "0", 1);
  }
  void TearDown() override {
    if (inSecondProcess()) BoardTextures::TearDown();
  }
  DWORD surfaceBits(GLenum internalFormat, GLuint name) {
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    std::vector<GLubyte> pixels(4 * 4 * 4, 0xFF);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const auto made = creationsOfUse(bound());
    // Any number of surfaces other than one gives 0, which matches no expected depth.
    return made.size() == 1 ? made[0].format.bitCount : 0;
  }
};

TEST_F(ThirtyTwoBitTextures, RgbAndRgbaTakeThirtyTwoBitsAndTheSizedFormatsKeepTheirs) {
  EXPECT_EQ(surfaceBits(GL_RGB, 1), 32u);
  EXPECT_EQ(surfaceBits(GL_RGBA, 2), 32u);
  EXPECT_EQ(surfaceBits(GL_RGB8, 3), 32u);
  EXPECT_EQ(surfaceBits(GL_RGB5, 4), 16u);
  uint32_t texel = 0;
  // Texture 2 is the GL_RGBA one; its source bytes are all 0xFF, so the texel must be all ones.
  glBindTexture(GL_TEXTURE_2D, 2);
  std::memcpy(&texel, boardBytes(bound()->boardRecord->levelAddress[0], 4).data(), 4);
  EXPECT_EQ(texel, 0xFFFFFFFFu);
}

TEST(BoardTextureSetting, SixteenBitTexturesOffGivesThirtyTwoBitSurfaces) {
  // This run covers the fixture above, whose tests skip themselves in the first process.
  EXPECT_EQ(runInSecondProcess("ThirtyTwoBitTextures.*", {}), 0);
}

// The converters on a level of their own: rows as wide as the level on both
// sides.
struct ConverterLevel {
  explicit ConverterLevel(size_t coreBytes, size_t boardBytes, GLint width, GLint height)
      : core(coreBytes * size_t(width) * size_t(height)), board(boardBytes * size_t(width) * size_t(height), 0xEE) {
    // The levels used with the 0xEE check have at most 64 core bytes, numbered 1 to 64, so a
    // copied byte cannot be taken for the untouched fill.
    for (size_t i = 0; i < core.size(); ++i) core[i] = uint8_t(i + 1);
    level.texels = core.data();
    level.levelBoardImage = board.data();
    level.levelSize[0] = width;
    level.levelSize[1] = height;
  }
  std::vector<uint8_t> core, board;
  // Points into the two vectors above, so a copied ConverterLevel would still refer to the
  // original's buffers.
  TextureLevel level{};
};

TEST(BoardTexelConverters, ARectangleTouchesOnlyItsOwnTexels) {
  for (BoardTexelConverter convert : {__glCopyToShadow16, __glConvertToShadowL32}) {
    const size_t from = convert == __glCopyToShadow16 ? 2 : 1, to = convert == __glCopyToShadow16 ? 2 : 4;
    ConverterLevel l(from, to, 8, 4);
    // The rectangle starts at column 1, row 1 and is 3 wide and 2 high. In rows of 8 texels that
    // is 9 to 11 and 17 to 19, the ranges tested below.
    convert(&l.level, 1, 1, 3, 2);
    for (size_t texel = 0; texel < 32; ++texel) {
      const bool inside = (texel >= 9 && texel <= 11) || (texel >= 17 && texel <= 19);
      const bool untouched = l.board[texel * to] == 0xEE && l.board[texel * to + to - 1] == 0xEE;
      EXPECT_EQ(untouched, !inside) << "texel " << texel;
    }
  }
}

TEST(BoardTexelConverters, AWholeSixteenBitLevelIsTheCoreTexelsByteForByte) {
  ConverterLevel l(2, 2, 8, 4);
  __glCopyToShadow16(&l.level, 0, 0, 8, 4);
  EXPECT_EQ(l.board, l.core);
}

TEST(BoardTexelConverters, EachConversionOfOneTexel) {
  struct Case {
    BoardTexelConverter convert;
    uint32_t core;
    size_t coreBytes, boardBytes;
    uint32_t board;
  };
  // L32 repeats the value in the colours with full alpha, I32 puts it in all four bytes, and A32
  // puts it in alpha over white. I4444 reads the red bits of a 5-6-5 texel: 0x8410 has red 10000,
  // whose top four bits are 8, giving 0x8888, and 0xF800 has red full, giving 0xFFFF.
  const Case cases[] = {
      {__glConvertToShadowL32, 0x80, 1, 4, 0xFF808080u},
      {__glConvertToShadowI32, 0x80, 1, 4, 0x80808080u},
      {__glConvertToShadowA32, 0x80, 1, 4, 0x80FFFFFFu},
      {__glConvertToShadowI4444, 0x8410, 2, 2, 0x8888u},
      {__glConvertToShadowI4444, 0xF800, 2, 2, 0xFFFFu},
      {__glCopyToShadow8, 0x7B, 1, 1, 0x7Bu},
      {__glCopyToShadow32, 0x11223344u, 4, 4, 0x11223344u},
  };
  for (const Case& c : cases) {
    ConverterLevel l(c.coreBytes, c.boardBytes, 1, 1);
    std::memcpy(l.core.data(), &c.core, c.coreBytes);
    c.convert(&l.level, 0, 0, 1, 1);
    // Starts at 0 because the narrow cases fill only the low bytes on a little-endian host.
    uint32_t out = 0;
    std::memcpy(&out, l.board.data(), c.boardBytes);
    EXPECT_EQ(out, c.board) << std::hex << c.core;
  }
}

TEST(BoardFormatDescriptors, OnlyTheSampledStorageTypesHaveOne) {
  // Runs past the last sampled type, 19, so that types above it are shown to have no descriptor
  // either.
  for (uint32_t type = 0; type < 24; ++type) {
    const bool sampled = type == 0 || type == 1 || type == 5 || type == 8 || type == 10 || type == 11 || type == 12 ||
                         type == 13 || type == 15 || type == 16 || type == 19;
    EXPECT_EQ(__glGetBoardFormatDescriptor(type) != nullptr, sampled) << type;
  }
  const BoardFormatDescriptor* index = __glGetBoardFormatDescriptor(13);
  EXPECT_EQ(index->pixelFormat.flags, 0x60u);
  EXPECT_EQ(index->pixelFormat.bitCount, 8u);
  EXPECT_EQ(__glGetBoardFormatDescriptor(19)->converter, __glConvertToShadowI4444);
}
}  // namespace
