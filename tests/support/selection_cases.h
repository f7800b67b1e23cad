// Selection cases shared by the unit tests and the tests through the loader:
// a 100×100 RGBA window, identity matrices.
#pragma once
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "feedback_cases.h"

namespace selection_cases {

using feedback_cases::FeedbackState;

// expected lists the buffer's words, hit after hit: name count, least depth, greatest depth, then
// the names from the bottom of the stack. expectedReturn is the number of hits, or -1 when the
// buffer overflowed.
struct SelectionCase {
  const char* name;
  FeedbackState state;
  GLsizei size;
  void (*draw)();
  std::vector<GLuint> expected;
  GLint expectedReturn;
  GLenum expectedError = GL_NO_ERROR;
};

// Hit depth of window z = clip z × 0.5 + 0.5: the integer part of window z ×
// 4294964992, exact in double for these operands.
inline GLuint depthOf(float clipZ) { return GLuint(double(clipZ * 0.5f + 0.5f) * 4294964992.0); }

// The same three corners in either order, all at one z, so a hit's least and greatest depths are
// equal.
inline void triangleAt(float z, bool clockwise) {
  glBegin(GL_TRIANGLES);
  glVertex3f(-0.5f, -0.5f, z);
  if (clockwise) glVertex3f(0.0f, 0.5f, z), glVertex3f(0.5f, -0.5f, z);
  else glVertex3f(0.5f, -0.5f, z), glVertex3f(0.0f, 0.5f, z);
  glEnd();
}

// With identity matrices the object z is the clip z, so the value can be passed straight to
// depthOf.
inline void pointAt(float z) {
  glBegin(GL_POINTS);
  glVertex3f(0.0f, 0.0f, z);
  glEnd();
}

inline const std::vector<SelectionCase>& cases() {
  static const std::vector<SelectionCase> all = {
      {"NamedTriangleAtZ0", {}, 16,
       [] {
         // One name on the stack gives a record of four words. Clip z 0 is window z 0.5, and 0.5 ×
         // 4294964992 = 2147482496.
         glInitNames();
         glPushName(7);
         triangleAt(0.0f, false);
       },
       {1, 2147482496u, 2147482496u, 7}, 1},
      // Every bit of the depth counts: single precision would record window
      // z 0.75 as 3221223680.
      {"NamedPointAtWindowZThreeQuarters", {}, 16,
       [] {
         glPushName(8);
         pointAt(0.5f);
       },
       {1, 3221223744u, 3221223744u, 8}, 1},
      {"NamedPointAtWindowZOneQuarter", {}, 16,
       [] {
         glPushName(8);
         pointAt(-0.5f);
       },
       {1, 1073741248u, 1073741248u, 8}, 1},
      {"NamedPointAtWindowZOne", {}, 16,
       [] {
         glPushName(8);
         pointAt(1.0f);
       },
       {1, 4294964992u, 4294964992u, 8}, 1},
      {"PointsWithoutANameChangeShareOneHit", {}, 16,
       [] {
         // With no name pushed the record's count is 0 and no names follow. Both points widen the
         // same depth range.
         pointAt(-0.5f);
         pointAt(0.5f);
       },
       {0, depthOf(-0.5f), depthOf(0.5f)}, 1},
      {"EveryNameChangeStartsANewHit", {}, 16,
       [] {
         // Three records of 4, 4 and 5 words: glLoadName replaces 1 by 2, and the last push leaves
         // 2 and 3 on the stack. Clip z -1 gives depth 0.
         glPushName(1);
         pointAt(0.0f);
         glLoadName(2);
         pointAt(1.0f);
         glPushName(3);
         pointAt(-1.0f);
       },
       {1, depthOf(0.0f), depthOf(0.0f), 1, 1, depthOf(1.0f), depthOf(1.0f), 2, 2, 0, 0, 2, 3}, 3},
      {"LineRecordsBothEnds", {}, 16,
       [] {
         // The nearer end is drawn second, so the least depth must come from comparing the ends,
         // not from their order.
         glBegin(GL_LINES);
         glVertex3f(-0.5f, 0.0f, 0.5f);
         glVertex3f(0.5f, 0.0f, -0.5f);
         glEnd();
       },
       {0, depthOf(-0.5f), depthOf(0.5f)}, 1},
      {"LineCutByTheNearPlaneHitsAtTheCut", {}, 16,
       [] {
         // The line enters the volume at clip z -1, so the least depth is 0 and not a value for z
         // -3.
         glBegin(GL_LINES);
         glVertex3f(0.0f, 0.0f, -3.0f);
         glVertex3f(0.0f, 0.0f, 1.0f);
         glEnd();
       },
       {0, 0, depthOf(1.0f)}, 1},
      {"LineOutsideTwoPlanesMissesTheVolume", {}, 16,
       [] {
         // One end is beyond the left plane, the other beyond the top, so no single plane rejects
         // both. The line is at y 2 where x reaches -1, so clipping must leave nothing.
         glBegin(GL_LINES);
         glVertex2f(-3.0f, 0.0f);
         glVertex2f(0.0f, 3.0f);
         glEnd();
       },
       {}, 0},
      {"NearPlaneCutOutlineHitsFromTheCutToTheFarCorner", {GL_SMOOTH, false, GL_BACK, GL_CCW, GL_LINE}, 16,
       feedback_cases::drawNearClippedTriangle, {0, 0, depthOf(0.0f)}, 1},
      {"TwoWordBufferOverflows", {}, 2, [] { pointAt(0.0f); }, {0, depthOf(0.0f)}, -1},
      {"CullBackSkipsClockwise", {GL_SMOOTH, true, GL_BACK}, 16, [] { triangleAt(0.0f, true); }, {}, 0},
      {"CullBackKeepsCounterClockwise", {GL_SMOOTH, true, GL_BACK}, 16, [] { triangleAt(0.0f, false); },
       {0, depthOf(0.0f), depthOf(0.0f)}, 1},
      {"CullFrontWithClockwiseFrontSkipsClockwise", {GL_SMOOTH, true, GL_FRONT, GL_CW}, 16,
       [] { triangleAt(0.0f, true); }, {}, 0},
      {"CullFrontAndBackSkipsAll", {GL_SMOOTH, true, GL_FRONT_AND_BACK}, 16, [] { triangleAt(0.0f, false); }, {},
       0},
      {"PushName129Overflows", {}, 16,
       [] {
         // Nothing is drawn, so only the error shows and no hit is counted.
         for (int i = 0; i < 129; ++i) glPushName(GLuint(i));
       },
       {}, 0, GL_STACK_OVERFLOW},
      {"PopNameOnEmptyStackUnderflows", {}, 16, [] { glPopName(); }, {}, 0, GL_STACK_UNDERFLOW},
      {"LoadNameOnEmptyStackIsRefused", {}, 16, [] { glLoadName(4); }, {}, 0, GL_INVALID_OPERATION},
  };
  return all;
}

// Draws the case in GL_SELECT mode (its state already set) and checks the
// hit records, the error and the count glRenderMode returns.
inline void expectHits(const SelectionCase& c) {
  // The four extra words keep the sentinel check below in range even when the expected words fill
  // the whole size, as in the two-word case.
  std::vector<GLuint> buffer(size_t(c.size) + 4, 0xDEADBEEFu);
  // GL requires the buffer to be set before selection mode is entered.
  glSelectBuffer(c.size, buffer.data());
  EXPECT_EQ(glRenderMode(GL_SELECT), 0);
  c.draw();
  EXPECT_EQ(glGetError(), c.expectedError);
  // Leaving selection mode writes the pending hit, so the buffer can be compared only after this
  // call.
  EXPECT_EQ(glRenderMode(GL_RENDER), c.expectedReturn);
  std::vector<GLuint> got(buffer.begin(), buffer.begin() + std::ptrdiff_t(c.expected.size()));
  EXPECT_EQ(got, c.expected);
  EXPECT_EQ(buffer[c.expected.size()], 0xDEADBEEFu) << "written past the expected end";
}

// Becomes part of the test's name, so case names must be unique and hold only letters, digits and
// underscores.
inline std::string caseName(const ::testing::TestParamInfo<SelectionCase>& info) { return info.param.name; }
inline void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

}  // namespace selection_cases
