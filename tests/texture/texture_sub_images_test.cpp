// Sub-images, copies from the frame buffer, generated coordinates and the
// texture matrix, the multitexture coordinate entries and colour tables,
// through the loader on a 32-bit memory DC and a window.
#include <climits>
#include <functional>
#include <tuple>
#include <cstring>
#include <string>
#include <vector>
#include "board_window_fixture.h"

namespace {
// One kind of drawable to run on. The suites that take it as a parameter run each test once on the
// memory DC and once on the window, with the same expected texels.
struct Setup {
  const char* name;
  Drawable kind;
};
constexpr Setup kSetups[] = {{"MemoryDc", Drawable::MemoryDc}, {"Window", Drawable::Window}};

constexpr GLenum kTexture3D = 0x806F;   // a target colour tables do not take

using Bytes = std::vector<GLubyte>;
using Floats = std::vector<GLfloat>;

const Bytes kRed = {255, 0, 0, 255};
const Bytes kGreen = {0, 255, 0, 255};
const Bytes kBlue = {0, 0, 255, 255};

// Repeats one texel n times, for source images of a single colour: patch(kRed, 4) is the 16 bytes
// of a 2 by 2 block.
Bytes patch(const Bytes& rgba, size_t n) {
  Bytes out;
  for (size_t i = 0; i < n; ++i) out.insert(out.end(), rgba.begin(), rgba.end());
  return out;
}

// Expects four bytes a texel and rows without padding. In an image 8 wide, texel (1, 2) starts at
// byte (2 * 8 + 1) * 4 = 68. The caller keeps x and y inside the image, as nothing is checked
// here.
Bytes texel(const Bytes& image, GLsizei w, int x, int y) {
  const size_t at = (size_t(y) * size_t(w) + size_t(x)) * 4;
  return Bytes(image.begin() + long(at), image.begin() + long(at) + 4);
}

template <class F>
F proc(const char* name) {
  // wglGetProcAddress needs a current context, so this is called only after makeCurrent. A missing
  // entry is recorded as a failure under its name.
  auto p = reinterpret_cast<F>(wglGetProcAddress(name));
  EXPECT_NE(p, nullptr) << name;
  return p;
}

class TextureImageTest : public BoardWindowTest, public ::testing::WithParamInterface<Setup> {
 protected:
  void SetUp() override {
    BoardWindowTest::SetUp();
    DrawableSpec spec;
    spec.kind = GetParam().kind;
    // With a single colour buffer, what redWithGreen clears is also what the copy commands read,
    // with no swap or choice of read buffer in between.
    spec.doubleBuffered = false;
    ASSERT_TRUE(makeCurrent(spec));
    // Rows are packed tightly both ways, which is what the buffer sizes and the offsets in texel
    // assume.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
  }

  // A 2D level of w × h (border included) texels of one colour.
  void level(GLint internalFormat, GLsizei w, GLsizei h, GLint border, const Bytes& rgba, GLint lvl = 0) {
    Bytes pixels;
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) pixels.insert(pixels.end(), rgba.begin(), rgba.end());
    glTexImage2D(GL_TEXTURE_2D, lvl, internalFormat, w, h, border, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  }
  // Level 0 read back as RGBA bytes, w × h texels without the border.
  Bytes readBack(GLsizei w, GLsizei h) {
    // Filled with 7, a value none of the colours uses, so that texels the read did not write stand
    // out.
    Bytes out(size_t(w) * size_t(h) * 4, 7);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
  }
  // The frame buffer cleared to red, with a green rectangle cleared in it.
  void redWithGreen(GLint x, GLint y, GLsizei w, GLsizei h) {
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The scissor is switched on only after the whole buffer has been cleared to red, and off
    // again at the end. Left on, it would confine the red clear of the next call to the old
    // rectangle.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glFinish();
  }
};

std::string setupName(const ::testing::TestParamInfo<Setup>& info) { return info.param.name; }
INSTANTIATE_TEST_SUITE_P(Setups, TextureImageTest, ::testing::ValuesIn(kSetups), setupName);

// ---- Sub-images --------------------------------------------------------

struct RangeCase {
  const char* name;
  GLint xoffset;
  GLsizei width;
  GLenum error;
};
// The level is 64 texels wide inside a border of 1, so a row may run from -1 up to, but not
// including, 65. -1 + 66 = 65 fits and 0 + 66 does not. INT_MAX - 5 + 10 passes the range of an
// int, so a check that simply added the two could wrap to a negative end and accept it.
constexpr RangeCase kRanges[] = {
    {"WholeRowWithBorder", -1, 66, GL_NO_ERROR},
    {"LeftOfTheBorder", -2, 66, GL_INVALID_VALUE},
    {"PastTheRightBorder", 0, 66, GL_INVALID_VALUE},
    {"EmptyWidth", 0, 0, GL_NO_ERROR},
    {"NegativeWidth", 0, -1, GL_INVALID_VALUE},
    {"OffsetNearIntMax", INT_MAX - 5, 10, GL_INVALID_VALUE},
};

std::string rangeName(const ::testing::TestParamInfo<std::tuple<Setup, RangeCase>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

// Separate from TextureImageTest because its parameter pairs a drawable with a range. The test
// therefore makes its own context current.
class SubImageRangeTest : public BoardWindowTest, public ::testing::WithParamInterface<std::tuple<Setup, RangeCase>> {
};

TEST_P(SubImageRangeTest, ARowOfA66By66LevelWithBorderIsCheckedAgainstTheBorder) {
  DrawableSpec spec;
  spec.kind = std::get<0>(GetParam()).kind;
  ASSERT_TRUE(makeCurrent(spec));
  const RangeCase& c = std::get<1>(GetParam());
  Bytes blue;
  for (int i = 0; i < 66 * 66; ++i) blue.insert(blue.end(), kBlue.begin(), kBlue.end());
  // 66 texels a side with the border counted in. RGBA rows are multiples of four bytes, so the
  // default unpack alignment does no harm here.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 66, 66, 1, GL_RGBA, GL_UNSIGNED_BYTE, blue.data());
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  const Bytes red = patch(kRed, 66);
  glTexSubImage2D(GL_TEXTURE_2D, 0, c.xoffset, 0, c.width, 1, GL_RGBA, GL_UNSIGNED_BYTE, red.data());
  EXPECT_EQ(glGetError(), c.error);
  // The level reads back with its border: row 0 inside it is row 1.
  Bytes image(66 * 66 * 4);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
  // An empty width is legal yet writes nothing, so the absence of an error alone does not mean red
  // texels.
  const bool written = c.error == GL_NO_ERROR && c.width > 0;
  // Columns 0 and 65 are the two border texels of the row and column 1 is the first inside them.
  // The rows below and above are checked next, to show that the height of 1 was kept.
  for (int x : {0, 1, 65}) EXPECT_EQ(texel(image, 66, x, 1), written ? kRed : kBlue) << x;
  EXPECT_EQ(texel(image, 66, 1, 0), kBlue);
  EXPECT_EQ(texel(image, 66, 1, 2), kBlue);
}

INSTANTIATE_TEST_SUITE_P(Ranges, SubImageRangeTest,
                         ::testing::Combine(::testing::ValuesIn(kSetups), ::testing::ValuesIn(kRanges)), rangeName);

TEST_P(TextureImageTest, SubImagesOfALevelWithoutTexelsOrOfAProxyAreRefused) {
  const Bytes red = patch(kRed, 4);
  // Nothing has been uploaded yet, so level 1 has no texels to replace. The 1D target further down
  // is refused for the same reason, although the 2D one has its level by then.
  glTexSubImage2D(GL_TEXTURE_2D, 1, 0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, red.data());
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
  level(GL_RGB8, 4, 4, 0, kBlue);
  glTexSubImage2D(GL_PROXY_TEXTURE_2D, 0, 0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, red.data());
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
  glTexSubImage1D(GL_TEXTURE_1D, 0, 0, 2, GL_RGBA, GL_UNSIGNED_BYTE, red.data());
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
  // The packed 3-3-2 type carries three components and cannot go with the four of GL_RGBA. The
  // level itself is valid here, so the error comes from that pairing.
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE_3_3_2_EXT, red.data());
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
}

// How the patch is supplied and whether the level has a border. The texels expected afterwards are
// the same for every source format.
struct PatchCase {
  const char* name;
  GLint border;
  GLenum format;
};
class SubImagePatchTest : public BoardWindowTest,
                          public ::testing::WithParamInterface<std::tuple<Setup, PatchCase>> {};
constexpr PatchCase kPatches[] = {
    {"RgbaBytes", 0, GL_RGBA}, {"RgbaBytesBorder1", 1, GL_RGBA},
    {"RgbBytes", 0, GL_RGB},   {"BgraBytesBorder1", 1, GL_BGRA_EXT},
};
std::string patchName(const ::testing::TestParamInfo<std::tuple<Setup, PatchCase>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

TEST_P(SubImagePatchTest, ARedTwoByTwoPatchAtOneTwoChangesExactlyThoseTexels) {
  DrawableSpec spec;
  spec.kind = std::get<0>(GetParam()).kind;
  ASSERT_TRUE(makeCurrent(spec));
  const PatchCase& c = std::get<1>(GetParam());
  // A row of two RGB texels is 6 bytes. With the default alignment of 4 the second row would be
  // looked for at byte 8 instead of 6.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLsizei side = 4 + 2 * c.border;
  Bytes blue;
  for (int i = 0; i < side * side; ++i) blue.insert(blue.end(), kBlue.begin(), kBlue.end());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, side, side, c.border, GL_RGBA, GL_UNSIGNED_BYTE, blue.data());
  // The same four red texels in each layout: three bytes a texel for RGB, and blue first for BGRA,
  // where red is 0, 0, 255, 255.
  const Bytes red = c.format == GL_RGB ? Bytes{255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0}
                    : c.format == GL_BGRA_EXT ? patch({0, 0, 255, 255}, 4)
                                              : patch(kRed, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 1, 2, 2, 2, c.format, GL_UNSIGNED_BYTE, red.data());
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // glGetTexImage returns the level with its border: the patch lies one
  // texel further in.
  Bytes image(size_t(side) * size_t(side) * 4);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // Offsets count from inside the border. With a border of 1 the image is 6 wide and the patch
      // shows at x 2 to 3 and y 3 to 4; without one it shows at x 1 to 2 and y 2 to 3.
      const bool in = x - c.border >= 1 && x - c.border <= 2 && y - c.border >= 2 && y - c.border <= 3;
      const size_t at = (size_t(y) * size_t(side) + size_t(x)) * 4;
      EXPECT_EQ(Bytes(image.begin() + long(at), image.begin() + long(at) + 4), in ? kRed : kBlue)
          << "texel " << x << ", " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Patches, SubImagePatchTest,
                         ::testing::Combine(::testing::ValuesIn(kSetups), ::testing::ValuesIn(kPatches)), patchName);

TEST_P(TextureImageTest, OneDimensionalSubImagesWriteTheRow) {
  const Bytes blue = patch(kBlue, 8);
  glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, blue.data());
  const Bytes green = patch(kGreen, 3);
  glTexSubImage1D(GL_TEXTURE_1D, 0, 4, 3, GL_RGBA, GL_UNSIGNED_BYTE, green.data());
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // 6 + 3 = 9 passes the width of 8. The whole call must be refused, not cut short: texel 7 has to
  // stay blue in the row read back below.
  glTexSubImage1D(GL_TEXTURE_1D, 0, 6, 3, GL_RGBA, GL_UNSIGNED_BYTE, green.data());
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));
  Bytes row(8 * 4);
  glGetTexImage(GL_TEXTURE_1D, 0, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
  for (int x = 0; x < 8; ++x) EXPECT_EQ(texel(row, 8, x, 0), x >= 4 && x < 7 ? kGreen : kBlue) << x;
}

// ---- Copies ------------------------------------------------------------

TEST_P(TextureImageTest, CopiedImagesHoldTheFrameBufferAndSubCopiesChangeOnlyTheirBlock) {
  // The copy starts at (8, 8), so the green at x 10 to 12 and y 12 to 13 lands at x 2 to 4 and y 4
  // to 5 of the level.
  redWithGreen(10, 12, 3, 2);
  glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 8, 8, 8, 8, 0);
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  Bytes image = readBack(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(texel(image, 8, x, y), x >= 2 && x <= 4 && y >= 4 && y <= 5 ? kGreen : kRed) << x << ", " << y;

  // A 4 × 4 block of a wholly green region lands at (4, 0).
  redWithGreen(50, 50, 10, 10);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 4, 0, 52, 52, 4, 4);
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // Kept as the expected content outside the new block. Part of the old green rectangle lies
  // there, so a copy that rebuilt the whole level would be noticed.
  const Bytes before = image;
  image = readBack(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(texel(image, 8, x, y), x >= 4 && y < 4 ? kGreen : texel(before, 8, x, y)) << x << ", " << y;

  // A source wholly outside the drawable leaves the texels as they were.
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 200, 200, 4, 4);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(readBack(8, 8), image);
}

TEST_P(TextureImageTest, ACopyPartlyOutsideTheDrawableFillsOnlyWhatLiesInside) {
  redWithGreen(0, 0, 100, 100);
  level(GL_RGBA8, 8, 8, 0, kBlue);
  // Columns -2 and -1 and rows -3 .. -1 lie outside.
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, -2, -3, 6, 6);
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  const Bytes image = readBack(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(texel(image, 8, x, y), x >= 2 && x < 6 && y >= 3 && y < 6 ? kGreen : kBlue) << x << ", " << y;
}

TEST_P(TextureImageTest, OneDimensionalCopiesReadOneRow) {
  // The green pixels 20 and 21 of row 30 are read from x 18 on, which puts them at texels 2 and 3.
  // The rectangle is one row high, so reading a neighbouring row would give red only.
  redWithGreen(20, 30, 2, 1);
  glCopyTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA8, 18, 30, 8, 0);
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  Bytes row(8 * 4);
  glGetTexImage(GL_TEXTURE_1D, 0, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
  for (int x = 0; x < 8; ++x) EXPECT_EQ(texel(row, 8, x, 0), x == 2 || x == 3 ? kGreen : kRed) << x;
  redWithGreen(0, 0, 100, 100);
  // Texels 6 and 7 are replaced from pixels (5, 5) and (6, 5), both green now. Texel 5 must keep
  // the red of the first copy.
  glCopyTexSubImage1D(GL_TEXTURE_1D, 0, 6, 5, 5, 2);
  glGetTexImage(GL_TEXTURE_1D, 0, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
  EXPECT_EQ(texel(row, 8, 5, 0), kRed);
  EXPECT_EQ(texel(row, 8, 6, 0), kGreen);
  EXPECT_EQ(texel(row, 8, 7, 0), kGreen);
}

struct CopyError {
  const char* name;
  GLenum target;
  GLenum internalFormat;
  GLsizei width;
  GLenum error;
};
// The old component counts 1 to 4 are accepted as an internal format by glTexImage2D but not by
// the copy commands, hence the 3. Without a border the width must be a power of two, which 100 is
// not.
constexpr CopyError kCopyErrors[] = {
    {"InternalFormat3", GL_TEXTURE_2D, 3, 8, GL_INVALID_ENUM},
    {"ProxyTarget", GL_PROXY_TEXTURE_2D, GL_RGB8, 8, GL_INVALID_ENUM},
    {"Width100", GL_TEXTURE_2D, GL_RGB8, 100, GL_INVALID_VALUE},
    {"OneDimensionalTarget", GL_TEXTURE_1D, GL_RGB8, 8, GL_INVALID_ENUM},
};
class CopyErrorTest : public BoardWindowTest, public ::testing::WithParamInterface<std::tuple<Setup, CopyError>> {};
std::string copyErrorName(const ::testing::TestParamInfo<std::tuple<Setup, CopyError>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

TEST_P(CopyErrorTest, CopyTexImage2DRefuses) {
  DrawableSpec spec;
  spec.kind = std::get<0>(GetParam()).kind;
  ASSERT_TRUE(makeCurrent(spec));
  const CopyError& c = std::get<1>(GetParam());
  glCopyTexImage2D(c.target, 0, c.internalFormat, 0, 0, c.width, 8, 0);
  EXPECT_EQ(glGetError(), c.error);
}
INSTANTIATE_TEST_SUITE_P(CopyErrors, CopyErrorTest,
                         ::testing::Combine(::testing::ValuesIn(kSetups), ::testing::ValuesIn(kCopyErrors)),
                         copyErrorName);

TEST_P(TextureImageTest, AnObjectBoundOnBothUnitsRefusesCopiesButTakesSubImages) {
  auto activeTexture = proc<void (*)(GLenum)>("glActiveTextureARB");
  glBindTexture(GL_TEXTURE_2D, 5);
  level(GL_RGB8, 4, 4, 0, kBlue);
  activeTexture(GL_TEXTURE1_ARB);
  glBindTexture(GL_TEXTURE_2D, 5);
  // Back to unit 0, so that the commands that follow act on it. The object stays bound on unit 1
  // as well, and that second binding is what makes the copies fail.
  activeTexture(GL_TEXTURE0_ARB);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 2, 2);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
  glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 0, 0, 4, 4, 0);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
  const Bytes red = patch(kRed, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, red.data());
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // Texel (1, 1) is the far corner of the 2 by 2 block, so the block was written whole. The object
  // is usable after the two refused copies.
  EXPECT_EQ(texel(readBack(4, 4), 4, 1, 1), kRed);
}

TEST_P(TextureImageTest, CopiesOfALevelWithoutTexelsAreRefused) {
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 2, 2);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
  level(GL_RGB8, 4, 4, 0, kBlue);
  // The level has texels now, so the check moves on to the range: 3 + 2 = 5 passes the width of 4,
  // which is a value error and not an operation error.
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 3, 0, 0, 0, 2, 2);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));
}

class WindowCopies : public BoardWindowTest {};

TEST_F(WindowCopies, EveryCopyCommandWaitsForTheBoardBeforeReading) {
  DrawableSpec spec;
  ASSERT_TRUE(makeCurrent(spec));
  Bytes blue = patch(kBlue, 16);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, blue.data());
  glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB8, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, blue.data());
  auto copyColorTable = proc<void (*)(GLenum, GLenum, GLint, GLint, GLsizei)>("glCopyColorTableEXT");
  // Each command is kept with its name for the trace, so all run through the same check. Both
  // levels were made beforehand because the two sub-image copies need texels to replace.
  const std::vector<std::pair<const char*, std::function<void()>>> copies = {
      {"glCopyTexImage2D", [] { glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 0, 0, 4, 4, 0); }},
      {"glCopyTexSubImage2D", [] { glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 2, 2); }},
      {"glCopyTexImage1D", [] { glCopyTexImage1D(GL_TEXTURE_1D, 0, GL_RGB8, 0, 0, 4, 0); }},
      {"glCopyTexSubImage1D", [] { glCopyTexSubImage1D(GL_TEXTURE_1D, 0, 0, 0, 0, 2); }},
      {"glCopyColorTableEXT", [&] { copyColorTable(GL_TEXTURE_2D, GL_RGBA, 0, 0, 4); }},
  };
  for (const auto& [name, copy] : copies) {
    SCOPED_TRACE(name);
    // Puts work in front of each copy, so that there is something to submit. The call log is
    // cleared only after that and then holds just what the copy causes.
    reserve(24, 1);   // one triangle of the general emitter the defaults choose
    HostBoardTestClearCalls();
    copy();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Submitted and idle before anything is read; the buffer access may wait
    // for the idle chip again.
    const std::vector<BoardCall> order = callOrder(calls());
    // An assertion, because the next step takes the first two entries and would run past the end
    // of a shorter list.
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(std::vector<BoardCall>(order.begin(), order.begin() + 2),
              (std::vector<BoardCall>{BoardCall::Submit, BoardCall::Wait}));
    for (size_t i = 2; i < order.size(); ++i) EXPECT_EQ(order[i], BoardCall::Wait);
  }
}

// ---- Generated coordinates and the texture matrix -----------------------

class TexCoordFeedback : public TextureImageTest {
 protected:
  // The default minification filter uses mipmaps, and with only level 0 present the texture would
  // be incomplete and texturing would stay off. Nearest filtering makes the single level enough.
  void SetUp() override {
    TextureImageTest::SetUp();
    level(GL_RGB8, 2, 2, 0, kBlue);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
  }
  // s, t, r, q of one point in GL_4D_COLOR_TEXTURE feedback.
  Floats fedBack(float x, float y, float z) {
    // The feedback buffer has to be given before feedback mode is entered. Leaving the mode
    // returns the number of values written: one token, four of position, four of colour and four
    // of texture coordinates make 13, so the last group starts at 9. A point outside the clip
    // volume would write nothing, which is why the tests stay within -1 to 1.
    std::vector<GLfloat> buffer(64, -9.0f);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_4D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glBegin(GL_POINTS);
    glVertex3f(x, y, z);
    glEnd();
    const GLint n = glRenderMode(GL_RENDER);
    EXPECT_EQ(n, 13);
    EXPECT_EQ(buffer[0], GLfloat(GL_POINT_TOKEN));
    return Floats(buffer.begin() + 9, buffer.begin() + 13);
  }
  // Returns nothing, as ASSERT_EQ requires. The sizes are compared first, so the loop never reads
  // past the end of want.
  static void expectNear(const Floats& got, const Floats& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << "component " << i;
  }
};
// Tests written for TextureImageTest are not repeated for a fixture derived from it, and this
// one's own tests need their own instantiation to run at all.
INSTANTIATE_TEST_SUITE_P(Setups, TexCoordFeedback, ::testing::ValuesIn(kSetups), setupName);

TEST_P(TexCoordFeedback, ObjectLinearPlanesGiveSAndT) {
  const GLfloat sPlane[4] = {1, 0, 0, 0.5f}, tPlane[4] = {0, 2, 0, 0};
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
  glTexGenfv(GL_S, GL_OBJECT_PLANE, sPlane);
  glTexGenfv(GL_T, GL_OBJECT_PLANE, tPlane);
  glEnable(GL_TEXTURE_GEN_S);
  glEnable(GL_TEXTURE_GEN_T);
  // The two 9s must be replaced by the generated values, s = 0.25 + 0.5 = 0.75 and t = 2 * 0.25 =
  // 0.5. Generation is off for r and q, so 0.25 and 1 come through as given.
  glTexCoord4f(9, 9, 0.25f, 1);
  expectNear(fedBack(0.25f, 0.25f, 0), {0.75f, 0.5f, 0.25f, 1});
}

TEST_P(TexCoordFeedback, EyeLinearPlanesUseEyeCoordinatesAndMixedModesEachTheirOwn) {
  const GLfloat sPlane[4] = {1, 0, 0, 0.5f}, tPlane[4] = {0, 2, 0, 0};
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
  // An eye plane is transformed by the inverse of the modelview matrix in force when it is given.
  // It is therefore set while that matrix is the identity, before the translation.
  glTexGenfv(GL_S, GL_EYE_PLANE, sPlane);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
  glTexGenfv(GL_T, GL_OBJECT_PLANE, tPlane);
  glEnable(GL_TEXTURE_GEN_S);
  glEnable(GL_TEXTURE_GEN_T);
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(0.5f, 0, 0);
  // Eye x 0.75: s 1.25; t from the object's y.
  expectNear(fedBack(0.25f, 0.25f, 0), {1.25f, 0.5f, 0, 1});
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
  glLoadIdentity();
  // The identity is loaded first for the same reason. The eye y is then 0.25 + 0.25 = 0.5 and t is
  // 1.0; a plane given after the translation would cancel it and yield 0.5. The plane of s stays
  // as it was, so s is again 1.25.
  glTexGenfv(GL_T, GL_EYE_PLANE, tPlane);
  glTranslatef(0.5f, 0.25f, 0);
  expectNear(fedBack(0.25f, 0.25f, 0), {1.25f, 1.0f, 0, 1});
}

TEST_P(TexCoordFeedback, SphereMappingReflectsTheEyeVectorAboutTheNormal) {
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glEnable(GL_TEXTURE_GEN_S);
  glEnable(GL_TEXTURE_GEN_T);
  // e (0, 0, -1), n (0, 0.6, 0.8): r (0, 0.96, 0.28), m 3.2.
  glNormal3f(0, 0.6f, 0.8f);
  // s is 0 / 3.2 + 0.5 = 0.5 and t is 0.96 / 3.2 + 0.5 = 0.8. The depth of -0.5 matters only by
  // its sign, as the eye vector is normalised.
  expectNear(fedBack(0, 0, -0.5f), {0.5f, 0.8f, 0, 1});
}

TEST_P(TexCoordFeedback, TheTextureMatrixTransformsGivenAndGeneratedCoordinates) {
  glMatrixMode(GL_TEXTURE);
  glScalef(2, 2, 1);
  // The matrix mode goes back to modelview, so that later matrix calls would not change the
  // texture matrix by accident.
  glMatrixMode(GL_MODELVIEW);
  glTexCoord2f(0.25f, 0.5f);
  expectNear(fedBack(0, 0, 0), {0.5f, 1.0f, 0, 1});
  // A plane with only its last term set gives r = 3 for any vertex with w 1. The scale leaves r
  // alone, while the given s and t are still doubled to 0.5 and 1.
  const GLfloat rPlane[4] = {0, 0, 0, 3};
  glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
  glTexGenfv(GL_R, GL_OBJECT_PLANE, rPlane);
  glEnable(GL_TEXTURE_GEN_R);
  expectNear(fedBack(0, 0, 0), {0.5f, 1.0f, 3, 1});
}

// ---- Multitexture coordinates -------------------------------------------

TEST_P(TextureImageTest, MultiTexCoordSetsTheNamedUnitOnly) {
  auto activeTexture = proc<void (*)(GLenum)>("glActiveTextureARB");
  auto mt2f = proc<void (*)(GLenum, GLfloat, GLfloat)>("glMultiTexCoord2fARB");
  auto mt1s = proc<void (*)(GLenum, GLshort)>("glMultiTexCoord1sARB");
  auto mt4dv = proc<void (*)(GLenum, const GLdouble*)>("glMultiTexCoord4dvARB");
  auto mt3i = proc<void (*)(GLenum, GLint, GLint, GLint)>("glMultiTexCoord3iARB");
  auto sgis2f = proc<void (*)(GLenum, GLfloat, GLfloat)>("glMTexCoord2fSGIS");
  // Reads the coordinates of one unit and leaves that unit active. The array starts at -1, so a
  // query that writes nothing cannot pass for a real value.
  auto current = [&](GLenum unit) {
    activeTexture(unit);
    GLfloat c[4] = {-1, -1, -1, -1};
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, c);
    return Floats(c, c + 4);
  };
  glTexCoord4f(7, 7, 7, 7);
  // Unit 0 is active here, so the values reach unit 1 by the name in the call alone. Components
  // that are not given become r 0 and q 1.
  mt2f(GL_TEXTURE1_ARB, 0.25f, 0.5f);
  EXPECT_EQ(current(GL_TEXTURE1_ARB), (Floats{0.25f, 0.5f, 0, 1}));
  EXPECT_EQ(current(GL_TEXTURE0_ARB), (Floats{7, 7, 7, 7}));
  mt1s(GL_TEXTURE0_ARB, -3);
  EXPECT_EQ(current(GL_TEXTURE0_ARB), (Floats{-3, 0, 0, 1}));
  // 0.1 has no exact binary form: the double has to be rounded to the nearest float, which is what
  // 0.1f is.
  const GLdouble d[4] = {0.1, 2, 3, 4};
  mt4dv(GL_TEXTURE1_ARB, d);
  EXPECT_EQ(current(GL_TEXTURE1_ARB), (Floats{0.1f, 2, 3, 4}));
  // 70000 does not fit in 16 bits but is exact as a float, so it shows that the integers are taken
  // at full width.
  mt3i(GL_TEXTURE0_ARB, 5, -6, 70000);
  EXPECT_EQ(current(GL_TEXTURE0_ARB), (Floats{5, -6, 70000, 1}));
  sgis2f(GL_TEXTURE1_ARB, 1.5f, 2.5f);
  EXPECT_EQ(current(GL_TEXTURE1_ARB), (Floats{1.5f, 2.5f, 0, 1}));
  // Between glBegin and glEnd too, without an error.
  glBegin(GL_POINTS);
  mt2f(GL_TEXTURE0_ARB, 8, 9);
  glEnd();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // Read only after glEnd, since state queries are themselves errors between glBegin and glEnd.
  EXPECT_EQ(current(GL_TEXTURE0_ARB), (Floats{8, 9, 0, 1}));
}

// ---- Colour tables ------------------------------------------------------

using ColorTableProc = void (*)(GLenum, GLenum, GLsizei, GLenum, GLenum, const GLvoid*);
using ColorSubTableProc = void (*)(GLenum, GLsizei, GLsizei, GLenum, GLenum, const GLvoid*);
using CopyColorTableProc = void (*)(GLenum, GLenum, GLint, GLint, GLsizei);
using GetColorTableProc = void (*)(GLenum, GLenum, GLenum, GLvoid*);
using GetColorTableivProc = void (*)(GLenum, GLenum, GLint*);
using GetColorTablefvProc = void (*)(GLenum, GLenum, GLfloat*);

class ColorTableTest : public TextureImageTest {
 protected:
  void SetUp() override {
    TextureImageTest::SetUp();
    // Looked up after the base set-up, because that makes the context current. The fixture keeps
    // the pointers so that each test calls the entries directly.
    colorTable = proc<ColorTableProc>("glColorTableEXT");
    colorSubTable = proc<ColorSubTableProc>("glColorSubTableEXT");
    copyColorTable = proc<CopyColorTableProc>("glCopyColorTableEXT");
    getColorTable = proc<GetColorTableProc>("glGetColorTableEXT");
    getiv = proc<GetColorTableivProc>("glGetColorTableParameterivEXT");
    getfv = proc<GetColorTablefvProc>("glGetColorTableParameterfvEXT");
  }
  GLint parameter(GLenum target, GLenum pname) {
    GLint v = -1;
    getiv(target, pname, &v);
    return v;
  }
  std::vector<GLint> sizes(GLenum target) {
    std::vector<GLint> out;
    // The six size names have consecutive values in the order red, green, blue, alpha, luminance,
    // intensity, and the result keeps that order.
    for (GLenum p = GL_COLOR_TABLE_RED_SIZE_EXT; p <= GL_COLOR_TABLE_INTENSITY_SIZE_EXT; ++p)
      out.push_back(parameter(target, p));
    return out;
  }
  ColorTableProc colorTable = nullptr;
  ColorSubTableProc colorSubTable = nullptr;
  CopyColorTableProc copyColorTable = nullptr;
  GetColorTableProc getColorTable = nullptr;
  GetColorTableivProc getiv = nullptr;
  GetColorTablefvProc getfv = nullptr;
};
INSTANTIATE_TEST_SUITE_P(Setups, ColorTableTest, ::testing::ValuesIn(kSetups), setupName);

struct TableCase {
  const char* name;
  GLenum target;
  GLenum internalFormat;
  GLsizei width;
  GLenum format, type;
  GLenum error;
};
// The size cases turn on the bytes of the data and not on the width alone: 2048 float RGBA entries
// are 32768 bytes and pass, 16384 RGB entries are 49152 bytes and do not, though 8192 of them,
// 24576 bytes, are taken. A width of 0 is allowed, while 255 is not a power of two.
constexpr TableCase kTables[] = {
    {"Rgba256", GL_TEXTURE_2D, GL_RGBA, 256, GL_RGBA, GL_UNSIGNED_BYTE, GL_NO_ERROR},
    {"Width255", GL_TEXTURE_2D, GL_RGBA, 255, GL_RGBA, GL_UNSIGNED_BYTE, GL_INVALID_VALUE},
    {"Width0", GL_TEXTURE_1D, GL_RGBA, 0, GL_RGBA, GL_UNSIGNED_BYTE, GL_NO_ERROR},
    {"Float2048", GL_TEXTURE_2D, GL_RGBA, 2048, GL_RGBA, GL_FLOAT, GL_NO_ERROR},
    {"Float4096", GL_TEXTURE_2D, GL_RGBA, 4096, GL_RGBA, GL_FLOAT, GL_TABLE_TOO_LARGE_EXT},
    {"Rgb8192", GL_TEXTURE_2D, GL_RGB, 8192, GL_RGB, GL_UNSIGNED_BYTE, GL_NO_ERROR},
    {"Rgb16384", GL_TEXTURE_2D, GL_RGB, 16384, GL_RGB, GL_UNSIGNED_BYTE, GL_TABLE_TOO_LARGE_EXT},
    {"InternalFormat3", GL_TEXTURE_2D, 3, 256, GL_RGBA, GL_UNSIGNED_BYTE, GL_INVALID_ENUM},
    {"ColorIndexData", GL_TEXTURE_2D, GL_RGBA, 256, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, GL_INVALID_ENUM},
    {"BitmapType", GL_TEXTURE_2D, GL_RGBA, 256, GL_RGBA, GL_BITMAP, GL_INVALID_ENUM},
    {"Cube", kTexture3D, GL_RGBA, 256, GL_RGBA, GL_UNSIGNED_BYTE, GL_INVALID_ENUM},
};
class ColorTableArgs : public BoardWindowTest, public ::testing::WithParamInterface<TableCase> {};
std::string tableName(const ::testing::TestParamInfo<TableCase>& info) { return info.param.name; }

TEST_P(ColorTableArgs, TheTableIsCheckedThenDescribed) {
  ASSERT_TRUE(makeCurrent());
  const TableCase& c = GetParam();
  // Sized for the widest case with four components of four bytes, 262144 bytes, so no row of the
  // table can read beyond it.
  std::vector<GLubyte> data(16384 * 4 * 4, 1);
  auto colorTable = proc<ColorTableProc>("glColorTableEXT");
  auto getiv = proc<GetColorTableivProc>("glGetColorTableParameterivEXT");
  colorTable(c.target, c.internalFormat, c.width, c.format, c.type, data.data());
  EXPECT_EQ(glGetError(), c.error);
  GLint width = -1;
  // The 3D target is not accepted by the query either, so its row asks the 2D table, which must
  // still be empty.
  getiv(c.target == GL_TEXTURE_1D ? GL_TEXTURE_1D : GL_TEXTURE_2D, GL_COLOR_TABLE_WIDTH_EXT, &width);
  EXPECT_EQ(width, c.error == GL_NO_ERROR ? c.width : 0);
}
INSTANTIATE_TEST_SUITE_P(Tables, ColorTableArgs, ::testing::ValuesIn(kTables), tableName);

TEST_P(ColorTableTest, ATooLargeProxyTableRecordsNothingAndReportsWidthZero) {
  std::vector<GLfloat> data(4096 * 4, 0.5f);
  colorTable(GL_PROXY_TEXTURE_2D, GL_RGBA, 64, GL_RGBA, GL_FLOAT, data.data());
  EXPECT_EQ(parameter(GL_PROXY_TEXTURE_2D, GL_COLOR_TABLE_WIDTH_EXT), 64);
  // 4096 float RGBA entries are 65536 bytes. On a proxy the excess is told through a width and
  // format of 0 and not by an error. The 64 recorded before shows that those zeros come from this
  // call.
  colorTable(GL_PROXY_TEXTURE_2D, GL_RGBA, 4096, GL_RGBA, GL_FLOAT, data.data());
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(parameter(GL_PROXY_TEXTURE_2D, GL_COLOR_TABLE_WIDTH_EXT), 0);
  EXPECT_EQ(parameter(GL_PROXY_TEXTURE_2D, GL_COLOR_TABLE_FORMAT_EXT), 0);
  // The proxy's table is not the real one.
  EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_COLOR_TABLE_WIDTH_EXT), 0);
  // The real table still has its initial format, GL_RGBA with no entries.
  EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_COLOR_TABLE_FORMAT_EXT), GL_RGBA);
}

TEST_P(ColorTableTest, SizesAreEightOrZeroWhateverTheRequest) {
  const std::vector<GLubyte> data(256 * 4, 9);
  colorTable(GL_TEXTURE_2D, GL_R3_G3_B2, 4, GL_RGB, GL_UNSIGNED_BYTE, data.data());
  EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_COLOR_TABLE_FORMAT_EXT), GL_R3_G3_B2);
  // The requested format is reported back as asked, but its 3, 3 and 2 bits are not: each
  // component the base format has counts 8 bits and the others 0. Luminance with alpha therefore
  // fills the fourth and fifth places below.
  EXPECT_EQ(sizes(GL_TEXTURE_2D), (std::vector<GLint>{8, 8, 8, 0, 0, 0}));
  colorTable(GL_TEXTURE_2D, GL_LUMINANCE4_ALPHA4, 4, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
  EXPECT_EQ(sizes(GL_TEXTURE_2D), (std::vector<GLint>{0, 0, 0, 8, 8, 0}));
  colorTable(GL_TEXTURE_1D, GL_RGB, 4, GL_RGB, GL_UNSIGNED_BYTE, data.data());
  GLfloat alpha = -1;
  getfv(GL_TEXTURE_1D, GL_COLOR_TABLE_ALPHA_SIZE_EXT, &alpha);
  EXPECT_EQ(alpha, 0.0f);
  GLfloat red = -1;
  getfv(GL_TEXTURE_1D, GL_COLOR_TABLE_RED_SIZE_EXT, &red);
  EXPECT_EQ(red, 8.0f);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  GLint v = 0;
  // GL_TEXTURE_WIDTH is a name for texture levels and not for colour tables, so it is refused
  // although the target is valid. The call after it has a valid name and a wrong target.
  getiv(GL_TEXTURE_2D, GL_TEXTURE_WIDTH, &v);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
  getiv(kTexture3D, GL_COLOR_TABLE_WIDTH_EXT, &v);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
}

TEST_P(ColorTableTest, EntriesAreStoredReplacedInPartAndReadBack) {
  Bytes data;
  // Every entry differs in all four components, so a swapped channel or a shifted entry shows:
  // entry 1 is 1, 10, 199, 2.
  for (int i = 0; i < 8; ++i) data.insert(data.end(), {GLubyte(i), GLubyte(10 * i), GLubyte(200 - i), GLubyte(i + 1)});
  colorTable(GL_TEXTURE_2D, GL_RGBA8, 8, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
  const Bytes part = {1, 2, 3, 4, 5, 6, 7, 8};
  colorSubTable(GL_TEXTURE_2D, 3, 2, GL_RGBA, GL_UNSIGNED_BYTE, part.data());
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  Bytes back(8 * 4, 0);
  getColorTable(GL_TEXTURE_2D, GL_RGBA, GL_UNSIGNED_BYTE, back.data());
  Bytes want = data;
  // The part starts at entry 3, which is byte 3 * 4 = 12, and covers bytes 12 to 19. Entries 0 to
  // 2 and 5 to 7 must keep their first values.
  std::copy(part.begin(), part.end(), want.begin() + 12);
  EXPECT_EQ(back, want);
  // An RGB table read back as RGB, alpha dropped on the way in.
  colorTable(GL_TEXTURE_2D, GL_RGB, 2, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
  Bytes rgb(6, 0);
  getColorTable(GL_TEXTURE_2D, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  EXPECT_EQ(rgb, (Bytes{0, 0, 200, 1, 10, 199}));
  getColorTable(GL_TEXTURE_2D, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, rgb.data());
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
}

TEST_P(ColorTableTest, SubTablesOutsideTheWidthOrOnProxiesAreRefused) {
  const std::vector<GLubyte> data(256 * 4, 3);
  colorTable(GL_TEXTURE_2D, GL_RGBA, 256, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
  // 250 + 10 = 260 passes the 256 entries and is refused. The last call, 250 + 6 = 256, ends
  // exactly at the width and must be taken.
  colorSubTable(GL_TEXTURE_2D, 250, 10, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));
  colorSubTable(GL_TEXTURE_2D, -1, 1, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));
  colorSubTable(GL_PROXY_TEXTURE_1D, 0, 1, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
  colorSubTable(GL_TEXTURE_2D, 250, 6, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(ColorTableTest, CopiedTablesHoldTheReadRow) {
  redWithGreen(12, 20, 2, 1);
  // Four pixels from x 10 on row 20 become the entries: 10 and 11 are red, 12 and 13 green. The
  // RGB table keeps no alpha, so it reads back as 255.
  copyColorTable(GL_TEXTURE_2D, GL_RGB, 10, 20, 4);
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_COLOR_TABLE_WIDTH_EXT), 4);
  Bytes back(4 * 4, 0);
  getColorTable(GL_TEXTURE_2D, GL_RGBA, GL_UNSIGNED_BYTE, back.data());
  EXPECT_EQ(back, (Bytes{255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255}));
  copyColorTable(GL_PROXY_TEXTURE_2D, GL_RGBA, 0, 0, 4);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
  // The size check comes before the proxy refusal.
  copyColorTable(GL_PROXY_TEXTURE_2D, GL_RGBA, 0, 0, 4096);
  EXPECT_EQ(glGetError(), GLenum(GL_TABLE_TOO_LARGE_EXT));
  // A one-component table may be wider than the RGBA one refused above: 8192 entries pass where
  // 4096 RGBA entries did not.
  copyColorTable(GL_TEXTURE_2D, GL_LUMINANCE, 0, 0, 8192);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(ColorTableTest, EveryEntryIsRefusedInsideBeginEnd) {
  const std::vector<GLubyte> data(16 * 4, 3);
  GLint iv = 0;
  GLfloat fv = 0;
  Bytes back(64);
  // The calls capture the buffers by reference and run only inside the loop below, while those
  // locals still exist. Their arguments are otherwise ordinary ones, with valid targets and
  // formats.
  const std::vector<std::pair<const char*, std::function<void()>>> entries = {
      {"glColorTableEXT", [&] { colorTable(GL_TEXTURE_2D, GL_RGBA, 4, GL_RGBA, GL_UNSIGNED_BYTE, data.data()); }},
      {"glColorSubTableEXT", [&] { colorSubTable(GL_TEXTURE_2D, 0, 1, GL_RGBA, GL_UNSIGNED_BYTE, data.data()); }},
      {"glCopyColorTableEXT", [&] { copyColorTable(GL_TEXTURE_2D, GL_RGBA, 0, 0, 4); }},
      {"glGetColorTableEXT", [&] { getColorTable(GL_TEXTURE_2D, GL_RGBA, GL_UNSIGNED_BYTE, back.data()); }},
      {"glGetColorTableParameterivEXT", [&] { getiv(GL_TEXTURE_2D, GL_COLOR_TABLE_WIDTH_EXT, &iv); }},
      {"glGetColorTableParameterfvEXT", [&] { getfv(GL_TEXTURE_2D, GL_COLOR_TABLE_WIDTH_EXT, &fv); }},
      {"glTexSubImage2D", [&] { glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, data.data()); }},
      {"glCopyTexSubImage2D", [] { glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 1, 1); }},
      {"glCopyTexImage2D", [] { glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 0, 0, 4, 4, 0); }},
  };
  for (const auto& [name, call] : entries) {
    SCOPED_TRACE(name);
    glBegin(GL_POINTS);
    call();
    glEnd();
    // Asked after glEnd, because glGetError is not allowed between glBegin and glEnd either.
    // Reading the error also clears it, so each entry starts the next round without one.
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
  }
}
}  // namespace
