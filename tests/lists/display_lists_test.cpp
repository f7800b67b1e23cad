// Display lists through the loader: names, compiling in both modes, the
// recorded errors, glCallList and glCallLists with the nesting rule, and
// lists shared between contexts. glListBase is the probe: a list that runs
// sets a base that names it.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>
#include "gl_context_fixture.h"

namespace {
struct Setup {
  const char* name;
  Drawable kind;
};
constexpr Setup kSetups[] = {{"Window", Drawable::Window}, {"MemoryDc", Drawable::MemoryDc}};

// Each test runs once per entry of kSetups, on a window and on a memory DC, and SetUp makes a
// context current for it before the body runs.
class ListTest : public GlContextTest, public ::testing::WithParamInterface<Setup> {
 protected:
  void SetUp() override {
    GlContextTest::SetUp();
    DrawableSpec spec;
    spec.kind = GetParam().kind;
    spec.doubleBuffered = spec.kind == Drawable::Window;
    // A fatal failure here makes googletest skip the test body, so no test issues GL calls without
    // a current context.
    ASSERT_TRUE(makeCurrent(spec));
  }
  // Starting at -1 makes a query that writes nothing show up as 0xFFFFFFFF, a base that no test
  // sets.
  static GLuint base() {
    GLint b = -1;
    glGetIntegerv(GL_LIST_BASE, &b);
    return GLuint(b);
  }
  // List `name` holds the commands `record` gives while it compiles.
  template <class Record>
  static void compile(GLuint name, Record record) {
    glNewList(name, GL_COMPILE);
    record();
    glEndList();
  }
  // The value is captured by copy and recorded at compile time. Running the list later leaves the
  // value in GL_LIST_BASE, where base() reads it.
  static void baseList(GLuint name, GLuint value) {
    compile(name, [value] { glListBase(value); });
  }
};

std::string setupName(const ::testing::TestParamInfo<Setup>& info) { return info.param.name; }
INSTANTIATE_TEST_SUITE_P(Setups, ListTest, ::testing::ValuesIn(kSetups), setupName);

TEST_P(ListTest, NamesAreGeneratedInRunsAndDeleted) {
  EXPECT_EQ(glGenLists(5), 1u);
  // The first run took names 1 to 5, so this one takes 6 to 8, which is why 8 is a list below and
  // 9 is not.
  EXPECT_EQ(glGenLists(3), 6u);
  EXPECT_EQ(glIsList(8), GL_TRUE);
  EXPECT_EQ(glIsList(9), GL_FALSE);
  EXPECT_EQ(glGenLists(0), 0u);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(glGenLists(-1), 0u);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));
  // A range of zero is valid and deletes nothing, not even the name it starts at.
  glDeleteLists(5, 0);
  EXPECT_EQ(glIsList(5), GL_TRUE);
  glDeleteLists(1, -1);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));
  // Three names from 2 are 2, 3 and 4, so the neighbours 1 and 5 must survive.
  glDeleteLists(2, 3);
  EXPECT_EQ(glIsList(1), GL_TRUE);
  EXPECT_EQ(glIsList(3), GL_FALSE);
  EXPECT_EQ(glIsList(5), GL_TRUE);
}

TEST_P(ListTest, ADeletedRangeNearTheLastNameDoesNotWrap) {
  baseList(0xFFFFFFF5u, 1);
  baseList(3, 1);
  EXPECT_EQ(glIsList(0xFFFFFFF5u), GL_TRUE);
  // Sixteen names remain from 0xFFFFFFF0 to the last one. In 32 bits the end would wrap to 0x10,
  // and a wrapped range would take list 3 along with it.
  glDeleteLists(0xFFFFFFF0u, 32);
  EXPECT_EQ(glIsList(0xFFFFFFF5u), GL_FALSE);
  EXPECT_EQ(glIsList(3), GL_TRUE) << "the range ends at the last name, not past it";
}

TEST_P(ListTest, NewListChecksInOrder) {
  glNewList(0, GL_COMPILE);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));
  glNewList(1, 0);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
  // Neither refused glNewList above may leave a list open, so there is nothing to end here.
  glEndList();
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
  glBegin(GL_POINTS);
  glNewList(1, GL_COMPILE);
  // The error is read only after glEnd because glGetError is itself refused between glBegin and
  // glEnd.
  glEnd();
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));

  // List 7 stays open through both refused calls below; the index and mode queries then show that
  // neither replaced it.
  glNewList(7, GL_COMPILE_AND_EXECUTE);
  glNewList(1, 0);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM)) << "the mode is checked before the open list";
  glNewList(8, GL_COMPILE);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
  GLint index = 0, mode = 0;
  glGetIntegerv(GL_LIST_INDEX, &index);
  glGetIntegerv(GL_LIST_MODE, &mode);
  EXPECT_EQ(index, 7);
  EXPECT_EQ(mode, 0x1301);
  const GLuint names = glGenLists(2);
  EXPECT_EQ(glIsList(names), GL_TRUE) << "run at once while compiling";
  glEndList();
  glGetIntegerv(GL_LIST_INDEX, &index);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(glIsList(7), GL_TRUE);
}

TEST_P(ListTest, ABadBeginIsRaisedEachTimeTheListRuns) {
  compile(1, [] {
    glBegin(42);
    glListBase(5);
  });
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // The list runs on past its bad glBegin to set the base to 5. Resetting the base to 0 after each
  // run makes the second run prove this again.
  for (int run = 0; run < 2; ++run) {
    glCallList(1);
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
    EXPECT_EQ(base(), 5u);
    glListBase(0);
  }
  glCallList(0);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));
  // The same zero name raises GL_INVALID_VALUE when called directly, but GL_INVALID_ENUM when the
  // call was recorded and then run.
  compile(2, [] { glCallList(0); });
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  glCallList(2);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
}

TEST_P(ListTest, CallListsConvertsEveryNameType) {
  // List k sets the base to 1000 + k, so the base left behind names the last list that ran.
  for (GLuint k = 1; k <= 300; ++k) baseList(k, 1000 + k);
  struct Case {
    const char* name;
    GLenum type;
    std::vector<uint8_t> bytes;
    GLuint base;
  };
  auto floats = [](std::initializer_list<float> v) {
    std::vector<uint8_t> b(v.size() * 4);
    std::memcpy(b.data(), std::data(v), b.size());
    return b;
  };
  // Names are added to the base of 10 as it stood at the start. Bytes 1, 2, 3 run lists 11, 12, 13
  // and leave 1013; rereading the base after list 11 would look for list 1013 and stay at 1011.
  // The pair {1, 2} is 1 * 256 + 2 = 258, hence list 268. The float 2.7 is cut to 2, and 0xFF is
  // -1, giving list 9.
  const Case cases[] = {
      {"UnsignedBytes", GL_UNSIGNED_BYTE, {1, 2, 3}, 1013},
      {"TwoBytes", GL_2_BYTES, {1, 2}, 1268},
      {"Float", GL_FLOAT, floats({2.7f}), 1012},
      {"SignedByte", GL_BYTE, {0xFF}, 1009},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    glListBase(10);
    glCallLists(GLsizei(c.bytes.size() / (c.type == GL_FLOAT ? 4 : c.type == GL_2_BYTES ? 2 : 1)), c.type,
                c.bytes.data());
    EXPECT_EQ(base(), c.base);
  }
  // Neither value can name a list, so the call must leave the base at 10.
  for (float nothing : {std::nanf(""), 1e30f}) {
    glListBase(10);
    glCallLists(1, GL_FLOAT, &nothing);
    EXPECT_EQ(base(), 10u) << nothing;
  }
  const GLuint noList = 5000;
  glListBase(10);
  glCallLists(1, GL_UNSIGNED_INT, &noList);
  EXPECT_EQ(base(), 10u);
  glCallLists(1, GL_LINE, &noList);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
  glCallLists(-1, GL_UNSIGNED_INT, &noList);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));
}

TEST_P(ListTest, NestingStopsAtSixtyFourLevels) {
  // List k calls k + 1, so list 64 runs at the 64th level. It sets the base to 64, and its call of
  // list 65 would be the 65th level, which must not run.
  for (GLuint k = 1; k <= 63; ++k) compile(k, [k] { glCallList(k + 1); });
  compile(64, [] {
    glListBase(64);
    glCallList(65);
  });
  baseList(65, 65);
  glCallList(1);
  EXPECT_EQ(base(), 64u);
}

TEST_P(ListTest, TheLimitIsStickyUntilTheOutermostCallReturns) {
  // List 1 calls itself and so is certain to reach the nesting limit. Once it has, list 2's later
  // call of list 3 must be skipped too, which leaves the base at 7.
  compile(1, [] { glCallList(1); });
  compile(2, [] {
    glCallList(1);
    glCallList(3);
  });
  baseList(3, 33);
  glListBase(7);
  glCallList(2);
  EXPECT_EQ(base(), 7u);
  glCallList(3);
  EXPECT_EQ(base(), 33u);
}

TEST_P(ListTest, CompileAndExecuteLeavesNoNestingBehind) {
  compile(1, [] { glCallList(1); });
  baseList(3, 33);
  glNewList(5, GL_COMPILE_AND_EXECUTE);
  // The call runs at once and recurses to the limit while list 5 is still open. If the level count
  // were not brought back, list 3 below would not run.
  glCallList(1);
  glEndList();
  glCallList(3);
  EXPECT_EQ(base(), 33u);
  glNewList(6, GL_COMPILE_AND_EXECUTE);
  glListBase(44);
  EXPECT_EQ(base(), 44u) << "executed at once";
  glEndList();
  // Clearing the base separates the replay from the execution that already set it to 44.
  glListBase(0);
  glCallList(6);
  EXPECT_EQ(base(), 44u) << "and recorded";
}

TEST_P(ListTest, AHugeCompiledCallListsRecordsNothing) {
  const GLint names[1] = {1};
  glNewList(9, GL_COMPILE);
  // The count times 4 bytes is 0x100000004, which wraps to 4 in 32 bits. A wrapped size would look
  // like the single name that the array really holds.
  glCallLists(0x40000001, GL_INT, names);
  glEndList();
  EXPECT_EQ(glGetError(), GLenum(GL_OUT_OF_MEMORY));
  glCallList(9);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(ListTest, SharedListsAreSeenByBothContexts) {
  baseList(1, 11);
  HGLRC first = wglGetCurrentContext();
  HGLRC second = wglCreateContext(dc());
  ASSERT_TRUE(second);
  ASSERT_TRUE(wglMakeCurrent(dc(), second));
  baseList(2, 22);   // the second context's own list, gone when it shares
  glNewList(3, GL_COMPILE);
  glListBase(33);
  ASSERT_TRUE(wglShareLists(first, second));
  glEndList();   // the open list goes into the shared lists
  EXPECT_EQ(glIsList(1), GL_TRUE);
  EXPECT_EQ(glIsList(2), GL_FALSE);
  glDeleteLists(1, 1);
  ASSERT_TRUE(wglMakeCurrent(dc(), first));
  EXPECT_EQ(glIsList(1), GL_FALSE);
  glCallList(3);
  EXPECT_EQ(base(), 33u);
  // The lists must outlive one of the contexts that share them, so list 3 still runs from the
  // first.
  ASSERT_TRUE(wglDeleteContext(second));
  glCallList(3);
  EXPECT_EQ(base(), 33u);
}
}  // namespace

namespace {
// A two-dimensional target given to glMap1 records the enum error and reads
// none of the points, which it would read as a one-dimensional map's.
TEST_P(ListTest, AMapOfTheOtherDimensionRecordsItsErrorAndReadsNothing) {
  const GLfloat* points = new GLfloat[3]{0, 0, 0};
  glNewList(1, GL_COMPILE);
  // Four points at a stride of 3 would take 12 floats, and the array holds 3. Freeing it before
  // glCallList means that the replay cannot depend on it either.
  glMap1f(GL_MAP2_VERTEX_3, 0, 1, 3, 4, points);
  glMap2f(GL_MAP1_VERTEX_3, 0, 1, 3, 4, 0, 1, 12, 4, points);
  glEndList();
  delete[] points;
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  glCallList(1);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
}
}  // namespace
