// The shared selection cases on a context made for the purpose, and the
// selection edge cases that need the context's insides.
#include "geometry_context.h"
#include "selection_cases.h"

namespace {
using namespace geometry_test;
using selection_cases::SelectionCase;

class SelectionTable : public GeometryTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionTable, RecordsTheExpectedHits) {
  const SelectionCase& c = GetParam();
  ctx->shadeModel = c.state.shadeModel;
  // The flag is only ever added, so a case without culling relies on the fixture's context
  // starting with it off.
  if (c.state.cullFace) ctx->enables |= EnableCullFace;
  ctx->cullFaceMode = c.state.cullFaceMode;
  ctx->frontFace = c.state.frontFace;
  markChanged();
  selection_cases::expectHits(c);
}

INSTANTIATE_TEST_SUITE_P(Cases, SelectionTable, ::testing::ValuesIn(selection_cases::cases()),
                         selection_cases::caseName);

class Selection : public GeometryTest {};

TEST_F(Selection, ModeSwitchesEvenWithoutABuffer) {
  // Three effects are checked apart: the call returns 0, records an error, and still changes the
  // mode, although an error normally leaves GL state untouched.
  EXPECT_EQ(glRenderMode(GL_SELECT), 0);
  EXPECT_EQ(takeError(), GLenum(GL_INVALID_OPERATION));
  EXPECT_EQ(ctx->renderMode, GLenum(GL_SELECT));
}

TEST_F(Selection, NameCommandsOutsideSelectModeAreIgnored) {
  glPushName(3);
  glPopName();
  // Two pops against one push would underflow in selection mode; here neither the push nor the
  // pops touch the stack or record an error.
  glPopName();
  EXPECT_EQ(takeError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(ctx->nameStackPointer, ctx->nameStack);
  GLuint buffer[4];
  glSelectBuffer(4, buffer);
  glSelectBuffer(-1, buffer);
  EXPECT_EQ(takeError(), GLenum(GL_INVALID_VALUE));
  glRenderMode(GL_SELECT);
  glSelectBuffer(4, buffer);
  EXPECT_EQ(takeError(), GLenum(GL_INVALID_OPERATION));
  glBegin(GL_POINTS);
  glPushName(1);
  EXPECT_EQ(takeError(), GLenum(GL_INVALID_OPERATION));
  glEnd();
  EXPECT_EQ(ctx->nameStackPointer, ctx->nameStack);
}

// Vertices made by clipping can carry a window z slightly below 0 or above 1.
TEST_F(Selection, HitDepthIsClampedToTheDepthRange) {
  GLuint buffer[8] = {};
  glSelectBuffer(8, buffer);
  glRenderMode(GL_SELECT);
  __glRecordSelectHit(ctx, -1e-6f);
  __glRecordSelectHit(ctx, 1.0f + 1e-6f);
  // No name command separates the two hits, so they merge into one record: name count, least
  // depth, greatest depth. The depths -1e-6 and 1 + 1e-6 become 0 and 4294964992, a value that
  // still fits a GLuint, as 2^32 would not.
  ASSERT_EQ(glRenderMode(GL_RENDER), 1);
  EXPECT_EQ(buffer[1], 0u);
  EXPECT_EQ(buffer[2], 4294964992u);
}

TEST_F(Selection, EnteringSelectModeEmptiesTheNameStack) {
  GLuint buffer[8] = {};
  glSelectBuffer(8, buffer);
  glRenderMode(GL_SELECT);
  glPushName(5);
  // Entering the mode again while already in it must drop name 5, or the record would begin with a
  // name count of 1.
  glRenderMode(GL_SELECT);
  selection_cases::pointAt(0.0f);
  EXPECT_EQ(glRenderMode(GL_RENDER), 1);
  EXPECT_EQ(buffer[0], 0u);
}
}  // namespace
