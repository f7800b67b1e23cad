// The primitive pickers and the first-use wrappers.
#include "gl/geometry/vertex_cache_procs.h"
#include "recorder.h"

namespace {
using namespace geometry_test;

// Validation runs the pickers, so each test starts with their choices for the default state
// already in the context. The recording is shared between tests and has to be emptied first. The
// three zeroed vertices are just arguments for the draw calls.
class Pickers : public GeometryTest {
 protected:
  void SetUp() override {
    GeometryTest::SetUp();
    recorded.clear();
    standInValidate(ctx);
  }
  VertexRecord v[3]{};
};

// A wrapper waits, puts its target into its own slot, re-arms the slots of the other two kinds and
// then draws. A repeated point therefore costs no second wait, but a switch to triangles does.
TEST_F(Pickers, WrappersWaitOnceThenHandOverAndReArmTheOtherKinds) {
  EXPECT_EQ(ctx->drawPointProc, __glSyncRestoreProcsThenPoint);
  EXPECT_EQ(ctx->drawLineProc, __glSyncRestoreProcsThenLine);
  EXPECT_EQ(ctx->drawTriangleProc, __glSyncRestoreProcsThenTriangle);
  ctx->firstUsePointTarget = recordPoint;
  ctx->firstUseLineTarget = recordLine;
  ctx->firstUseTriangleTarget = recordTriangle;
  ctx->provokingVertex = &v[0];

  ctx->drawPointProc(ctx, &v[0]);
  EXPECT_EQ(finishCalls, 1);
  EXPECT_EQ(ctx->drawPointProc, recordPoint);
  ctx->drawPointProc(ctx, &v[0]);
  EXPECT_EQ(finishCalls, 1);

  ctx->drawTriangleProc(ctx, &v[0], &v[1], &v[2]);
  EXPECT_EQ(finishCalls, 2);
  EXPECT_EQ(ctx->drawTriangleProc, recordTriangle);
  EXPECT_EQ(ctx->drawPointProc, __glSyncRestoreProcsThenPoint);
  EXPECT_EQ(ctx->drawLineProc, __glSyncRestoreProcsThenLine);
  // Two points and one triangle: the wrapped calls must draw as well, not just install the target.
  EXPECT_EQ(recorded.size(), 3u);

  // The plain forms (the board's) re-arm without waiting.
  __glRestoreProcsThenLine(ctx, &v[0], &v[1]);
  EXPECT_EQ(finishCalls, 2);
  EXPECT_EQ(ctx->drawLineProc, recordLine);
  EXPECT_EQ(ctx->drawTriangleProc, __glSyncRestoreProcsThenTriangle);
}

int arrayDraws = 0;
void countArrayDraw(RenderingContext*, int32_t, int32_t, const uint32_t*) { ++arrayDraws; }

// Memory-DC contexts never get the board's array wrappers: the strip entries
// must still be re-armed with something that draws.
TEST_F(Pickers, StripArrayEntriesAreReArmedWithCoreProcedures) {
  for (ArrayDrawProc p : ctx->savedArrayDrawProcs) EXPECT_NE(p, nullptr);
  ctx->firstUsePointTarget = recordPoint;
  ctx->drawPointProc(ctx, &v[0]);
  ASSERT_NE(ctx->arrayDrawProcs[GL_LINE_STRIP], nullptr);
  ASSERT_NE(ctx->arrayDrawProcs[GL_TRIANGLE_STRIP], nullptr);
  // A count of zero draws nothing; the calls show that the installed entries can be run.
  ctx->arrayDrawProcs[GL_LINE_STRIP](ctx, 0, 0, nullptr);
  ctx->arrayDrawProcs[GL_TRIANGLE_STRIP](ctx, 0, 0, nullptr);

  arrayDraws = 0;
  // The first saved entry is the wrapper itself and the second is the procedure that draws. The
  // line strip slot must receive the second, since taking the first would make the wrapper call
  // itself without end.
  ctx->savedArrayDrawProcs[0] = __glRestoreProcsThenArrayLineStrip;
  ctx->savedArrayDrawProcs[1] = countArrayDraw;
  ctx->arrayDrawProcs[GL_LINE_STRIP] = __glRestoreProcsThenArrayLineStrip;
  ctx->arrayDrawProcs[GL_LINE_STRIP](ctx, 0, 4, nullptr);
  EXPECT_EQ(arrayDraws, 1);
  EXPECT_EQ(ctx->arrayDrawProcs[GL_LINE_STRIP], countArrayDraw);
  // The earlier point draw had left recordPoint in this slot, so the wrapper here proves that the
  // array path re-arms points too.
  EXPECT_EQ(ctx->drawPointProc, __glSyncRestoreProcsThenPoint);
}

TEST_F(Pickers, RenderModeSelectsFeedbackAndSelectionTargets) {
  ctx->renderMode = GL_FEEDBACK;
  standInValidate(ctx);
  EXPECT_EQ(ctx->firstUsePointTarget, __glFeedbackPointProc);
  EXPECT_EQ(ctx->firstUseLineTarget, __glFeedbackLineProc);
  EXPECT_EQ(ctx->firstUseTriangleTarget, __glFeedbackTriangleProc);
  // Neither face is filled in feedback mode, so no fill procedure is kept.
  EXPECT_EQ(ctx->triangleFill, nullptr);
  ctx->renderMode = GL_SELECT;
  standInValidate(ctx);
  EXPECT_EQ(ctx->firstUsePointTarget, __glSelectPointProc);
  EXPECT_EQ(ctx->firstUseLineTarget, __glSelectLineProc);
  EXPECT_EQ(ctx->firstUseTriangleTarget, __glSelectTriangleProc);
}

TEST_F(Pickers, TriangleProcedureFollowsShadingAndPolygonMode) {
  EXPECT_EQ(ctx->firstUseTriangleTarget, __glRenderTriangleSmooth);
  EXPECT_NE(ctx->triangleFill, nullptr);
  ctx->shadeModel = GL_FLAT;
  standInValidate(ctx);
  EXPECT_EQ(ctx->firstUseTriangleTarget, __glRenderTriangleFlat);
  EXPECT_EQ(ctx->clipLineProc, __glRenderLineFlatShaded);
  // The front face stays filled: one face in another mode is enough to leave the plain triangle
  // procedures.
  ctx->polygonModeBack = GL_LINE;
  standInValidate(ctx);
  EXPECT_EQ(ctx->firstUseTriangleTarget, __glRenderTrianglePolygonMode);
  EXPECT_EQ(ctx->clipTriangleProc, __glClipAndRenderTriangle);
  EXPECT_EQ(ctx->renderTriangleAsLines, __glRenderTriangleEdges);
  EXPECT_EQ(ctx->renderTriangleAsPoints, __glRenderTriangleVertices);
  // The null vertex list shows that this procedure returns 0 without reading its vertices.
  EXPECT_EQ(ctx->renderClippedPolygon(ctx, nullptr, 5), 0);
}

// Culling both faces removes the fill, but the first-use wrapper is still installed in front and
// waits once before nothing is drawn.
TEST_F(Pickers, CullingFrontAndBackDropsEveryTriangleButStillWaits) {
  ctx->enables |= EnableCullFace;
  ctx->cullFaceMode = GL_FRONT_AND_BACK;
  standInValidate(ctx);
  EXPECT_EQ(ctx->triangleFill, nullptr);
  ctx->provokingVertex = &v[0];
  ctx->drawTriangleProc(ctx, &v[0], &v[1], &v[2]);
  EXPECT_EQ(finishCalls, 1);
  EXPECT_TRUE(recorded.empty());
  ctx->cullFaceMode = GL_FRONT;
  standInValidate(ctx);
  // The value is the index of the face to drop, 0 for front. With culling off it is 2, which
  // matches neither face index.
  EXPECT_EQ(ctx->culledFace, 0);
  ctx->enables &= ~uint32_t(EnableCullFace);
  standInValidate(ctx);
  EXPECT_EQ(ctx->culledFace, 2);
}

// The first two map entries turn the sign of the triangle's area into a face, 0 for front and 1
// for back. A clockwise front face and an inverted y each swap them, so both together cancel out.
TEST_F(Pickers, FaceMapFollowsFrontFaceAndOrientation) {
  struct {
    GLenum frontFace;
    uint8_t yInverted;
    uint8_t negative, positive;
  } cases[] = {{GL_CCW, 0, 1, 0}, {GL_CW, 0, 0, 1}, {GL_CCW, 1, 0, 1}, {GL_CW, 1, 1, 0}};
  for (auto& c : cases) {
    ctx->frontFace = c.frontFace;
    ctx->yInverted = c.yInverted;
    __glChooseTriangleProcs(ctx);
    EXPECT_EQ(ctx->faceMap[0], c.negative) << c.frontFace << " " << int(c.yInverted);
    EXPECT_EQ(ctx->faceMap[1], c.positive) << c.frontFace << " " << int(c.yInverted);
  }
  ctx->polygonModeFront = GL_POINT;
  ctx->polygonModeBack = GL_LINE;
  __glChooseTriangleProcs(ctx);
  // Entries 2 and 3 hold the front and back polygon modes, counted from GL_POINT: point is 0 and
  // line is 1.
  EXPECT_EQ(ctx->faceMap[2], 0);
  EXPECT_EQ(ctx->faceMap[3], 1);
}

// Lines that the depth test never passes get no wrapper; the first-use slots
// take the same procedure so that no other kind's wrapper re-arms an older
// one.
TEST_F(Pickers, LinesThatDrawNothingTakeNoWrapper) {
  // The feedback pass leaves feedback line procedures in the slots, so a picker that forgot to
  // overwrite them would be caught below.
  ctx->renderMode = GL_FEEDBACK;
  standInValidate(ctx);
  ctx->renderMode = GL_RENDER;
  ctx->enables |= EnableDepthTest;
  ctx->depthFunc = GL_NEVER;
  standInValidate(ctx);
  LineProc r = ctx->drawLineProc;
  EXPECT_NE(r, __glSyncRestoreProcsThenLine);
  EXPECT_EQ(ctx->firstUseLine, r);
  EXPECT_EQ(ctx->firstUseLineTarget, r);
  ctx->firstUsePointTarget = recordPoint;
  // The point wrapper re-arms the line slot from firstUseLine, which must put back the same
  // do-nothing procedure.
  ctx->drawPointProc(ctx, &v[0]);
  EXPECT_EQ(ctx->drawLineProc, r);
  EXPECT_NE(ctx->drawLineProc, __glFeedbackLineProc);
}

// Smooth shading needs completed, clip-ready vertices; flat shading swaps in other point and line
// procedures and a completion that does nothing.
TEST_F(Pickers, VertexProceduresFollowTheNeeds) {
  EXPECT_EQ(ctx->pointVertexProc, __glPointVertex);
  EXPECT_EQ(ctx->lineVertexProcs.stripNext, __glLineStripNextVertexClip);
  EXPECT_EQ(ctx->vertexCompletionProcs[3], __glCompleteVertexXYZW);
  ctx->shadeModel = GL_FLAT;
  standInValidate(ctx);
  EXPECT_EQ(ctx->pointVertexProc, __glPointVertexComplete);
  EXPECT_EQ(ctx->lineVertexProcs.stripNext, __glLineStripNextVertex);
  EXPECT_EQ(ctx->vertexCompletionProcs[3], static_cast<VertexCompletionProc>(__glNoOp1));
  EXPECT_EQ(ctx->dispatchTable.slots.glVertex3fv, glVertex3fv);
  // With the vertex cache on, its picker installs the cached entries.
  static VertexRecord cacheRecords[36];
  // The cached entries need three things: records, the enable flag and the picker itself, which is
  // reached through the context. Taking away the records alone also clears the flag.
  ctx->vertexCache = cacheRecords;
  ctx->vertexCacheEnabled = 1;
  ctx->chooseVertexCacheProcs = __glChooseVertexCacheProcs;
  standInValidate(ctx);
  EXPECT_EQ(ctx->dispatchTable.slots.glBegin, __glBeginCached);
  EXPECT_EQ(ctx->dispatchTable.slots.glVertex3f, __glVertex3fCached);
  // Without records to cache in, the per-vertex entries stay.
  ctx->vertexCache = nullptr;
  standInValidate(ctx);
  EXPECT_EQ(ctx->dispatchTable.slots.glBegin, glBegin);
  EXPECT_EQ(ctx->vertexCacheEnabled, 0);
}

TEST_F(Pickers, PointsWithClipCodesAreSkipped) {
  ctx->beginState = 0;
  // Set after validation, because validating again would put the picker's own target back.
  ctx->firstUsePointTarget = recordPoint;
  glBegin(GL_POINTS);
  // With identity matrices the clip range is -1 to 1, so x = 5 and y = -5 fall outside and only
  // the point at the origin is drawn.
  glVertex2f(5.0f, 0.0f);
  glVertex2f(0.0f, -5.0f);
  glVertex2f(0.0f, 0.0f);
  glEnd();
  EXPECT_EQ(recorded, (std::vector<std::string>{"point 0"}));
  EXPECT_TRUE(ctx->vertexBuffer[0].vertexFlags & kVertexFrontLit);
}
}  // namespace
