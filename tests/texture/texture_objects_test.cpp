// Texture state, objects, images, parameters and queries through the loader,
// on a 32-bit memory DC and a window.
#include <climits>
#include <cstring>
#include <string>
#include <vector>
#include "gl_context_fixture.h"

namespace {
// Exercises the texture calls through the public OpenGL entry points and judges them by queries,
// error codes and texels read back. Each test runs once on a memory DC and once on a
// double-buffered window. SetUp makes a context current before it looks up the call that switches
// texture units, and later calls act on whichever unit is active. glGetError returns an error and
// clears it, so the tests read it right after the call in question, and one reading at the end of
// a run of valid calls covers them all.
struct Setup {
  const char* name;
  Drawable kind;
  int bits;
};
constexpr Setup kSetups[] = {{"MemoryDc", Drawable::MemoryDc, 32}, {"Window", Drawable::Window, 32}};

using Ints = std::vector<GLint>;
using Floats = std::vector<GLfloat>;

class TextureTest : public GlContextTest, public ::testing::WithParamInterface<Setup> {
 protected:
  void SetUp() override {
    GlContextTest::SetUp();
    DrawableSpec spec;
    spec.kind = GetParam().kind;
    spec.dibBits = GetParam().bits;
    spec.doubleBuffered = spec.kind == Drawable::Window;
    ASSERT_TRUE(makeCurrent(spec));
    // wglGetProcAddress needs a current context, so the lookup has to follow makeCurrent.
    activeTexture = reinterpret_cast<void (*)(GLenum)>(wglGetProcAddress("glActiveTextureARB"));
    ASSERT_NE(activeTexture, nullptr);
  }
  void (*activeTexture)(GLenum) = nullptr;

  // The result starts at -1, so a query that fails and writes nothing can be told from a real
  // answer.
  GLint texParameter(GLenum target, GLenum pname) {
    GLint v = -1;
    glGetTexParameteriv(target, pname, &v);
    return v;
  }
  GLint levelParameter(GLenum target, GLint level, GLenum pname) {
    GLint v = -1;
    glGetTexLevelParameteriv(target, level, pname, &v);
    return v;
  }
  // A level 0 of w × h RGBA bytes, all of one colour.
  void image2D(GLint internalFormat, GLsizei w, GLsizei h, const std::vector<GLubyte>& rgba = {}, GLint level = 0) {
    // A caller that passes pixels has to supply w × h × 4 bytes, as nothing here checks it. An
    // empty list means opaque white.
    std::vector<GLubyte> pixels = rgba;
    if (pixels.empty()) pixels.assign(size_t(w) * size_t(h) * 4, 255);
    glTexImage2D(GL_TEXTURE_2D, level, internalFormat, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  }
  GLboolean resident(GLuint name) {
    // When every name asked for is resident, GL returns true and leaves the array alone. The flag
    // therefore starts true, and both it and the return value have to hold.
    GLboolean r = GL_TRUE;
    return glAreTexturesResident(1, &name, &r) && r;
  }
};

std::string setupName(const ::testing::TestParamInfo<Setup>& info) { return info.param.name; }
INSTANTIATE_TEST_SUITE_P(Setups, TextureTest, ::testing::ValuesIn(kSetups), setupName);

TEST_P(TextureTest, BothUnitsStartWithTheDefaults) {
  for (GLenum unit : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB}) {
    SCOPED_TRACE(unit == GL_TEXTURE0_ARB ? "unit 0" : "unit 1");
    // Unit 1 gets the same checks as unit 0, because each unit has its own default objects,
    // environment and generators.
    activeTexture(unit);
    EXPECT_EQ(texParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_LINEAR);
    EXPECT_EQ(texParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(texParameter(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(texParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T), GL_REPEAT);
    GLfloat border[4] = {9, 9, 9, 9}, priority = 0;
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    EXPECT_EQ(Floats(border, border + 4), (Floats{0, 0, 0, 0}));
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, &priority);
    EXPECT_EQ(priority, 1.0f);
    // The integer query scales the priority to the integer range. 1.0 comes back as 2147482496,
    // which is 1151 below the largest int, so a comparison with INT_MAX would fail.
    EXPECT_EQ(texParameter(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY), 2147482496);
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_MODULATE);
    GLfloat plane[4];
    // S starts with the x axis and T with the y axis, while R and Q start at zero. The object and
    // eye planes share these defaults.
    const Floats planes[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    // GL_S to GL_Q are consecutive values, so the difference from GL_S serves as the index.
    for (GLenum c = GL_S; c <= GL_Q; ++c) {
      glGetTexGenfv(c, GL_OBJECT_PLANE, plane);
      EXPECT_EQ(Floats(plane, plane + 4), planes[c - GL_S]);
      glGetTexGenfv(c, GL_EYE_PLANE, plane);
      EXPECT_EQ(Floats(plane, plane + 4), planes[c - GL_S]);
      GLint gen = 0;
      glGetTexGeniv(c, GL_TEXTURE_GEN_MODE, &gen);
      EXPECT_EQ(gen, GL_EYE_LINEAR);
    }
  }
  activeTexture(GL_TEXTURE0_ARB);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

struct ImageError {
  const char* name;
  GLenum target;
  GLint level, internalFormat;
  GLsizei width;
  GLint border;
  GLenum format, type, error;
};
// Rows with two faults fix the order of the checks: GL_LINE with level 99 has to report the
// target's GL_INVALID_ENUM, not the level's GL_INVALID_VALUE. A bordered 66 passes as 64 + 2. 1024
// at level 2 implies a level 0 of 4096, which is too large. The last two rows guard the
// arithmetic: 2^30 shifted by 3 overflows 32 bits, and INT_MIN less a border of 2 would wrap to a
// positive width.
const ImageError kImageErrors[] = {
    {"OneDimensionalTarget", GL_TEXTURE_1D, 0, GL_RGBA, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, GL_INVALID_ENUM},
    {"WidthNotAPowerOfTwo", GL_TEXTURE_2D, 0, GL_RGBA, 65, 0, GL_RGBA, GL_UNSIGNED_BYTE, GL_INVALID_VALUE},
    {"BorderedWidth", GL_TEXTURE_2D, 0, GL_RGBA, 66, 1, GL_RGBA, GL_UNSIGNED_BYTE, GL_NO_ERROR},
    {"LevelTwelve", GL_TEXTURE_2D, 12, GL_RGBA, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, GL_INVALID_VALUE},
    {"LevelElevenOfOneTexel", GL_TEXTURE_2D, 11, GL_RGBA, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, GL_NO_ERROR},
    {"BorderTwo", GL_TEXTURE_2D, 0, GL_RGBA, 4, 2, GL_RGBA, GL_UNSIGNED_BYTE, GL_INVALID_VALUE},
    {"Rgb2", GL_TEXTURE_2D, 0, GL_RGB2_EXT, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, GL_INVALID_ENUM},
    {"PalettedFromRgba", GL_TEXTURE_2D, 0, GL_COLOR_INDEX8_EXT, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, GL_INVALID_VALUE},
    {"PackedTypeOfAnotherFormat", GL_TEXTURE_2D, 0, GL_RGB, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE_3_3_2_EXT,
     GL_INVALID_OPERATION},
    {"BitmapOfRgb", GL_TEXTURE_2D, 0, GL_RGB, 4, 0, GL_RGB, GL_BITMAP, GL_INVALID_ENUM},
    {"StencilIndex", GL_TEXTURE_2D, 0, GL_RGB, 4, 0, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, GL_INVALID_ENUM},
    {"BadTargetAndLevel", GL_LINE, 99, GL_RGB, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, GL_INVALID_ENUM},
    {"TooLargeForThePyramid", GL_TEXTURE_2D, 2, GL_RGB, 1024, 0, GL_RGB, GL_UNSIGNED_BYTE, GL_INVALID_VALUE},
    {"Huge", GL_TEXTURE_2D, 3, GL_RGB, 1 << 30, 0, GL_RGB, GL_UNSIGNED_BYTE, GL_INVALID_VALUE},
    {"MostNegativeBorderedWidth", GL_TEXTURE_2D, 0, GL_RGB, INT_MIN, 1, GL_RGB, GL_UNSIGNED_BYTE, GL_INVALID_VALUE},
};

TEST_P(TextureTest, ImageArgumentsAreCheckedInOrder) {
  // Sized for the largest image that is given pixels, 66 × 66 with four bytes per texel.
  std::vector<GLubyte> pixels(66 * 66 * 4);
  for (const ImageError& e : kImageErrors) {
    SCOPED_TRACE(e.name);
    // Wider images get a height of 1 and no pixels, since the buffer would not cover them. The
    // negative width is not above 66, so it is used for the height too.
    const GLsizei height = e.width > 66 ? 1 : e.width;
    glTexImage2D(e.target, e.level, e.internalFormat, e.width, height, e.border, e.format, e.type,
                 e.width > 66 ? nullptr : pixels.data());
    // Reading the error in each round also clears it, so one row cannot disturb the next.
    EXPECT_EQ(glGetError(), e.error);
  }
}

struct SizeCase {
  const char* name;
  GLint internalFormat;
  Ints sizes;   // red, green, blue, alpha, luminance, intensity
};
// The sizes belong to the storage chosen, not to the format's name: plain GL_RGB is kept as 5-6-5
// and plain GL_RGBA as 4-4-4-4. The component count 3 behaves like GL_RGB.
const SizeCase kSizes[] = {
    {"Rgb", GL_RGB, {5, 6, 5, 0, 0, 0}},          {"Rgba", GL_RGBA, {4, 4, 4, 4, 0, 0}},
    {"Rgb5A1", GL_RGB5_A1, {5, 5, 5, 1, 0, 0}},   {"Rgb8", GL_RGB8, {8, 8, 8, 0, 0, 0}},
    {"Rgba8", GL_RGBA8, {8, 8, 8, 0, 0, 0}},      {"Alpha4", GL_ALPHA4, {0, 0, 0, 4, 0, 0}},
    {"Luminance", GL_LUMINANCE, {0, 0, 0, 0, 8, 0}}, {"Luminance4", GL_LUMINANCE4, {0, 0, 0, 0, 0, 5}},
    {"Three", 3, {5, 6, 5, 0, 0, 0}},
};

TEST_P(TextureTest, LevelsReportTheComponentSizesOfTheirStorage) {
  for (const SizeCase& c : kSizes) {
    SCOPED_TRACE(c.name);
    image2D(c.internalFormat, 4, 4);
    Ints got;
    for (GLenum p : {GL_TEXTURE_RED_SIZE_EXT, GL_TEXTURE_GREEN_SIZE_EXT, GL_TEXTURE_BLUE_SIZE_EXT,
                     GL_TEXTURE_ALPHA_SIZE_EXT, GL_TEXTURE_LUMINANCE_SIZE_EXT, GL_TEXTURE_INTENSITY_SIZE_EXT})
      got.push_back(levelParameter(GL_TEXTURE_2D, 0, p));
    EXPECT_EQ(got, c.sizes);
    // The requested format is reported back unchanged, even where the storage differs from it.
    EXPECT_EQ(levelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPONENTS), c.internalFormat);
    EXPECT_EQ(levelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 4);
  }
  // Six RGBA texels, enough for the bordered row of 4 + 2 as well as the plain row of 4.
  const GLubyte row[6 * 4] = {};
  glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, row);
  EXPECT_EQ(levelParameter(GL_TEXTURE_1D, 0, GL_TEXTURE_HEIGHT), 1);
  glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, 6, 1, GL_RGBA, GL_UNSIGNED_BYTE, row);
  // The border widens a one-dimensional image but adds nothing to its height, which stays 1.
  EXPECT_EQ(levelParameter(GL_TEXTURE_1D, 0, GL_TEXTURE_HEIGHT), 1);
  EXPECT_EQ(levelParameter(GL_TEXTURE_1D, 0, GL_TEXTURE_BORDER), 1);
  // The highest valid level is 11. The refused query leaves the -1 in place and records one error,
  // which the second glGetError confirms.
  EXPECT_EQ(levelParameter(GL_TEXTURE_2D, 12, GL_TEXTURE_WIDTH), -1);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(TextureTest, ProxiesDescribeWithoutStoring) {
  // A proxy keeps the description alone, so there are no pixels to pass.
  glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA, 64, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  EXPECT_EQ(levelParameter(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 64);
  EXPECT_EQ(levelParameter(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT), 32);
  glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA, 4096, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // A proxy reports an image that is too large by a width of zero, without raising an error.
  EXPECT_EQ(levelParameter(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 0);
  // The proxy calls must leave the real two-dimensional texture without an image.
  EXPECT_EQ(levelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 0);
  glTexParameteri(GL_PROXY_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
}

TEST_P(TextureTest, BindingKeepsEachNameToItsDimension) {
  // The first binding makes name 5 one-dimensional for good. The second is refused and leaves the
  // default object bound to the 2D target.
  glBindTexture(GL_TEXTURE_1D, 5);
  glBindTexture(GL_TEXTURE_2D, 5);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
  GLint bound = -1;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, 0);
  glGetIntegerv(GL_TEXTURE_BINDING_1D, &bound);
  EXPECT_EQ(bound, 5);

  GLuint names[3] = {};
  glGenTextures(3, names);
  // The generated names form one consecutive run, which is stricter than asking for three distinct
  // names.
  EXPECT_EQ(names[1], names[0] + 1);
  EXPECT_EQ(names[2], names[0] + 2);
  EXPECT_EQ(glIsTexture(names[0]), GL_FALSE) << "a generated name holds no object until bound";
  EXPECT_EQ(glIsTexture(77), GL_FALSE);
  glBindTexture(GL_TEXTURE_2D, 77);
  EXPECT_EQ(glIsTexture(77), GL_TRUE) << "binding an ungenerated name creates it";
  glGenTextures(-1, names);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));
  glBindTexture(GL_PROXY_TEXTURE_2D, 1);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));

  // The filter is changed from its default so that the query after the deletion can tell the
  // deleted object from the default one.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  const GLuint seventySeven = 77;
  glDeleteTextures(1, &seventySeven);
  // Deleting a bound texture binds object 0 again, and its filter was never touched.
  EXPECT_EQ(texParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_LINEAR);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, 0);
  EXPECT_EQ(glIsTexture(77), GL_FALSE);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(TextureTest, ParametersFollowTheObjectThroughRebinding) {
  glBindTexture(GL_TEXTURE_2D, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glBindTexture(GL_TEXTURE_2D, 2);
  // A new object starts from the defaults, not from the values of the object bound before it.
  EXPECT_EQ(texParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), GL_REPEAT);
  glBindTexture(GL_TEXTURE_2D, 1);
  EXPECT_EQ(texParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), GL_CLAMP);
  const GLuint names[] = {1, 2};
  // Priorities are held to the range 0 to 1, so -1 is stored as 0 and 2.5 as 1.
  const GLclampf priorities[] = {-1.0f, 2.5f};
  glPrioritizeTextures(2, names, priorities);
  GLfloat p = 9;
  glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, &p);
  EXPECT_EQ(p, 0.0f);
  glBindTexture(GL_TEXTURE_2D, 2);
  glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, &p);
  EXPECT_EQ(p, 1.0f);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(TextureTest, ResidentMeansCompleteWithTheLevelsTheFilterNeeds) {
  glBindTexture(GL_TEXTURE_2D, 1);
  image2D(GL_RGB, 4, 4);
  // Level 0 alone is not complete under the default minification filter; GL_LINEAR asks for
  // nothing beyond it.
  EXPECT_FALSE(resident(1)) << "the default filter needs mipmaps";
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  EXPECT_TRUE(resident(1));

  glBindTexture(GL_TEXTURE_1D, 2);
  const GLubyte row[16] = {};
  glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, row);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  EXPECT_TRUE(resident(2)) << "a one-dimensional level 0 is an image too";

  glBindTexture(GL_TEXTURE_2D, 3);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  // The 2 includes a border of 1 on each side, so the interior is 0 × 0.
  std::vector<GLubyte> bordered(4 * 4 * 4, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 1, GL_RGBA, GL_UNSIGNED_BYTE, bordered.data());
  EXPECT_FALSE(resident(3)) << "an image of border only holds no texel";

  glBindTexture(GL_TEXTURE_2D, 4);
  // Texture 4 keeps the default filter, so the chain has to run 4, 2, 1 without a gap.
  image2D(GL_RGB, 4, 4, {}, 0);
  image2D(GL_RGB, 2, 2, {}, 1);
  EXPECT_FALSE(resident(4)) << "the 1 x 1 level is missing";
  image2D(GL_RGB, 1, 1, {}, 2);
  EXPECT_TRUE(resident(4));

  // 7 is neither true nor false, so an entry that was written can be recognised.
  GLboolean r[2] = {7, 7};
  const GLuint withZero[] = {4, 0};
  EXPECT_EQ(glAreTexturesResident(2, withZero, r), GL_FALSE);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));
  // Names are handled in order: the answer for texture 4 is already stored when name 0 raises the
  // error.
  EXPECT_EQ(r[0], GL_TRUE);
  EXPECT_EQ(glAreTexturesResident(-1, withZero, r), GL_FALSE);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));
}

TEST_P(TextureTest, TexParameterClampsAndRefuses) {
  // Components are clamped to 0 to 1 on the way in, so 2 reads back as 1 and -1 as 0.
  const GLfloat border[] = {2, -1, 0.5f, 1};
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
  GLfloat got[4];
  glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, got);
  EXPECT_EQ(Floats(got, got + 4), (Floats{1, 0, 0.5f, 1}));
  // The scalar call carries one value and the border colour needs four, so the parameter name
  // itself is refused.
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, 1);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
  glTexParameteri(GL_PROXY_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
  // GL_LINEAR is a valid enum but a filter, not a wrap mode.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_LINEAR);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, 9729.9f);   // truncated: GL_LINEAR
  EXPECT_EQ(texParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_LINEAR);

  // An object bound on both units is refused.
  glBindTexture(GL_TEXTURE_2D, 9);
  activeTexture(GL_TEXTURE1_ARB);
  // Texture 9 is now bound on both units, which makes a parameter change an invalid operation, and
  // the image call below too.
  glBindTexture(GL_TEXTURE_2D, 9);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
  image2D(GL_RGB, 4, 4);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
  activeTexture(GL_TEXTURE0_ARB);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(TextureTest, TexEnvAndTexGenRefuseWhatTheyDoNotTake) {
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ONE);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
  glTexEnvi(GL_TEXTURE_2D, GL_TEXTURE_ENV_MODE, GL_DECAL);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
  // The third value differs from the valid target in its top bit alone. A lookup that drops that
  // bit or treats the enum as signed would accept it or reach outside its table.
  for (GLenum far : {GLenum(0x80000000u), GLenum(0xFFFFFFFFu), GLenum(GL_TEXTURE_ENV + 0x80000000u)}) {
    glTexEnvi(far, GL_TEXTURE_ENV_MODE, GL_DECAL);
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM)) << far;
  }
  // Sphere mapping produces two coordinates, so it is accepted for S and T but not for R.
  glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  glTexGenf(GL_S, GL_OBJECT_PLANE, 1);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
  // Float modes are truncated: 9217.9 becomes 9217, which is GL_OBJECT_LINEAR.
  const GLfloat mode[] = {9217.9f};
  glTexGenfv(GL_S, GL_TEXTURE_GEN_MODE, mode);
  GLint got = 0;
  glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &got);
  EXPECT_EQ(got, GL_OBJECT_LINEAR);

  // Eye planes are kept in eye space: through the inverse of the modelview.
  glMatrixMode(GL_MODELVIEW);
  // The translation has to be in place before the plane is set, because the plane is transformed
  // when it is specified.
  glTranslatef(2, 0, 0);
  const GLfloat plane[] = {1, 0, 0, 0};
  glTexGenfv(GL_S, GL_EYE_PLANE, plane);
  GLfloat eye[4];
  glGetTexGenfv(GL_S, GL_EYE_PLANE, eye);
  // The plane is multiplied by the inverse, a translation by -2 in x. (1, 0, 0, 0) therefore
  // becomes (1, 0, 0, -2).
  EXPECT_EQ(Floats(eye, eye + 4), (Floats{1, 0, 0, -2}));
  GLdouble wide[4];
  glGetTexGendv(GL_S, GL_EYE_PLANE, wide);
  EXPECT_EQ(wide[3], -2.0);
}

TEST_P(TextureTest, EnvColourReadsBackAsSet) {
  const GLfloat white[] = {1, 1, 1, 1}, mixed[] = {0.25f, 2, -1, 0.5f};
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, white);
  GLfloat got[4];
  glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, got);
  // Back through the buffer's scales: within a float step.
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[c], 1.0f, 1e-6f);
  // Out-of-range components are clamped before they are stored: 2 reads back as 1 and -1 as
  // exactly 0.
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, mixed);
  glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, got);
  EXPECT_NEAR(got[0], 0.25f, 1e-6f);
  EXPECT_NEAR(got[1], 1.0f, 1e-6f);
  EXPECT_EQ(got[2], 0.0f);
  EXPECT_NEAR(got[3], 0.5f, 1e-6f);
}

// Texels written by glTexImage2D, read back through glGetTexImage.
std::vector<GLubyte> readBack(GLsizei w, GLsizei h) {
  // The filler 0xAB keeps a query that writes nothing from passing as black or white. Rows of
  // four-byte texels need no padding at the pack alignments GL allows up to 4.
  std::vector<GLubyte> out(size_t(w) * size_t(h) * 4, 0xAB);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  return out;
}

TEST_P(TextureTest, ImagesConvertIntoTheirStorage) {
  // RGB565: full red, green and blue come back as full channels.
  image2D(GL_RGB, 2, 2, {255, 0, 0, 9, 0, 255, 0, 9, 0, 0, 255, 9, 128, 128, 128, 9});
  // In 5-6-5 storage 128 becomes 16 of 31 for red and blue and 32 of 63 for green. Expanded again,
  // these give 132 and 130. The source alpha of 9 is dropped and reads back as 255.
  EXPECT_EQ(readBack(2, 2), (std::vector<GLubyte>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 132, 130, 132, 255}));
  // The same red, green and blue texels with the bytes swapped, so an upload that ignored the
  // order would exchange red and blue.
  const GLubyte bgra[] = {0, 0, 255, 9, 0, 255, 0, 9, 255, 0, 0, 9, 255, 255, 255, 9};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, bgra);
  EXPECT_EQ(readBack(2, 2), (std::vector<GLubyte>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}));

  // 5-5-5-1 elements of all ones into 32-bit and 16-bit RGBA storage.
  const GLushort ones[] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  // Here five one bits expand to 0xf8, that is 31 shifted left by 3, with the low bits left clear.
  // The single alpha bit expands to 0xff.
  const std::vector<GLubyte> fives = {0xf8, 0xf8, 0xf8, 0xff, 0xf8, 0xf8, 0xf8, 0xff,
                                      0xf8, 0xf8, 0xf8, 0xff, 0xf8, 0xf8, 0xf8, 0xff};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1_EXT, ones);
  EXPECT_EQ(readBack(2, 2), fives);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1_EXT, ones);
  // The 16-bit storage keeps four bits per channel. The top four of 0xf8 are all ones, which
  // expand back to 255.
  EXPECT_EQ(readBack(2, 2), std::vector<GLubyte>(16, 255));

  // White with alpha 0 into 1555: alpha clear, not 4444 texels.
  image2D(GL_RGB5_A1, 1, 1, {255, 255, 255, 0});
  // The colour has to survive although alpha is 0, so the texel must not be premultiplied or
  // cleared.
  EXPECT_EQ(readBack(1, 1), (std::vector<GLubyte>{255, 255, 255, 0}));

  // Rows of 6 bytes padded to 8 by the unpack alignment.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Two RGB texels take 6 bytes and each row is padded to 8. A reader that ignored the padding
  // would start the second row with 0xEE.
  const GLubyte padded[] = {255, 0, 0, 0, 255, 0, 0xEE, 0xEE, 0, 0, 255, 255, 255, 255, 0xEE, 0xEE};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, padded);
  EXPECT_EQ(readBack(2, 2), (std::vector<GLubyte>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(TextureTest, GetTexImageChecksItsArguments) {
  image2D(GL_RGB, 2, 2);
  // Just large enough for the 2 × 2 RGBA image, should a call write one after all.
  GLubyte out[16];
  // The packed 3-3-2 type holds three components and does not fit the four of GL_RGBA. Each
  // argument is valid alone, hence an invalid operation and not an invalid enum.
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE_3_3_2_EXT, out);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
  glGetTexImage(GL_TEXTURE_2D, 0, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, out);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
  // A proxy has no texels to return, so it is no valid target here.
  glGetTexImage(GL_PROXY_TEXTURE_1D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
  glGetTexImage(GL_TEXTURE_2D, 12, GL_RGBA, GL_UNSIGNED_BYTE, out);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));
}

TEST_P(TextureTest, ATexturedTriangleStillDraws) {
  glBindTexture(GL_TEXTURE_2D, 1);
  image2D(GL_RGB, 4, 4);
  // With one level stored, a filter without mipmaps is needed for the texture to be complete and
  // to take part in drawing.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glEnable(GL_TEXTURE_2D);
  glClear(GL_COLOR_BUFFER_BIT);
  glBegin(GL_TRIANGLES);
  glTexCoord2f(0, 0), glVertex2f(-1, -1);
  glTexCoord2f(1, 0), glVertex2f(1, -1);
  glTexCoord2f(0, 1), glVertex2f(-1, 1);
  glEnd();
  // The pixels are read straight from the bitmap's memory, so the drawing has to be finished
  // first.
  glFinish();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  if (GetParam().kind != Drawable::MemoryDc) return;   // the picture tests read windows back
  const auto* pixels = static_cast<const uint32_t*>(dibBits());
  int lit = 0;
  // The mask ignores the top byte, so a pixel counts as lit by its colour alone.
  for (int i = 0; i < 100 * 100; ++i) lit += (pixels[i] & 0xFFFFFF) != 0;
  // The triangle covers half of the 100 × 100 image, about 5000 pixels. The lower limit leaves
  // room for edge rules.
  EXPECT_GT(lit, 4000);
}
}  // namespace

namespace {
TEST_P(TextureTest, ContextsSharingListsShareTextureNames) {
  HGLRC first = wglGetCurrentContext();
  HGLRC second = wglCreateContext(dc());
  ASSERT_TRUE(second);
  // Sharing is set up before the second context creates anything, so texture 3 goes straight into
  // the shared names.
  ASSERT_TRUE(wglShareLists(first, second));
  ASSERT_TRUE(wglMakeCurrent(dc(), second));
  glBindTexture(GL_TEXTURE_2D, 3);
  std::vector<GLubyte> pixels(8 * 8 * 4, 255);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // The first context has to see the object without having bound or created it.
  ASSERT_TRUE(wglMakeCurrent(dc(), first));
  EXPECT_EQ(glIsTexture(3), GL_TRUE);
  // The second context is no longer current when it is deleted. The shared texture has to outlive
  // the context that made it, and the width of 8 below shows that its image does too.
  ASSERT_TRUE(wglDeleteContext(second));
  glBindTexture(GL_TEXTURE_2D, 3);
  EXPECT_EQ(levelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 8);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
}  // namespace
