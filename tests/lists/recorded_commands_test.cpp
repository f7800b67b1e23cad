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

// Each test runs once per entry of kSetups. The drawable is single buffered, so drawing and
// glReadPixels use the same buffer and no swap is needed between them.
class RecordedCommands : public GlContextTest, public ::testing::WithParamInterface<Setup> {
 protected:
  void SetUp() override {
    GlContextTest::SetUp();
    DrawableSpec spec;
    spec.kind = GetParam().kind;
    spec.doubleBuffered = false;
    drawWindowsInSoftware();
    ASSERT_TRUE(makeCurrent(spec));
  }
  template <class Record>
  static void compile(GLuint name, Record record, GLenum mode = GL_COMPILE) {
    // The callable runs right here, between the two list calls, so whatever it captures by
    // reference is read at compile time unless the command itself defers it.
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
    // The filler value makes an entry that GL counted but did not write differ from real output.
    std::vector<GLfloat> buffer(512, -7.0f);
    // The buffer has to be set before feedback mode is entered; GL refuses the mode change
    // otherwise.
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns the number of values written, or a negative number if the
    // buffer overflowed. An overflow yields an empty vector, which is why the tests assert that
    // their reference is not empty before comparing.
    const GLint n = glRenderMode(GL_RENDER);
    buffer.resize(n > 0 ? size_t(n) : 0);
    return buffer;
  }
  static std::vector<uint8_t> pixels() {
    // Four bytes per pixel keep the rows packed at the default alignment, so pixel (x, y) starts
    // at (y * 100 + x) * 4, with y counted from the bottom.
    std::vector<uint8_t> p(100 * 100 * 4);
    glReadPixels(0, 0, 100, 100, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
  }
};

std::string setupName(const ::testing::TestParamInfo<Setup>& info) { return info.param.name; }
INSTANTIATE_TEST_SUITE_P(Setups, RecordedCommands, ::testing::ValuesIn(kSetups), setupName);

// Mixes argument types on purpose: byte, double and short colours, and float, double and short
// vertices, each of which has to be recorded in its own form. The last vertex has w = 2, so (0, 1,
// 0, 2) lands at (0, 0.5, 0).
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
  // Feedback and pixels are both taken from immediate calls first and serve as the reference for
  // the list, so no expected values are written out.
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
  // The whole compilation runs in feedback mode, so the buffer catches what the commands draw
  // while they are being recorded.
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
  // Sets a different colour first, so a call that did nothing could not pass by leaving the
  // immediate result in place.
  glColor4f(0, 0, 0, 0);
  glCallList(1);
  EXPECT_EQ(color(), immediate);
  // A signed byte c maps to (2c + 1) / 255, so 127 gives exactly 1.
  EXPECT_EQ(color()[1], 1.0f);

  const GLubyte red[] = {255, 0, 0};
  compile(2, [&] { glColor3ubv(red); });
  glCallList(2);
  // The three-component form sets alpha to 1.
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
  // Queries are not recorded but run at once, so this sees the mode as compiling left it.
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  glCallList(1);
  GLint pattern = 0, repeat = 0;
  // Nine is neither GL_TRUE nor GL_FALSE, so an entry the query failed to write would be noticed.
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

// The matrix is stored by columns, so elements 12 to 14 are the translation. Element 12 is changed
// after compiling, and the 5 read back shows that the list holds its own copy of the sixteen
// values.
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

// The inner call is recorded by name and resolved when it runs, so the list can refer to itself.
// Each level translates by 1 before it calls the next, and nesting stops after 64 levels, which
// gives x = 64. The second call starts from that matrix and adds another 64.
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

// A bad enum is recorded like a good one and checked on execution. The error does not end the
// list: the colour after it is still set. glGetError clears the flag, so the second
// GL_INVALID_ENUM must come from the second call.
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
  // In this mode the command also executes while it is recorded, so the error is there before any
  // call.
  compile(2, [] { glLineWidth(-1); }, GL_COMPILE_AND_EXECUTE);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));
}
// The parameter name decides how many values these commands read: four for GL_POSITION, one for
// the others here. The colour in the middle would come out wrong if the light's payload had the
// wrong length.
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
  // GL transforms a light position by the modelview matrix when it is set; this test leaves that
  // matrix alone, so the same values come back.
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

// The lookup needs a current context. A null result is only recorded as a failure here, so callers
// must assert the pointer before they call through it.
template <class F>
F proc(const char* name) {
  auto p = reinterpret_cast<F>(wglGetProcAddress(name));
  EXPECT_NE(p, nullptr) << name;
  return p;
}

TEST_P(RecordedCommands, AMultitextureCoordinateReachesItsUnitAtTheCall) {
  auto mt2f = proc<void (*)(GLenum, GLfloat, GLfloat)>("glMultiTexCoord2fARB");
  auto active = proc<void (*)(GLenum)>("glActiveTextureARB");
  ASSERT_TRUE(mt2f && active);
  compile(1, [&] { mt2f(GL_TEXTURE1_ARB, 0.25f, 0.5f); });
  glCallList(1);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // The query returns the coordinates of the active unit, so unit 1 has to be selected first. The
  // two-component form fills in r = 0 and q = 1.
  active(GL_TEXTURE1_ARB);
  GLfloat tc[4] = {};
  glGetFloatv(GL_CURRENT_TEXTURE_COORDS, tc);
  EXPECT_EQ(std::vector<GLfloat>(tc, tc + 4), (std::vector<GLfloat>{0.25f, 0.5f, 0.0f, 1.0f}));
}

TEST_P(RecordedCommands, ArrayEnablesActAtOnceAndOtherCapabilitiesAtTheCall) {
  auto clientActive = proc<void (*)(GLenum)>("glClientActiveTextureARB");
  ASSERT_TRUE(clientActive);
  // Unit 0's array is enabled beforehand so that a disable reaching the wrong unit would show. If
  // the unit selection were deferred while the array commands ran at once, the glDisable in the
  // list would switch off this one.
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  compile(1, [&] {
    glEnable(GL_VERTEX_ARRAY);
    glEnable(GL_LIGHTING);
    clientActive(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_COORD_ARRAY);
    clientActive(GL_TEXTURE0_ARB);
  });
  EXPECT_EQ(glIsEnabled(GL_VERTEX_ARRAY), GL_TRUE);
  EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_FALSE);
  EXPECT_EQ(glIsEnabled(GL_TEXTURE_COORD_ARRAY), GL_TRUE) << "unit 0's array";
  // Switched off again so that a vertex array enable recorded by mistake would turn it back on at
  // the call.
  glDisableClientState(GL_VERTEX_ARRAY);
  glCallList(1);
  EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_TRUE);
  EXPECT_EQ(glIsEnabled(GL_VERTEX_ARRAY), GL_FALSE) << "the list recorded no array enable";
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(RecordedCommands, APixelMapBeyondTheLargestTableReadsNothingAndRecordsAnError) {
  const GLfloat small[4] = {0, 0.25f, 0.5f, 1};
  // The count is 100000 but the array has four values, so the command must be recorded without
  // reading them. Compiling stays silent and each call raises the error.
  compile(1, [&] { glPixelMapfv(GL_PIXEL_MAP_I_TO_R, 100000, small); });
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  for (int call = 0; call < 2; ++call) {
    glCallList(1);
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));
  }
  compile(2, [&] { glPixelMapfv(GL_PIXEL_MAP_I_TO_R, -1, small); });
  glCallList(2);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));

  std::vector<GLfloat> whole(65536);
  for (size_t i = 0; i < whole.size(); ++i) whole[i] = GLfloat(i % 7) / 8.0f;
  compile(3, [&] { glPixelMapfv(GL_PIXEL_MAP_I_TO_R, 65536, whole.data()); });
  // Clears the source after compiling, so the table can only come from the list's copy.
  whole.assign(whole.size(), 0.0f);
  glCallList(3);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  GLint size = 0;
  glGetIntegerv(GL_PIXEL_MAP_I_TO_R_SIZE, &size);
  EXPECT_EQ(size, 65536);
  std::vector<GLfloat> back(65536);
  glGetPixelMapfv(GL_PIXEL_MAP_I_TO_R, back.data());
  EXPECT_EQ(back[6], 6.0f / 8.0f);
  // 65535 is 7 * 9362 + 1, so the last entry is 1/8. Eighths are exact in a float, which allows
  // comparing for equality.
  EXPECT_EQ(back[65535], GLfloat(65535 % 7) / 8.0f);
}

TEST_P(RecordedCommands, APriorityListTooLargeForAPayloadIsOutOfMemoryAtOnce) {
  const GLuint names[1] = {1};
  const GLclampf prio[1] = {1};
  compile(1, [&] {
    // One name and one priority take 8 bytes, so this count comes to 0x200000008 bytes, which 32
    // bits would cut down to 8. The arrays hold one entry, so they must not be read. The error is
    // raised at once and nothing is recorded.
    glPrioritizeTextures(0x40000001, names, prio);
    EXPECT_EQ(glGetError(), GLenum(GL_OUT_OF_MEMORY));
    glPrioritizeTextures(-1, names, prio);
  });
  glCallList(1);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE)) << "only the negative count was recorded";
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(RecordedCommands, ARectangleAndAClipPlaneReplayAsCalled) {
  glOrtho(-1, 1, -1, 1, -1, 1);
  // This plane keeps the points with x >= 0, so only the right half of the rectangle remains.
  const GLdouble eq[4] = {1, 0, 0, 0};
  auto draw = [&] {
    glClipPlane(GL_CLIP_PLANE0, eq);
    glEnable(GL_CLIP_PLANE0);
    // Both arrays are gone when the list runs, so the list must hold the corner values and not the
    // pointers.
    const GLfloat a[2] = {-0.5f, -0.5f}, b[2] = {0.5f, 0.5f};
    glColor3f(1, 1, 1);
    glRectfv(a, b);
    glDisable(GL_CLIP_PLANE0);
  };
  glClear(GL_COLOR_BUFFER_BIT);
  draw();
  const std::vector<uint8_t> immediate = pixels();
  // At row 50, column 60 lies at x = 0.21 and column 40 at x = -0.19, one on each side of the
  // plane. The byte tested is red.
  EXPECT_NE(immediate[(50 * 100 + 60) * 4], 0) << "the right half draws";
  EXPECT_EQ(immediate[(50 * 100 + 40) * 4], 0) << "the left half is clipped";
  compile(1, draw);
  glClear(GL_COLOR_BUFFER_BIT);
  glCallList(1);
  EXPECT_EQ(pixels(), immediate);
}

TEST_P(RecordedCommands, AMapIsPackedAsFloatsAndEvaluatesAsTheImmediateOne) {
  glOrtho(-1, 1, -1, 1, -1, 1);
  // Four control points of five doubles each: three coordinates and two fillers of 9, which must
  // not appear in the packed map.
  const GLdouble points[20] = {-1, -1, 0, 9, 9, 0, 1, 0, 9, 9, 0.5, -0.5, 0, 9, 9, 1, 1, 0, 9, 9};
  auto mesh = [] {
    glEnable(GL_MAP1_VERTEX_3);
    glMapGrid1f(8, 0, 1);
    glEvalMesh1(GL_LINE, 0, 8);
  };
  glMap1d(GL_MAP1_VERTEX_3, 0, 1, 5, 4, points);
  const std::vector<GLfloat> immediate = feedback(mesh);
  ASSERT_FALSE(immediate.empty());
  // Replaces the map with a flat one of order 2, so the matching feedback below can only come from
  // the map the list sets.
  glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, std::vector<GLfloat>(6, 0.0f).data());

  compile(1, [&] { glMap1d(GL_MAP1_VERTEX_3, 0, 1, 5, 4, points); });
  glCallList(1);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  GLfloat coeff[12] = {};
  glGetMapfv(GL_MAP1_VERTEX_3, GL_COEFF, coeff);
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(coeff[3 * i + c], GLfloat(points[5 * i + c])) << i << "," << c;
  EXPECT_EQ(feedback(mesh), immediate);

  // An order of 31 is too high for the evaluator, but that is found only at the call. The array is
  // large enough for all 31 points.
  std::vector<GLfloat> many(31 * 3, 0.5f);
  compile(2, [&] { glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 31, many.data()); });
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  glCallList(2);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));
  GLint order = 0;
  glGetMapiv(GL_MAP1_VERTEX_3, GL_ORDER, &order);
  EXPECT_EQ(order, 4) << "the map is unchanged";
}

TEST_P(RecordedCommands, A2DMapIsPackedUMajor) {
  GLfloat points[2][3][4];   // u order 2, v order 3, 4 components, strides with a gap
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j)
      for (int c = 0; c < 4; ++c) points[i][j][c] = GLfloat(100 * i + 10 * j + c);
  compile(1, [&] { glMap2f(GL_MAP2_COLOR_4, 0, 1, 12, 2, 0, 1, 4, 3, &points[0][0][0]); });
  glCallList(1);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  GLfloat coeff[24] = {};
  glGetMapfv(GL_MAP2_COLOR_4, GL_COEFF, coeff);
  EXPECT_EQ(std::vector<GLfloat>(coeff, coeff + 24), std::vector<GLfloat>(&points[0][0][0], &points[0][0][0] + 24));
}

TEST_P(RecordedCommands, ArrayElementsRecordTheirValuesWhenTheListCompiles) {
  glOrtho(-1, 1, -1, 1, -1, 1);
  GLfloat colours[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  GLfloat vertices[9] = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0, 0.5f, 0};
  glColorPointer(3, GL_FLOAT, 0, colours);
  glVertexPointer(3, GL_FLOAT, 0, vertices);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_VERTEX_ARRAY);
  auto draw = [] {
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < 3; ++i) glArrayElement(i);
    glEnd();
  };
  const std::vector<GLfloat> immediate = feedback(draw);
  ASSERT_FALSE(immediate.empty());
  compile(1, draw);
  // Overwrites and disables the arrays after compiling. The triangle still replays because
  // glArrayElement recorded the element's values and no reference to the arrays.
  for (GLfloat& v : colours) v = 0.5f;
  for (GLfloat& v : vertices) v = 0.0f;
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  EXPECT_EQ(feedback([] { glCallList(1); }), immediate);

  compile(2, [] {
    // The arrays are read while compiling, so a bad mode is also reported then. Nothing is
    // recorded, and the later call raises no error.
    glDrawArrays(42, 0, 3);
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
  });
  glCallList(2);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The procedure is a plain function pointer, so the lambdas can't capture; the values they share
// are at namespace scope for that reason.
struct ErrorCase {
  const char* name;
  void (*record)();
  GLenum error;
};
const GLfloat kFour[4] = {0.5f, 0.5f, 0.5f, 1.0f};
// Each entry has one bad argument. For example, GL_AMBIENT takes four values and can't be set by
// the scalar glLightf, a shininess of 200 is above the limit of 128, GL_LIGHT0 + 9 is past the
// eighth light, and a map's domain may not start and end at the same value.
const ErrorCase kErrorCases[] = {
    {"LightfVectorName", [] { glLightf(GL_LIGHT0, GL_AMBIENT, 1); }, GL_INVALID_ENUM},
    {"MaterialShininess", [] { glMaterialf(GL_FRONT, GL_SHININESS, 200); }, GL_INVALID_VALUE},
    {"MaterialFace", [] { glMaterialfv(GL_LEFT, GL_AMBIENT, kFour); }, GL_INVALID_ENUM},
    {"FogName", [] { glFogfv(0x1234, kFour); }, GL_INVALID_ENUM},
    {"UncheckedLight", [] { glLightfv(GL_LIGHT0 + 9, GL_AMBIENT, kFour); }, GL_INVALID_ENUM},
    {"MapTarget", [] { glMap1f(GL_MAP2_INDEX, 0, 1, 1, 2, kFour); }, GL_INVALID_ENUM},
    {"MapEqualDomain", [] { glMap1f(GL_MAP1_INDEX, 1, 1, 1, 2, kFour); }, GL_INVALID_VALUE},
    {"NegativePixelMap", [] { glPixelMapfv(GL_PIXEL_MAP_I_TO_R, -1, kFour); }, GL_INVALID_VALUE},
};

std::string errorName(const ::testing::TestParamInfo<std::tuple<Setup, ErrorCase>>& info) {
  // Gives names such as Window_FogName; test names may hold only letters, digits and underscores.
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
  // glGetError clears the flag, so the second round passes only if the command raises its error
  // anew.
  for (int call = 0; call < 2; ++call) {
    glCallList(1);
    EXPECT_EQ(glGetError(), c.error) << "call " << call;
  }
  // The same command now raises its error twice: once while it is recorded and executed, and once
  // at the call.
  glNewList(2, GL_COMPILE_AND_EXECUTE);
  c.record();
  glEndList();
  EXPECT_EQ(glGetError(), c.error);
  glCallList(2);
  EXPECT_EQ(glGetError(), c.error);
}
}  // namespace
