// The pixel-state commands, the pixel maps and the three pixel commands
// through the loader, on a double-buffered window and a memory DC.
#include <cmath>
#include <cstring>
#include <vector>
#include "gl_context_fixture.h"

namespace {
// Exercises the public pixel entry points and checks them through glGetError and the state
// queries. The PixelCommands fixture makes a 64 by 64 drawable current before each test, and each
// test runs once for a window and once for a memory DC. Most tests follow one pattern: issue a
// command, read the error, then query the state to see that a refused command changed nothing.
// Reading the error also clears it, so a check that is left out would let its error surface in a
// later one.
GLenum error() { return glGetError(); }
constexpr GLenum kNoError = GL_NO_ERROR;

class PixelCommands : public GlContextTest, public ::testing::WithParamInterface<Drawable> {
 protected:
  void SetUp() override {
    GlContextTest::SetUp();
    DrawableSpec spec;
    spec.kind = GetParam();
    spec.width = spec.height = 64;
    // Only the window has a back buffer, which is what ReadBufferFollowsTheVisual relies on.
    spec.doubleBuffered = GetParam() == Drawable::Window;
    // A fatal failure in SetUp keeps the test body from running without a current context.
    ASSERT_TRUE(makeCurrent(spec));
  }
  static GLint integer(GLenum pname) {
    // An unlikely start value, so a query that fails and writes nothing does not pass for a real
    // result.
    GLint v = -12345;
    glGetIntegerv(pname, &v);
    return v;
  }
  static GLfloat real(GLenum pname) {
    GLfloat v = -12345.0f;
    glGetFloatv(pname, &v);
    return v;
  }
};

TEST_P(PixelCommands, PixelStoreRoundsTheCountsAndRefusesBadValues) {
  glPixelStoref(GL_UNPACK_ALIGNMENT, 3.5f);
  EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 4);
  // Counts are rounded before they are checked: 2.4 becomes the valid alignment 2, while 2.6
  // becomes 3, which is not a power of two and is refused. In the same way -0.4 becomes 0 and is
  // not negative.
  glPixelStoref(GL_UNPACK_ALIGNMENT, 2.4f);
  EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 2);
  glPixelStoref(GL_UNPACK_ALIGNMENT, 2.6f);
  EXPECT_EQ(error(), GLenum(GL_INVALID_VALUE));
  EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 2);
  glPixelStoref(GL_PACK_ROW_LENGTH, -0.4f);
  EXPECT_EQ(error(), kNoError);
  EXPECT_EQ(integer(GL_PACK_ROW_LENGTH), 0);
  glPixelStorei(GL_PACK_SKIP_ROWS, 7);
  glPixelStorei(GL_PACK_SKIP_ROWS, -1);
  EXPECT_EQ(error(), GLenum(GL_INVALID_VALUE));
  EXPECT_EQ(integer(GL_PACK_SKIP_ROWS), 7);
  glPixelStorei(GL_ZOOM_X, 1);
  EXPECT_EQ(error(), GLenum(GL_INVALID_ENUM));
  // Booleans are tested against zero without rounding; rounding would turn 0.25 into 0 and switch
  // the swap off.
  glPixelStoref(GL_UNPACK_SWAP_BYTES, 0.25f);
  EXPECT_EQ(integer(GL_UNPACK_SWAP_BYTES), 1);
  glPixelStorei(GL_PACK_LSB_FIRST, 5);
  EXPECT_EQ(integer(GL_PACK_LSB_FIRST), 1);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 3);
  EXPECT_EQ(integer(GL_UNPACK_SKIP_PIXELS), 3);
  EXPECT_EQ(integer(GL_PACK_SKIP_PIXELS), 0);
  EXPECT_EQ(error(), kNoError);
}

TEST_P(PixelCommands, PixelTransferAndZoom) {
  // Halves round away from zero: -1.5 gives -2 and 2.5 gives 3.
  glPixelTransferf(GL_INDEX_SHIFT, -1.5f);
  EXPECT_EQ(integer(GL_INDEX_SHIFT), -2);
  glPixelTransferf(GL_INDEX_SHIFT, 2.5f);
  EXPECT_EQ(integer(GL_INDEX_SHIFT), 3);
  glPixelTransferi(GL_INDEX_OFFSET, -7);
  EXPECT_EQ(integer(GL_INDEX_OFFSET), -7);
  glPixelTransferi(GL_ZOOM_X, 1);
  EXPECT_EQ(error(), GLenum(GL_INVALID_ENUM));
  glPixelTransferf(GL_RED_SCALE, 3.0f);
  EXPECT_EQ(real(GL_RED_SCALE), 3.0f);
  glPixelTransferf(GL_DEPTH_BIAS, -2.0f);
  EXPECT_EQ(real(GL_DEPTH_BIAS), -2.0f);
  glPixelTransferi(GL_MAP_COLOR, 2);
  EXPECT_EQ(integer(GL_MAP_COLOR), 1);
  // The stored zoom is coarser than a float, so 1.0001 reads back as exactly 1.0, while 0.75
  // further down survives unchanged.
  glPixelZoom(1.0001f, -2.0f);
  EXPECT_EQ(real(GL_ZOOM_X), 1.0f);
  EXPECT_EQ(real(GL_ZOOM_Y), -2.0f);
  glPixelZoom(0.0f, 0.0f);
  EXPECT_EQ(error(), kNoError);
  EXPECT_EQ(real(GL_ZOOM_X), 0.0f);
  // A huge factor saturates instead of wrapping to a negative zoom.
  glPixelZoom(3.0e6f, -3.0e6f);
  EXPECT_EQ(real(GL_ZOOM_X), 1048576.0f);
  EXPECT_EQ(real(GL_ZOOM_Y), -1048576.0f);
  // A NaN factor becomes 0 without an error, and the other factor is still taken over.
  glPixelZoom(NAN, 0.75f);
  EXPECT_EQ(real(GL_ZOOM_X), 0.0f);
  EXPECT_EQ(real(GL_ZOOM_Y), 0.75f);
  // The shift saturates at the largest int, since converting 1e20 directly would overflow.
  glPixelTransferf(GL_INDEX_SHIFT, 1e20f);
  EXPECT_EQ(integer(GL_INDEX_SHIFT), 2147483647);
  EXPECT_EQ(error(), kNoError);
}

TEST_P(PixelCommands, PixelMapSizesAndConversions) {
  const GLfloat three[3] = {0.25f, 0.5f, 0.75f};
  // Maps indexed by a colour index need a power-of-two size, so 3 entries are refused here but
  // accepted for R_TO_R, which is indexed by a component.
  glPixelMapfv(GL_PIXEL_MAP_I_TO_R, 3, three);
  EXPECT_EQ(error(), GLenum(GL_INVALID_VALUE));
  glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 3, three);
  EXPECT_EQ(error(), kNoError);
  EXPECT_EQ(integer(GL_PIXEL_MAP_R_TO_R_SIZE), 3);
  GLfloat back[4] = {};
  glGetPixelMapfv(GL_PIXEL_MAP_R_TO_R, back);
  EXPECT_EQ(back[2], 0.75f);
  // Size 0 resets a component map to a single entry of 0 and reads no values, so the null pointer
  // is allowed. The I_TO_I map below refuses the same size.
  glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 0, nullptr);
  EXPECT_EQ(error(), kNoError);
  EXPECT_EQ(integer(GL_PIXEL_MAP_R_TO_R_SIZE), 1);
  // The 9 has to be overwritten, which shows that the query really returns the one remaining
  // entry.
  back[0] = 9.0f;
  glGetPixelMapfv(GL_PIXEL_MAP_R_TO_R, back);
  EXPECT_EQ(back[0], 0.0f);
  glPixelMapfv(GL_PIXEL_MAP_I_TO_I, 0, three);
  EXPECT_EQ(error(), GLenum(GL_INVALID_VALUE));

  const GLfloat outOfRange[2] = {-0.5f, 1.5f};
  glPixelMapfv(GL_PIXEL_MAP_G_TO_G, 2, outOfRange);
  glGetPixelMapfv(GL_PIXEL_MAP_G_TO_G, back);
  EXPECT_EQ(back[0], 0.0f);
  EXPECT_EQ(back[1], 1.0f);
  const GLfloat halves[2] = {2.5f, -2.5f};
  glPixelMapfv(GL_PIXEL_MAP_S_TO_S, 2, halves);
  // The stencil entries are signed and the unsigned query returns their bits, so the casts back to
  // GLint recover 3 and -3.
  GLuint stencil[2] = {};
  glGetPixelMapuiv(GL_PIXEL_MAP_S_TO_S, stencil);
  EXPECT_EQ(GLint(stencil[0]), 3);
  EXPECT_EQ(GLint(stencil[1]), -3);
  const GLushort full = 65535;
  glPixelMapusv(GL_PIXEL_MAP_A_TO_A, 1, &full);
  glGetPixelMapfv(GL_PIXEL_MAP_A_TO_A, back);
  EXPECT_EQ(back[0], 1.0f);
  // Index entries keep all 32 bits: the unsigned query returns them unchanged, the float query
  // reads them as the signed value -1, and the unsigned short query yields the low 16 bits.
  const GLuint allBits = 0xFFFFFFFFu;
  glPixelMapuiv(GL_PIXEL_MAP_I_TO_I, 1, &allBits);
  GLuint index = 0;
  glGetPixelMapuiv(GL_PIXEL_MAP_I_TO_I, &index);
  EXPECT_EQ(index, 0xFFFFFFFFu);
  GLfloat indexAsFloat = 0;
  glGetPixelMapfv(GL_PIXEL_MAP_I_TO_I, &indexAsFloat);
  EXPECT_EQ(indexAsFloat, -1.0f);
  GLushort low = 0;
  glGetPixelMapusv(GL_PIXEL_MAP_I_TO_I, &low);
  EXPECT_EQ(low, 0xFFFF);
  EXPECT_EQ(error(), kNoError);
}

TEST_P(PixelCommands, FloatMapsReadBackAsIntegers) {
  GLuint asUint = 7;
  glGetPixelMapuiv(GL_PIXEL_MAP_R_TO_R, &asUint);
  EXPECT_EQ(asUint, 0u);
  const GLfloat one = 1.0f;
  glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 1, &one);
  glGetPixelMapuiv(GL_PIXEL_MAP_R_TO_R, &asUint);
  // Full scale for 1.0 is 4294964992, not 2^32 - 1. The unsigned setter divides by the same
  // number, so a quarter of it comes back as 0.25.
  EXPECT_EQ(asUint, 4294964992u);
  GLushort asUshort = 0;
  glGetPixelMapusv(GL_PIXEL_MAP_R_TO_R, &asUshort);
  EXPECT_EQ(asUshort, 65535);
  const GLuint quarter = 1073741248u;   // 0.25 of 4294964992
  glPixelMapuiv(GL_PIXEL_MAP_B_TO_B, 1, &quarter);
  GLfloat b = 0;
  glGetPixelMapfv(GL_PIXEL_MAP_B_TO_B, &b);
  EXPECT_FLOAT_EQ(b, 0.25f);
}

TEST_P(PixelCommands, OversizedMapsAreRefusedAndKeepTheOldMap) {
  const GLfloat two[2] = {0.125f, 0.875f};
  glPixelMapfv(GL_PIXEL_MAP_B_TO_B, 2, two);
  // One entry more than the largest accepted size, 65536.
  std::vector<GLfloat> big(65537, 0.5f);
  glPixelMapfv(GL_PIXEL_MAP_B_TO_B, 65537, big.data());
  EXPECT_EQ(error(), GLenum(GL_INVALID_VALUE));
  EXPECT_EQ(integer(GL_PIXEL_MAP_B_TO_B_SIZE), 2);
  GLfloat back[2] = {};
  glGetPixelMapfv(GL_PIXEL_MAP_B_TO_B, back);
  EXPECT_EQ(back[1], 0.875f);
  // 0x40000001 entries: a size whose byte count wraps in 32 bits.
  glPixelMapfv(GL_PIXEL_MAP_B_TO_B, 0x40000001, big.data());
  EXPECT_EQ(error(), GLenum(GL_INVALID_VALUE));
  std::vector<GLuint> indices(65536, 5u);
  glPixelMapuiv(GL_PIXEL_MAP_I_TO_G, 65536, indices.data());
  EXPECT_EQ(error(), kNoError);
  EXPECT_EQ(integer(GL_PIXEL_MAP_I_TO_G_SIZE), 65536);
}

TEST_P(PixelCommands, MapQueriesRefuseOtherNamesAndWriteNothing) {
  GLfloat canary[2] = {42.0f, 42.0f};
  // The names on either side of the valid range are tried, since a slip there would index outside
  // the table of maps.
  glGetPixelMapfv(GL_PIXEL_MAP_I_TO_I - 1, canary);
  EXPECT_EQ(error(), GLenum(GL_INVALID_ENUM));
  glGetPixelMapfv(GL_PIXEL_MAP_A_TO_A + 1, canary);
  EXPECT_EQ(error(), GLenum(GL_INVALID_ENUM));
  EXPECT_EQ(canary[0], 42.0f);
  glPixelMapfv(GL_PIXEL_MAP_A_TO_A + 1, 1, canary);
  EXPECT_EQ(error(), GLenum(GL_INVALID_ENUM));
  // All of these commands are illegal between glBegin and glEnd. glGetError is illegal there too,
  // so the error is read once after glEnd, and the unchanged canary and state show that each
  // setter and the query were refused.
  glBegin(GL_POINTS);
  glGetPixelMapfv(GL_PIXEL_MAP_R_TO_R, canary);
  glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 1, canary);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelZoom(2, 2);
  glPixelTransferf(GL_RED_BIAS, 1);
  glReadBuffer(GL_FRONT);
  glEnd();
  EXPECT_EQ(error(), GLenum(GL_INVALID_OPERATION));
  EXPECT_EQ(canary[0], 42.0f);
  EXPECT_EQ(integer(GL_PACK_ALIGNMENT), 4);
  EXPECT_EQ(real(GL_ZOOM_X), 1.0f);
  EXPECT_EQ(real(GL_RED_BIAS), 0.0f);
}

TEST_P(PixelCommands, ReadBufferFollowsTheVisual) {
  const bool doubleBuffered = GetParam() == Drawable::Window;
  EXPECT_EQ(integer(GL_READ_BUFFER), doubleBuffered ? GL_BACK : GL_FRONT);
  glReadBuffer(GL_BACK);
  EXPECT_EQ(error(), doubleBuffered ? kNoError : GLenum(GL_INVALID_OPERATION));
  glReadBuffer(GL_FRONT_LEFT);
  EXPECT_EQ(error(), kNoError);
  EXPECT_EQ(integer(GL_READ_BUFFER), GL_FRONT_LEFT);
  // These names are known to GL but refer to buffers this drawable lacks, so the error is an
  // invalid operation and not an invalid enum.
  for (GLenum refused : {GLenum(GL_AUX0), GLenum(GL_AUX0 + 200), GLenum(GL_FRONT_RIGHT), GLenum(GL_RIGHT)}) {
    glReadBuffer(refused);
    EXPECT_EQ(error(), GLenum(GL_INVALID_OPERATION)) << std::hex << refused;
  }
  // GL_FRONT_AND_BACK is a name for glDrawBuffer only; a read needs a single source.
  for (GLenum unknown : {GLenum(GL_FRONT_AND_BACK), GLenum(0x500), GLenum(GL_FRONT_LEFT - 1)}) {
    glReadBuffer(unknown);
    EXPECT_EQ(error(), GLenum(GL_INVALID_ENUM)) << std::hex << unknown;
  }
  EXPECT_EQ(integer(GL_READ_BUFFER), GL_FRONT_LEFT);
}

struct ArgumentCase {
  const char* name;
  int command;   // 0 draw, 1 read, 2 copy
  GLsizei width;
  GLenum format;   // the type of a copy
  GLenum type;
  GLenum expected;
};

// A fixture of its own, so its test needs its own instantiation below; the tests of PixelCommands
// are not repeated for it.
class PixelArguments : public PixelCommands {
 protected:
  void run(const ArgumentCase& c) {
    GLubyte image[64] = {};
    switch (c.command) {
      case 0: glDrawPixels(c.width, 1, c.format, c.type, image); break;
      case 1: glReadPixels(0, 0, c.width, 1, c.format, c.type, image); break;
      // glCopyPixels takes no pixel type, so c.type is ignored and c.format carries its buffer
      // type.
      default: glCopyPixels(0, 0, c.width, 1, c.format); break;
    }
  }
};

TEST_P(PixelArguments, SizeFormatTypeInThatOrder) {
  // Depth and stencil bits depend on the pixel format obtained, so the expected error is worked
  // out from what the context reports.
  const GLenum depth = integer(GL_DEPTH_BITS) > 0 ? kNoError : GLenum(GL_INVALID_OPERATION);
  const GLenum stencil = integer(GL_STENCIL_BITS) > 0 ? kNoError : GLenum(GL_INVALID_OPERATION);
  // Cases with two faults fix the order of the checks: width -1 with format 0 has to give the
  // value error, so the size is tested first. Draws and reads also differ: RGBA as a bitmap is an
  // enum error for a draw but an operation error for a read, and colour indices can be drawn into
  // an RGBA drawable but not read from it.
  const ArgumentCase cases[] = {
      {"draw RGBA as bitmap", 0, 1, GL_RGBA, GL_BITMAP, GL_INVALID_ENUM},
      {"read RGBA as bitmap", 1, 1, GL_RGBA, GL_BITMAP, GL_INVALID_OPERATION},
      {"read colour index in RGBA", 1, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, GL_INVALID_OPERATION},
      {"draw colour index in RGBA", 0, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, GL_NO_ERROR},
      {"draw bitmap index", 0, 1, GL_COLOR_INDEX, GL_BITMAP, GL_NO_ERROR},
      {"draw depth", 0, 1, GL_DEPTH_COMPONENT, GL_FLOAT, GL_NO_ERROR},
      {"read depth", 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, depth},
      {"size before format", 0, -1, 0, GL_UNSIGNED_BYTE, GL_INVALID_VALUE},
      {"read size before format", 1, -1, 0, 0, GL_INVALID_VALUE},
      {"format before type", 0, 1, 0, 0, GL_INVALID_ENUM},
      {"unknown type", 0, 1, GL_RGBA, GL_DOUBLE, GL_INVALID_ENUM},
      {"3_3_2 with RGBA", 0, 1, GL_RGBA, GL_UNSIGNED_BYTE_3_3_2_EXT, GL_INVALID_OPERATION},
      {"3_3_2 with BGR", 0, 1, GL_BGR_EXT, GL_UNSIGNED_BYTE_3_3_2_EXT, GL_NO_ERROR},
      {"4_4_4_4 with RGB", 1, 1, GL_RGB, GL_UNSIGNED_SHORT_4_4_4_4_EXT, GL_INVALID_OPERATION},
      {"8_8_8_8 with ABGR", 1, 1, GL_ABGR_EXT, GL_UNSIGNED_INT_8_8_8_8_EXT, GL_NO_ERROR},
      {"draw stencil", 0, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil},
      {"copy RGBA type", 2, 1, GL_RGBA, 0, GL_INVALID_ENUM},
      {"copy colour", 2, 1, GL_COLOR, 0, GL_NO_ERROR},
      {"copy negative", 2, -1, GL_RGBA, 0, GL_INVALID_VALUE},
      {"copy stencil", 2, 1, GL_STENCIL, 0, stencil},
      {"copy depth", 2, 1, GL_DEPTH, 0, depth},
  };
  for (const ArgumentCase& c : cases) {
    run(c);
    EXPECT_EQ(error(), c.expected) << c.name;
  }
  for (int command = 0; command < 3; ++command) {
    glBegin(GL_POINTS);
    run({"inside glBegin", command, 1, command == 2 ? GLenum(GL_COLOR) : GLenum(GL_RGBA), GL_UNSIGNED_BYTE, 0});
    glEnd();
    EXPECT_EQ(error(), GLenum(GL_INVALID_OPERATION)) << "inside glBegin, command " << command;
  }
}

TEST_P(PixelCommands, FeedbackWritesTheTokenAndTheRasterPosition) {
  GLfloat buffer[16];
  std::memset(buffer, 0, sizeof buffer);
  // The feedback buffer has to be set before feedback mode is entered, or glRenderMode refuses the
  // switch. GL_2D makes each entry a token followed by x and y.
  glFeedbackBuffer(16, GL_2D, buffer);
  glRenderMode(GL_FEEDBACK);
  GLubyte pixel[4] = {};
  glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  glCopyPixels(0, 0, 1, 1, GL_COLOR);
  glPixelZoom(2.0f, 2.0f);   // a state change: the commands validate and re-enter
  glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  glPixelZoom(1.0f, 1.0f);
  glCopyPixels(0, 0, 1, 1, GL_COLOR);
  // Leaving feedback mode returns the number of values written: four commands of three values
  // each. 1797 is the draw-pixel token and 1798 the copy-pixel token, and the zoom does not affect
  // the recorded position.
  EXPECT_EQ(glRenderMode(GL_RENDER), 12);
  const GLfloat expected[12] = {1797, 0, 0, 1798, 0, 0, 1797, 0, 0, 1798, 0, 0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(buffer[i], expected[i]) << i;
  EXPECT_EQ(error(), kNoError);
}

TEST_P(PixelCommands, SelectionRecordsNoHit) {
  GLuint names[8] = {};
  glSelectBuffer(8, names);
  glRenderMode(GL_SELECT);
  // The name stack responds only in selection mode, so it is set up after the switch. With a name
  // pushed, any hit would produce a record and a nonzero return.
  glInitNames();
  glPushName(1);
  GLubyte pixel[4] = {};
  glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  glCopyPixels(0, 0, 1, 1, GL_COLOR);
  EXPECT_EQ(glRenderMode(GL_RENDER), 0);
  EXPECT_EQ(error(), kNoError);
}

TEST_P(PixelCommands, PixelCommandsRunInRenderModeWithoutErrors) {
  std::vector<GLubyte> image(64 * 64 * 4, 0x5A);
  glDrawPixels(64, 64, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
  glPixelZoom(-1.5f, 0.5f);
  glDrawPixels(64, 64, GL_RGB, GL_FLOAT, image.data());
  // The rectangle runs from -10 to 89 in both directions and so passes all four edges of the
  // drawable; the part outside is no error.
  glCopyPixels(-10, -10, 100, 100, GL_COLOR);
  glReadPixels(-10, 0, 84, 1, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
  // The row would take 8589934588 bytes, more than 32 bits can count, yet a huge width is still a
  // legal argument.
  glReadPixels(0, 0, 0x7FFFFFFF, 1, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
  EXPECT_EQ(error(), kNoError);
  glDrawPixels(4, 4, GL_RGBA, GL_FLOAT, nullptr);   // no image: nothing read
  glReadPixels(0, 0, 4, 4, GL_RGBA, GL_FLOAT, nullptr);
  EXPECT_EQ(error(), kNoError);
  glRasterPos2f(-5.0f, 0.0f);   // outside the view volume: nothing drawn, no error
  glDrawPixels(64, 64, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
  EXPECT_EQ(error(), kNoError);
}

// Both suites share these names; gtest accepts only letters, digits and underscores in them.
std::string drawableName(const ::testing::TestParamInfo<Drawable>& info) {
  return info.param == Drawable::Window ? "Window" : "MemoryDc";
}
INSTANTIATE_TEST_SUITE_P(Drawables, PixelCommands, ::testing::Values(Drawable::Window, Drawable::MemoryDc),
                         drawableName);
INSTANTIATE_TEST_SUITE_P(Drawables, PixelArguments, ::testing::Values(Drawable::Window, Drawable::MemoryDc),
                         drawableName);

}  // namespace
