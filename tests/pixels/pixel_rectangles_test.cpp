// glDrawPixels, glReadPixels and glCopyPixels through the loader on XRGB,
// 5:6:5 and top-down memory DCs and a double-buffered window: client images
// with their pack and unpack state, conversions, packed types, pixel
// transfer, zoom, depth and stencil images, and the direct 16-bit paths.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include "picture_fixture.h"

namespace {
// Each test makes a drawable, draws, copies or reads rectangles through the public GL calls, and
// then compares glReadPixels output or the values stored in the surface, reached through the
// picture fixture. PixelRects supplies the shared draw and read helpers; its subclasses choose the
// surface and starting GL state, or run one body over a table of surfaces, formats or packed
// types. Helpers and tests share GL's pixel store, transfer and zoom state, so a setting stays in
// force for later calls, helper calls included, until it is set back.
enum class Surface { Xrgb, Rgb565, TopDown, Window };

struct SurfaceCase {
  const char* name;
  Surface surface;
};

class PixelRects : public PictureTest {
 protected:
  bool onSurface(Surface s) {
    surface_ = s;
    switch (s) {
      case Surface::Xrgb: return onMemoryDc(32, 64, 64);
      case Surface::Rgb565: return onMemoryDc(16, 64, 64);
      case Surface::TopDown: return onMemoryDc(32, 64, 64, true);
      case Surface::Window: return onWindow(64, 64, true);
    }
    return false;
  }
  bool sixteenBits() const { return surface_ == Surface::Rgb565 || surface_ == Surface::Window; }

  // The raster position passes through the current matrices, so x and y are pixel columns and rows
  // only while the projection maps one unit to one pixel. The pixel zoom and transfer in force
  // apply to the draw.
  static void drawAt(int x, int y, GLsizei w, GLsizei h, GLenum format, GLenum type, const void* data) {
    glRasterPos2i(x, y);
    glDrawPixels(w, h, format, type, data);
  }
  // w × h RGBA bytes, tightly packed, row 0 the bottom row.
  static std::vector<uint8_t> readRgba(int x, int y, int w, int h) {
    // Changes only the alignment, and leaves it at 4 whatever it was. Row length and skips stay in
    // force, so they must be at their defaults here: a pack skip would move the pixels past the
    // end of the tightly sized vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 4, 0xEE);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return out;
  }
  static std::array<uint8_t, 4> readOne(int x, int y) {
    const std::vector<uint8_t> p = readRgba(x, y, 1, 1);
    return {p[0], p[1], p[2], p[3]};
  }
  // Fills by drawing an image, so zoom, transfer and enabled fragment tests act on it, and it
  // leaves the unpack alignment at 4. Callers that need 1 must set it again afterwards.
  static void fillUByte(int x, int y, int w, int h, std::array<uint8_t, 3> c) {
    std::vector<uint8_t> image(size_t(w) * size_t(h) * 3);
    for (size_t i = 0; i < image.size(); ++i) image[i] = c[i % 3];
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    drawAt(x, y, w, h, GL_RGB, GL_UNSIGNED_BYTE, image.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  }

  Surface surface_ = Surface::Xrgb;
};

using Rgba = std::array<uint8_t, 4>;

class OnEverySurface : public PixelRects, public ::testing::WithParamInterface<SurfaceCase> {
 protected:
  void SetUp() override {
    PixelRects::SetUp();
    ASSERT_TRUE(onSurface(GetParam().surface));
    // Dithering starts enabled in GL and would make 16-bit results depend on the pixel's position.
    // The call needs a context, so it follows onSurface.
    glDisable(GL_DITHER);
  }
};

const SurfaceCase kSurfaces[] = {
    {"Xrgb", Surface::Xrgb}, {"Rgb565", Surface::Rgb565}, {"TopDown", Surface::TopDown}, {"Window", Surface::Window}};

// Values that survive 5 and 6 bits: 0 and 255 in every channel.
TEST_P(OnEverySurface, RoundTripKeepsPixelsPadsAndCanaries) {
  // 7 × 3 pixels inside rows of 10 pixels, 8-byte aligned (40 bytes), one row and two pixels skipped.
  std::vector<uint8_t> source(40 * 4, 0xAB);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 7; ++c) {
      // The + 1 and + 2 match the skipped row and pixels: pixel (0, 0) sits at byte 40 + 8 = 48.
      // The margins keep 0xAB, a value the image never holds, so wrong addressing shows in the
      // result.
      uint8_t* p = &source[size_t((r + 1) * 40 + (c + 2) * 4)];
      p[0] = (r + c) % 2 ? 255 : 0, p[1] = c % 3 ? 255 : 0, p[2] = r == 1 ? 255 : 0, p[3] = 255;
    }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 10);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 2);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 1);
  drawAt(5, 6, 7, 3, GL_RGBA, GL_UNSIGNED_BYTE, source.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 2);
  // Rows of 9 pixels take 36 bytes, already even, and the skip leaves columns 0 and 8 of each row
  // unwritten. The pack layout differs from the unpack layout, so mixing up the two states would
  // show.
  glPixelStorei(GL_PACK_ROW_LENGTH, 9);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 1);
  std::vector<uint8_t> read(3 * 36 + 8, 0xCD);
  glReadPixels(5, 6, 7, 3, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 9; ++c) {
      for (int k = 0; k < 4; ++k) {
        const uint8_t got = read[size_t(r * 36 + c * 4 + k)];
        if (c >= 1 && c <= 7) {
          EXPECT_EQ(got, source[size_t((r + 1) * 40 + (c + 1) * 4 + k)]) << "row " << r << " column " << c;
        } else {
          EXPECT_EQ(got, 0xCD) << "pad at row " << r << " column " << c;
        }
      }
    }
  }
  for (size_t i = 3 * 36; i < read.size(); ++i) EXPECT_EQ(read[i], 0xCD);
}

TEST_P(OnEverySurface, ReadsOutsideTheDrawableWriteOnlyItsPixels) {
  fillUByte(0, 0, 64, 1, {255, 255, 255});
  std::vector<uint8_t> row(84 * 4, 0x5A);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Covers columns -10 to 73 of a 64-wide drawable. Pixels 10 to 73 of the row are written at
  // their places as if nothing were clipped, and ten pixels at each end keep 0x5A.
  glReadPixels(-10, 0, 84, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
  for (int i = 0; i < 84; ++i) {
    const bool inside = i >= 10 && i < 74;
    EXPECT_EQ(row[size_t(i) * 4], inside ? 255 : 0x5A) << i;
  }
  std::vector<uint8_t> none(16, 0x5A);
  // Both rectangles miss the drawable, the second spanning columns -20 to -11. Such reads are
  // legal, so they write nothing and raise no error.
  glReadPixels(100, 100, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, none.data());
  glReadPixels(-20, 0, 10, 1, GL_RGBA, GL_UNSIGNED_BYTE, none.data());
  EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](uint8_t b) { return b == 0x5A; }));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(OnEverySurface, ZoomRepeatsAndDropsColumnsAndRows) {
  const uint8_t image[3 * 4] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelZoom(3.0f, 2.0f);
  // Four pixels at x zoom 3 cover columns 2 to 13, and y zoom 2 covers rows 2 and 3. The read
  // takes one row more to show that row 4 stays black.
  drawAt(2, 2, 4, 1, GL_RGB, GL_UNSIGNED_BYTE, image);
  glPixelZoom(1.0f, 1.0f);
  const std::vector<uint8_t> got = readRgba(2, 2, 12, 3);
  for (int row = 0; row < 3; ++row)
    for (int x = 0; x < 12; ++x) {
      const uint8_t* p = &got[size_t(row * 12 + x) * 4];
      const uint8_t* want = &image[size_t(x / 3) * 3];
      if (row < 2) {
        EXPECT_EQ(Rgba({p[0], p[1], p[2], 255}), Rgba({want[0], want[1], want[2], 255})) << x << "," << row;
      } else {
        EXPECT_EQ(Rgba({p[0], p[1], p[2], 255}), Rgba({0, 0, 0, 255})) << "third row " << x;
      }
    }
  // y zoom 0.5 of 4 rows at y 0: rows 0 and 1 show source rows 0 and 2.
  const uint8_t rows[4 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  glPixelZoom(1.0f, 0.5f);
  drawAt(20, 0, 1, 4, GL_RGB, GL_UNSIGNED_BYTE, rows);
  glPixelZoom(1.0f, 1.0f);
  EXPECT_EQ(readOne(20, 0), Rgba({255, 0, 0, 255}));
  EXPECT_EQ(readOne(20, 1), Rgba({0, 0, 255, 255}));
  EXPECT_EQ(readOne(20, 2), Rgba({0, 0, 0, 255}));
}

TEST_P(OnEverySurface, DepthImagesReadBackAtEveryDepth) {
  // GL writes no depth while the depth test is off, and GL_ALWAYS keeps the stored values from
  // rejecting the new ones.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  const GLfloat depths[3] = {1.0f, 0.0f, 0.5f};
  drawAt(1, 1, 3, 1, GL_DEPTH_COMPONENT, GL_FLOAT, depths);
  GLfloat back[3] = {-1, -1, -1};
  glReadPixels(1, 1, 3, 1, GL_DEPTH_COMPONENT, GL_FLOAT, back);
  EXPECT_EQ(back[0], 1.0f);
  EXPECT_EQ(back[1], 0.0f);
  EXPECT_NEAR(back[2], 0.5f, 1.0 / 65535.0);
  GLuint raw[3] = {1, 1, 1};
  glReadPixels(1, 1, 3, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, raw);
  // The 16 stored bits come back in the upper half of the word with zeros below, so the far plane
  // reads 0xFFFF0000 and not 0xFFFFFFFF.
  EXPECT_EQ(raw[0], 0xFFFF0000u);
  EXPECT_EQ(raw[1], 0u);
  // Scaled: 0.75 × 2 is 1.0.
  glPixelTransferf(GL_DEPTH_SCALE, 2.0f);
  const GLfloat threeQuarters = 0.75f;
  drawAt(5, 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &threeQuarters);
  // Set back before the read, since depth reads pass the same scale; the 1.0 expected below comes
  // from clamping 1.5 at the draw.
  glPixelTransferf(GL_DEPTH_SCALE, 1.0f);
  GLfloat scaled = 0;
  glReadPixels(5, 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &scaled);
  EXPECT_EQ(scaled, 1.0f);
  // Copied depth values, at x zoom 2.
  glPixelZoom(2.0f, 1.0f);
  glRasterPos2i(10, 10);
  glCopyPixels(1, 1, 3, 1, GL_DEPTH);
  glPixelZoom(1.0f, 1.0f);
  GLuint copied[6] = {};
  glReadPixels(10, 10, 6, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, copied);
  EXPECT_EQ(copied[0], 0xFFFF0000u);
  EXPECT_EQ(copied[1], 0xFFFF0000u);
  EXPECT_EQ(copied[2], 0u);
  EXPECT_EQ(copied[3], 0u);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(OnEverySurface, StencilImagesAreMaskedMappedAndReadAsBitmaps) {
  const GLfloat big = 511.0f;
  drawAt(0, 0, 1, 1, GL_STENCIL_INDEX, GL_FLOAT, &big);
  EXPECT_EQ(storedStencil(0, 0), 0xFFu);
  // The lookup masks the index by the table size minus one, which is why the size is a power of
  // two: 6 & 3 = 2 selects 12.
  GLuint map[4] = {10, 11, 12, 13};
  glPixelMapuiv(GL_PIXEL_MAP_S_TO_S, 4, map);
  glPixelTransferi(GL_MAP_STENCIL, GL_TRUE);
  const GLubyte six = 6;
  drawAt(1, 0, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &six);
  glPixelTransferi(GL_MAP_STENCIL, GL_FALSE);
  EXPECT_EQ(storedStencil(1, 0), 12u);
  const GLubyte bits = 0x80;   // one set, then seven clear
  drawAt(2, 0, 2, 1, GL_STENCIL_INDEX, GL_BITMAP, &bits);
  EXPECT_EQ(storedStencil(2, 0), 1u);
  EXPECT_EQ(storedStencil(3, 0), 0u);

  // Ten values 1, 0, 1, ... read as GL_BITMAP at bit offset 3 into canary bytes.
  std::vector<GLubyte> ones(10);
  for (int i = 0; i < 10; ++i) ones[size_t(i)] = i % 2 ? 0 : 1;
  drawAt(10, 5, 10, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, ones.data());
  glPixelStorei(GL_PACK_SKIP_PIXELS, 3);
  // Starting from all ones shows the bits the read must leave alone: offset 3 plus ten pixels
  // covers bits 3 to 12 of 16, and the three bits on each side stay set.
  GLubyte packed[2] = {0xFF, 0xFF};
  glReadPixels(10, 5, 10, 1, GL_STENCIL_INDEX, GL_BITMAP, packed);
  EXPECT_EQ(packed[0], 0xF5);   // 111 10101
  EXPECT_EQ(packed[1], 0x57);   // 01010 111
  GLubyte two[1] = {0x00};
  glReadPixels(10, 5, 2, 1, GL_STENCIL_INDEX, GL_BITMAP, two);
  EXPECT_EQ(two[0], 0x10);   // only bits 4-3 written: 1, 0
  glPixelStorei(GL_PACK_LSB_FIRST, GL_TRUE);
  packed[0] = packed[1] = 0xFF;
  glReadPixels(10, 5, 10, 1, GL_STENCIL_INDEX, GL_BITMAP, packed);
  EXPECT_EQ(packed[0], 0xAF);   // 10101 111
  EXPECT_EQ(packed[1], 0xEA);   // 111 01010
  glPixelStorei(GL_PACK_LSB_FIRST, GL_FALSE);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  // Copied stencil values, one row up onto themselves.
  glRasterPos2i(10, 6);
  glCopyPixels(10, 5, 10, 1, GL_STENCIL);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(storedStencil(10 + i, 6), i % 2 ? 0u : 1u) << i;
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// An overlapping copy can overwrite source pixels before they are read. With dy = 1, for example,
// writing row 21 from row 20 first would destroy the source of row 22. The offsets go both ways on
// each axis, and zooms 2 and 0.5 make the destination 32 × 24 and 8 × 6 pixels.
TEST_P(OnEverySurface, CopiesOntoThemselvesMatchACopyThroughClientMemory) {
  struct Copy {
    int dx, dy;
    GLfloat zoomX, zoomY;
  };
  const Copy copies[] = {{0, 1, 1, 1}, {0, -1, 1, 1}, {1, 0, 1, 1}, {-1, 0, 1, 1},
                         {2, 3, 2, 2}, {-3, 1, 2, 2}, {1, 2, 0.5f, 0.5f}, {-2, -1, 0.5f, 0.5f}};
  for (const Copy& c : copies) {
    // A pattern of 0 and 255 over 16 × 12 pixels at (20, 20).
    std::vector<uint8_t> pattern(16 * 12 * 3);
    for (int i = 0; i < 16 * 12; ++i) {
      pattern[size_t(i) * 3] = (i * 7) % 3 ? 255 : 0;
      pattern[size_t(i) * 3 + 1] = (i / 16) % 2 ? 255 : 0;
      pattern[size_t(i) * 3 + 2] = i % 5 ? 0 : 255;
    }
    fillUByte(0, 0, 64, 64, {0, 0, 0});
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    drawAt(20, 20, 16, 12, GL_RGB, GL_UNSIGNED_BYTE, pattern.data());
    // Holds what the surface kept of the pattern, taken before the copy, so the reference draw
    // starts from the values the copy reads and cannot overlap itself.
    const std::vector<uint8_t> before = readRgba(20, 20, 16, 12);
    glPixelZoom(c.zoomX, c.zoomY);
    glRasterPos2i(20 + c.dx, 20 + c.dy);
    glCopyPixels(20, 20, 16, 12, GL_COLOR);
    const std::vector<uint8_t> copied = readRgba(0, 0, 64, 64);
    // The reference: the same rectangle drawn from client memory.
    glPixelZoom(1.0f, 1.0f);
    fillUByte(0, 0, 64, 64, {0, 0, 0});
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    drawAt(20, 20, 16, 12, GL_RGB, GL_UNSIGNED_BYTE, pattern.data());
    glPixelZoom(c.zoomX, c.zoomY);
    drawAt(20 + c.dx, 20 + c.dy, 16, 12, GL_RGBA, GL_UNSIGNED_BYTE, before.data());
    glPixelZoom(1.0f, 1.0f);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const std::vector<uint8_t> reference = readRgba(0, 0, 64, 64);
    int firstDifference = -1, differences = 0;
    for (size_t i = 0; i < copied.size(); i += 4) {
      if (std::equal(&copied[i], &copied[i] + 4, &reference[i])) continue;
      if (firstDifference < 0) firstDifference = int(i / 4);
      ++differences;
    }
    EXPECT_EQ(differences, 0) << "copy by (" << c.dx << ", " << c.dy << ") at zoom " << c.zoomX << ": first at column "
                              << firstDifference % 64 << " row " << firstDifference / 64;
  }
}

// Conversions on the XRGB memory DC, where every byte value is kept.
class OnXrgb : public PixelRects {
 protected:
  void SetUp() override {
    PixelRects::SetUp();
    ASSERT_TRUE(onSurface(Surface::Xrgb));
    // Lasts only until a helper resets it: readRgba leaves pack at 4 and fillUByte leaves unpack
    // at 4. For images of a single row the alignment makes no difference.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
  }
  // Transfer state set by the test acts twice, once in the draw and once in the read, so the
  // expected value has passed it both times.
  static Rgba drawnAndRead(GLenum format, GLenum type, const void* data) {
    drawAt(8, 8, 1, 1, format, type, data);
    return readOne(8, 8);
  }
  template <class T>
  static T readWhiteAs(GLenum type) {
    T v{};
    glReadPixels(0, 0, 1, 1, GL_RED, type, &v);
    return v;
  }
};

TEST_F(OnXrgb, NoPixelLandsAtARasterPositionOrZoomOfNoNumber) {
  // Two rows of 6 bytes with no padding, so this relies on the unpack alignment of 1 from SetUp;
  // at 4 the second row would start at byte 8 and run past the array's end.
  const uint8_t white[4 * 3] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float x, y, zoomX, zoomY;
  };
  for (const Case& c : {Case{nan, 8, 1, 1}, Case{8, nan, 1, 1}, Case{inf, 8, 1, 1}, Case{8, -inf, 1, 1},
                        Case{8, 8, nan, 1}, Case{8, 8, 1, nan}, Case{8, 8, nan, nan}}) {
    glPixelZoom(c.zoomX, c.zoomY);
    glRasterPos2f(c.x, c.y);
    glDrawPixels(2, 2, GL_RGB, GL_UNSIGNED_BYTE, white);
    glPixelZoom(1, 1);
    // Reads the whole drawable, as a NaN or infinity turned into an integer could put the pixels
    // anywhere. Alpha is left out of the check because it reads 255 on this surface.
    const std::vector<uint8_t> all = readRgba(0, 0, 64, 64);
    for (size_t i = 0; i < all.size(); i += 4)
      ASSERT_EQ(all[i] | all[i + 1] | all[i + 2], 0) << "pixel " << i / 4 << " at " << c.x << "," << c.y << " zoom "
                                                     << c.zoomX << "," << c.zoomY;
  }
  drawAt(8, 8, 2, 2, GL_RGB, GL_UNSIGNED_BYTE, white);
  EXPECT_EQ(readOne(9, 9), Rgba({255, 255, 255, 255}));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(OnXrgb, SignedBytesAndEveryIntegerTypeOfWhite) {
  // GL maps a signed byte c to (2c + 1) / 255: 0 becomes 1/255 and is stored as 1, -128 becomes -1
  // and is clamped to 0, and 127 becomes exactly 1.
  const GLbyte signedBytes[4] = {0, -128, 127, 127};
  EXPECT_EQ(drawnAndRead(GL_RGBA, GL_BYTE, signedBytes), Rgba({1, 0, 255, 255}));
  fillUByte(0, 0, 1, 1, {255, 255, 255});
  // White is scaled by a float just under 2^32, 0xFFFFF7 × 256, so the low bits are not ones.
  // GL_INT gives half of that, 4294964992 / 2 = 2147482496.
  EXPECT_EQ(readWhiteAs<GLuint>(GL_UNSIGNED_INT), 0xFFFFF700u);
  EXPECT_EQ(readWhiteAs<GLint>(GL_INT), 2147482496);
  EXPECT_EQ(readWhiteAs<GLshort>(GL_SHORT), 32767);
  EXPECT_EQ(readWhiteAs<GLbyte>(GL_BYTE), 127);
  EXPECT_EQ(readWhiteAs<GLushort>(GL_UNSIGNED_SHORT), 65535);
  EXPECT_EQ(readWhiteAs<GLfloat>(GL_FLOAT), 1.0f);
  glPixelStorei(GL_PACK_SWAP_BYTES, GL_TRUE);
  uint8_t bytes[4] = {};
  glReadPixels(0, 0, 1, 1, GL_RED, GL_UNSIGNED_INT, bytes);
  glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0xFF, 0xFF, 0xF7, 0x00}));
  // Black as signed types: 0 (floor of 0).
  fillUByte(0, 0, 1, 1, {0, 0, 0});
  EXPECT_EQ(readWhiteAs<GLint>(GL_INT), 0);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(OnXrgb, PackedTypesAndByteOrders) {
  fillUByte(0, 0, 1, 1, {252, 252, 252});
  GLubyte packed = 0;
  glReadPixels(0, 0, 1, 1, GL_RGB, GL_UNSIGNED_BYTE_3_3_2_EXT, &packed);
  // 252 is just under full: 252 × 7 / 255 = 6.9 truncates to 6 and 252 × 3 / 255 = 2.96 to 2,
  // giving the bits 110 110 10. Rounding would give 0xFF.
  EXPECT_EQ(packed, 0xDA);
  const GLuint word = 0x11223344u;
  EXPECT_EQ(drawnAndRead(GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_EXT, &word), Rgba({0x11, 0x22, 0x33, 255}));
  GLuint back = 0;
  glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_EXT, &back);
  EXPECT_EQ(back, 0x112233FFu);
  const GLubyte bgra[4] = {0x10, 0x20, 0x30, 0x40};
  EXPECT_EQ(drawnAndRead(GL_BGRA_EXT, GL_UNSIGNED_BYTE, bgra), Rgba({0x30, 0x20, 0x10, 255}));
  GLubyte abgr[4] = {};
  glReadPixels(8, 8, 1, 1, GL_ABGR_EXT, GL_UNSIGNED_BYTE, abgr);
  EXPECT_EQ(Rgba({abgr[0], abgr[1], abgr[2], abgr[3]}), Rgba({0xFF, 0x10, 0x20, 0x30}));
  GLushort fields = 0;
  glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1_EXT, &fields);
  EXPECT_EQ(fields, (5 << 11) | (3 << 6) | (1 << 1) | 1);   // fields truncate: 0x30 × 31 / 255 = 5.8 gives 5
}

TEST_F(OnXrgb, LuminanceReadsTheSumOfTheChannels) {
  fillUByte(0, 0, 1, 1, {51, 77, 26});
  fillUByte(1, 0, 1, 1, {255, 255, 255});
  GLubyte l[2] = {};
  glReadPixels(0, 0, 2, 1, GL_LUMINANCE, GL_UNSIGNED_BYTE, l);
  // GL defines luminance as red + green + blue without weights: 51 + 77 + 26 = 154. White sums to
  // 3.0 and is clamped, giving 255.
  EXPECT_EQ(l[0], 154);
  EXPECT_EQ(l[1], 255);
  GLubyte la[2] = {};
  glReadPixels(0, 0, 1, 1, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, la);
  EXPECT_EQ(la[0], 154);
  EXPECT_EQ(la[1], 255);
}

TEST_F(OnXrgb, ColorMapsAndScalesApplyToBytesAndFloatsAlike) {
  // A map of two entries turns a channel into an index by rounding v × 1: 125 / 255 = 0.49 takes
  // entry 0 and 128 / 255 = 0.502 takes entry 1. Bytes and floats must choose alike. The read
  // passes the map too, but 0 and 1 map to themselves.
  const GLfloat twoEntries[2] = {0.0f, 1.0f};
  glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 2, twoEntries);
  glPixelTransferi(GL_MAP_COLOR, GL_TRUE);
  const GLubyte bytes[2][3] = {{125, 0, 0}, {128, 0, 0}};
  EXPECT_EQ(drawnAndRead(GL_RGB, GL_UNSIGNED_BYTE, bytes[0])[0], 0);
  EXPECT_EQ(drawnAndRead(GL_RGB, GL_UNSIGNED_BYTE, bytes[1])[0], 255);
  const GLfloat floats[2][3] = {{125.0f / 255.0f, 0, 0}, {128.0f / 255.0f, 0, 0}};
  EXPECT_EQ(drawnAndRead(GL_RGB, GL_FLOAT, floats[0])[0], 0);
  EXPECT_EQ(drawnAndRead(GL_RGB, GL_FLOAT, floats[1])[0], 255);
  glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
  glPixelTransferf(GL_RED_SCALE, 2.0f);
  const GLfloat red[3] = {0.6f, 0.25f, 0.0f};
  // Red 0.6 × 2 is clamped to 1.0 and stays so when the read doubles it again; green 0.25 × 255 =
  // 63.75 rounds to 64.
  EXPECT_EQ(drawnAndRead(GL_RGB, GL_FLOAT, red), Rgba({255, 64, 0, 255}));
  // Reads pass the transfer too: the scale goes before the read.
  const GLubyte quarter[3] = {64, 64, 64};
  drawAt(8, 8, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, quarter);
  glPixelTransferf(GL_RED_SCALE, 1.0f);
  EXPECT_EQ(readOne(8, 8), Rgba({128, 64, 64, 255}));
  // Set after the draw, so it acts in the read only: the stored green 64 is pushed below 0 and
  // clamped.
  glPixelTransferf(GL_GREEN_BIAS, -1.0f);
  EXPECT_EQ(readOne(8, 8), Rgba({128, 0, 64, 255}));
  glPixelTransferf(GL_GREEN_BIAS, 0.0f);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(OnXrgb, ColorIndicesPassTheIndexToColourMaps) {
  const GLubyte three = 3;
  EXPECT_EQ(drawnAndRead(GL_COLOR_INDEX, GL_UNSIGNED_BYTE, &three), Rgba({0, 0, 0, 255}));
  const GLfloat ramp[2] = {0.0f, 1.0f};
  glPixelMapfv(GL_PIXEL_MAP_I_TO_R, 2, ramp);
  // The index is masked by the table size minus one: 3 & 1 = 1 picks the 1.0 entry, and below 5 &
  // 1 picks 1 and 4 & 1 picks 0.
  EXPECT_EQ(drawnAndRead(GL_COLOR_INDEX, GL_UNSIGNED_BYTE, &three), Rgba({255, 0, 0, 255}));
  const GLushort wide = 5;
  EXPECT_EQ(drawnAndRead(GL_COLOR_INDEX, GL_UNSIGNED_SHORT, &wide), Rgba({255, 0, 0, 255}));
  const GLushort even = 4;
  EXPECT_EQ(drawnAndRead(GL_COLOR_INDEX, GL_UNSIGNED_SHORT, &even), Rgba({0, 0, 0, 255}));
  const GLubyte four = 4;
  glPixelTransferi(GL_INDEX_OFFSET, 1);
  EXPECT_EQ(drawnAndRead(GL_COLOR_INDEX, GL_UNSIGNED_BYTE, &four), Rgba({255, 0, 0, 255}));
  glPixelTransferi(GL_INDEX_OFFSET, 0);
}

// Every colour format with every component type: 16 pixels, pixel p holding
// the minimum or maximum of component k by bit k of p, drawn and read back as
// RGBA bytes (absent colour components 0, alpha 255 on XRGB).
struct FormatCase {
  const char* name;
  GLenum format;
  int components;
  int8_t rgbaFrom[4];   // the format component each RGBA component comes from, -1 absent
};
struct TypeCase {
  const char* name;
  GLenum type;
  int bytes;
  uint32_t low, high;   // the element values of 0.0 and 1.0
};
const FormatCase kFormats[] = {
    {"Red", GL_RED, 1, {0, -1, -1, -1}},          {"Green", GL_GREEN, 1, {-1, 0, -1, -1}},
    {"Blue", GL_BLUE, 1, {-1, -1, 0, -1}},        {"Alpha", GL_ALPHA, 1, {-1, -1, -1, 0}},
    {"Rgb", GL_RGB, 3, {0, 1, 2, -1}},            {"Rgba", GL_RGBA, 4, {0, 1, 2, 3}},
    {"Luminance", GL_LUMINANCE, 1, {0, 0, 0, -1}}, {"LuminanceAlpha", GL_LUMINANCE_ALPHA, 2, {0, 0, 0, 1}},
    {"Bgr", GL_BGR_EXT, 3, {2, 1, 0, -1}},        {"Bgra", GL_BGRA_EXT, 4, {2, 1, 0, 3}},
    {"Abgr", GL_ABGR_EXT, 4, {3, 2, 1, 0}},
};
// Values are the element's raw bits. The signed lows, such as 0x80 for -128, convert to -1.0 and
// are clamped to 0, and 0x3F800000 is 1.0 as an IEEE float.
const TypeCase kTypes[] = {
    {"UByte", GL_UNSIGNED_BYTE, 1, 0, 0xFF},          {"Byte", GL_BYTE, 1, 0x80, 0x7F},
    {"UShort", GL_UNSIGNED_SHORT, 2, 0, 0xFFFF},      {"Short", GL_SHORT, 2, 0x8000, 0x7FFF},
    {"UInt", GL_UNSIGNED_INT, 4, 0, 0xFFFFFFFFu},     {"Int", GL_INT, 4, 0x80000000u, 0x7FFFFFFFu},
    {"Float", GL_FLOAT, 4, 0, 0x3F800000u},
};

class FormatsAndTypes : public PixelRects, public ::testing::WithParamInterface<std::tuple<FormatCase, TypeCase>> {};

TEST_P(FormatsAndTypes, DrawAndReadBackAsBytes) {
  const auto& [f, t] = GetParam();
  ASSERT_TRUE(onSurface(Surface::Xrgb));
  std::vector<uint8_t> image;
  for (int p = 0; p < 16; ++p)
    for (int k = 0; k < f.components; ++k) {
      // Sixteen pixels run through every on and off combination of up to four components. In RGB,
      // pixel 5 is binary 101: red and blue high, green low.
      const uint32_t v = (p >> k) & 1 ? t.high : t.low;
      const uint8_t* b = reinterpret_cast<const uint8_t*>(&v);
      image.insert(image.end(), b, b + t.bytes);
    }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  drawAt(4, 4, 16, 1, f.format, t.type, image.data());
  const std::vector<uint8_t> got = readRgba(4, 4, 16, 1);
  for (int p = 0; p < 16; ++p) {
    Rgba want{0, 0, 0, 255};
    // Alpha stays 255 whatever was drawn, since the surface stores none. Pixel 1 in BGR has only
    // component 0 high, so it is blue, while red looks at component 2.
    for (int c = 0; c < 3; ++c) want[size_t(c)] = f.rgbaFrom[c] >= 0 && (p >> f.rgbaFrom[c]) & 1 ? 255 : 0;
    const uint8_t* g = &got[size_t(p) * 4];
    EXPECT_EQ(Rgba({g[0], g[1], g[2], g[3]}), want) << "pixel " << p;
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Table, FormatsAndTypes, ::testing::Combine(::testing::ValuesIn(kFormats), ::testing::ValuesIn(kTypes)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// Packed types: the most significant field alone, all fields set, and white
// read back in the same type.
struct PackedCase {
  const char* name;
  GLenum format, type;
  int bytes;
  uint32_t firstField, allOnes;
  Rgba firstFieldColor;
};
// The first field is the format's first component, so the same bits 0xE0 are red in RGB and blue
// in BGR. For ABGR it is alpha, which XRGB does not keep, leaving black.
const PackedCase kPacked[] = {
    {"Rgb332", GL_RGB, GL_UNSIGNED_BYTE_3_3_2_EXT, 1, 0xE0, 0xFF, {255, 0, 0, 255}},
    {"Bgr332", GL_BGR_EXT, GL_UNSIGNED_BYTE_3_3_2_EXT, 1, 0xE0, 0xFF, {0, 0, 255, 255}},
    {"Rgba4444", GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4_EXT, 2, 0xF000, 0xFFFF, {255, 0, 0, 255}},
    {"Bgra4444", GL_BGRA_EXT, GL_UNSIGNED_SHORT_4_4_4_4_EXT, 2, 0xF000, 0xFFFF, {0, 0, 255, 255}},
    {"Abgr4444", GL_ABGR_EXT, GL_UNSIGNED_SHORT_4_4_4_4_EXT, 2, 0xF000, 0xFFFF, {0, 0, 0, 255}},
    {"Rgba5551", GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1_EXT, 2, 0xF800, 0xFFFF, {255, 0, 0, 255}},
    {"Rgba8888", GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_EXT, 4, 0xFF000000u, 0xFFFFFFFFu, {255, 0, 0, 255}},
    {"Bgra8888", GL_BGRA_EXT, GL_UNSIGNED_INT_8_8_8_8_EXT, 4, 0xFF000000u, 0xFFFFFFFFu, {0, 0, 255, 255}},
    {"Rgba1010102", GL_RGBA, GL_UNSIGNED_INT_10_10_10_2_EXT, 4, 0xFFC00000u, 0xFFFFFFFFu, {255, 0, 0, 255}},
};
class PackedTypes : public PixelRects, public ::testing::WithParamInterface<PackedCase> {};

TEST_P(PackedTypes, FirstFieldAllFieldsAndWhiteReadBack) {
  const PackedCase& c = GetParam();
  ASSERT_TRUE(onSurface(Surface::Xrgb));
  uint8_t image[8] = {};
  // Copies the low bytes of the 32-bit table value, which relies on a little-endian host. Two
  // pixels of 4 bytes fill the 8-byte image exactly.
  std::memcpy(image, &c.firstField, size_t(c.bytes));
  std::memcpy(image + c.bytes, &c.allOnes, size_t(c.bytes));
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  drawAt(0, 0, 2, 1, c.format, c.type, image);
  EXPECT_EQ(readOne(0, 0), c.firstFieldColor);
  EXPECT_EQ(readOne(1, 0), Rgba({255, 255, 255, 255}));
  uint32_t back = 0;
  glReadPixels(1, 0, 1, 1, c.format, c.type, &back);
  EXPECT_EQ(back, c.allOnes);
}
INSTANTIATE_TEST_SUITE_P(Table, PackedTypes, ::testing::ValuesIn(kPacked),
                         [](const auto& info) { return std::string(info.param.name); });

// The direct 16-bit paths on the 5:6:5 memory DC, read as stored words.
class On565 : public PixelRects {
 protected:
  void SetUp() override {
    PixelRects::SetUp();
    ASSERT_TRUE(onSurface(Surface::Rgb565));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  }
  static std::vector<uint8_t> block(int w, int h, std::vector<uint8_t> pixel) {
    std::vector<uint8_t> image;
    for (int i = 0; i < w * h; ++i) image.insert(image.end(), pixel.begin(), pixel.end());
    return image;
  }
};

TEST_F(On565, UnditheredRgbAndTheGeneralPathStoreTheSameWord) {
  glDisable(GL_DITHER);
  const std::vector<uint8_t> orange = block(4, 4, {255, 128, 0});
  drawAt(0, 0, 4, 4, GL_RGB, GL_UNSIGNED_BYTE, orange.data());
  // Red 31 << 11 is 0xF800, and green 128 × 63 / 255 = 31.6 rounds to 32, adding 32 << 5 = 0x400.
  EXPECT_EQ(pixel(0, 0), 0xFC00u);
  EXPECT_EQ(pixel(3, 3), 0xFC00u);
  // Fog, or a blend of (ONE, ZERO), sends the image through fragments: the same word.
  glEnable(GL_FOG);
  drawAt(8, 0, 4, 4, GL_RGB, GL_UNSIGNED_BYTE, orange.data());
  glDisable(GL_FOG);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ZERO);
  drawAt(16, 0, 4, 4, GL_RGB, GL_UNSIGNED_BYTE, orange.data());
  glDisable(GL_BLEND);
  const std::vector<uint8_t> orangeAlpha = block(4, 4, {255, 128, 0, 7});
  drawAt(24, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, orangeAlpha.data());
  for (int x : {8, 11, 16, 19, 24, 27}) EXPECT_EQ(pixel(x, 2), 0xFC00u) << x;
  // Mirrored in x: the row starts at the raster position's column and runs left.
  const uint8_t two[6] = {255, 0, 0, 0, 0, 255};
  glPixelZoom(-1.0f, 1.0f);
  drawAt(40, 10, 2, 1, GL_RGB, GL_UNSIGNED_BYTE, two);
  glPixelZoom(1.0f, 1.0f);
  EXPECT_EQ(pixel(39, 10), 0xF800u);
  EXPECT_EQ(pixel(38, 10), 0x001Fu);
}

TEST_F(On565, DitheredRgbVariesOverEachBlock) {
  glEnable(GL_DITHER);
  const std::vector<uint8_t> orange = block(8, 8, {255, 128, 0});
  drawAt(4, 4, 8, 8, GL_RGB, GL_UNSIGNED_BYTE, orange.data());
  // The image starts at a multiple of 4 and holds four 4 × 4 blocks. Counts are checked, not
  // positions: in each block red 255 must fall to 30 at 2 pixels, and green 128 must become 32 at
  // 8 of the 16.
  for (int by = 4; by < 12; by += 4)
    for (int bx = 4; bx < 12; bx += 4) {
      int red30 = 0, green32 = 0;
      for (int y = by; y < by + 4; ++y)
        for (int x = bx; x < bx + 4; ++x) {
          red30 += (pixel(x, y) >> 11) == 30;
          green32 += ((pixel(x, y) >> 5) & 63) == 32;
        }
      EXPECT_EQ(red30, 2) << bx << "," << by;
      EXPECT_EQ(green32, 8) << bx << "," << by;
    }
}

TEST_F(On565, AlphaTestWritesOnlyPassingPixels) {
  glDisable(GL_DITHER);
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0.5f);
  // 127 / 255 = 0.498 and 128 / 255 = 0.502 lie on either side of the reference 0.5, so
  // neighbouring byte values must get opposite results.
  const uint8_t image[4 * 4] = {255, 255, 255, 127, 255, 255, 255, 128, 255, 255, 255, 0, 255, 255, 255, 255};
  setPixel(0, 0, 0x1234), setPixel(1, 0, 0x1234), setPixel(2, 0, 0x1234), setPixel(3, 0, 0x1234);
  drawAt(0, 0, 4, 1, GL_RGBA, GL_UNSIGNED_BYTE, image);
  EXPECT_EQ(pixel(0, 0), 0x1234u);
  EXPECT_EQ(pixel(1, 0), 0xFFFFu);
  EXPECT_EQ(pixel(2, 0), 0x1234u);
  EXPECT_EQ(pixel(3, 0), 0xFFFFu);
  // ABGR order: alpha is the first byte.
  const uint8_t abgr[4] = {200, 0, 0, 255};
  drawAt(5, 0, 1, 1, GL_ABGR_EXT, GL_UNSIGNED_BYTE, abgr);
  EXPECT_EQ(pixel(5, 0), 0xF800u);
  glDisable(GL_ALPHA_TEST);
}

TEST_F(On565, AClippedDirectDrawLeavesTheBracketBalanced) {
  glDisable(GL_DITHER);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 1, 1);
  const std::vector<uint8_t> white = block(2, 2, {255, 255, 255});
  // The scissor keeps only pixel (0, 0), so nothing of this draw is visible. The draw and the
  // clear that follow check that surface access still works after a draw that wrote nothing.
  drawAt(10, 10, 2, 2, GL_RGB, GL_UNSIGNED_BYTE, white.data());
  glDisable(GL_SCISSOR_TEST);
  EXPECT_EQ(pixel(10, 10), 0u);
  drawAt(10, 10, 2, 2, GL_RGB, GL_UNSIGNED_BYTE, white.data());
  EXPECT_EQ(pixel(11, 11), 0xFFFFu);
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(pixel(11, 11), 0u);
}

TEST_F(On565, DepthImagesTakeTheRasterColour) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  // Set before glRasterPos2i, which captures the current colour; a depth image has none of its
  // own, so its fragments take the captured green.
  glColor3f(0.0f, 1.0f, 0.0f);
  glRasterPos2i(3, 3);
  const GLfloat depth = 0.25f;
  glDrawPixels(1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  EXPECT_EQ(pixel(3, 3), 0x07E0u);
  // 0.25 × 65535 = 16383.75, stored truncated as 16383.
  EXPECT_EQ(storedDepth(3, 3), 0x3FFFu);
}

// A window whose top right quarter another window covers: the direct path
// writes the two visible clip rectangles only.
TEST_F(PixelRects, DirectDrawsIntoACoveredWindowWriteOnlyItsVisiblePart) {
  ASSERT_TRUE(onWindow(32, 32, false, 16, 10, 20));
  // Starts at screen column 26, which is column 16 of the window below at column 10, and so covers
  // its 16 × 16 upper right pixels. The left half and the lower right quarter stay visible.
  HWND above = HostCreateWindow(26, 20, 16, 16, nullptr);
  glDisable(GL_DITHER);
  fill(0x1234, true);
  std::vector<uint8_t> white(32 * 32 * 3, 255);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  drawAt(0, 0, 32, 32, GL_RGB, GL_UNSIGNED_BYTE, white.data());
  const bool topDown = drawableTopDown();
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Covering is judged in screen rows from the top, while y is the row given to pixel(), which
      // runs the other way when the drawable is top-down.
      const int screenRow = topDown ? 31 - y : y;
      const bool covered = x >= 16 && screenRow < 16;   // the other window's pixels
      ASSERT_EQ(pixel(x, y, true), covered ? 0x1234u : 0xFFFFu) << x << "," << y;
    }
  HostDestroyWindow(above);
}

TEST_F(PixelRects, DeepDepthReadsAllOnesAtTheFarPlane) {
  ASSERT_TRUE(onMemoryDcWithDeepDepth(32, 16, 16));
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  const GLfloat depths[2] = {1.0f, 0.5f};
  drawAt(0, 0, 2, 1, GL_DEPTH_COMPONENT, GL_FLOAT, depths);
  EXPECT_EQ(storedDepth(0, 0), 0xFFFFFFFFu);   // not wrapped to the near plane
  GLuint raw[2] = {};
  glReadPixels(0, 0, 2, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, raw);
  EXPECT_EQ(raw[0], 0xFFFFFFFFu);
  GLfloat back[2] = {};
  glReadPixels(0, 0, 2, 1, GL_DEPTH_COMPONENT, GL_FLOAT, back);
  EXPECT_EQ(back[0], 1.0f);
  EXPECT_EQ(back[1], 0.5f);
  // The unsigned-int image of the far plane, drawn straight from its integers.
  const GLuint far = 0xFFFFFFFFu;
  drawAt(4, 0, 1, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &far);
  EXPECT_EQ(storedDepth(4, 0), 0xFFFFFFFFu);
  const GLfloat beyond = 1.0000005f;
  drawAt(5, 0, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &beyond);
  EXPECT_EQ(storedDepth(5, 0), 0xFFFFFFFFu);
}

// GLFORCEZBITS is read when the context's visual is made; the fixture clears it.
TEST_F(PixelRects, TwentyFourBitDepthThroughGlForceZBits) {
  // Set before the drawable is made, or the visual would not see it; the check of GL_DEPTH_BITS
  // below stops the test if 24 did not take effect.
  setenv("GLFORCEZBITS", "24", 1);
  ASSERT_TRUE(onMemoryDc(32, 16, 16));
  GLint depthBits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  ASSERT_EQ(depthBits, 24);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  const GLfloat depths[2] = {1.0f, 0.0f};
  drawAt(0, 0, 2, 1, GL_DEPTH_COMPONENT, GL_FLOAT, depths);
  GLuint raw[2] = {};
  glReadPixels(0, 0, 2, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, raw);
  // The 24 stored bits fill the top of the word and the low 8 are zero.
  EXPECT_EQ(raw[0], 0xFFFFFF00u);
  EXPECT_EQ(raw[1], 0u);
  GLfloat back = 0;
  glReadPixels(0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &back);
  EXPECT_EQ(back, 1.0f);
  // Only the top bit is set, so nothing falls in the 8 bits that a 24-bit buffer drops and the
  // value returns exact.
  const GLuint half = 0x80000000u;
  drawAt(2, 0, 1, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &half);
  glReadPixels(2, 0, 1, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, raw);
  EXPECT_EQ(raw[0], 0x80000000u);
}

TEST_F(PixelRects, AQuarterZoomOfAThousandPixelsChangesTwoHundredFiftyColumns) {
  ASSERT_TRUE(onMemoryDc(32, 1024, 2));
  std::vector<uint8_t> row(1000 * 3, 255);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelZoom(0.25f, 1.0f);
  drawAt(0, 0, 1000, 1, GL_RGB, GL_UNSIGNED_BYTE, row.data());
  // 1000 × 0.25 = 250, and 0.25 is exact in binary, so stepping over 1000 pixels adds no rounding
  // error.
  EXPECT_EQ(countChanged(0), 250);
  std::vector<GLfloat> floats(1000 * 3, 1.0f);
  drawAt(0, 1, 1000, 1, GL_RGB, GL_FLOAT, floats.data());
  // Counts both rows, the 250 of the byte image and 250 more from the float image above it.
  EXPECT_EQ(countChanged(0), 500);
}

TEST_F(PixelRects, TopDownReadsAndDrawsUpright) {
  ASSERT_TRUE(onSurface(Surface::TopDown));
  const uint8_t rows[2][3] = {{255, 0, 0}, {0, 255, 0}};
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  drawAt(0, 0, 1, 2, GL_RGB, GL_UNSIGNED_BYTE, rows);
  EXPECT_EQ(pixel(0, 0), 0x00FF0000u);   // GL row 0 is the bottom row of the bitmap
  EXPECT_EQ(pixel(0, 1), 0x0000FF00u);
  EXPECT_EQ(readOne(0, 0), Rgba({255, 0, 0, 255}));
  // Writes the surface directly, so the read is checked without depending on the draw's row order.
  setPixel(5, 0, 0x000000FF);
  EXPECT_EQ(readOne(5, 0), Rgba({0, 0, 255, 255}));
}

TEST_F(PixelRects, WindowCopiesTheFrontBufferIntoTheBack) {
  ASSERT_TRUE(onSurface(Surface::Window));
  glDisable(GL_DITHER);
  std::vector<uint8_t> pattern(8 * 4 * 3);
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = (i * 5) % 7 < 3 ? 255 : 0;
  glDrawBuffer(GL_FRONT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  drawAt(2, 2, 8, 4, GL_RGB, GL_UNSIGNED_BYTE, pattern.data());
  glReadBuffer(GL_FRONT);
  const std::vector<uint8_t> front = readRgba(2, 2, 8, 4);
  // The read buffer stays GL_FRONT while drawing turns to the back, which makes the copy cross
  // buffers.
  glDrawBuffer(GL_BACK);
  glRasterPos2i(30, 40);
  glCopyPixels(2, 2, 8, 4, GL_COLOR);
  glReadBuffer(GL_BACK);
  EXPECT_EQ(readRgba(30, 40, 8, 4), front);
  // Compares the front pixels with the pattern as well, since two equally blank buffers would also
  // match each other.
  for (int i = 0; i < 8 * 4; ++i) {
    const uint8_t* p = &front[size_t(i) * 4];
    EXPECT_EQ(Rgba({p[0], p[1], p[2], 255}), Rgba({pattern[size_t(i) * 3], pattern[size_t(i) * 3 + 1],
                                                   pattern[size_t(i) * 3 + 2], 255}));
  }
}

// Runs the six OnEverySurface tests on each of the four surfaces, 24 in all.
INSTANTIATE_TEST_SUITE_P(Surfaces, OnEverySurface, ::testing::ValuesIn(kSurfaces),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
