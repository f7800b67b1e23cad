// The image commands in lists through the loader: each captures its client
// image under the unpack state of the moment it is compiled and replays
// exactly what the immediate command gave under that state, whatever the
// unpack state of the call; the checks raise their errors at once or at
// each call, in their order.
#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "drawable_setups.h"

namespace {
using ColorTableProc = void (*)(GLenum, GLenum, GLsizei, GLenum, GLenum, const GLvoid*);
using ColorSubTableProc = void (*)(GLenum, GLsizei, GLsizei, GLenum, GLenum, const GLvoid*);
using GetColorTableProc = void (*)(GLenum, GLenum, GLenum, GLvoid*);
using GetColorTableivProc = void (*)(GLenum, GLenum, GLint*);

using Bytes = std::vector<uint8_t>;

// The unpack state an image is compiled under, and the other one its list
// is called under.
struct Unpack {
  GLint lsbFirst, rowLength, skipRows, skipPixels, alignment;
};
// For RGBA bytes this state makes a row 160 bytes long and puts the first pixel at (40 + 3) * 4 =
// byte 172; under kCalled the first pixel is at byte 0. The same pointer therefore yields two
// different images.
constexpr Unpack kCompiled{1, 40, 1, 3, 1};
// These are GL's initial unpack values. The prepare functions also use them to load their own
// tightly packed arrays.
constexpr Unpack kCalled{0, 0, 0, 0, 4};
void setUnpack(const Unpack& u) {
  glPixelStorei(GL_UNPACK_LSB_FIRST, u.lsbFirst);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, u.rowLength);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, u.skipRows);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, u.skipPixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, u.alignment);
}

// A client image larger than any command here reads under either state.
const Bytes& clientImage() {
  // A single static buffer gives every run the same bytes at the same address, so only the unpack
  // state can change what a command reads. The 4 × 4 RGBA image under kCompiled, for example, ends
  // at byte 668.
  static const Bytes image = [] {
    Bytes b(16384);
    // Without the i >> 7 term the pattern would repeat every 256 bytes, since 37 * 256 is 0 modulo
    // 256. With it, byte 0 is 11 and byte 256 is 13, so reads from different offsets are less
    // likely to match by chance.
    for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(i * 37 + 11 + (i >> 7));
    return b;
  }();
  return image;
}

class ImageCommands : public DrawableSetupTest {
 protected:
  void SetUp() override {
    DrawableSetupTest::SetUp();
    // The paletted texture functions are extensions, so they are fetched by name and called
    // through pointers instead of being linked.
    colorTable = extensionProc<ColorTableProc>("glColorTableEXT");
    colorSubTable = extensionProc<ColorSubTableProc>("glColorSubTableEXT");
    getColorTable = extensionProc<GetColorTableProc>("glGetColorTableEXT");
    getColorTableiv = extensionProc<GetColorTableivProc>("glGetColorTableParameterivEXT");
  }
  template <class Record>
  static void compile(GLuint name, Record record, GLenum mode = GL_COMPILE) {
    glNewList(name, mode);
    record();
    glEndList();
  }
  static Bytes pixels() {
    // A row is 400 bytes, a multiple of every pack alignment GL accepts, so the buffer size holds
    // whatever the pack alignment is.
    Bytes p(100 * 100 * 4);
    glReadPixels(0, 0, 100, 100, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
  }
  static std::vector<GLfloat> rasterPosition() {
    std::vector<GLfloat> p(4);
    glGetFloatv(GL_CURRENT_RASTER_POSITION, p.data());
    return p;
  }

 public:
  // This and the procedure pointers are public because the case tables below reach them from plain
  // lambdas through an ImageCommands pointer. The -1 start tells a query that wrote nothing from a
  // table of width 0.
  GLint tableWidth(GLenum target) {
    GLint w = -1;
    getColorTableiv(target, GL_COLOR_TABLE_WIDTH_EXT, &w);
    return w;
  }
  ColorTableProc colorTable = nullptr;
  ColorSubTableProc colorSubTable = nullptr;
  GetColorTableProc getColorTable = nullptr;
  GetColorTableivProc getColorTableiv = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Setups, ImageCommands, ::testing::ValuesIn(kDrawableSetups), drawableSetupName);

// ---- Capture: each command replays what it gave under the compiled state --

// One image command: `prepare` sets the state it works on afresh, `command`
// gives it, `result` reads what it left.
struct Capture {
  const char* name;
  // Runs before every use of the command, so it must undo all that an earlier run left: pixels,
  // texels, table entries or raster position. It may change the unpack state, so the test sets its
  // own state afterwards.
  std::function<void(ImageCommands*)> prepare;
  std::function<void(ImageCommands*)> command;
  // Returns bytes that are compared whole, so the result also covers the parts that the command
  // should have left alone.
  std::function<Bytes(ImageCommands*)> result;
};

void freshFrame(ImageCommands*) {
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3f(1, 1, 1);
  // glBitmap moves the raster position, so it is set anew for each run; otherwise the next image
  // would land elsewhere. It comes after glColor3f because a bitmap is drawn in the colour that
  // was current when the raster position was set.
  glRasterPos2f(-0.5f, -0.5f);
}
Bytes framePixels(ImageCommands*) {
  Bytes p(100 * 100 * 4);
  glReadPixels(0, 0, 100, 100, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
  return p;
}

// A 4 × 4 RGBA texture bound to GL_TEXTURE_2D (and an 8-texel one to
// GL_TEXTURE_1D), its texels a known pattern.
void freshTextures(ImageCommands*) {
  // The pattern below holds only 64 bytes. Under kCompiled the upload would start at byte 172,
  // beyond its end, so the plain state has to be set first.
  setUnpack(kCalled);
  std::vector<GLubyte> base(4 * 4 * 4);
  // Texels run from 200 down to 137. The sub-image commands replace only part of them, so a replay
  // that writes to the wrong place changes the result.
  for (size_t i = 0; i < base.size(); ++i) base[i] = GLubyte(200 - i);
  glBindTexture(GL_TEXTURE_2D, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, base.data());
  glBindTexture(GL_TEXTURE_1D, 0);
  glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, base.data());
}
Bytes texels(GLenum target, size_t count) {
  // The buffer is filled with 0xEE, so bytes that the query does not write stay the same from run
  // to run and cannot upset the comparison.
  Bytes t(count * 4, 0xEE);
  glGetTexImage(target, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.data());
  return t;
}

void freshTable(ImageCommands* t) {
  // This also leaves the unpack state at kCalled, which the upload of 256 tight entries below
  // relies on.
  freshTextures(t);
  std::vector<GLubyte> base(256 * 4);
  for (size_t i = 0; i < base.size(); ++i) base[i] = GLubyte(i * 3);
  // All 256 entries are loaded again each time, because the ColorTableEXT case replaces the table
  // with one of 64 entries.
  t->colorTable(GL_TEXTURE_2D, GL_RGBA, 256, GL_RGBA, GL_UNSIGNED_BYTE, base.data());
}
Bytes tableEntries(ImageCommands* t) {
  // The buffer has room for the full 256 entries. After the 64-entry case the table accounts for
  // only the first 256 bytes of it.
  Bytes e(256 * 4, 0xEE);
  t->getColorTable(GL_TEXTURE_2D, GL_RGBA, GL_UNSIGNED_BYTE, e.data());
  return e;
}

void freshStipple(ImageCommands*) {
  setUnpack(kCalled);
  // A stipple is 32 × 32 bits, which makes 128 bytes; all ones is the known state that the command
  // overwrites.
  const Bytes solid(128, 0xFF);
  glPolygonStipple(solid.data());
}
Bytes stipple(ImageCommands*) {
  // A stipple row is 4 bytes, so this alignment adds no padding and the 32 rows fit the 128 bytes
  // exactly.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  Bytes s(128, 0xEE);
  glGetPolygonStipple(s.data());
  return s;
}

// Each entry pairs a command with the prepare and result functions for the state it changes. A new
// image command is covered by adding an entry, provided the two unpack states give it visibly
// different images.
const Capture kCaptures[] = {
    {"Bitmap", freshFrame, [](ImageCommands*) { glBitmap(16, 8, 0, 0, 2, 1, clientImage().data()); }, framePixels},
    {"DrawPixels", freshFrame,
     [](ImageCommands*) { glDrawPixels(5, 3, GL_RGBA, GL_UNSIGNED_BYTE, clientImage().data()); }, framePixels},
    {"DrawPixelsPackedType", freshFrame,
     [](ImageCommands*) { glDrawPixels(6, 2, GL_RGB, GL_UNSIGNED_BYTE_3_3_2_EXT, clientImage().data()); },
     framePixels},
    {"PolygonStipple", freshStipple, [](ImageCommands*) { glPolygonStipple(clientImage().data()); }, stipple},
    {"TexImage2D", freshTextures,
     [](ImageCommands*) {
       glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, clientImage().data());
     },
     [](ImageCommands*) { return texels(GL_TEXTURE_2D, 16); }},
    {"TexImage1D", freshTextures,
     [](ImageCommands*) {
       glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, clientImage().data());
     },
     [](ImageCommands*) { return texels(GL_TEXTURE_1D, 8); }},
    {"TexSubImage2D", freshTextures,
     [](ImageCommands*) {
       // The 2 × 3 block at (1, 1) leaves a border of the prepared pattern, so the comparison
       // checks its place and size as well as its texels.
       glTexSubImage2D(GL_TEXTURE_2D, 0, 1, 1, 2, 3, GL_RGBA, GL_UNSIGNED_BYTE, clientImage().data());
     },
     [](ImageCommands*) { return texels(GL_TEXTURE_2D, 16); }},
    {"TexSubImage1D", freshTextures,
     [](ImageCommands*) { glTexSubImage1D(GL_TEXTURE_1D, 0, 2, 5, GL_RGBA, GL_UNSIGNED_BYTE, clientImage().data()); },
     [](ImageCommands*) { return texels(GL_TEXTURE_1D, 8); }},
    {"ColorTableEXT", freshTable,
     [](ImageCommands* t) { t->colorTable(GL_TEXTURE_2D, GL_RGBA, 64, GL_RGB, GL_UNSIGNED_BYTE, clientImage().data()); },
     tableEntries},
    {"ColorSubTableEXT", freshTable,
     [](ImageCommands* t) { t->colorSubTable(GL_TEXTURE_2D, 10, 20, GL_RGBA, GL_UNSIGNED_BYTE, clientImage().data()); },
     tableEntries},
};

// For each command there is first a direct run under kCompiled as the reference, then a direct run
// under kCalled that must differ. After that, lists compiled in both modes under kCompiled and
// called under kCalled must match the reference.
TEST_P(ImageCommands, EveryImageCommandReplaysTheImageOfItsCompileTimeUnpackState) {
  for (const Capture& c : kCaptures) {
    SCOPED_TRACE(c.name);
    c.prepare(this);
    setUnpack(kCompiled);
    c.command(this);
    // A refused command would leave the prepared state as its reference, and a list that does
    // nothing would then match it.
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const Bytes immediate = c.result(this);

    c.prepare(this);
    setUnpack(kCalled);
    c.command(this);
    EXPECT_NE(c.result(this), immediate) << "the two unpack states read the same image: the case shows nothing";

    for (GLenum mode : {GLenum(GL_COMPILE), GLenum(GL_COMPILE_AND_EXECUTE)}) {
      c.prepare(this);
      setUnpack(kCompiled);
      compile(1, [&] { c.command(this); }, mode);
      if (mode == GL_COMPILE_AND_EXECUTE) {
        // In this mode the command also takes effect while it is recorded, so the reference must
        // already be there before any glCallList.
        EXPECT_EQ(c.result(this), immediate) << "run while compiled";
      }
      // Preparing again wipes what GL_COMPILE_AND_EXECUTE has just drawn or loaded, so a match
      // below can come only from the replay. The order matters, as prepare may set the unpack
      // state itself.
      c.prepare(this);
      setUnpack(kCalled);
      glCallList(1);
      EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
      EXPECT_EQ(c.result(this), immediate) << (mode == GL_COMPILE ? "GL_COMPILE" : "GL_COMPILE_AND_EXECUTE");
    }
  }
  setUnpack(kCalled);
}

// ---- The Part's own cases ------------------------------------------------

TEST_P(ImageCommands, ABitmapCompiledUnderLsbFirstDrawsTheImmediatePixels) {
  // Eight rows of two bytes. In the first, 0x01 0x80, least significant bit first lights pixels 0
  // and 15; most significant bit first lights pixels 7 and 8.
  const GLubyte bits[16] = {0x01, 0x80, 0x03, 0x00, 0x07, 0x00, 0x0F, 0x01, 0x1F, 0x03, 0x3F, 0x07, 0x7F, 0x0F, 0xFF, 0x1F};
  // The raster position is recorded together with the bitmap, so the replay starts from the same
  // place whatever the previous draw left.
  auto draw = [&] {
    glRasterPos2f(-0.5f, -0.5f);
    glBitmap(16, 8, 0, 0, 0, 0, bits);
  };
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glPixelStorei(GL_UNPACK_LSB_FIRST, 1);
  draw();
  const Bytes lsbFirst = pixels();
  compile(1, draw);
  glPixelStorei(GL_UNPACK_LSB_FIRST, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  draw();
  // Shows that the bit order matters for this image; if both orders drew the same, the last check
  // would prove nothing.
  ASSERT_NE(pixels(), lsbFirst);
  glClear(GL_COLOR_BUFFER_BIT);
  glCallList(1);
  EXPECT_EQ(pixels(), lsbFirst);
}

TEST_P(ImageCommands, AnEmptyBitmapStillMovesTheRasterPosition) {
  // A bitmap of no size has no image to capture, so the null pointer is valid, yet the move of 10
  // pixels in x must still be recorded.
  compile(1, [] { glBitmap(0, 0, 0, 0, 10, 0, nullptr); });
  glRasterPos2f(0, 0);
  const std::vector<GLfloat> before = rasterPosition();
  glCallList(1);
  EXPECT_EQ(rasterPosition()[0], before[0] + 10);
  EXPECT_EQ(rasterPosition()[1], before[1]);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(ImageCommands, DrawPixelsRowsPaddedAtCompileTimeReplayUnderAlignmentOne) {
  // 3 × 2 RGB bytes, rows padded to 12 bytes by alignment 4.
  const GLubyte image[24] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9, 255, 255, 0, 0, 255, 255, 255, 0, 255, 9, 9, 9};
  auto draw = [&] {
    glRasterPos2f(-0.5f, -0.5f);
    glDrawPixels(3, 2, GL_RGB, GL_UNSIGNED_BYTE, image);
  };
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glClear(GL_COLOR_BUFFER_BIT);
  draw();
  const Bytes immediate = pixels();
  compile(1, draw);
  // If the replay read the client rows again under alignment 1, the second row would start at byte
  // 9, the 9, 9, 9 padding, instead of at byte 12.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glCallList(1);
  EXPECT_EQ(pixels(), immediate);
}

TEST_P(ImageCommands, ReplayedImagesGiveTheImmediateFeedbackTokens) {
  auto feedback = [](const std::function<void()>& draw) {
    // Two RGBA tokens need 16 values: each has the token itself, 3 coordinates and 4 colour
    // components. The 64 floats are therefore ample.
    std::vector<GLfloat> buffer(64, -7.0f);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glRasterPos2f(0.25f, -0.5f);
    draw();
    // On leaving feedback mode glRenderMode returns the number of values written, or a negative
    // number if the buffer overflowed. The clamp turns an overflow into an empty vector, which the
    // ASSERT_FALSE below catches before element 0 is read.
    buffer.resize(size_t(std::max(glRenderMode(GL_RENDER), 0)));
    return buffer;
  };
  auto draw = [] {
    glDrawPixels(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, clientImage().data());
    glBitmap(8, 1, 0, 0, 3, 0, clientImage().data());
  };
  const std::vector<GLfloat> immediate = feedback(draw);
  ASSERT_FALSE(immediate.empty());
  EXPECT_EQ(immediate[0], GLfloat(GL_DRAW_PIXEL_TOKEN));
  compile(1, draw);
  EXPECT_EQ(feedback([] { glCallList(1); }), immediate);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(ImageCommands, AProxyTexImageRunsWhileTheListIsOpen) {
  glNewList(1, GL_COMPILE);
  glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  GLint width = -1;
  glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  // The list is open in GL_COMPILE mode, yet the proxy already has its width, so the command ran
  // at once.
  EXPECT_EQ(width, 64);
  glEndList();
  // The proxy is set to width 0 so that a recorded copy of the command would show, by bringing the
  // width back to 64.
  glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA, 0, 0, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glCallList(1);
  glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  EXPECT_EQ(width, 0) << "nothing was recorded";
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(ImageCommands, ATooLargeProxyTableRecordsAnOpThatEmptiesTheProxy) {
  colorTable(GL_PROXY_TEXTURE_2D, GL_RGBA, 256, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  ASSERT_EQ(tableWidth(GL_PROXY_TEXTURE_2D), 256);
  // The width stays at 256 after compiling and drops to 0 only at the call. For a proxy, being too
  // large is reported through the width and raises no error, neither now nor at the call.
  compile(1, [&] { colorTable(GL_PROXY_TEXTURE_2D, GL_RGBA, 65536, GL_RGBA, GL_UNSIGNED_BYTE, nullptr); });
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(tableWidth(GL_PROXY_TEXTURE_2D), 256);
  glCallList(1);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(tableWidth(GL_PROXY_TEXTURE_2D), 0);
}

TEST_P(ImageCommands, AProxyTableTakesNoEntriesAndANullTextureImageIsNeverRead) {
  // A proxy of a fitting size records its description only; the null
  // pointers would fault if read.
  compile(1, [&] {
    colorTable(GL_PROXY_TEXTURE_1D, GL_RGBA, 128, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  });
  glCallList(1);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(tableWidth(GL_PROXY_TEXTURE_1D), 128);
  GLint width = -1;
  // A null image still defines the level, so the recorded command has to give the texture its
  // width of 8.
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  EXPECT_EQ(width, 8);
}

// ---- Errors ---------------------------------------------------------------

// A command compiled with arguments it refuses: recorded and raised at each
// call (never while compiling), or raised at once and recorded not at all.
struct ErrorCase {
  const char* name;
  std::function<void(ImageCommands*)> command;
  GLenum error;
  // True means the error appears while compiling and the list stays empty, so later calls are
  // silent. False means compiling is silent and every call raises the error.
  bool atOnce;
};

// This holds exactly one RGBA pixel of bytes. Several cases describe far larger images, such as
// the 255-entry table of 1020 bytes, so they must be refused before the image is read.
const GLubyte kFourBytes[4] = {1, 2, 3, 4};
// Some entries break two rules at once to fix the order of the checks: a width of -2 with an
// unknown format must give GL_INVALID_VALUE, so the size is checked first. An unknown format with
// a packed type gives GL_INVALID_ENUM, so the format is checked before its match with the type. In
// the last two, INT_MAX squared times 16 bytes is about 2 to the 66th, past even 64 bits.
const ErrorCase kErrors[] = {
    {"BitmapNegativeWidth", [](ImageCommands*) { glBitmap(-1, 8, 0, 0, 0, 0, kFourBytes); }, GL_INVALID_VALUE, false},
    {"DrawPixelsNegativeHeight",
     [](ImageCommands*) { glDrawPixels(2, -1, GL_RGBA, GL_UNSIGNED_BYTE, kFourBytes); }, GL_INVALID_VALUE, false},
    {"DrawPixelsSizeBeforeFormat", [](ImageCommands*) { glDrawPixels(-2, 1, 0x1234, GL_UNSIGNED_BYTE, kFourBytes); },
     GL_INVALID_VALUE, false},
    {"DrawPixelsNotAFormat", [](ImageCommands*) { glDrawPixels(1, 1, GL_INTENSITY, GL_UNSIGNED_BYTE, kFourBytes); },
     GL_INVALID_ENUM, false},
    {"DrawPixelsFormatBeforeType", [](ImageCommands*) { glDrawPixels(1, 1, 0x1234, GL_UNSIGNED_BYTE_3_3_2_EXT, kFourBytes); },
     GL_INVALID_ENUM, false},
    {"DrawPixelsBitmapOfColours", [](ImageCommands*) { glDrawPixels(1, 1, GL_RGBA, GL_BITMAP, kFourBytes); },
     GL_INVALID_ENUM, false},
    {"DrawPixelsNotAType", [](ImageCommands*) { glDrawPixels(1, 1, GL_RGBA, 0x1234, kFourBytes); }, GL_INVALID_ENUM,
     false},
    {"DrawPixels332OfRgba",
     [](ImageCommands*) { glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE_3_3_2_EXT, kFourBytes); },
     GL_INVALID_OPERATION, true},
    {"TexImage2DBorderTwo",
     [](ImageCommands*) { glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 2, GL_RGBA, GL_UNSIGNED_BYTE, kFourBytes); },
     GL_INVALID_VALUE, false},
    // Wider than the largest level: refused without reading the 4 bytes.
    {"TexImage2DWiderThanTheLargestLevel",
     [](ImageCommands*) { glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4096, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, kFourBytes); },
     GL_INVALID_VALUE, false},
    {"TexImage1DStencilImage",
     [](ImageCommands*) { glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, 1, 0, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, kFourBytes); },
     GL_INVALID_ENUM, false},
    {"TexImage2D4444OfRgb",
     [](ImageCommands*) {
       // The packed type holds four components and GL_RGB has three. This kind of mismatch is
       // raised while compiling, unlike an unknown format or type.
       glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGB, GL_UNSIGNED_SHORT_4_4_4_4_EXT, kFourBytes);
     },
     GL_INVALID_OPERATION, true},
    {"TexImage2DNotATargetAtTheCall",
     [](ImageCommands*) { glTexImage2D(GL_TEXTURE_1D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, kFourBytes); },
     GL_INVALID_ENUM, false},
    {"TexSubImage2DNegativeHeight",
     [](ImageCommands*) { glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, -1, GL_RGBA, GL_UNSIGNED_BYTE, kFourBytes); },
     GL_INVALID_VALUE, false},
    {"TexSubImage1D8888OfLuminance",
     [](ImageCommands*) { glTexSubImage1D(GL_TEXTURE_1D, 0, 0, 1, GL_LUMINANCE, GL_UNSIGNED_INT_8_8_8_8_EXT, kFourBytes); },
     GL_INVALID_OPERATION, true},
    {"ColorTableWidthNotAPowerOfTwo",
     [](ImageCommands* t) { t->colorTable(GL_TEXTURE_2D, GL_RGBA, 255, GL_RGBA, GL_UNSIGNED_BYTE, kFourBytes); },
     GL_INVALID_VALUE, false},
    {"ColorTableTooLarge",
     [](ImageCommands* t) { t->colorTable(GL_TEXTURE_2D, GL_RGBA, 65536, GL_RGBA, GL_UNSIGNED_BYTE, kFourBytes); },
     GL_TABLE_TOO_LARGE_EXT, false},
    {"ColorSubTableNotATarget",
     [](ImageCommands* t) { t->colorSubTable(GL_PROXY_TEXTURE_2D, 0, 1, GL_RGBA, GL_UNSIGNED_BYTE, kFourBytes); },
     GL_INVALID_ENUM, false},
    // Sizes that cannot be held: no op, whatever the image pointer.
    {"DrawPixelsTooLargeToHold",
     [](ImageCommands*) { glDrawPixels(INT_MAX, INT_MAX, GL_RGBA, GL_FLOAT, kFourBytes); }, GL_OUT_OF_MEMORY, true},
    {"BitmapTooLargeToHold", [](ImageCommands*) { glBitmap(INT_MAX, INT_MAX, 0, 0, 0, 0, kFourBytes); },
     GL_OUT_OF_MEMORY, true},
};

TEST_P(ImageCommands, RefusedArgumentsRaiseAtOnceOrAtEveryCall) {
  glRasterPos2f(0, 0);
  for (const ErrorCase& c : kErrors) {
    SCOPED_TRACE(c.name);
    glNewList(1, GL_COMPILE);
    c.command(this);
    // glGetError is not recorded in a list, so it can be read while the list is open. The read
    // also clears the error, so the calls below start from none.
    EXPECT_EQ(glGetError(), c.atOnce ? c.error : GLenum(GL_NO_ERROR)) << "while compiling";
    glEndList();
    // The second call shows that the error belongs to the list and is not used up by the first
    // run.
    for (int call = 0; call < 2; ++call) {
      glCallList(1);
      EXPECT_EQ(glGetError(), c.atOnce ? GLenum(GL_NO_ERROR) : c.error) << "call " << call;
    }
  }
}

// glGetError refuses inside glBegin/glEnd: each error is read after glEnd.
TEST_P(ImageCommands, AColorTableInsideBeginIsRefusedAtOnceAndNotRecorded) {
  // Executing while compiling makes glBegin take effect, so the table call really happens inside a
  // primitive.
  glNewList(1, GL_COMPILE_AND_EXECUTE);
  glBegin(GL_POINTS);
  colorTable(GL_TEXTURE_2D, GL_RGBA, 4, GL_RGBA, GL_UNSIGNED_BYTE, kFourBytes);
  glEnd();
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
  // A second glBegin is needed because the first had to be ended before its error could be read.
  glBegin(GL_POINTS);
  colorSubTable(GL_TEXTURE_2D, 0, 1, GL_RGBA, GL_UNSIGNED_BYTE, kFourBytes);
  glEnd();
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
  glEndList();
  EXPECT_EQ(tableWidth(GL_TEXTURE_2D), 0);
  glCallList(1);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "nothing was recorded for the tables";
  EXPECT_EQ(tableWidth(GL_TEXTURE_2D), 0);
}

// Unlike the table commands, a stipple inside glBegin goes into the list. Its error comes once as
// it executes during compiling and again when the list is called, and in both cases the solid
// pattern stays in force.
TEST_P(ImageCommands, AStippleRecordedInsideBeginRefusesWhenItRuns) {
  const Bytes solid(128, 0xFF), mask(128, 0x0F);
  glPolygonStipple(solid.data());
  glNewList(1, GL_COMPILE_AND_EXECUTE);
  glBegin(GL_POINTS);
  glPolygonStipple(mask.data());
  glEnd();
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
  glEndList();
  glCallList(1);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
  // Starting from zeros means that a match with the solid pattern can come only from the query.
  Bytes read(128, 0);
  glGetPolygonStipple(read.data());
  EXPECT_EQ(read, solid);
}

TEST_P(ImageCommands, ARecordedStippleTakesEffectAtTheNextPrimitive) {
  // Even rows are all ones and odd rows all zeros, so the stippled square shows horizontal stripes
  // that a solid one does not.
  Bytes halves(128);
  for (size_t r = 0; r < 32; ++r)
    for (size_t b = 0; b < 4; ++b) halves[r * 4 + b] = r % 2 ? 0x00 : 0xFF;
  compile(1, [&] { glPolygonStipple(halves.data()); });
  glEnable(GL_POLYGON_STIPPLE);
  // The square is not part of the list. It clears the frame and draws with whatever stipple is
  // current, so its pixels show which pattern is in force.
  auto square = [] {
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    glRectf(-0.5f, -0.5f, 0.5f, 0.5f);
  };
  glPolygonStipple(halves.data());
  square();
  const Bytes immediate = pixels();
  const Bytes solid(128, 0xFF);
  glPolygonStipple(solid.data());
  square();
  // The solid pattern must be seen to have replaced the stripes, or the match after glCallList
  // could be left over from the immediate call.
  ASSERT_NE(pixels(), immediate);
  glCallList(1);
  square();
  EXPECT_EQ(pixels(), immediate);
}
}  // namespace
