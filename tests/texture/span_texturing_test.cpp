// Textured triangles on the span path through the loader: a uniform 8 x 8
// texture on a screen-aligned quad under each environment, the texel
// quantisation of the storage layouts, and nearest sampling's floor.
#include <string>
#include <vector>
#include "picture_fixture.h"

namespace {

// Draws textured quads through the OpenGL API into a memory device context and reads the pixels
// back. TexturedCase and Scene combine into parameterised tests that set up a uniform texture, an
// environment mode and a colour, then compare all 256 pixels with an expected value. The
// SpanSampling tests use images whose texels or levels differ, so that a pixel tells which column
// or mipmap level was read. They run with and without the GL_FASTEST perspective hint, which must
// not change the picture. Setup has to follow onMemoryDc, which comes first in every test.
struct TexturedCase {
  const char* name;
  int bits;                        // of the memory DC
  GLenum internalFormat, format;   // the client data is GL_UNSIGNED_BYTE
  std::vector<GLubyte> texel;      // every texel of the image
  GLenum envMode;
  float color[4];                  // the shaded colour
  float envColor[4];
  // As pixel() reads it: 0x00RRGGBB on 32 bits, a 5-6-5 word on 16. 0x7A1F, for instance, is red
  // 15, green 16, blue 31.
  uint32_t expected;
};

std::vector<TexturedCase> texturedCases() {
  const float white[4] = {1, 1, 1, 1};
  // An empty colour means opaque white, and the environment colour is zero unless given.
  auto c = [&](const char* name, int bits, GLenum internal, GLenum format, std::vector<GLubyte> texel, GLenum mode,
               std::vector<float> color, uint32_t expected, std::vector<float> env = {0, 0, 0, 0}) {
    TexturedCase k{name, bits, internal, format, std::move(texel), mode, {}, {}, expected};
    for (int i = 0; i < 4; ++i) k.color[i] = color.empty() ? white[i] : color[i], k.envColor[i] = env[i];
    return k;
  };
  // Chosen so that the shaded colour corresponds to the bytes 200, 21 and 100.
  const float f200 = 200.0f / 255.0f, f21 = 21.0f / 255.0f, f100 = 100.0f / 255.0f;
  // Unsized GL_RGB is expected to keep 5-6-5 bits: 128 becomes 16 × 255 / 31 = 131 (0x83) and 32 ×
  // 255 / 63 = 129 (0x81). GL_RGBA keeps four: 8 × 17 = 136 (0x88). The small modulate cases
  // differ from plain arithmetic: 25 × 21 / 255 is 2.06 yet 1 is expected, and 2.96 for 36 gives
  // 3. Blend weighs by the texel: 100 × 191 / 255 + 200 × 64 / 255 = 125 (0x7D).
  return {
      c("RgbWhiteIs254", 32, GL_RGB, GL_RGB, {255, 255, 255}, GL_REPLACE, {}, 0x00FEFEFE),
      c("Rgb128Quantised", 32, GL_RGB, GL_RGB, {128, 128, 128}, GL_REPLACE, {}, 0x00838183),
      c("Rgba128Quantised", 32, GL_RGBA, GL_RGBA, {128, 128, 128, 255}, GL_REPLACE, {}, 0x00888888),
      c("Rgb8Exact", 32, GL_RGB8, GL_RGB, {128, 128, 128}, GL_REPLACE, {}, 0x00808080),
      c("LuminanceExact", 32, GL_LUMINANCE, GL_LUMINANCE, {128}, GL_REPLACE, {}, 0x00808080),
      c("ModulateLuminance", 32, GL_LUMINANCE8, GL_LUMINANCE, {128}, GL_MODULATE, {f200, f200, f200, 1}, 0x00646464),
      c("ModulateSmallByTable25", 32, GL_LUMINANCE8, GL_LUMINANCE, {25}, GL_MODULATE, {f21, f21, f21, 1}, 0x00010101),
      c("ModulateSmallByTable36", 32, GL_LUMINANCE8, GL_LUMINANCE, {36}, GL_MODULATE, {f21, f21, f21, 1}, 0x00030303),
      c("Modulate565", 16, GL_RGB8, GL_RGB, {128, 64, 255}, GL_MODULATE, {}, 0x7A1F),
      c("Blend", 32, GL_LUMINANCE8, GL_LUMINANCE, {64}, GL_BLEND, {f100, f100, f100, 1}, 0x007D7D7D,
        {f200, f200, f200, 1}),
      c("DecalTransparentShowsTheColour", 32, GL_RGBA, GL_RGBA, {17, 34, 51, 0}, GL_DECAL, {f200, f100, f21, 1},
        0x00C86415),
      c("DecalOpaqueShowsTheTexel", 32, GL_RGBA, GL_RGBA, {17, 34, 51, 255}, GL_DECAL, {f200, f100, f21, 1},
        0x00112233),
      c("DecalTransparentRgba8", 32, GL_RGBA8, GL_RGBA, {10, 20, 30, 0}, GL_DECAL, {f200, f100, f21, 1},
        0x00C86415),
  };
}

struct Scene {
  bool fastest;
  bool alphaTest;   // GL_ALWAYS: a separate colour stage and store
};

class SpanTexturing : public PictureTest,
                      public testing::WithParamInterface<std::tuple<TexturedCase, Scene>> {};

// googletest needs unique names of letters, digits and underscores, so the scene is spelled out as
// suffixes.
std::string sceneName(const testing::TestParamInfo<std::tuple<TexturedCase, Scene>>& info) {
  const Scene& s = std::get<1>(info.param);
  return std::string(std::get<0>(info.param).name) + (s.fastest ? "_Fastest" : "_Perspective") +
         (s.alphaTest ? "_AlphaTest" : "");
}

// Two triangles share the diagonal. t runs from 0 to 1 down the y range; passing equal s0 and s1
// keeps s constant, which lets a test sample one chosen column.
void texturedQuad(float x0, float y0, float x1, float y1, float s0, float s1, const float* color) {
  const float corners[6][4] = {{x0, y0, s0, 0}, {x1, y0, s1, 0}, {x0, y1, s0, 1},
                               {x1, y0, s1, 0}, {x1, y1, s1, 1}, {x0, y1, s0, 1}};
  glBegin(GL_TRIANGLES);
  for (const auto& p : corners) {
    glColor4fv(color);
    glTexCoord2f(p[2], p[3]);
    glVertex2f(p[0], p[1]);
  }
  glEnd();
}

void uniformTexture(GLenum internalFormat, GLenum format, const std::vector<GLubyte>& texel) {
  std::vector<GLubyte> image;
  // 8 × 8 copies of the texel.
  for (int i = 0; i < 64; ++i) image.insert(image.end(), texel.begin(), texel.end());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), 8, 8, 0, format, GL_UNSIGNED_BYTE, image.data());
  // The default minification filter uses mipmaps, and with level 0 alone the texture would be
  // incomplete and not applied.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glEnable(GL_TEXTURE_2D);
}

TEST_P(SpanTexturing, ShowsTheTexelByTheEnvironment) {
  const auto& [c, scene] = GetParam();
  ASSERT_TRUE(onMemoryDc(c.bits, 16, 16));
  // Dithering would vary the 16-bit pixels by position, and the test expects one value throughout.
  glDisable(GL_DITHER);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  if (scene.fastest) glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
  if (scene.alphaTest) {
    glEnable(GL_ALPHA_TEST);
    // GL_ALWAYS lets every fragment pass, so the expected picture is the same as without the test.
    glAlphaFunc(GL_ALWAYS, 0);
  }
  uniformTexture(c.internalFormat, c.format, c.texel);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLint(c.envMode));
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c.envColor);
  texturedQuad(0, 0, 8, 8, 0, 1, c.color);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // Pixels outside the 8 × 8 quad must keep the clear colour, which also catches spans drawn one
  // pixel too far.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(pixel(x, y), x < 8 && y < 8 ? c.expected : 0u) << x << "," << y;
}

// 13 cases in 3 scenes make 39 tests.
INSTANTIATE_TEST_SUITE_P(Cases, SpanTexturing,
                         testing::Combine(testing::ValuesIn(texturedCases()),
                                          testing::Values(Scene{true, false}, Scene{false, false},
                                                          Scene{true, true})),
                         sceneName);

// The parameter is true for the GL_FASTEST hint.
class SpanSampling : public PictureTest, public testing::WithParamInterface<bool> {};

TEST_P(SpanSampling, NearestFloorsHalfATexelLeftOfZeroToTheLastColumn) {
  ASSERT_TRUE(onMemoryDc(32, 16, 16));
  if (GetParam()) glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
  std::vector<GLubyte> image(64);
  // Column values run from 10 to 80 in every row, so the varying t does not matter.
  for (int i = 0; i < 64; ++i) image[size_t(i)] = GLubyte(10 * (i % 8 + 1));
  glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, 8, 8, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, image.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  const float white[4] = {1, 1, 1, 1};
  // -0.5 / 8 is half a texel left of zero. It floors to column -1, and the default GL_REPEAT takes
  // that to column 7, whose 80 is 0x50.
  texturedQuad(0, 0, 8, 8, -0.5f / 8, -0.5f / 8, white);
  EXPECT_EQ(pixel(3, 3), 0x00505050u);
}

TEST_P(SpanSampling, LinearClampBlendsTheBorderAndEdgeClampNever) {
  ASSERT_TRUE(onMemoryDc(32, 16, 16));
  if (GetParam()) glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
  uniformTexture(GL_LUMINANCE, GL_LUMINANCE, {255});
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  const float white[4] = {1, 1, 1, 1};
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  // s = 0 is the edge of the image, where GL_CLAMP blends column 0 evenly with the default black
  // border: 255 / 2 truncates to 127, or 0x7F. t still repeats and adds no border.
  texturedQuad(0, 0, 8, 8, 0, 0, white);
  EXPECT_EQ(pixel(3, 3), 0x007F7F7Fu);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE_EXT);
  texturedQuad(0, 0, 8, 8, 0, 0, white);
  EXPECT_GE(pixel(3, 3) & 0xFF, 254u);
  // The two pixels differ in t alone, and in a uniform image that must not show.
  EXPECT_EQ(pixel(3, 3), pixel(3, 5));
}

TEST_P(SpanSampling, AnActiveSecondUnitStillShowsUnitZerosTexture) {
  ASSERT_TRUE(onMemoryDc(32, 16, 16));
  if (GetParam()) glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
  uniformTexture(GL_LUMINANCE, GL_LUMINANCE, {128});
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  auto activeTexture = reinterpret_cast<void (*)(GLenum)>(wglGetProcAddress("glActiveTextureARB"));
  ASSERT_NE(activeTexture, nullptr);
  // Switched after the texture, its enable and its environment were set, since those calls go to
  // the active unit. glTexCoord2f keeps feeding unit 0.
  activeTexture(GL_TEXTURE1_ARB);
  const float white[4] = {1, 1, 1, 1};
  texturedQuad(0, 0, 8, 8, 0, 1, white);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(pixel(3, 3), 0x00808080u);
}

TEST_P(SpanSampling, MipmapLevelsFollowTheQuadsSize) {
  ASSERT_TRUE(onMemoryDc(32, 128, 128));
  if (GetParam()) glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
  const GLubyte levelColor[7] = {10, 40, 70, 100, 130, 160, 190};
  // Rows of the 2 × 2 and 1 × 1 levels are shorter than the default alignment of 4, which would
  // make the upload read past the image.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The chain goes down to 1 × 1, as a mipmap filter needs every level for the texture to be
  // complete.
  for (int level = 0, side = 64; side >= 1; ++level, side /= 2) {
    const std::vector<GLubyte> image(size_t(side) * side, levelColor[level]);
    glTexImage2D(GL_TEXTURE_2D, level, GL_LUMINANCE, side, side, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, image.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  const float white[4] = {1, 1, 1, 1};
  auto grey = [](GLubyte v) { return uint32_t(v) * 0x010101u; };
  // Halving the quad doubles the texels per pixel: sides 64, 32, 16 and 8 should show levels 0 to
  // 3, or 10, 40, 70 and 100.
  for (int level = 0, side = 64; level < 4; ++level, side /= 2) {
    texturedQuad(0, 0, float(side), float(side), 0, 1, white);
    EXPECT_EQ(pixel(side / 2, side / 2), grey(levelColor[level])) << side;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
  texturedQuad(0, 0, 16, 16, 0, 1, white);
  // 64 texels over 16 pixels is a level of detail of exactly 2, so level 3 has no weight and the
  // value stays 70.
  EXPECT_EQ(pixel(8, 8), grey(levelColor[2]));
}

TEST_P(SpanSampling, ATextureOutlivesTheContextThatMadeIt) {
  ASSERT_TRUE(onMemoryDc(32, 16, 16));
  if (GetParam()) glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
  // The texture is made in a second context sharing the fixture's lists; the
  // fixture's context draws it after the second is gone.
  HGLRC mine = wglGetCurrentContext();
  HGLRC maker = wglCreateContext(dc());
  ASSERT_TRUE(maker);
  // Sharing is set up before the new context makes any object, as wglShareLists expects of the
  // context that joins.
  ASSERT_TRUE(wglShareLists(mine, maker));
  ASSERT_TRUE(wglMakeCurrent(dc(), maker));
  // A new context has its own viewport and matrices, so they are set here for the quad's pixel
  // coordinates.
  glViewport(0, 0, 16, 16);
  glMatrixMode(GL_PROJECTION);
  glOrtho(0, 16, 0, 16, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glBindTexture(GL_TEXTURE_2D, 5);
  std::vector<GLubyte> image(64);
  for (int i = 0; i < 64; ++i) image[size_t(i)] = GLubyte(i * 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, 8, 8, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, image.data());
  const float white[4] = {1, 1, 1, 1};
  // Enables, environment and hint belong to a context and are set again on each call; the image
  // itself is uploaded once, by the maker.
  auto draw = [&] {
    glBindTexture(GL_TEXTURE_2D, 5);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    if (GetParam()) glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    texturedQuad(0, 0, 16, 16, 0, 1, white);
    // Drawing must be complete before the bitmap is read.
    glFinish();
    return snapshot();
  };
  const std::vector<uint32_t> fromMaker = draw();
  // The fixture's context is made current before the maker is deleted, so the second draw has a
  // context to run in.
  ASSERT_TRUE(wglMakeCurrent(dc(), mine));
  ASSERT_TRUE(wglDeleteContext(maker));
  // Wipes the maker's picture, which would otherwise pass for the second drawing.
  fill(0);
  EXPECT_EQ(draw(), fromMaker);
}

INSTANTIATE_TEST_SUITE_P(Hints, SpanSampling, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Fastest" : "Perspective"; });

}  // namespace
