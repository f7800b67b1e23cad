// The attribute stacks, the copy of state between contexts, glGetClipPlane
// and glGetPolygonStipple through the loader, on a window and a memory DC.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "picture_fixture.h"

namespace {
using Values = std::vector<double>;
using Read = std::function<void(Values&)>;

// Binds the name and count now but asks GL when called, so one Read serves both before and after a
// change. glGetDoublev writes as many values as pname has, whatever count says, so the buffer has
// room for 16, the size of a matrix. Only the first count values are kept for comparison.
Read get(GLenum pname, int count) {
  return [pname, count](Values& out) {
    double v[16] = {};
    glGetDoublev(pname, v);
    out.insert(out.end(), v, v + count);
  };
}
Read on(GLenum cap) {
  return [cap](Values& out) { out.push_back(glIsEnabled(cap)); };
}
// Planes need a reader of their own because glGetDoublev has no name for their equations. The four
// coefficients come back in eye space, as GL stores them.
Read plane(int i) {
  return [i](Values& out) {
    double v[4] = {};
    glGetClipPlane(GL_CLIP_PLANE0 + i, v);
    out.insert(out.end(), v, v + 4);
  };
}

// The Enable group takes both its changes and its reads from this table, so a capability added
// here is flipped and compared without further edits. Ranges such as the lights and clip planes
// are sampled at their first and last member.
const GLenum kEveryCap[] = {GL_ALPHA_TEST, GL_BLEND, GL_INDEX_LOGIC_OP, GL_COLOR_LOGIC_OP, GL_DITHER, GL_DEPTH_TEST,
                            GL_FOG, GL_LIGHTING, GL_COLOR_MATERIAL, GL_LINE_STIPPLE, GL_LINE_SMOOTH, GL_POINT_SMOOTH,
                            GL_POLYGON_SMOOTH, GL_CULL_FACE, GL_POLYGON_STIPPLE, GL_SCISSOR_TEST, GL_STENCIL_TEST,
                            GL_NORMALIZE, GL_AUTO_NORMAL, GL_POLYGON_OFFSET_POINT, GL_POLYGON_OFFSET_LINE,
                            GL_POLYGON_OFFSET_FILL, GL_LIGHT0, GL_LIGHT7, GL_CLIP_PLANE0, GL_CLIP_PLANE5,
                            GL_MAP1_VERTEX_3, GL_MAP2_COLOR_4, GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_GEN_S,
                            GL_TEXTURE_GEN_Q};

// One group: the state it holds as glGet reads it, and a change of all of it.
struct GroupCase {
  const char* name;
  GLbitfield mask;
  // The change must alter at least one value that these reads return, otherwise the group test
  // fails before it gets to judge the pop.
  std::vector<Read> reads;
  std::function<void()> change;
};

// Toggles from the current value instead of setting a fixed one, so the result differs from the
// start whatever setDistinctState or a default left there.
void flip(GLenum cap) { glIsEnabled(cap) ? glDisable(cap) : glEnable(cap); }

// Builds the single groups first, then the two that derive from them. The order matters:
// AllAttribBits gathers reads and changes from the list as it stands, so a group appended after
// that loop would be left out of it.
std::vector<GroupCase> groupCases() {
  std::vector<GroupCase> cases = {
      {"ColorBuffer", GL_COLOR_BUFFER_BIT,
       {get(GL_COLOR_CLEAR_VALUE, 4), get(GL_BLEND_SRC, 1), get(GL_BLEND_DST, 1), get(GL_LOGIC_OP_MODE, 1),
        get(GL_ALPHA_TEST_FUNC, 1), get(GL_ALPHA_TEST_REF, 1), get(GL_COLOR_WRITEMASK, 4), get(GL_DRAW_BUFFER, 1),
        on(GL_ALPHA_TEST), on(GL_BLEND), on(GL_DITHER), on(GL_COLOR_LOGIC_OP)},
       [] {
         glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
         glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
         glLogicOp(GL_XOR);
         glAlphaFunc(GL_GREATER, 0.5f);
         glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE);
         // Neither a double-buffered default of GL_BACK nor a single-buffered one of GL_FRONT
         // equals this value, and GL accepts it on both, so the change shows on the window and on
         // the memory DC.
         glDrawBuffer(GL_FRONT_AND_BACK);
         for (GLenum cap : {GL_ALPHA_TEST, GL_BLEND, GL_DITHER, GL_COLOR_LOGIC_OP}) flip(cap);
       }},
      {"Current", GL_CURRENT_BIT,
       {get(GL_CURRENT_COLOR, 4), get(GL_CURRENT_INDEX, 1), get(GL_CURRENT_NORMAL, 3),
        get(GL_CURRENT_TEXTURE_COORDS, 4), get(GL_EDGE_FLAG, 1), get(GL_CURRENT_RASTER_POSITION, 4),
        get(GL_CURRENT_RASTER_COLOR, 4)},
       [] {
         // The raster position and raster colour are among the reads but are not touched here:
         // glColor and glTexCoord change only the current values, so for those two the test checks
         // that push and pop leave them as they were.
         glColor4f(0.5f, 0.25f, 0.125f, 0.75f);
         glIndexf(3.0f);
         glNormal3f(0.0f, 1.0f, 0.0f);
         glTexCoord4f(1, 2, 3, 4);
         glEdgeFlag(GL_FALSE);
       }},
      {"DepthBuffer", GL_DEPTH_BUFFER_BIT,
       {get(GL_DEPTH_FUNC, 1), get(GL_DEPTH_WRITEMASK, 1), get(GL_DEPTH_CLEAR_VALUE, 1), on(GL_DEPTH_TEST)},
       [] {
         glDepthFunc(GL_GEQUAL);
         glDepthMask(GL_FALSE);
         // Quarters and halves are exact in binary floating point, so such values survive a
         // float-to-double trip and can be compared with plain equality.
         glClearDepth(0.25);
         flip(GL_DEPTH_TEST);
       }},
      {"StencilBuffer", GL_STENCIL_BUFFER_BIT,
       {get(GL_STENCIL_FUNC, 1), get(GL_STENCIL_REF, 1), get(GL_STENCIL_VALUE_MASK, 1), get(GL_STENCIL_WRITEMASK, 1),
        get(GL_STENCIL_FAIL, 1), get(GL_STENCIL_PASS_DEPTH_FAIL, 1), get(GL_STENCIL_PASS_DEPTH_PASS, 1),
        get(GL_STENCIL_CLEAR_VALUE, 1), on(GL_STENCIL_TEST)},
       [] {
         glStencilFunc(GL_EQUAL, 1, 0x3);
         glStencilOp(GL_INCR, GL_DECR, GL_INVERT);
         glStencilMask(0x5);
         glClearStencil(2);
         flip(GL_STENCIL_TEST);
       }},
      {"Fog", GL_FOG_BIT,
       {get(GL_FOG_MODE, 1), get(GL_FOG_COLOR, 4), get(GL_FOG_DENSITY, 1), get(GL_FOG_START, 1), get(GL_FOG_END, 1),
        get(GL_FOG_INDEX, 1), on(GL_FOG)},
       [] {
         glFogi(GL_FOG_MODE, GL_LINEAR);
         const GLfloat color[4] = {0.5f, 0.5f, 1.0f, 1.0f};
         glFogfv(GL_FOG_COLOR, color);
         glFogf(GL_FOG_DENSITY, 2.0f);
         glFogf(GL_FOG_START, 3.0f);
         glFogf(GL_FOG_END, 9.0f);
         flip(GL_FOG);
       }},
      {"Hint", GL_HINT_BIT,
       {get(GL_PERSPECTIVE_CORRECTION_HINT, 1), get(GL_POINT_SMOOTH_HINT, 1), get(GL_LINE_SMOOTH_HINT, 1),
        get(GL_POLYGON_SMOOTH_HINT, 1), get(GL_FOG_HINT, 1)},
       [] {
         for (GLenum h : {GL_PERSPECTIVE_CORRECTION_HINT, GL_POINT_SMOOTH_HINT, GL_LINE_SMOOTH_HINT,
                          GL_POLYGON_SMOOTH_HINT, GL_FOG_HINT})
           glHint(h, GL_NICEST);
       }},
      {"Point", GL_POINT_BIT, {get(GL_POINT_SIZE, 1), on(GL_POINT_SMOOTH)},
       [] {
         glPointSize(4.0f);
         flip(GL_POINT_SMOOTH);
       }},
      {"Line", GL_LINE_BIT,
       {get(GL_LINE_WIDTH, 1), get(GL_LINE_STIPPLE_PATTERN, 1), get(GL_LINE_STIPPLE_REPEAT, 1), on(GL_LINE_STIPPLE),
        on(GL_LINE_SMOOTH)},
       [] {
         glLineWidth(3.0f);
         glLineStipple(3, 0x0F0F);
         flip(GL_LINE_STIPPLE);
         flip(GL_LINE_SMOOTH);
       }},
      {"Polygon", GL_POLYGON_BIT,
       {get(GL_POLYGON_MODE, 2), get(GL_CULL_FACE_MODE, 1), get(GL_FRONT_FACE, 1), get(GL_POLYGON_OFFSET_FACTOR, 1),
        get(GL_POLYGON_OFFSET_UNITS, 1), on(GL_POLYGON_SMOOTH), on(GL_CULL_FACE), on(GL_POLYGON_STIPPLE),
        on(GL_POLYGON_OFFSET_POINT), on(GL_POLYGON_OFFSET_LINE), on(GL_POLYGON_OFFSET_FILL)},
       [] {
         // Front and back get different modes, so a pop that restored only one face, or swapped
         // the two, would be seen in the two values of GL_POLYGON_MODE.
         glPolygonMode(GL_FRONT, GL_LINE);
         glPolygonMode(GL_BACK, GL_POINT);
         glCullFace(GL_FRONT);
         glFrontFace(GL_CW);
         glPolygonOffset(2.0f, 3.0f);
         for (GLenum cap : {GL_POLYGON_SMOOTH, GL_CULL_FACE, GL_POLYGON_STIPPLE, GL_POLYGON_OFFSET_POINT,
                            GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_FILL})
           flip(cap);
       }},
      {"Transform", GL_TRANSFORM_BIT,
       {get(GL_MATRIX_MODE, 1), plane(0), plane(5), on(GL_NORMALIZE), on(GL_CLIP_PLANE0), on(GL_CLIP_PLANE5)},
       [] {
         const GLdouble a[4] = {1, 2, 3, 4}, b[4] = {0, -1, 0, 2};
         glClipPlane(GL_CLIP_PLANE0, a);
         glClipPlane(GL_CLIP_PLANE5, b);
         glMatrixMode(GL_TEXTURE);
         for (GLenum cap : {GL_NORMALIZE, GL_CLIP_PLANE0, GL_CLIP_PLANE5}) flip(cap);
       }},
      {"Viewport", GL_VIEWPORT_BIT, {get(GL_VIEWPORT, 4), get(GL_DEPTH_RANGE, 2)},
       [] {
         glViewport(5, 6, 30, 40);
         glDepthRange(0.25, 0.5);
       }},
      {"Scissor", GL_SCISSOR_BIT, {get(GL_SCISSOR_BOX, 4), on(GL_SCISSOR_TEST)},
       [] {
         glScissor(1, 2, 3, 4);
         flip(GL_SCISSOR_TEST);
       }},
  };
  GroupCase enable{"Enable", GL_ENABLE_BIT, {}, [] {
                     for (GLenum cap : kEveryCap) flip(cap);
                   }};
  for (GLenum cap : kEveryCap) enable.reads.push_back(on(cap));
  cases.push_back(enable);
  GroupCase all{"AllAttribBits", GL_ALL_ATTRIB_BITS, {}, {}};
  std::vector<std::function<void()>> changes;
  for (const GroupCase& c : cases) {
    all.reads.insert(all.reads.end(), c.reads.begin(), c.reads.end());
    changes.push_back(c.change);
  }
  // The list is captured by copy because the local vector is gone by the time a test calls this.
  // The changes run in the order of the cases, with the Enable group last.
  all.change = [changes] {
    for (const auto& change : changes) change();
  };
  cases.push_back(all);
  return cases;
}

// Concatenates the values in the order of the reads, without labels. Two results can be compared
// only when they come from the same list.
Values readAll(const std::vector<Read>& reads) {
  Values v;
  for (const Read& r : reads) r(v);
  return v;
}

// Starts at -1 so that a query GL rejects, which writes nothing, is not mistaken for a real 0.
// Floating-point state is rounded to an integer, so a line width of 2.0 reads as 2.
GLint integer(GLenum pname) {
  GLint v = -1;
  glGetIntegerv(pname, &v);
  return v;
}

// A start that differs from the GL defaults, so a restore to defaults shows.
void setDistinctState() {
  // Runs again before every group. It sets fixed values and toggles nothing, so repeating it is
  // harmless. The stipple, for example, becomes factor 2 and pattern 0xAAAA where GL starts with 1
  // and 0xFFFF, so a pop that wrote the defaults would fail the comparison.
  glEnable(GL_LINE_STIPPLE);
  glEnable(GL_CULL_FACE);
  glEnable(GL_SCISSOR_TEST);
  glEnable(GL_CLIP_PLANE1);
  glEnable(GL_LIGHT3);
  glLineStipple(2, 0xAAAA);
  glClearColor(0.5f, 0.0f, 0.0f, 1.0f);
  glScissor(0, 0, 60, 70);
  const GLdouble p[4] = {0, 0, 1, 1};
  glClipPlane(GL_CLIP_PLANE0, p);
  glColor3f(0.0f, 1.0f, 0.0f);
}

struct Target {
  const char* name;
  bool window;
};
const Target kTargets[] = {{"Window", true}, {"MemoryDc", false}};

class AttribStacks : public PictureTest, public testing::WithParamInterface<Target> {
 protected:
  void SetUp() override {
    // Set before the base set-up and before the drawable exists, and removed only after the base
    // tear-down, so the whole life of the fixture sees the same value and later fixtures do not
    // inherit it.
    setenv("__GL_VCACHE", "0", 1);
    PictureTest::SetUp();
    ASSERT_TRUE(GetParam().window ? onWindow(100, 100, true) : onMemoryDc(32, 100, 100));
    // GL starts with dithering on. It is switched off so that one colour gives one pixel value
    // wherever it is drawn, which the pixel comparisons below rely on.
    glDisable(GL_DITHER);
  }
  void TearDown() override {
    PictureTest::TearDown();
    unsetenv("__GL_VCACHE");
  }
  HGLRC current() const { return wglGetCurrentContext(); }
};

// Fills the stack to exactly 16, then goes one step too far in each direction. The failing call
// must raise its error and also leave the depth alone: 16 after the extra push, 0 after the extra
// pop. glGetError clears the flag, so each check judges only the calls since the one before it.
TEST_P(AttribStacks, SixteenLevelsThenOverflowAndUnderflow) {
  for (int i = 0; i < 16; ++i) glPushAttrib(GL_ALL_ATTRIB_BITS);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(integer(GL_ATTRIB_STACK_DEPTH), 16);
  glPushAttrib(GL_CURRENT_BIT);
  EXPECT_EQ(glGetError(), GLenum(GL_STACK_OVERFLOW));
  EXPECT_EQ(integer(GL_ATTRIB_STACK_DEPTH), 16);
  for (int i = 0; i < 16; ++i) glPopAttrib();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  glPopAttrib();
  EXPECT_EQ(glGetError(), GLenum(GL_STACK_UNDERFLOW));
  EXPECT_EQ(integer(GL_ATTRIB_STACK_DEPTH), 0);

  // The client stack has its own depth and its own limit, so the same walk is made again with the
  // server stack already empty.
  for (int i = 0; i < 16; ++i) glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  EXPECT_EQ(integer(GL_CLIENT_ATTRIB_STACK_DEPTH), 16);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  EXPECT_EQ(glGetError(), GLenum(GL_STACK_OVERFLOW));
  for (int i = 0; i < 16; ++i) glPopClientAttrib();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  glPopClientAttrib();
  EXPECT_EQ(glGetError(), GLenum(GL_STACK_UNDERFLOW));
  EXPECT_EQ(integer(GL_CLIENT_ATTRIB_STACK_DEPTH), 0);
}

TEST_P(AttribStacks, NoStackWorksInsideBeginEnd) {
  // One level on each stack makes both mistakes visible: a push that wrongly went through would
  // give depth 2, a pop depth 0. On an empty stack a pop could not change the depth at all.
  glPushAttrib(GL_CURRENT_BIT);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  using Entry = void (*)();
  const std::pair<const char*, Entry> entries[] = {
      {"glPushAttrib", [] { glPushAttrib(GL_ALL_ATTRIB_BITS); }},
      {"glPopAttrib", [] { glPopAttrib(); }},
      {"glPushClientAttrib", [] { glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS); }},
      {"glPopClientAttrib", [] { glPopClientAttrib(); }},
  };
  for (const auto& [name, entry] : entries) {
    SCOPED_TRACE(name);
    glBegin(GL_POINTS);
    entry();
    // The primitive has to be closed before the error is read, because glGetError and
    // glGetIntegerv are themselves not allowed between glBegin and glEnd.
    glEnd();
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
    EXPECT_EQ(integer(GL_ATTRIB_STACK_DEPTH), 1);
    EXPECT_EQ(integer(GL_CLIENT_ATTRIB_STACK_DEPTH), 1);
  }
}

// Reads the group, pushes, changes, reads again, pops and reads a last time. The middle read
// guards the test itself: were the change without effect, the final comparison would pass even if
// the pop did nothing. The depth of 0 at the end lets the next group start from an empty stack.
TEST_P(AttribStacks, EveryGroupComesBackAsGlGetReadsIt) {
  for (const GroupCase& c : groupCases()) {
    SCOPED_TRACE(c.name);
    setDistinctState();
    const Values before = readAll(c.reads);
    glPushAttrib(c.mask);
    c.change();
    EXPECT_NE(readAll(c.reads), before) << "the change changes nothing";
    glPopAttrib();
    EXPECT_EQ(readAll(c.reads), before);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(integer(GL_ATTRIB_STACK_DEPTH), 0);
  }
}

TEST_P(AttribStacks, AGroupBringsBackOnlyItsOwnEnables) {
  glEnable(GL_LINE_STIPPLE);
  glLineWidth(2.0f);
  glLineStipple(4, 0x1234);
  glPushAttrib(GL_LINE_BIT);
  // Depth testing is not part of the line group, so this enable, made between push and pop, has to
  // survive the pop, while the line stipple switched off next to it has to come back on.
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_LINE_STIPPLE);
  glLineWidth(5.0f);
  glLineStipple(1, 0xFFFF);
  glPopAttrib();
  EXPECT_TRUE(glIsEnabled(GL_LINE_STIPPLE));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(integer(GL_LINE_WIDTH), 2);
  EXPECT_EQ(integer(GL_LINE_STIPPLE_PATTERN), 0x1234);
  EXPECT_EQ(integer(GL_LINE_STIPPLE_REPEAT), 4);
}

// The outer push saves only the line group, the inner one both. The inner pop takes the width from
// 4 to 3 and the point size from 5 to 2. The outer pop takes the width to 2 but leaves the size at
// 2, although that was set after the outer push.
TEST_P(AttribStacks, PushesNestAndPopInTurn) {
  glLineWidth(2.0f);
  glPushAttrib(GL_LINE_BIT);
  glLineWidth(3.0f);
  glPointSize(2.0f);
  glPushAttrib(GL_POINT_BIT | GL_LINE_BIT);
  glLineWidth(4.0f);
  glPointSize(5.0f);
  glPopAttrib();
  EXPECT_EQ(integer(GL_LINE_WIDTH), 3);
  EXPECT_EQ(integer(GL_POINT_SIZE), 2);
  glPopAttrib();
  EXPECT_EQ(integer(GL_LINE_WIDTH), 2);
  EXPECT_EQ(integer(GL_POINT_SIZE), 2);
}

// Rows alternate: even rows all set, odd rows empty.
std::vector<GLubyte> rowPattern() {
  // A row is 32 bits, so four bytes, and 32 rows make 128. Whole bytes of 0x00 or 0xFF look the
  // same in either bit order, so the pattern does not depend on the pixel-store bit order.
  std::vector<GLubyte> p(128);
  for (int r = 0; r < 32; ++r)
    for (int b = 0; b < 4; ++b) p[size_t(r * 4 + b)] = r % 2 ? 0x00 : 0xFF;
  return p;
}

std::vector<GLubyte> readStipple() {
  std::vector<GLubyte> p(128);
  glGetPolygonStipple(p.data());
  return p;
}

TEST_P(AttribStacks, ThePolygonGroupsSplitTheStippleEnableFromThePattern) {
  const std::vector<GLubyte> rows = rowPattern(), columns(128, 0xAA);
  glEnable(GL_POLYGON_STIPPLE);
  // Stores the row pattern anew on each call, so the second mask does not start from the columns
  // the first one left behind. The enable is expected back for either mask; only the pattern read
  // afterwards tells the two groups apart.
  auto pushChangePop = [&](GLbitfield mask) {
    glPolygonStipple(rows.data());
    glPushAttrib(mask);
    glDisable(GL_POLYGON_STIPPLE);
    glPolygonStipple(columns.data());
    glPopAttrib();
    EXPECT_TRUE(glIsEnabled(GL_POLYGON_STIPPLE));
  };
  pushChangePop(GL_POLYGON_BIT);
  EXPECT_EQ(readStipple(), columns);
  pushChangePop(GL_POLYGON_STIPPLE_BIT);
  EXPECT_EQ(readStipple(), rows);
  // The drawn triangle shows the restored rows, not the columns.
  fill(0);
  rectangle(0, 0, 32, 32, 1, 1, 1);
  // The square covers one full 32 by 32 period of the stipple. Even rows are solid and odd rows
  // empty; the column pattern 0xAA would instead light every other pixel in each row.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(pixel(x, y) != 0, y % 2 == 0) << x << ", " << y;
}

TEST_P(AttribStacks, RestoredViewportAndScissorPlaceDrawingAndClears) {
  glViewport(0, 0, 50, 50);
  glScissor(10, 10, 20, 20);
  glEnable(GL_SCISSOR_TEST);
  glPushAttrib(GL_VIEWPORT_BIT | GL_SCISSOR_BIT);
  glViewport(50, 50, 50, 50);
  glScissor(60, 60, 10, 10);
  glDisable(GL_SCISSOR_TEST);
  glPopAttrib();
  fill(0);
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // The restored scissor box is 20 by 20, hence 400 pixels, covering 10 to 29 on both axes, with
  // 30 the first one outside. glClear obeys the scissor but not the viewport; with the test left
  // off it would have cleared all 100 by 100 pixels.
  EXPECT_EQ(countChanged(0), 400);
  EXPECT_NE(pixel(10, 10), 0u);
  EXPECT_NE(pixel(29, 29), 0u);
  EXPECT_EQ(pixel(30, 30), 0u);
  // The whole projected area lands in the restored viewport.
  glDisable(GL_SCISSOR_TEST);
  fill(0);
  rectangle(0, 0, 100, 100, 1, 1, 1);
  // The 100 units of the rectangle shrink to the 50 pixels of the viewport, so 50 by 50 gives 2500
  // and 49 is the last column reached.
  EXPECT_EQ(countChanged(0), 2500);
  EXPECT_NE(pixel(49, 49), 0u);
  EXPECT_EQ(pixel(50, 49), 0u);
}

// glArrayElement after a pop sends the command of each restored array's own
// type and size, not the one of the array set in between.
TEST_P(AttribStacks, ArrayElementAfterAPopReadsTheRestoredArraysAsTheirOwnType) {
  const GLubyte colors[8] = {255, 0, 51, 102, 0, 255, 0, 255};
  const GLshort texCoords[4] = {3, -2, 7, 5};
  const GLfloat floats[16] = {0.5f, 0.25f, 0.75f, 1.0f, 0.1f, 0.2f, 0.3f, 0.4f};
  glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors);
  glTexCoordPointer(2, GL_SHORT, 0, texCoords);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  // This push saves the pointers along with type, size, stride and enable. The float arrays set
  // afterwards have other sizes as well as another type, so mixing any saved and unsaved part
  // would read different numbers.
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  glColorPointer(3, GL_FLOAT, 0, floats);
  glTexCoordPointer(4, GL_FLOAT, 0, floats);
  glPopClientAttrib();
  // Without an enabled vertex array this only sets current values, so it may stand outside glBegin
  // and its effect can be read back. Element 1 of the colours is the bytes 0, 255, 0, 255, which
  // become 0, 1, 0, 1; element 1 of the coordinates is 7, 5, filled up with 0 and 1.
  glArrayElement(1);
  GLfloat color[4] = {}, tex[4] = {};
  glGetFloatv(GL_CURRENT_COLOR, color);
  glGetFloatv(GL_CURRENT_TEXTURE_COORDS, tex);
  EXPECT_EQ(std::vector<GLfloat>(color, color + 4), (std::vector<GLfloat>{0, 1, 0, 1}));
  EXPECT_EQ(std::vector<GLfloat>(tex, tex + 4), (std::vector<GLfloat>{7, 5, 0, 1}));
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

TEST_P(AttribStacks, CopyContextTakesTheMaskedGroups) {
  HGLRC mine = current();
  HGLRC other = wglCreateContext(dc());
  ASSERT_NE(other, nullptr);
  glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
  glLineWidth(3.0f);
  auto clearColor = [] {
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    return std::vector<GLfloat>(clear, clear + 4);
  };
  // A mask of 0 selects no group, so the copy succeeds and the other context still has its initial
  // clear colour of all zeros.
  EXPECT_TRUE(wglCopyContext(mine, other, 0));
  ASSERT_TRUE(wglMakeCurrent(dc(), other));
  EXPECT_EQ(clearColor(), (std::vector<GLfloat>{0, 0, 0, 0}));
  // The destination of wglCopyContext may not be current, so the first context is selected again
  // before the second copy.
  ASSERT_TRUE(wglMakeCurrent(dc(), mine));
  EXPECT_TRUE(wglCopyContext(mine, other, GL_COLOR_BUFFER_BIT));
  ASSERT_TRUE(wglMakeCurrent(dc(), other));
  EXPECT_EQ(clearColor(), (std::vector<GLfloat>{0.25f, 0.5f, 0.75f, 1.0f}));
  // The width of 3 was set before both copies, but the line group was never in the mask, so the
  // destination keeps its initial 1.
  EXPECT_EQ(integer(GL_LINE_WIDTH), 1);
  // A clear of the destination uses the copied colour.
  fill(0);
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(countChanged(0), width() * height());
  ASSERT_TRUE(wglMakeCurrent(dc(), mine));
  EXPECT_TRUE(wglDeleteContext(other));
}

TEST_P(AttribStacks, CopiedCurrentStateOutlivesItsSource) {
  HGLRC mine = current();
  HGLRC other = wglCreateContext(dc());
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(wglMakeCurrent(dc(), other));
  glColor4f(0.5f, 0.25f, 1.0f, 1.0f);
  glNormal3f(1, 0, 0);
  EXPECT_TRUE(wglCopyContext(other, mine, GL_CURRENT_BIT));
  // The source is deleted before anything is read from the destination, so values that still lived
  // in the source's memory would not come through intact.
  EXPECT_TRUE(wglDeleteContext(other));
  ASSERT_TRUE(wglMakeCurrent(dc(), mine));
  GLfloat color[4] = {}, normal[3] = {}, rasterColor[4] = {};
  glGetFloatv(GL_CURRENT_COLOR, color);
  glGetFloatv(GL_CURRENT_NORMAL, normal);
  glGetFloatv(GL_CURRENT_RASTER_COLOR, rasterColor);
  EXPECT_EQ(std::vector<GLfloat>(color, color + 4), (std::vector<GLfloat>{0.5f, 0.25f, 1.0f, 1.0f}));
  EXPECT_EQ(std::vector<GLfloat>(normal, normal + 3), (std::vector<GLfloat>{1, 0, 0}));
  // glColor4f does not touch the raster colour, which only follows when a raster position is set.
  // The source therefore still had the initial white, and that is what gets copied.
  EXPECT_EQ(std::vector<GLfloat>(rasterColor, rasterColor + 4), (std::vector<GLfloat>{1, 1, 1, 1}));
  // Drawing takes the copied colour.
  fill(0);
  glDisable(GL_DITHER);
  glBegin(GL_TRIANGLES);
  // No colour is given here, so the triangle shows whether drawing uses the copied one. The
  // rectangle below names the same colour outright and serves as the reference, which avoids
  // writing down a pixel value.
  glVertex2f(0, 0), glVertex2f(10, 0), glVertex2f(0, 10);
  glEnd();
  rectangle(20, 0, 30, 10, 0.5f, 0.25f, 1.0f);
  EXPECT_NE(pixel(1, 1), 0u);
  EXPECT_EQ(pixel(1, 1), pixel(21, 1));
}

TEST_P(AttribStacks, ClipPlanesReadBackInEyeSpace) {
  double canary[4] = {7, 7, 7, 7};
  // GL has to offer at least six planes, numbered 0 to 5 here; index 6 is one past the end. A
  // rejected query must also write nothing, which the sevens in the buffer show.
  glGetClipPlane(GL_CLIP_PLANE0 + 6, canary);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
  EXPECT_EQ(std::vector<double>(canary, canary + 4), (std::vector<double>{7, 7, 7, 7}));
  glLoadIdentity();
  glTranslatef(0, 0, -5);
  const GLdouble eq[4] = {0, 0, 1, 0};
  // GL multiplies the plane by the inverse of the modelview matrix when it is set. The plane z = 0
  // lies at z = -5 in eye space after the translation, so its equation there is z + 5 = 0, read
  // back as 0, 0, 1, 5.
  glClipPlane(GL_CLIP_PLANE3, eq);
  double read[4] = {};
  glGetClipPlane(GL_CLIP_PLANE3, read);
  EXPECT_EQ(std::vector<double>(read, read + 4), (std::vector<double>{0, 0, 1, 5}));
  glBegin(GL_POINTS);
  glGetClipPlane(GL_CLIP_PLANE3, canary);
  glEnd();
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
  EXPECT_EQ(canary[0], 7.0);
}

TEST_P(AttribStacks, PolygonStippleReadsBackAsSet) {
  // The image takes 128 bytes; the 8 behind it are a guard that must keep 0x5C, so writing past
  // the end is noticed. The initial stipple is all ones.
  std::vector<GLubyte> read(136, 0x5C);
  glGetPolygonStipple(read.data());
  EXPECT_EQ(std::vector<GLubyte>(read.begin(), read.begin() + 128), std::vector<GLubyte>(128, 0xFF));
  EXPECT_EQ(std::vector<GLubyte>(read.begin() + 128, read.end()), std::vector<GLubyte>(8, 0x5C));
  std::vector<GLubyte> distinct(128);
  // Because 37 is odd, the 128 values are all different modulo 256, so swapped or shifted bytes
  // and rows cannot go unseen.
  for (size_t i = 0; i < 128; ++i) distinct[i] = GLubyte(i * 37 + 11);
  glPolygonStipple(distinct.data());
  EXPECT_EQ(readStipple(), distinct);
  std::vector<GLubyte> canary(128, 0x5C);
  glBegin(GL_POINTS);
  glGetPolygonStipple(canary.data());
  glEnd();
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
  EXPECT_EQ(canary, std::vector<GLubyte>(128, 0x5C));
}

// The stipple goes out through the pixel path with the index transfer on:
// an index offset of 1 turns every bit of index 0 or 1 over.
TEST_P(AttribStacks, PolygonStippleReadsThroughTheIndexTransfer) {
  std::vector<GLubyte> pattern(128);
  for (size_t i = 0; i < 128; ++i) pattern[i] = GLubyte(i * 37 + 11);
  glPolygonStipple(pattern.data());
  // With the offset, index 0 becomes 1 and index 1 becomes 2, whose lowest bit is 0, so each bit
  // comes out inverted. Resetting the offset and reading once more shows that the stored pattern
  // itself did not change.
  glPixelTransferi(GL_INDEX_OFFSET, 1);
  std::vector<GLubyte> inverted(128);
  for (size_t i = 0; i < 128; ++i) inverted[i] = GLubyte(~pattern[i]);
  EXPECT_EQ(readStipple(), inverted);
  glPixelTransferi(GL_INDEX_OFFSET, 0);
  EXPECT_EQ(readStipple(), pattern);
}

// Runs each test once on the window and once on the memory DC. The target's name becomes the test
// suffix, so it has to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Drawables, AttribStacks, testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

// A window's double-buffered context copied into a memory DC's context.
class CopyAcrossVisuals : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    ASSERT_TRUE(onMemoryDc(32, 40, 40));
    window_ = HostCreateWindow(0, 0, 40, 40, nullptr);
    windowDc_ = HostGetDC(window_);
    PixelFormatDescriptor pfd{};
    // The return value is the highest format index. Formats count from 1, so 0 in format_ means
    // none found yet, and the loop stops at the first double-buffered one.
    const int count = HostDescribePixelFormat(windowDc_, 1, sizeof pfd, &pfd);
    for (int i = 1; i <= count && !format_; ++i) {
      HostDescribePixelFormat(windowDc_, i, sizeof pfd, &pfd);
      if (pfd.flags & kPfdDoubleBuffer) format_ = i;
    }
    ASSERT_NE(format_, 0);
    // WGL needs the pixel format on the DC before a context can be created for it, which the test
    // does straight away.
    ASSERT_TRUE(HostSetPixelFormat(windowDc_, format_, nullptr));
  }
  void TearDown() override {
    // An assertion may have ended the set-up before the window existed, and the tear-down still
    // runs then.
    if (window_) HostDestroyWindow(window_);
    PictureTest::TearDown();
  }
  HWND window_ = nullptr;
  HDC windowDc_ = nullptr;
  int format_ = 0;
};

TEST_F(CopyAcrossVisuals, ASingleBufferedDestinationKeepsItsOwnBuffers) {
  HGLRC memory = wglGetCurrentContext();
  HGLRC windowed = wglCreateContext(windowDc_);
  ASSERT_TRUE(wglMakeCurrent(windowDc_, windowed));
  EXPECT_EQ(integer(GL_DRAW_BUFFER), GL_BACK);
  glClearColor(1, 1, 1, 1);
  EXPECT_TRUE(wglCopyContext(windowed, memory, GL_COLOR_BUFFER_BIT | GL_PIXEL_MODE_BIT));
  ASSERT_TRUE(wglMakeCurrent(dc(), memory));
  EXPECT_TRUE(wglDeleteContext(windowed));
  // The colour-buffer group includes the draw buffer, which is GL_BACK in the source. The memory
  // DC's context has to stay on GL_FRONT while still taking the white clear colour, so the clear
  // must change all 1600 pixels.
  EXPECT_EQ(integer(GL_DRAW_BUFFER), GL_FRONT);
  fill(0);
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(countChanged(0), 40 * 40);
}
}  // namespace
