// The textured states of the specialised fills: each installs its member and
// gives exactly the pixels of the generic fill, which a second process draws
// under __GL_GENERIC_SETUP, on a dyadic scene with w = 1.
#include <cstdio>
#include <string>
#include <vector>
#include "fill_scenes.h"
#include "picture_fixture.h"
#include "second_process.h"

namespace {

constexpr int kSize = 64;

// The GL state of one picture and the fill key expected for it. In the table 0x04 is common to the
// keys, smooth adds 0x02, the absence of the fastest hint 0x08, depth 0x10, and 16 bits with
// dithering 0x01: the last row gives 4 + 8 + 2 + 1 = 0x0F.
struct TexturedState {
  int bits;
  bool fastest, smooth, depth, dither;
  uint32_t key;
};

// The order matters: both processes walk this table, and the file between them holds only pixels,
// matched to states by position.
const TexturedState kStates[] = {
    {32, true, false, false, false, 0x04}, {32, true, true, false, false, 0x06},
    {32, true, false, true, false, 0x14},  {32, false, false, false, false, 0x0C},
    {32, false, true, false, false, 0x0E}, {16, true, false, false, true, 0x05},
    {16, true, true, false, true, 0x07},   {16, false, true, false, true, 0x0F},
};

struct TexturedImage {
  int fillKey;
  std::vector<uint32_t> pixels;
};

class TexturedMemberTest : public PictureTest {
 protected:
  // Each state gets a fixture of its own, because draw() turns on the depth test and the hint but
  // never turns them off. The first TearDown undoes the framework's SetUp, and the framework's
  // TearDown undoes the last SetUp here, so the calls stay paired.
  std::vector<TexturedImage> drawAll() {
    std::vector<TexturedImage> images;
    for (const TexturedState& s : kStates) {
      TearDown();
      SetUp();
      images.push_back(draw(s));
    }
    return images;
  }
  // Call this only in the second process, where the parent has set the variable: getenv gives null
  // otherwise, and a std::string cannot be built from null.
  static std::string path() { return std::getenv("KORVEL_TEXTURED_FILE"); }

 private:
  TexturedImage draw(const TexturedState& s) {
    // The ASSERT macros return without a value, so a function that returns an image has to use
    // EXPECT.
    EXPECT_TRUE(onMemoryDc(s.bits, kSize, kSize));
    fill(0);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    // GL starts with dithering enabled, so it must be switched off explicitly. The depth test
    // starts disabled and the hint at GL_DONT_CARE, so those are only set when wanted.
    s.dither ? glEnable(GL_DITHER) : glDisable(GL_DITHER);
    glShadeModel(s.smooth ? GL_SMOOTH : GL_FLAT);
    if (s.depth) glEnable(GL_DEPTH_TEST);
    if (s.fastest) glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    std::vector<GLubyte> image(8 * 8 * 3);
    // The bytes wrap modulo 256: 17, 70, 123, 176, 229, 26 and so on. As 53 is odd, the 192 bytes
    // are all different, and a texel fetched from the wrong place changes the picture.
    for (size_t i = 0; i < image.size(); ++i) image[i] = GLubyte(i * 53 + 17);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 8, 8, 0, GL_RGB, GL_UNSIGNED_BYTE, image.data());
    // The default minifying filter needs mipmaps. With only level 0 given, the texture would be
    // incomplete and GL would draw as if texturing were off.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBegin(GL_TRIANGLES);
    for (const SceneVertex& d : dyadicScene()) {
      glColor4f(d.r, d.g, d.b, d.a);
      // The 8 texels span 32 units, 4 units each, and then repeat: x = 40 gives 1.25, which wraps
      // to 0.25, texel 2. Dividing by a power of two adds no rounding.
      glTexCoord2f(d.x / 32.0f, d.y / 32.0f);
      glVertex3f(d.x, d.y, objectZ(d.z));
    }
    glEnd();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The key is taken while the state that drew the triangles is still set.
    TexturedImage out{installedFillKey(), {}};
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) out.pixels.push_back(pixel(x, y));
    return out;
  }
};

class TexturedGenericProcess : public TexturedMemberTest {
 protected:
  void SetUp() override {
    // An ordinary run of the suite finds this test too. Skipping returns before the base SetUp,
    // and the framework then leaves out the test body.
    if (!inSecondProcess()) GTEST_SKIP() << "runs in the second process only";
    TexturedMemberTest::SetUp();
  }
};

}  // namespace

TEST_F(TexturedMemberTest, EachTexturedStateInstallsItsMemberAndGivesTheGenericFillsPixels) {
  const std::string file = scratch()->file("textured.bin");
  // The second process must have ended with success before the file is opened, since it writes the
  // file this test reads.
  ASSERT_EQ(runInSecondProcess("TexturedGenericProcess.*",
                               {"__GL_GENERIC_SETUP=1", "KORVEL_TEXTURED_FILE=" + file}),
            0);
  std::FILE* in = std::fopen(file.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  const std::vector<TexturedImage> members = drawAll();
  for (size_t i = 0; i < members.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "key 0x" << std::hex << kStates[i].key);
    EXPECT_EQ(members[i].fillKey, int(kStates[i].key));
    std::vector<uint32_t> generic(members[i].pixels.size());
    // The images follow one another without headers, 64 * 64 * 4 = 16384 bytes each. A short read
    // is fatal because later states would be compared with the wrong data.
    ASSERT_EQ(std::fread(generic.data(), sizeof(uint32_t), generic.size(), in), generic.size());
    // lit guards against an empty match: two black pictures would also have no differing pixels.
    size_t differing = 0, lit = 0;
    for (size_t w = 0; w < generic.size(); ++w) differing += generic[w] != members[i].pixels[w], lit += generic[w] != 0;
    EXPECT_EQ(differing, 0u) << "pixels that differ from the generic fill's";
    EXPECT_GT(lit, 0u);
  }
  std::fclose(in);
}

TEST_F(TexturedGenericProcess, DrawsTheStates) {
  const std::vector<TexturedImage> images = drawAll();
  std::FILE* out = std::fopen(path().c_str(), "wb");
  ASSERT_NE(out, nullptr);
  for (const TexturedImage& image : images) {
    // 0x100 is none of the keys in kStates, so this shows that the environment variable took
    // effect and the comparison is not of a member with itself.
    EXPECT_EQ(image.fillKey, 0x100) << "the generic fill";
    std::fwrite(image.pixels.data(), sizeof(uint32_t), image.pixels.size(), out);
  }
  std::fclose(out);
}

// A texture in use whose level 0 is specified again in another format: the
// next triangles are textured from the new format, with the environment's
// meaning for it.
class TexturedLevelReplaced : public PictureTest {};

TEST_F(TexturedLevelReplaced, ALevelReplacedInAnotherFormatIsDrawnInIt) {
  ASSERT_TRUE(onMemoryDc(32, 16, 16));
  glDisable(GL_DITHER);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glColor3f(0, 1, 0);
  struct Image {
    GLenum internalFormat, format;
    std::vector<GLubyte> texel;   // one texel, repeated
    // Modulating by pure green leaves only the green byte, bits 8 to 15. Luminance 100 gives 0x64,
    // the RGB texel its 10 as 0x0A, the RGBA texel its 51 as 0x33; an alpha texture leaves the
    // colour alone, hence 0xFF.
    uint32_t expected;
  };
  // One environment throughout: only the image changes between the draws.
  const Image images[] = {{GL_LUMINANCE8, GL_LUMINANCE, {100}, 0x006400},
                          {GL_RGB8, GL_RGB, {200, 10, 20}, 0x000A00},
                          {GL_ALPHA8, GL_ALPHA, {128}, 0x00FF00},
                          {GL_RGBA8, GL_RGBA, {255, 51, 0, 255}, 0x003300},
                          {GL_LUMINANCE8, GL_LUMINANCE, {100}, 0x006400}};
  // The last image repeats the first, so going back to a format used before is covered as well.
  for (const Image& im : images) {
    std::vector<GLubyte> data;
    // All 64 texels are equal, so the result depends on the format and not on which texel is
    // fetched.
    for (int i = 0; i < 64; ++i) data.insert(data.end(), im.texel.begin(), im.texel.end());
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(im.internalFormat), 8, 8, 0, im.format, GL_UNSIGNED_BYTE, data.data());
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(1, 0);
    glVertex2f(8, 0);
    glTexCoord2f(1, 1);
    glVertex2f(8, 8);
    glTexCoord2f(0, 1);
    glVertex2f(0, 8);
    glEnd();
    // Each quad covers the same 8 by 8 pixels as the one before, so no clear is needed. Blending
    // is off by default, and texture alpha does not mix in the earlier colour.
    EXPECT_EQ(pixel(3, 3), im.expected) << "internal format 0x" << std::hex << im.internalFormat;
  }
}
