// Commands recorded into lists through the loader: a list replays exactly
// what the immediate commands give (state, feedback and pixels), in both list
// modes, and captures its arguments when it compiles.
#include <cstring>
#include <vector>
#include "gl_context_fixture.h"

namespace {
struct Setup {
  const char* name;
  Drawable kind;
};
constexpr Setup kSetups[] = {{"Window", Drawable::Window}, {"MemoryDc", Drawable::MemoryDc}};

class RecordedCommands : public GlContextTest, public ::testing::WithParamInterface<Setup> {
 protected:
  void SetUp() override {
    GlContextTest::SetUp();
    DrawableSpec spec;
    spec.kind = GetParam().kind;
    spec.doubleBuffered = false;
    ASSERT_TRUE(makeCurrent(spec));
  }
  template <class Record>
  static void compile(GLuint name, Record record, GLenum mode = GL_COMPILE) {
    glNewList(name, mode);
    record();
    glEndList();
  }
  static std::vector<GLfloat> color() {
    std::vector<GLfloat> c(4);
    glGetFloatv(GL_CURRENT_COLOR, c.data());
    return c;
  }
  // Feedback of what `draw` renders, in GL_3D_COLOR.
  template <class Draw>
  static std::vector<GLfloat> feedback(Draw draw) {
    std::vector<GLfloat> buffer(512, -7.0f);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint n = glRenderMode(GL_RENDER);
    buffer.resize(n > 0 ? size_t(n) : 0);
    return buffer;
  }
  static std::vector<uint8_t> pixels() {
    std::vector<uint8_t> p(100 * 100 * 4);
    glReadPixels(0, 0, 100, 100, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
  }
};

std::string setupName(const ::testing::TestParamInfo<Setup>& info) { return info.param.name; }
INSTANTIATE_TEST_SUITE_P(Setups, RecordedCommands, ::testing::ValuesIn(kSetups), setupName);

void triangle() {
  glBegin(GL_TRIANGLES);
  glColor3ub(255, 0, 0);
  glNormal3f(0, 0, 1);
  glTexCoord2f(0.5f, 0.25f);
  glEdgeFlag(GL_TRUE);
  glVertex2f(-0.5f, -0.5f);
  glColor4d(0.0, 1.0, 0.0, 1.0);
  glIndexi(3);
  glVertex3d(0.5, -0.5, 0.0);
  const GLshort top[] = {0, 1, 0, 2};
  glColor3s(0, 0, 32767);
  glVertex4sv(top);
  glEnd();
}

TEST_P(RecordedCommands, ACompiledTriangleGivesTheImmediateFeedbackAndPixels) {
  glOrtho(-1, 1, -1, 1, -1, 1);
  const std::vector<GLfloat> immediate = feedback(triangle);
  ASSERT_FALSE(immediate.empty());
  glClear(GL_COLOR_BUFFER_BIT);
  triangle();
  const std::vector<uint8_t> drawn = pixels();

  compile(1, triangle);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(feedback([] { glCallList(1); }), immediate);
  glClear(GL_COLOR_BUFFER_BIT);
  glCallList(1);
  EXPECT_EQ(pixels(), drawn);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(RecordedCommands, CompileAndExecuteDrawsAtOnceAndAgainAtEachCall) {
  glOrtho(-1, 1, -1, 1, -1, 1);
  const std::vector<GLfloat> immediate = feedback(triangle);
  std::vector<GLfloat> atCompile = feedback([this] { compile(2, triangle, GL_COMPILE_AND_EXECUTE); });
  EXPECT_EQ(atCompile, immediate);
  EXPECT_EQ(feedback([] { glCallList(2); }), immediate);
}

TEST_P(RecordedCommands, ColoursReplayInTheTypeCalled) {
  compile(1, [] { glColor3b(-128, 127, 0); });
  glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
  EXPECT_EQ(color(), (std::vector<GLfloat>{0.5f, 0.5f, 0.5f, 0.5f})) << "GL_COMPILE ran the command";
  glCallList(1);
  glColor3b(-128, 127, 0);
  const std::vector<GLfloat> immediate = color();
  glColor4f(0, 0, 0, 0);
  glCallList(1);
  EXPECT_EQ(color(), immediate);
  EXPECT_EQ(color()[1], 1.0f);

  const GLubyte red[] = {255, 0, 0};
  compile(2, [&] { glColor3ubv(red); });
  glCallList(2);
  EXPECT_EQ(color(), (std::vector<GLfloat>{1, 0, 0, 1}));
}

TEST_P(RecordedCommands, StateCommandsTakeEffectAtTheCall) {
  GLint mode = 0;
  compile(1, [] {
    glLineStipple(3, 0xF0F0);
    glColorMask(0, 1, 0, 1);
    glMatrixMode(GL_PROJECTION);
    glDepthRange(0.25, 0.75);
  });
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  glCallList(1);
  GLint pattern = 0, repeat = 0;
  GLboolean mask[4] = {9, 9, 9, 9};
  GLfloat range[2] = {};
  glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern);
  glGetIntegerv(GL_LINE_STIPPLE_REPEAT, &repeat);
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  glGetFloatv(GL_DEPTH_RANGE, range);
  EXPECT_EQ(pattern, 0xF0F0);
  EXPECT_EQ(repeat, 3);
  EXPECT_EQ(mask[0], GL_FALSE);
  EXPECT_EQ(mask[1], GL_TRUE);
  EXPECT_EQ(mask[2], GL_FALSE);
  EXPECT_EQ(mask[3], GL_TRUE);
  EXPECT_EQ(mode, GL_PROJECTION);
  EXPECT_EQ(range[0], 0.25f);
  EXPECT_EQ(range[1], 0.75f);
}

TEST_P(RecordedCommands, AMatrixIsCapturedWhenTheListCompiles) {
  GLfloat m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
  compile(1, [&] { glLoadMatrixf(m); });
  m[12] = 99;
  glCallList(1);
  GLfloat got[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, got);
  EXPECT_EQ(got[12], 5.0f);
  EXPECT_EQ(got[13], 6.0f);
  EXPECT_EQ(got[14], 7.0f);
}

TEST_P(RecordedCommands, AListThatCallsItselfTranslatesOncePerLevel) {
  compile(1, [] {
    glTranslatef(1, 0, 0);
    glCallList(1);
  });
  GLfloat m[16];
  glCallList(1);
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  EXPECT_EQ(m[12], 64.0f);
  glCallList(1);
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  EXPECT_EQ(m[12], 128.0f);
}

TEST_P(RecordedCommands, ArgumentErrorsAreRaisedWhenTheListRuns) {
  compile(1, [] {
    glMatrixMode(0x1234);
    glColor3f(0.25f, 0.5f, 0.75f);
  });
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  glCallList(1);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
  EXPECT_EQ(color(), (std::vector<GLfloat>{0.25f, 0.5f, 0.75f, 1.0f}));
  glCallList(1);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
  compile(2, [] { glLineWidth(-1); }, GL_COMPILE_AND_EXECUTE);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));
}
TEST_P(RecordedCommands, CountedCommandsTakeEffectAtTheCall) {
  const GLfloat p[4] = {1, 2, 3, 0};
  compile(1, [&] {
    glLightfv(GL_LIGHT0, GL_POSITION, p);
    glColor3f(0.5f, 0.25f, 1.0f);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glMaterialf(GL_FRONT, GL_SHININESS, 20.0f);
  });
  glCallList(1);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  GLfloat got[4];
  glGetLightfv(GL_LIGHT0, GL_POSITION, got);
  EXPECT_EQ(std::vector<GLfloat>(got, got + 4), (std::vector<GLfloat>{1, 2, 3, 0}));
  EXPECT_EQ(color(), (std::vector<GLfloat>{0.5f, 0.25f, 1.0f, 1.0f}));
  GLint mode = 0, fog = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
  glGetIntegerv(GL_FOG_MODE, &fog);
  EXPECT_EQ(mode, GL_DECAL);
  EXPECT_EQ(fog, GL_LINEAR);
  glGetMaterialfv(GL_FRONT, GL_SHININESS, got);
  EXPECT_EQ(got[0], 20.0f);
}

struct ErrorCase {
  const char* name;
  void (*record)();
  GLenum error;
};
const GLfloat kFour[4] = {0.5f, 0.5f, 0.5f, 1.0f};
const ErrorCase kErrorCases[] = {
    {"LightfVectorName", [] { glLightf(GL_LIGHT0, GL_AMBIENT, 1); }, GL_INVALID_ENUM},
    {"MaterialShininess", [] { glMaterialf(GL_FRONT, GL_SHININESS, 200); }, GL_INVALID_VALUE},
    {"MaterialFace", [] { glMaterialfv(GL_LEFT, GL_AMBIENT, kFour); }, GL_INVALID_ENUM},
    {"FogName", [] { glFogfv(0x1234, kFour); }, GL_INVALID_ENUM},
    {"UncheckedLight", [] { glLightfv(GL_LIGHT0 + 9, GL_AMBIENT, kFour); }, GL_INVALID_ENUM},
};

std::string errorName(const ::testing::TestParamInfo<std::tuple<Setup, ErrorCase>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

class RecordedError : public GlContextTest, public ::testing::WithParamInterface<std::tuple<Setup, ErrorCase>> {
 protected:
  void SetUp() override {
    GlContextTest::SetUp();
    DrawableSpec spec;
    spec.kind = std::get<0>(GetParam()).kind;
    ASSERT_TRUE(makeCurrent(spec));
  }
};
INSTANTIATE_TEST_SUITE_P(Cases, RecordedError,
                         ::testing::Combine(::testing::ValuesIn(kSetups), ::testing::ValuesIn(kErrorCases)), errorName);

TEST_P(RecordedError, IsRaisedAtEveryCallAndAtOnceOnlyWhenExecuting) {
  const ErrorCase& c = std::get<1>(GetParam());
  glNewList(1, GL_COMPILE);
  c.record();
  glEndList();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  for (int call = 0; call < 2; ++call) {
    glCallList(1);
    EXPECT_EQ(glGetError(), c.error) << "call " << call;
  }
  glNewList(2, GL_COMPILE_AND_EXECUTE);
  c.record();
  glEndList();
  EXPECT_EQ(glGetError(), c.error);
  glCallList(2);
  EXPECT_EQ(glGetError(), c.error);
}
}  // namespace
