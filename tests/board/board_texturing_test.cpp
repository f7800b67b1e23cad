// Textured triangles of a window context through the loader: the texture
// surfaces made at the first textured triangle, the texels the chip reads
// where register 0x89 points, the texture registers and vertex words, and
// what stays in software when a texture cannot be placed.
#include <bit>
#include <cstring>
#include "board_window_fixture.h"

namespace {
using Event = DDrawTextureEvent;

// A 100 x 100 5:6:5 window, glOrtho(0, 100, 0, 100, -1, 1) and
// glTranslatef(0, 0, -0.5), GL_TEXTURE_2D on.
class BoardTexturing : public BoardWindowTest {
 protected:
  // The base fixture goes first, then makeCurrent(), because GL calls need a current context. A
  // failed ASSERT here keeps the test body from running, so tests can take the context for
  // granted.
  void SetUp() override {
    BoardWindowTest::SetUp();
    ASSERT_TRUE(makeCurrent());
    glMatrixMode(GL_PROJECTION);
    glOrtho(0, 100, 0, 100, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(0, 0, -0.5f);
    glEnable(GL_TEXTURE_2D);
    // Both recorders are emptied last, so the counts in the tests start after the set-up commands.
    // Tests that expect exactly one Created event depend on it.
    HostBoardTestClearCalls();
    HostDDrawTestClearRecords();
  }

  // A w × h GL_RGB texture on `name`, texels numbered by position: every
  // level for a mipmapping filter, else level 0 alone (each command
  // validates, and a complete texture is made resident by it, so a level
  // added after that would evict it again). The 5:6:5 words the core keeps
  // of level 0 come back.
  std::vector<uint16_t> rgbTexture(GLuint name, GLsizei w, GLsizei h, GLenum minFilter = GL_NEAREST_MIPMAP_LINEAR) {
    // GL_NEAREST and GL_LINEAR are the two minifying filters that read no mipmaps. With any other,
    // the texture is incomplete until the chain reaches 1 x 1.
    const bool mipmaps = minFilter != GL_NEAREST && minFilter != GL_LINEAR;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    std::vector<uint16_t> level0;
    for (GLint level = 0;; ++level) {
      std::vector<GLubyte> rgba(size_t(w) * size_t(h) * 4);
      // The cast wraps modulo 256, and adding the level makes the levels differ. Texel 0 of level
      // 0 is 0, 13, 26, 39, which packs to 0 << 11 | 3 << 5 | 3 = 0x63.
      for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = GLubyte(i * 13 + level);
      glTexImage2D(GL_TEXTURE_2D, level, GL_RGB, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
      if (level == 0)
        for (size_t t = 0; t < size_t(w) * size_t(h); ++t)
          level0.push_back(uint16_t((rgba[4 * t] >> 3) << 11 | (rgba[4 * t + 1] >> 2) << 5 | rgba[4 * t + 2] >> 3));
      if (!mipmaps || (w == 1 && h == 1)) break;
      // Each side stops at 1 on its own, so a chain that is not square still ends at 1 x 1: 256 x
      // 64 passes through 8 x 2, 4 x 1 and 2 x 1, nine levels in all.
      w = w > 1 ? w / 2 : 1;
      h = h > 1 ? h / 2 : 1;
    }
    return level0;
  }
  // The corners lie inside the 100 x 100 projection. The coordinates are exact 0s and 1s, which
  // lets the vertex words be compared as floats without a tolerance.
  static void texturedTriangle() {
    glBegin(GL_TRIANGLES);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(10, 10);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(50, 10);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(10, 50);
    glEnd();
  }
  // The function is looked up by name and cast, so the signature written here must match the
  // exported one. The tests read a positive result as a placed level and 0 as a level without an
  // address.
  int64_t levelAddress(int level) {
    return entry<int64_t (*)(int, int)>("__glTestBoundTextureAddress")(0, level);
  }
  static std::vector<Event> events(Event::Kind kind) {
    std::vector<Event> out;
    for (const Event& e : HostDDrawTestTextureEvents())
      if (e.kind == kind) out.push_back(e);
    return out;
  }
  // The flush pushes pending triangles into the recorded calls before they are decoded. The result
  // covers everything since the last HostBoardTestClearCalls(); an empty one is how the tests
  // recognise a triangle drawn in software.
  std::vector<ChipPrimitive> drawn() {
    glFlush();
    return decodePrimitives(calls());
  }
  // With nothing submitted this gives an empty packet instead of indexing past the end, so the
  // test fails on its expectations and does not crash.
  DecodedPacket firstBlock() {
    glFlush();
    auto lists = submissions();
    if (lists.empty() || lists[0].packets.empty()) return {};
    return lists[0].packets[0];
  }
  // The wide signed result keeps -2, for a packet the block does not have, apart from all 32-bit
  // register words, which stay non-negative in 64 bits.
  static int64_t reg(const DecodedPacket& block, int packet, uint32_t r) {
    if (packet >= int(block.registerPackets.size())) return -2;
    return block.registerPackets[size_t(packet)].value(r);
  }
};

TEST_F(BoardTexturing, TheFirstTexturedTriangleMakesTheChainUploadsSevenLevelsAndNamesLevelZero) {
  const std::vector<uint16_t> level0 = rgbTexture(1, 256, 64);
  texturedTriangle();
  const auto made = events(Event::Created);
  ASSERT_EQ(made.size(), 1u);
  // This is the 0x5000 of a one-level surface with 0x400008 added for the chain.
  EXPECT_EQ(made[0].caps, 0x405008u);
  EXPECT_EQ(made[0].format.flags, 0x40u);
  EXPECT_EQ(made[0].format.bitCount, 16u);
  EXPECT_EQ(made[0].format.redMask, 0xF800u);
  EXPECT_EQ(made[0].format.greenMask, 0x7E0u);
  EXPECT_EQ(made[0].format.blueMask, 0x1Fu);
  EXPECT_EQ(made[0].format.alphaMask, 0u);
  // Nine levels were specified, but the last two, 2 x 1 and 1 x 1, get no address; level 6, at 4 x
  // 1, is the smallest one placed.
  for (int i = 0; i < 7; ++i) EXPECT_GT(levelAddress(i), 0) << i;
  for (int i = 7; i < 11; ++i) EXPECT_EQ(levelAddress(i), 0) << i;
  const uint32_t base = uint32_t(levelAddress(0));
  // The whole level, 256 * 64 * 2 = 32768 bytes, is compared as one run, so the check also
  // requires rows to follow each other without gaps, 512 bytes apart.
  std::vector<uint8_t> chip = HostBoardTestReadDevice(base, level0.size() * 2);
  ASSERT_EQ(chip.size(), level0.size() * 2);
  EXPECT_EQ(std::memcmp(chip.data(), level0.data(), chip.size()), 0);

  const DecodedPacket block = firstBlock();
  EXPECT_EQ(block.size, 75u);
  // The register holds more than the address: bit 2 is set on top of it.
  EXPECT_EQ(reg(block, 13, 0x89), int64_t(base | 4));
  EXPECT_EQ(reg(block, 10, 0x00), 0xC4876);
  EXPECT_EQ(reg(block, 5, 0x9F), 0x101);
  const auto primitives = drawn();
  ASSERT_EQ(primitives.size(), 1u);
  EXPECT_EQ(primitives[0].block, 0);
  EXPECT_EQ(primitives[0].registers.vertexForm, 0x1807u);
  ASSERT_EQ(primitives[0].vertices.size(), 3u);
  // Expected s and t in the order texturedTriangle() sends its corners. They are the last two of a
  // vertex's eight words, stored as raw float bits, hence the bit_cast.
  const float s[3] = {0, 1, 0}, t[3] = {0, 0, 1};
  for (size_t v = 0; v < 3; ++v) {
    ASSERT_EQ(primitives[0].vertices[v].size(), 8u);
    EXPECT_EQ(std::bit_cast<float>(primitives[0].vertices[v][6]), s[v]) << v;
    EXPECT_EQ(std::bit_cast<float>(primitives[0].vertices[v][7]), t[v]) << v;
  }
}

TEST_F(BoardTexturing, ALinearMinifyingFilterMakesOneSurfaceWithOneLevel) {
  rgbTexture(1, 256, 64, GL_LINEAR);
  texturedTriangle();
  const auto made = events(Event::Created);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].caps, 0x5000u);
  EXPECT_EQ(made[0].levels, 1u);
  EXPECT_GT(levelAddress(0), 0);
  EXPECT_EQ(levelAddress(1), 0);
}

TEST_F(BoardTexturing, RespecifyingLevelZeroReleasesTheSurfaceAndTheNextTriangleUploadsAgain) {
  rgbTexture(1, 64, 64, GL_LINEAR);
  texturedTriangle();
  glFlush();
  ASSERT_EQ(events(Event::Created).size(), 1u);
  // Two pixels of four bytes make an 8-byte row, which fits GL's default unpack alignment of 4, so
  // no padding is needed.
  const GLubyte grey[4 * 4] = {0x80, 0x80, 0x80, 0xFF, 0x80, 0x80, 0x80, 0xFF,
                               0x80, 0x80, 0x80, 0xFF, 0x80, 0x80, 0x80, 0xFF};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, grey);
  // The release is expected from glTexImage2D itself, before any further draw: the old 64 x 64
  // surface cannot hold the new 2 x 2 level.
  EXPECT_EQ(events(Event::Released).size(), 1u);
  EXPECT_EQ(levelAddress(0), 0);
  texturedTriangle();
  glFlush();
  EXPECT_EQ(events(Event::Created).size(), 2u);
  uint16_t texel = 0;
  std::memcpy(&texel, HostBoardTestReadDevice(uint32_t(levelAddress(0)), 2).data(), 2);
  // Shifts bind tighter than |, so this is 0x8000 | 0x400 | 0x10 = 0x8410.
  EXPECT_EQ(texel, (0x80 >> 3) << 11 | (0x80 >> 2) << 5 | 0x80 >> 3);
}

TEST_F(BoardTexturing, AFailedLockDrawsInSoftwareLeavesNoSurfaceAndTheNextTriangleTriesAgain) {
  rgbTexture(1, 64, 64, GL_LINEAR);
  HostDDrawTestFail(DDrawCall::Lock, DDERR_SURFACELOST, 1, DDSCAPS_TEXTURE);
  texturedTriangle();
  EXPECT_TRUE(drawn().empty());
  // The surface that could not be filled went at once.
  const auto made = events(Event::Created);
  // The number of attempts is left open. What must hold is that the first surface made is also the
  // first released, and that at most one is alive afterwards.
  ASSERT_FALSE(made.empty());
  const auto gone = events(Event::Released);
  ASSERT_FALSE(gone.empty());
  EXPECT_EQ(gone[0].surface, made[0].surface);
  EXPECT_LE(HostDDrawTestLiveTextureSurfaces(), 1);
  // Without this, drawn() below would also decode whatever was recorded during the failed attempt.
  HostBoardTestClearCalls();
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_TEXTURE_2D);
  texturedTriangle();
  const auto primitives = drawn();
  ASSERT_EQ(primitives.size(), 1u);
  EXPECT_EQ(primitives[0].registers.vertexForm, 0x1807u);
  EXPECT_GT(HostDDrawTestLiveTextureSurfaces(), 0);
}

TEST_F(BoardTexturing, ASubImageOfAResidentLevelIsStagedToWhereTheLevelLies) {
  rgbTexture(1, 64, 64, GL_LINEAR);
  texturedTriangle();
  glFlush();
  const uint32_t level0 = uint32_t(levelAddress(0));
  // The address serves as a search key below, so a 0 from an unplaced level must stop the test
  // before it can match an unrelated word.
  ASSERT_NE(level0, 0u);
  HostBoardTestClearCalls();
  HostDDrawTestClearRecords();
  std::vector<GLubyte> pixels(8 * 8 * 4, 0x5A);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 8, 8, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glFlush();
  // An upload is recognised by its shape, 20 words with the level's address in word 1. That
  // address is the start of the level, although the sub-image begins at texel (8, 8).
  int staged = 0;
  for (const DecodedSubmission& list : submissions())
    for (const DecodedPacket& p : list.packets)
      if (p.words.size() == 20 && p.words[1] == level0) ++staged;
  EXPECT_EQ(staged, 1);
  EXPECT_TRUE(events(Event::Released).empty());
  EXPECT_EQ(uint32_t(levelAddress(0)), level0);
}

// Textures made with texturing off, so that no command before the first
// draw makes one resident.
TEST_F(BoardTexturing, TheLeastRecentlyUsedTextureIsReleasedAfterTheChipIsDone) {
  // 16384 bytes hold two 64 x 64 textures of 16-bit texels, so a third must push one out.
  HostDDrawTestSetTextureMemory(2 * 64 * 64 * 2);
  glDisable(GL_TEXTURE_2D);
  for (GLuint name : {1u, 2u, 3u}) rgbTexture(name, 64, 64, GL_LINEAR);
  glEnable(GL_TEXTURE_2D);
  // Indexed by texture name, so slot 0 stays unused.
  IDirectDrawSurface* surfaces[4] = {};
  auto drawWith = [&](GLuint name) {
    // A surface is noted just when this draw made one. Drawing texture 1 a second time makes none
    // and leaves surfaces[1] as it was.
    const size_t before = events(Event::Created).size();
    glBindTexture(GL_TEXTURE_2D, name);
    texturedTriangle();
    const auto made = events(Event::Created);
    if (made.size() > before) surfaces[name] = made.back().surface;
  };
  drawWith(1);
  drawWith(2);
  // Using texture 1 again leaves 2 as the least recently used, though 1 was made first. Eviction
  // by age of creation would fail here.
  drawWith(1);
  // Both records restart together because boardCalls in a release event is used below as an index
  // into calls().
  HostBoardTestClearCalls();
  HostDDrawTestClearRecords();
  drawWith(3);
  auto gone = events(Event::Released);
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0].surface, surfaces[2]);
  const auto c = calls();
  // The two indexes below subtract up to 2 from an unsigned count, which would wrap for a smaller
  // one.
  ASSERT_GE(gone[0].boardCalls, 2u);
  ASSERT_LE(gone[0].boardCalls, c.size());
  // Work already queued may still sample the surface, so it has to be submitted and waited for
  // immediately before the release.
  EXPECT_EQ(c[gone[0].boardCalls - 2].call, BoardCall::Submit);
  EXPECT_EQ(c[gone[0].boardCalls - 1].call, BoardCall::Wait);
  HostDDrawTestClearRecords();
  // Textures 1 and 3 are resident now and 1 was used longer ago, so bringing 2 back costs texture
  // 1 its surface.
  drawWith(2);
  gone = events(Event::Released);
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0].surface, surfaces[1]);
}

TEST_F(BoardTexturing, LostTextureSurfacesAreMadeAndUploadedAgainAtTheNextDraw) {
  rgbTexture(1, 64, 64, GL_LINEAR);
  texturedTriangle();
  glFlush();
  HostDDrawTestLoseSurfaces(DDSCAPS_TEXTURE);
  // Cleared after the loss, so the counts below describe the recovery alone: one lost surface
  // released, one made in its place. No new image is specified in between.
  HostDDrawTestClearRecords();
  glBindTexture(GL_TEXTURE_2D, 1);
  texturedTriangle();
  glFlush();
  EXPECT_EQ(events(Event::Created).size(), 1u);
  EXPECT_EQ(events(Event::Released).size(), 1u);
  EXPECT_EQ(HostDDrawTestLiveTextureSurfaces(), 1);
}

TEST_F(BoardTexturing, DeletingAResidentTextureAndTheLastContextLeaveNoTextureSurface) {
  rgbTexture(1, 32, 32, GL_LINEAR);
  texturedTriangle();
  glFlush();
  ASSERT_EQ(HostDDrawTestLiveTextureSurfaces(), 1);
  const GLuint name = 1;
  glDeleteTextures(1, &name);
  EXPECT_EQ(HostDDrawTestLiveTextureSurfaces(), 0);
  // A second texture gives the context something to release when it is deleted while still holding
  // a resident texture.
  rgbTexture(2, 32, 32, GL_LINEAR);
  texturedTriangle();
  glFlush();
  ASSERT_EQ(HostDDrawTestLiveTextureSurfaces(), 1);
  HGLRC context = wglGetCurrentContext();
  ASSERT_TRUE(wglMakeCurrent(nullptr, 0));
  ASSERT_TRUE(wglDeleteContext(context));
  EXPECT_EQ(HostDDrawTestLiveTextureSurfaces(), 0);
  ASSERT_TRUE(makeCurrent());   // for the fixture's own tear-down
}

TEST_F(BoardTexturing, BothUnitsWithRoomForOneTextureDrawInSoftware) {
  // 8192 bytes hold exactly one of the two 64 x 64 textures.
  HostDDrawTestSetTextureMemory(64 * 64 * 2);
  rgbTexture(1, 64, 64, GL_LINEAR);
  // An extension function has to be fetched at run time, with a context current.
  auto activeTexture = reinterpret_cast<void (*)(GLenum)>(wglGetProcAddress("glActiveTextureARB"));
  ASSERT_NE(activeTexture, nullptr);
  activeTexture(GL_TEXTURE1_ARB);
  glEnable(GL_TEXTURE_2D);
  rgbTexture(2, 64, 64, GL_LINEAR);
  activeTexture(GL_TEXTURE0_ARB);
  texturedTriangle();
  EXPECT_TRUE(drawn().empty());
  // The second texture must not evict the first, which the same triangle needs; the two would
  // otherwise displace each other. The first therefore stays resident although the triangle is
  // drawn in software.
  EXPECT_TRUE(events(Event::Released).empty());
  EXPECT_EQ(HostDDrawTestLiveTextureSurfaces(), 1);
}

// Formats: the surface's pixel format and the first board texel from an
// RGBA image of the bytes given.
struct FormatCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  GLenum internalFormat;
  GLubyte rgba[4];
  DWORD bits, red, green, blue, alpha;
  // Read as a little-endian value of bits / 8 bytes; for 16-bit formats the upper half is 0.
  uint32_t firstTexel;
};

// The parameter interface is mixed in because the fixture already derives from the test base
// class, which TestWithParam would bring in a second time.
class BoardTextureFormats : public BoardTexturing, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(BoardTextureFormats, SurfaceFormatAndFirstTexel) {
  const FormatCase& c = GetParam();
  glBindTexture(GL_TEXTURE_2D, 1);
  // The default minifying filter needs mipmaps, and with level 0 alone the texture would be
  // incomplete and not used.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  std::vector<GLubyte> pixels;
  // All 256 texels are equal, so the first one does not depend on the order in which rows are
  // stored.
  for (int i = 0; i < 16 * 16; ++i) pixels.insert(pixels.end(), c.rgba, c.rgba + 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GLint(c.internalFormat), 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  HostDDrawTestClearRecords();
  texturedTriangle();
  const auto made = events(Event::Created);
  ASSERT_EQ(made.size(), 1u);
  const DDPixelFormat& f = made[0].format;
  EXPECT_EQ(f.bitCount, c.bits);
  EXPECT_EQ(f.redMask, c.red);
  EXPECT_EQ(f.greenMask, c.green);
  EXPECT_EQ(f.blueMask, c.blue);
  EXPECT_EQ(f.alphaMask, c.alpha);
  // Zeroed first, because a 16-bit format fills just the two low bytes.
  uint32_t texel = 0;
  std::memcpy(&texel, HostBoardTestReadDevice(uint32_t(levelAddress(0)), c.bits / 8).data(), c.bits / 8);
  EXPECT_EQ(texel, c.firstTexel) << std::hex << texel;
  EXPECT_EQ(drawn().size(), 1u);
}

// For example, Rgba packs alpha 0x80 to 8 and blue 0xFF to 15, giving 0x800F. LuminanceAlpha is
// 0x40 << 8 | 0x80 = 0x4080, its three colour masks sharing the luminance byte. Intensity repeats
// its value in the top byte although the alpha mask is 0.
const FormatCase kFormats[] = {
    {"Rgb", GL_RGB, {0xFF, 0, 0, 0xFF}, 16, 0xF800, 0x7E0, 0x1F, 0, 0xF800},
    {"Rgba", GL_RGBA, {0, 0, 0xFF, 0x80}, 16, 0xF00, 0xF0, 0xF, 0xF000, 0x800F},
    {"Rgb8", GL_RGB8, {0x12, 0x34, 0x56, 0xFF}, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0xFF123456},
    {"Rgb5", GL_RGB5, {0, 0xFF, 0, 0xFF}, 16, 0xF800, 0x7E0, 0x1F, 0, 0x7E0},
    {"Luminance", GL_LUMINANCE, {0x80, 0, 0, 0xFF}, 32, 0xFF0000, 0xFF00, 0xFF, 0, 0xFF808080},
    {"Alpha", GL_ALPHA, {0, 0, 0, 0x80}, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0x80FFFFFF},
    {"Intensity", GL_INTENSITY, {0x80, 0, 0, 0xFF}, 32, 0xFF0000, 0xFF00, 0xFF, 0, 0x80808080},
    {"Intensity4", GL_INTENSITY4, {0x80, 0, 0, 0xFF}, 16, 0xF00, 0xF0, 0xF, 0xF000, 0x8888},
    {"LuminanceAlpha", GL_LUMINANCE_ALPHA, {0x80, 0, 0, 0x40}, 16, 0xFF, 0xFF, 0xFF, 0xFF00, 0x4080},
};
INSTANTIATE_TEST_SUITE_P(Formats, BoardTextureFormats, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; });
}  // namespace
