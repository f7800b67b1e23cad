// The shared feedback cases on a context made for the purpose, and the
// feedback edge cases that need the context's insides.
#include "feedback_cases.h"
#include "geometry_context.h"

namespace {
using namespace geometry_test;
using feedback_cases::FeedbackCase;

class FeedbackTable : public GeometryTest, public ::testing::WithParamInterface<FeedbackCase> {
 protected:
  // The fields are written directly, with no GL command in between, so markChanged() follows once
  // they are all set. Culling is only ever switched on here; a case without it relies on the bit
  // being clear at the start.
  void apply(const feedback_cases::FeedbackState& s) {
    ctx->shadeModel = s.shadeModel;
    if (s.cullFace) ctx->enables |= EnableCullFace;
    ctx->cullFaceMode = s.cullFaceMode;
    ctx->frontFace = s.frontFace;
    ctx->polygonModeFront = ctx->polygonModeBack = s.polygonMode;
    markChanged();
  }
};

TEST_P(FeedbackTable, WritesTheExpectedTokensAndVertices) {
  apply(GetParam().state);
  feedback_cases::expectFeedback(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, FeedbackTable, ::testing::ValuesIn(feedback_cases::cases()), feedback_cases::caseName);

class Feedback : public GeometryTest {};

// The call returns 0 and raises an error, yet the mode changes, so going back to GL_RENDER is a
// real switch out of feedback with nothing written.
TEST_F(Feedback, ModeSwitchesEvenWithoutABuffer) {
  EXPECT_EQ(glRenderMode(GL_FEEDBACK), 0);
  EXPECT_EQ(takeError(), GLenum(GL_INVALID_OPERATION));
  EXPECT_EQ(ctx->renderMode, GLenum(GL_FEEDBACK));
  EXPECT_EQ(glRenderMode(GL_RENDER), 0);
}

TEST_F(Feedback, BufferCommandErrors) {
  GLfloat buffer[8];
  glFeedbackBuffer(8, GL_2D - 1, buffer);
  EXPECT_EQ(takeError(), GLenum(GL_INVALID_ENUM));
  glFeedbackBuffer(-1, GL_2D, buffer);
  EXPECT_EQ(takeError(), GLenum(GL_INVALID_VALUE));
  // This call is valid and supplies the buffer for the switch; the same call again is refused
  // because feedback mode is by then active.
  glFeedbackBuffer(8, GL_2D, buffer);
  glRenderMode(GL_FEEDBACK);
  glFeedbackBuffer(8, GL_2D, buffer);
  EXPECT_EQ(takeError(), GLenum(GL_INVALID_OPERATION));
  EXPECT_EQ(glRenderMode(GL_POLYGON), 0);
  EXPECT_EQ(takeError(), GLenum(GL_INVALID_ENUM));
  // From here to glEnd both commands are refused for being inside a primitive, and the last check
  // shows that the refused switch left feedback mode on.
  glBegin(GL_POINTS);
  EXPECT_EQ(glRenderMode(GL_RENDER), 0);
  EXPECT_EQ(takeError(), GLenum(GL_INVALID_OPERATION));
  glPassThrough(1.0f);
  EXPECT_EQ(takeError(), GLenum(GL_INVALID_OPERATION));
  glEnd();
  EXPECT_EQ(ctx->renderMode, GLenum(GL_FEEDBACK));
}

TEST_F(Feedback, VertexCarriesEveryAttributeEvenWithTexturingOff) {
  GLfloat buffer[32];
  glFeedbackBuffer(32, GL_4D_COLOR_TEXTURE, buffer);
  glRenderMode(GL_FEEDBACK);
  glColor4f(0.2f, 0.4f, 0.6f, 0.8f);
  glTexCoord4f(1, 2, 3, 4);
  glNormal3f(0, 1, 0);
  glBegin(GL_POINTS);
  glVertex4f(0.5f, 0.5f, 0.0f, 1.0f);
  glEnd();
  // The count is one token, four coordinates, four colour and four texture values: 13. Colour
  // therefore starts at buffer[5] and texture at buffer[9].
  ASSERT_EQ(glRenderMode(GL_RENDER), 13);
  EXPECT_EQ(buffer[4], 1.0f);   // clip w
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(buffer[5 + i], 0.2f * float(i + 1)) << i;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(buffer[9 + i], float(i + 1)) << i;
  // Feedback has no place for the normal, so it is read from the vertex record, which still holds
  // the point after the mode switch.
  const VertexRecord& v = ctx->vertexBuffer[0];
  EXPECT_EQ(v.normal[1], 1.0f);
}

TEST_F(Feedback, ColourIndexVisualReportsTheIndex) {
  ctx->visualConfig.visualFlags.rgba = 0;
  GLfloat buffer[16];
  glFeedbackBuffer(16, GL_3D_COLOR, buffer);
  glRenderMode(GL_FEEDBACK);
  glIndexi(9);
  glBegin(GL_POINTS);
  glVertex2f(0, 0);
  glEnd();
  // A colour index takes one value where RGBA takes four: token, x, y, z and index make 5.
  ASSERT_EQ(glRenderMode(GL_RENDER), 5);
  EXPECT_EQ(buffer[4], 9.0f);
}

TEST_F(Feedback, TopDownDrawableReportsBottomUpY) {
  ctx->yInverted = 1;
  // The viewport is applied again after yInverted changes, so that the window transform takes it
  // in.
  __glApplyViewport(ctx);
  GLfloat buffer[8];
  glFeedbackBuffer(8, GL_2D, buffer);
  glRenderMode(GL_FEEDBACK);
  glBegin(GL_POINTS);
  glVertex2f(0.5f, -0.5f);
  glEnd();
  ASSERT_EQ(glRenderMode(GL_RENDER), 3);
  EXPECT_EQ(buffer[1], 75.0f);
  // y = -0.5 lies a quarter of the way up a 100 pixel viewport, at 25 from the bottom; counted
  // from the top it would read 75.
  EXPECT_EQ(buffer[2], 25.0f);
}

TEST_F(Feedback, PixelTokensTakeTheRasterPosition) {
  GLfloat buffer[16];
  glFeedbackBuffer(16, GL_2D, buffer);
  glRenderMode(GL_FEEDBACK);
  // The stored window coordinates carry an offset of 6144 that feedback takes off again, so 6154
  // is reported as 10.
  ctx->rasterPos.winCoords[0] = 6144.0f + 10.0f;
  ctx->rasterPos.winCoords[1] = 6144.0f + 20.0f;
  __glFeedbackBitmap(ctx, &ctx->rasterPos);
  __glFeedbackDrawPixels(ctx, &ctx->rasterPos);
  __glFeedbackCopyPixels(ctx, &ctx->rasterPos);
  ASSERT_EQ(glRenderMode(GL_RENDER), 9);
  // Each call writes its token, x and y, in call order: bitmap, draw pixels, copy pixels.
  const float expected[9] = {1796, 10, 20, 1797, 10, 20, 1798, 10, 20};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(buffer[i], expected[i]) << i;
}
}  // namespace
