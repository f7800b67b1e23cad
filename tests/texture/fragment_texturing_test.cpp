// Texturing one fragment at a time through the loader: points, bitmaps,
// pixel rectangles and the span-procedure triangle fill (which polygon
// offset selects) sample unit 0 with truncating nearest sampling, linear
// blends with the border, mipmap levels by the level of detail, and the
// environments.
#include <string>
#include <vector>
#include "picture_fixture.h"

namespace {

uint32_t grey(uint32_t v) { return v << 16 | v << 8 | v; }
GLubyte columnValue(int c) { return GLubyte(10 * (c + 1)); }

// Both filters and both wraps of the target, GL_REPLACE, and the target on.
void sampleWith(GLenum target, GLenum filter, GLenum wrap) {
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GLint(filter));
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GLint(filter));
  glTexParameteri(target, GL_TEXTURE_WRAP_S, GLint(wrap));
  glTexParameteri(target, GL_TEXTURE_WRAP_T, GLint(wrap));
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glEnable(target);
}

// An 8 × 8 luminance texture whose column c holds columnValue(c).
void columnTexture(GLenum filter = GL_NEAREST, GLenum wrap = GL_REPEAT) {
  std::vector<GLubyte> image(64);
  for (int i = 0; i < 64; ++i) image[size_t(i)] = columnValue(i % 8);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, 8, 8, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, image.data());
  sampleWith(GL_TEXTURE_2D, filter, wrap);
}

// A square luminance mipmap of side `size`, level k uniform levelValue(k).
GLubyte levelValue(int k) { return GLubyte(40 * (k + 1)); }
void mipmapTexture(int size, GLenum minFilter, GLenum magFilter) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int k = 0; size >> k; ++k) {
    const int side = size >> k;
    std::vector<GLubyte> image(size_t(side * side), levelValue(k));
    glTexImage2D(GL_TEXTURE_2D, k, GL_LUMINANCE, side, side, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, image.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(magFilter));
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glEnable(GL_TEXTURE_2D);
}

void point(float x, float y, float s, float t) {
  glBegin(GL_POINTS);
  glTexCoord2f(s, t);
  glVertex2f(x, y);
  glEnd();
}

class FragmentTexturing : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    ASSERT_TRUE(onMemoryDc(32, 16, 16));
    glDisable(GL_DITHER);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
};

TEST_F(FragmentTexturing, PointsTruncateTheirTexelCoordinates) {
  columnTexture();
  // Half a texel left of 0 is column 0 here (the span path floors it to 7);
  // one and a half texels left is column 7.
  point(3.5f, 3.5f, -0.5f / 8, 0.5f / 8);
  point(5.5f, 3.5f, -1.5f / 8, 0.5f / 8);
  point(7.5f, 3.5f, 8.5f / 8, 0.5f / 8);
  point(9.5f, 3.5f, 4.5f / 8, 0.5f / 8);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(pixel(3, 3), grey(columnValue(0)));
  EXPECT_EQ(pixel(5, 3), grey(columnValue(7)));
  EXPECT_EQ(pixel(7, 3), grey(columnValue(0)));
  EXPECT_EQ(pixel(9, 3), grey(columnValue(4)));
}

TEST_F(FragmentTexturing, WidePointsTakeOneSampleForTheirSquare) {
  columnTexture();
  glPointSize(3);
  point(4.5f, 4.5f, 2.5f / 8, 0.5f / 8);
  for (int y = 3; y <= 5; ++y)
    for (int x = 3; x <= 5; ++x) EXPECT_EQ(pixel(x, y), grey(columnValue(2))) << x << "," << y;
  EXPECT_EQ(countChanged(0), 9);
}

TEST_F(FragmentTexturing, LinearPointsBlendTheBorderUnlessEdgeClamped) {
  std::vector<GLubyte> white(64, 255);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, 8, 8, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, white.data());
  sampleWith(GL_TEXTURE_2D, GL_LINEAR, GL_CLAMP);
  point(2.5f, 2.5f, 0.0f, 0.5f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE_EXT);
  point(4.5f, 2.5f, 0.0f, 0.5f);
  point(6.5f, 2.5f, 1.0f, 0.5f);
  EXPECT_EQ(pixel(2, 2), grey(127));
  EXPECT_EQ(pixel(4, 2), grey(255));
  EXPECT_EQ(pixel(6, 2), grey(255));
}

TEST_F(FragmentTexturing, PointsMagnifyAMipmappedTexture) {
  // Lambda 1 on a point: magnification, level 0, with either threshold.
  mipmapTexture(8, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST);
  point(2.5f, 2.5f, 0.5f, 0.5f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  point(4.5f, 2.5f, 0.5f, 0.5f);
  EXPECT_EQ(pixel(2, 2), grey(levelValue(0)));
  EXPECT_EQ(pixel(4, 2), grey(levelValue(0)));
}

TEST_F(FragmentTexturing, EnvironmentsCombineThePointsColour) {
  columnTexture();
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glColor4f(0.5f, 1.0f, 0.0f, 1.0f);
  point(2.5f, 2.5f, 7.5f / 8, 0.5f);   // texel 80
  const GLfloat envColor[4] = {1, 1, 1, 1};
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, envColor);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
  glColor4f(0, 0, 0, 1);
  point(4.5f, 2.5f, 7.5f / 8, 0.5f);   // 80/255 of white over black
  EXPECT_EQ(pixel(2, 2), (40u << 16) | (80u << 8));
  EXPECT_EQ(pixel(4, 2), grey(80));
}

// A 1D texture is sampled in s alone: at t = 0 a clamped linear sample
// blends nothing of the border in t.
TEST_F(FragmentTexturing, OneDimensionalTexturesSampleInSAlone) {
  std::vector<GLubyte> row(8);
  for (int c = 0; c < 8; ++c) row[size_t(c)] = columnValue(c);
  glTexImage1D(GL_TEXTURE_1D, 0, GL_LUMINANCE, 8, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, row.data());
  sampleWith(GL_TEXTURE_1D, GL_LINEAR, GL_CLAMP);
  point(2.5f, 2.5f, 3.5f / 8, 0.0f);
  point(4.5f, 2.5f, 4.0f / 8, 0.0f);   // between columns 3 and 4
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(pixel(2, 2), grey(columnValue(3)));
  EXPECT_EQ(pixel(4, 2), grey((columnValue(3) + columnValue(4)) / 2));
}

TEST_F(FragmentTexturing, BitmapsSampleUnitZeroAtTheRasterPosition) {
  columnTexture();
  glTexCoord2f(5.5f / 8, 0.5f / 8);
  glRasterPos2f(6, 6);
  const GLubyte bits[2] = {0xC0, 0xC0};   // 2 × 2
  glBitmap(2, 2, 0, 0, 0, 0, bits);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  for (int y = 6; y <= 7; ++y)
    for (int x = 6; x <= 7; ++x) EXPECT_EQ(pixel(x, y), grey(columnValue(5))) << x << "," << y;
  EXPECT_EQ(countChanged(0), 4);
}

// Only unit 0 is sampled: its coordinates even while unit 1 is active, and
// nothing when unit 1 alone is textured.
TEST_F(FragmentTexturing, OnlyUnitZeroIsSampled) {
  auto activeTexture = reinterpret_cast<void (*)(GLenum)>(wglGetProcAddress("glActiveTextureARB"));
  auto multiTexCoord = reinterpret_cast<void (*)(GLenum, GLfloat, GLfloat)>(wglGetProcAddress("glMultiTexCoord2fARB"));
  ASSERT_NE(activeTexture, nullptr);
  ASSERT_NE(multiTexCoord, nullptr);
  columnTexture();
  activeTexture(GL_TEXTURE1_ARB);
  multiTexCoord(GL_TEXTURE0_ARB, 5.5f / 8, 0.5f / 8);
  multiTexCoord(GL_TEXTURE1_ARB, 0.5f / 8, 0.5f / 8);
  glRasterPos2f(2, 2);
  const GLubyte bits[1] = {0x80};
  glBitmap(1, 1, 0, 0, 0, 0, bits);
  point(4.5f, 2.5f, 5.5f / 8, 0.5f / 8);
  EXPECT_EQ(pixel(2, 2), grey(columnValue(5)));
  EXPECT_EQ(pixel(4, 2), grey(columnValue(5)));
  // Unit 1 textured alone: the point keeps its colour.
  glEnable(GL_TEXTURE_2D);
  columnTexture();
  activeTexture(GL_TEXTURE0_ARB);
  glDisable(GL_TEXTURE_2D);
  glColor3f(1, 0, 0);
  point(6.5f, 2.5f, 5.5f / 8, 0.5f / 8);
  EXPECT_EQ(pixel(6, 2), 0x00FF0000u);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(FragmentTexturing, PixelRectanglesSampleUnitZeroAtTheRasterPosition) {
  columnTexture();
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glTexCoord2f(3.5f / 8, 0.5f / 8);
  glRasterPos2f(1, 1);
  const GLubyte rgba[8] = {255, 255, 255, 255, 255, 0, 255, 255};
  glDrawPixels(2, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(pixel(1, 1), grey(columnValue(3)));
  EXPECT_EQ(pixel(2, 1), (40u << 16) | 40u);
}

// Polygon offset keeps the triangles on the span-procedure fill, which
// samples every fragment through the per-fragment path.
void offsetQuad(float x0, float y0, float x1, float y1) {
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1, 1);
  const float corners[6][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x0, y1, 0, 1},
                               {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
  glBegin(GL_TRIANGLES);
  for (const auto& c : corners) {
    glTexCoord2f(c[2], c[3]);
    glVertex2f(c[0], c[1]);
  }
  glEnd();
}

class SpanProcedureTexturing : public FragmentTexturing, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    FragmentTexturing::SetUp();
    if (GetParam()) glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
  }
};

std::string hintName(const testing::TestParamInfo<bool>& info) { return info.param ? "Fastest" : "Perspective"; }

TEST_P(SpanProcedureTexturing, NearestShowsEveryColumnOnce) {
  columnTexture();
  offsetQuad(0, 0, 8, 8);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(pixel(x, y), x < 8 && y < 8 ? grey(columnValue(x)) : 0u) << x << "," << y;
}

TEST_P(SpanProcedureTexturing, LinearBlendsNeighbouringColumns) {
  columnTexture(GL_LINEAR);
  offsetQuad(0, 0, 8, 8);
  // At texel centres the blend gives the column alone; the repeat wrap
  // blends nothing in at the centre of column 0.
  for (int x = 0; x < 8; ++x) EXPECT_EQ(pixel(x, 4), grey(columnValue(x))) << x;
}

TEST_P(SpanProcedureTexturing, MinifiedQuadsReadTheLevelOfTheirScale) {
  mipmapTexture(64, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST);
  const std::pair<int, int> cases[] = {{16, 2}, {8, 3}, {4, 4}};
  for (const auto& [side, level] : cases) {
    glClear(GL_COLOR_BUFFER_BIT);
    offsetQuad(0, 0, float(side), float(side));
    EXPECT_EQ(pixel(side / 2, side / 2), grey(levelValue(level))) << side;
  }
  // Two levels blended: at the 16-pixel scale lambda' is exactly 2.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
  glClear(GL_COLOR_BUFFER_BIT);
  offsetQuad(0, 0, 16, 16);
  EXPECT_EQ(pixel(8, 8), grey(levelValue(2)));
}

// Different plain filters: magnified quads take the magnification filter,
// minified ones the minification filter.
TEST_P(SpanProcedureTexturing, MinMagSwitchesAtTheThreshold) {
  columnTexture(GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Magnified two times: linear between columns; pixel 2 at s = 1.25 texels
  // weighs column 1 by 0.75.
  offsetQuad(0, 0, 16, 16);
  EXPECT_EQ(pixel(2, 8), grey(GLubyte(0.25f * columnValue(0) + 0.75f * columnValue(1))));
  // Minified two times (lambda 4): nearest, pixel 1 at s = 3 texels.
  glClear(GL_COLOR_BUFFER_BIT);
  offsetQuad(0, 0, 4, 4);
  EXPECT_EQ(pixel(1, 2), grey(columnValue(3)));
}

INSTANTIATE_TEST_SUITE_P(Hints, SpanProcedureTexturing, testing::Bool(), hintName);

}  // namespace

namespace {

// On a 5:6:5 memory DC the environments scale texels by the channel maxima
// 31, 63, 31.
class FragmentTexturing565 : public PictureTest {};

TEST_F(FragmentTexturing565, EnvironmentsScaleByTheChannelMaxima) {
  ASSERT_TRUE(onMemoryDc(16, 16, 16));
  glDisable(GL_DITHER);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  // Column 0 opaque green, column 1 transparent white.
  const GLubyte image[8] = {0, 255, 0, 255, 255, 255, 255, 0};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, image);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  point(1.5f, 1.5f, 0.25f, 0.5f);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
  glColor3f(1, 0, 0);
  point(3.5f, 1.5f, 0.25f, 0.5f);   // opaque: the texel
  point(5.5f, 1.5f, 0.75f, 0.5f);   // transparent: the colour
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(pixel(1, 1), 0x07E0u);
  EXPECT_EQ(pixel(3, 1), 0x07E0u);
  EXPECT_EQ(pixel(5, 1), 0xF800u);
}

}  // namespace

namespace {
void line(float x0, float y0, float s0, float x1, float y1, float s1) {
  glBegin(GL_LINES);
  glTexCoord2f(s0, 0.5f);
  glVertex2f(x0, y0);
  glTexCoord2f(s1, 0.5f);
  glVertex2f(x1, y1);
  glEnd();
}

class LineTexturing : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    ASSERT_TRUE(onMemoryDc(32, 64, 16));
    glDisable(GL_DITHER);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
};
}  // namespace

TEST_F(LineTexturing, LinesSampleAlongTheirLength) {
  columnTexture();
  line(0.0f, 2.5f, 0.0f, 16.0f, 2.5f, 1.0f);   // two pixels per texel column
  for (int x = 0; x < 16; ++x) EXPECT_EQ(pixel(x, 2), grey(columnValue(x / 2))) << x;
}

TEST_F(LineTexturing, MinifiedLinesReadTheLevelOfTheirScale) {
  // A 64-texel texture across 16 pixels: four texels a pixel, level 2.
  mipmapTexture(64, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST);
  line(0.0f, 2.5f, 0.0f, 16.0f, 2.5f, 1.0f);
  EXPECT_EQ(pixel(8, 2), grey(levelValue(2)));
  // Across 64 pixels one texel a pixel: level 0.
  line(0.0f, 6.5f, 0.0f, 64.0f, 6.5f, 1.0f);
  EXPECT_EQ(pixel(32, 6), grey(levelValue(0)));
  // Antialiased lines take the same level.
  glEnable(GL_LINE_SMOOTH);
  line(0.0f, 10.5f, 0.0f, 16.0f, 10.5f, 1.0f);
  EXPECT_EQ(pixel(8, 10) & 0xFFFFFF, grey(levelValue(2)));
}

TEST_F(LineTexturing, AntialiasedPolygonsSampleTheirInteriorAndEdges) {
  columnTexture();
  glEnable(GL_POLYGON_SMOOTH);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(0, 0);
  glTexCoord2f(1, 0);
  glVertex2f(16, 0);
  glTexCoord2f(1, 1);
  glVertex2f(16, 8);
  glTexCoord2f(0, 1);
  glVertex2f(0, 8);
  glEnd();
  // Two pixels per texel column, inside the quad and along its bottom edge.
  for (int x = 1; x < 15; ++x) {
    EXPECT_EQ(pixel(x, 4) & 0xFFFFFF, grey(columnValue(x / 2))) << x;
    EXPECT_EQ(pixel(x, 0) & 0xFFFFFF, grey(columnValue(x / 2))) << x;
  }
}
