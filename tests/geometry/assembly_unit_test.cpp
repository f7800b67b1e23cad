// glBegin/glEnd and primitive assembly: how each mode becomes triangles, with
// edge flags and provoking vertices; reject and clip; the polygon split; the
// triangle procedures.
#include <cmath>
#include "recorder.h"

namespace {
using namespace geometry_test;

// Reset in SetUp, so a test reads the number of buffer accesses begun since it started.
int accessBegins = 0;
int countAccess(RenderingContext*) {
  ++accessBegins;
  return 1;
}

class Assembly : public GeometryTest {
 protected:
  void SetUp() override {
    GeometryTest::SetUp();
    recorded.clear();
    accessBegins = 0;
    validateNow();
  }
  // Validates at once and installs the recorders afterwards, because validation chooses the
  // procedures anew. With beginState 0 the next glBegin has nothing to validate, so the recorders
  // stay in place.
  void validateNow() {
    standInValidate(ctx);
    ctx->beginState = 0;
    ctx->firstUseTriangleTarget = recordTriangle;
    ctx->clipTriangleProc = recordClippedTriangle;
  }
  // Vertex i has object x = i and is known as i.
  void draw(GLenum mode, int n, float y = 0.0f) {
    // The y values repeat 0, 1, 2, so vertices 0, 1 and 2 lie on one line. Their triangle is still
    // recorded, since assembly does not look at the area.
    glBegin(mode);
    for (int i = 0; i < n; ++i) glVertex3f(float(i), y + float(i % 3), 0.0f);
    glEnd();
  }
  // The modelview scales the ids into the view volume.
  void scaleIdsIntoTheVolume() {
    // Object x keeps the id, because only the transformed position shrinks: id 39 lands at x
    // 0.039. The scale is a state change, hence the new validation before the next draw.
    glScalef(0.001f, 0.1f, 1.0f);
    validateNow();
  }
};

// Each string gives the corner ids, their edge flags and the provoking vertex. A flag belongs to
// the edge from its corner to the next. Quad 0 to 3 becomes 3,0,1 with flags 110 and 3,1,2 with
// flags 011, so the shared diagonal between 1 and 3 is no edge in either half. Vertices that do
// not complete a primitive, such as the seventh of GL_TRIANGLES, draw nothing.
TEST_F(Assembly, EachModeBecomesTriangles) {
  scaleIdsIntoTheVolume();
  struct {
    GLenum mode;
    int n;
    std::vector<std::string> triangles;
  } cases[] = {
      {GL_TRIANGLES, 7, {"2,0,1/111/p2", "5,3,4/111/p5"}},
      {GL_TRIANGLE_STRIP, 5, {"2,0,1/111/p2", "3,2,1/111/p3", "4,2,3/111/p4"}},
      {GL_TRIANGLE_FAN, 5, {"2,0,1/111/p2", "3,0,2/111/p3", "4,0,3/111/p4"}},
      {GL_QUADS, 9, {"3,0,1/110/p3", "3,1,2/011/p3", "7,4,5/110/p7", "7,5,6/011/p7"}},
      {GL_QUAD_STRIP, 7, {"2,0,1/110/p3", "2,1,3/011/p3", "4,2,3/110/p5", "4,3,5/011/p5"}},
      {GL_POLYGON, 5, {"0,1,2/110/p0", "0,2,3/010/p0", "0,3,4/011/p0"}},
      {GL_POLYGON, 3, {"0,1,2/111/p0"}},
      {GL_POLYGON, 2, {}},
  };
  for (auto& c : cases) {
    recorded.clear();
    draw(c.mode, c.n);
    EXPECT_EQ(recorded, c.triangles) << c.mode << " " << c.n;
  }
  EXPECT_EQ(takeError(), GLenum(GL_NO_ERROR));
}

TEST_F(Assembly, UserEdgeFlagsApplyToTrianglesQuadsAndPolygonsOnly) {
  scaleIdsIntoTheVolume();
  // The flag stays false for all four draws. Separate triangles and quads lose every edge, while
  // both kinds of strip give the same flags as they do with the flag true.
  glEdgeFlag(GL_FALSE);
  draw(GL_TRIANGLES, 3);
  draw(GL_TRIANGLE_STRIP, 3);
  draw(GL_QUADS, 4);
  draw(GL_QUAD_STRIP, 4);
  EXPECT_EQ(recorded, (std::vector<std::string>{"2,0,1/000/p2", "2,0,1/111/p2", "3,0,1/000/p3", "3,1,2/000/p3",
                                                "2,0,1/110/p3", "2,1,3/011/p3"}));
}

TEST_F(Assembly, RejectAndClip) {
  scaleIdsIntoTheVolume();
  // The offset 20 scales to y 2.0 and more, beyond the top at 1, so all three corners share one
  // plane and the triangle is dropped without clipping.
  draw(GL_TRIANGLES, 3, 20.0f);   // every vertex above the volume
  EXPECT_TRUE(recorded.empty());
  glBegin(GL_TRIANGLES);
  glVertex3f(0, 0, 0);
  // Only this corner is outside, at y 2 after scaling. The corners share no outside plane, so the
  // triangle goes to the clip procedure instead of being rejected.
  glVertex3f(1, 20, 0);
  glVertex3f(2, 0, 0);
  glEnd();
  EXPECT_EQ(recorded, (std::vector<std::string>{"clip 2,0,1 8"}));
}

TEST_F(Assembly, EveryDrawnPrimitiveIsBracketedOnce) {
  scaleIdsIntoTheVolume();
  ctx->beginBufferAccess = countAccess;
  draw(GL_QUADS, 8);
  draw(GL_POLYGON, 6);
  // Two quads and one polygon give three accesses: the two triangles of a quad share one bracket,
  // and so do the four of the polygon.
  EXPECT_EQ(accessBegins, 3);
  EXPECT_EQ(ctx->bufferAccessDepth, 0);
}

// What one call of the polygon procedure received, taken as values because the buffer slots are
// filled again for the next piece.
struct PolygonPiece {
  int count;
  std::vector<int> ids;
  std::string edges;
  // Stays true while every vertex points at the front colour inside its own record. A plain copy
  // of a record would leave the pointer aimed at the slot it came from.
  bool copiesOwnTheirColour;
};
std::vector<PolygonPiece> pieces;

void recordPolygon(RenderingContext*, VertexRecord* first, int32_t count) {
  PolygonPiece p{count, {}, {}, true};
  for (int i = 0; i < count; ++i) {
    p.ids.push_back(int(first[i].objCoords[0]));
    p.edges += edgeOf(&first[i]);
    if (first[i].colorPtr != first[i].frontColor) p.copiesOwnTheirColour = false;
  }
  pieces.push_back(p);
}

TEST_F(Assembly, LongPolygonIsDrawnInPiecesFromItsFirstVertex) {
  scaleIdsIntoTheVolume();
  pieces.clear();
  // Set after the scale has been validated, so that glBegin has no validation left to run that
  // could replace it.
  ctx->clipPolygonProc = recordPolygon;
  draw(GL_POLYGON, 40);
  ASSERT_EQ(pieces.size(), 3u);
  std::vector<int> first, second = {0}, third = {0};
  for (int i = 0; i <= 14; ++i) first.push_back(i);
  // Each later piece repeats vertex 0 and the last vertex of the piece before it, so the pieces
  // meet along a line from vertex 0 without a gap.
  for (int i = 14; i <= 27; ++i) second.push_back(i);
  for (int i = 27; i <= 39; ++i) third.push_back(i);
  EXPECT_EQ(pieces[0].ids, first);
  EXPECT_EQ(pieces[1].ids, second);
  EXPECT_EQ(pieces[2].ids, third);
  // The final 0 is the closing line from 14 back to 0, which is inside the polygon. The middle
  // piece has such a line at both ends; the last piece only at its start, since 39 to 0 is a real
  // edge.
  EXPECT_EQ(pieces[0].edges, "111111111111110");
  EXPECT_EQ(pieces[1].edges, "011111111111110");
  EXPECT_EQ(pieces[2].edges, "01111111111111");
  for (const PolygonPiece& p : pieces) EXPECT_TRUE(p.copiesOwnTheirColour);
}

TEST_F(Assembly, PolygonSplitCopiesOwnTheirColour) {
  scaleIdsIntoTheVolume();
  ctx->clipPolygonProc = [](RenderingContext*, VertexRecord*, int32_t) {};
  // The checks run before glEnd, while the buffer still shows the split. Sixteen vertices have
  // sent off 0 to 14, and slots 1 and 2 now hold 14 and 15, with slot 3 next to be written.
  glBegin(GL_POLYGON);
  for (int i = 0; i < 16; ++i) glVertex2f(float(i), 0.0f);
  for (int i = 1; i <= 2; ++i) EXPECT_EQ(ctx->vertexBuffer[i].colorPtr, ctx->vertexBuffer[i].frontColor) << i;
  EXPECT_EQ(ctx->vertexBuffer[1].objCoords[0], 14.0f);
  EXPECT_EQ(ctx->vertexWritePointer, &ctx->vertexBuffer[3]);
  glEnd();
}

TEST_F(Assembly, BeginEndProtocol) {
  validations = 0;
  markChanged();
  ctx->dirtyBits |= 0x4;
  // One past GL_POLYGON, the highest mode. The pending state is validated even though the mode is
  // refused, and no primitive is left open.
  glBegin(10);
  EXPECT_EQ(takeError(), GLenum(GL_INVALID_ENUM));
  EXPECT_EQ(validations, 1);
  EXPECT_EQ(ctx->beginState, 0);
  glEnd();
  EXPECT_EQ(takeError(), GLenum(GL_INVALID_OPERATION));
  glBegin(GL_TRIANGLES);
  EXPECT_EQ(ctx->currentPrimitive, GLenum(GL_TRIANGLES));
  // A nested glBegin is an error but leaves the open primitive as it was, so the vertex and glEnd
  // that follow are accepted.
  glBegin(GL_POINTS);
  EXPECT_EQ(takeError(), GLenum(GL_INVALID_OPERATION));
  EXPECT_EQ(ctx->beginState, 1);
  glVertex2f(0, 0);
  glEnd();
  EXPECT_EQ(takeError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(ctx->currentPrimitive, ~0u);
  EXPECT_EQ(ctx->beginState, 0);
  // Still one: the valid glBegin found the state already validated by the refused one.
  EXPECT_EQ(validations, 1);
  // Vertices outside glBegin/glEnd are transformed and then ignored.
  glBegin(GL_POLYGON);
  glEnd();
  EXPECT_EQ(ctx->primitiveVertexProc, static_cast<VertexProc>(__glEmptyProc));
}

TEST_F(Assembly, PendingVerticesAreCompletedBeforeAStateChange) {
  scaleIdsIntoTheVolume();
  // The lit flags checked below appear only if completing a vertex includes front lighting, so
  // this is confirmed first.
  ASSERT_EQ(ctx->vertexNeeds[3], uint32_t(kVertexFrontLit));
  glBegin(GL_TRIANGLE_STRIP);
  glVertex2f(0, 0);
  glVertex2f(1, 0);
  // The next triangle of a strip reuses the last two vertices, so both must be finished with the
  // state they were given under.
  EXPECT_EQ(ctx->completePendingVertices, __glCompletePrev2Vertices);
  ctx->completePendingVertices(ctx);
  EXPECT_TRUE(ctx->vertexBuffer[0].vertexFlags & kVertexFrontLit);
  EXPECT_TRUE(ctx->vertexBuffer[1].vertexFlags & kVertexFrontLit);
  glEnd();
  glBegin(GL_TRIANGLE_FAN);
  glVertex2f(0, 0);
  glVertex2f(1, 0);
  EXPECT_EQ(ctx->completePendingVertices, __glCompleteFirstAndPrevVertex);
  glEnd();
  glBegin(GL_QUAD_STRIP);
  for (int i = 0; i < 3; ++i) glVertex2f(float(i), 0);
  // Three vertices wait for the fourth. Once it has drawn the quad, a different procedure takes
  // over, as the strip goes on from its last pair only.
  EXPECT_EQ(ctx->completePendingVertices, __glCompletePrev3Vertices);
  glVertex2f(3, 0);
  EXPECT_EQ(ctx->completePendingVertices, __glCompletePrev23Vertices);
  glEnd();
  glBegin(GL_POINTS);
  EXPECT_EQ(ctx->completePendingVertices, static_cast<ContextProc>(__glEmptyProc));
  glEnd();
}

// Calls the triangle procedures directly on three hand-made records. They are flagged as having
// window coordinates, so place alone decides area and facing.
class TriangleProcedures : public Assembly {
 protected:
  VertexRecord v[3]{};
  void SetUp() override {
    Assembly::SetUp();
    ctx->triangleFill = recordFill;
    ctx->drawLineProc = recordLine;
    ctx->drawPointProc = recordPoint;
    for (int i = 0; i < 3; ++i) {
      v[i].objCoords[0] = float(i);
      v[i].vertexFlags = kVertexCoords3 | kVertexWindowDone | kVertexEdgeFlag;
      v[i].colorPtr = v[i].frontColor;
    }
    place(0, 0, 0), place(1, 10, 0), place(2, 0, 10);   // counter-clockwise
    ctx->provokingVertex = &v[2];
  }
  void place(int i, float x, float y) {
    v[i].winCoords[0] = 6144.0f + x;
    v[i].winCoords[1] = 6144.0f + y;
  }
  void draw(TriangleProc proc) { proc(ctx, &v[0], &v[1], &v[2]); }
};

TEST_F(TriangleProcedures, DegenerateTriangleIsDroppedOnlyWhenFilled) {
  // All three corners now have the same y, which makes the area zero.
  place(2, 20, 0);
  draw(__glRenderTriangleSmooth);
  draw(__glRenderTriangleFlat);
  EXPECT_TRUE(recorded.empty());
  ctx->polygonModeFront = ctx->polygonModeBack = GL_LINE;
  standInValidate(ctx);
  ctx->drawLineProc = recordLine;
  draw(__glRenderTrianglePolygonMode);
  EXPECT_EQ(recorded, (std::vector<std::string>{"line 0,1", "line 1,2", "line 2,0"}));
}

TEST_F(TriangleProcedures, CullingAndFacing) {
  ctx->enables |= EnableCullFace;
  standInValidate(ctx);
  ctx->triangleFill = recordFill;
  draw(__glRenderTriangleSmooth);
  EXPECT_EQ(recorded, (std::vector<std::string>{"fill 0,1,2"}));
  recorded.clear();
  // Only the window positions change places. The ids stay with their records, so the winding
  // reverses while the recorded names keep their order.
  std::swap(v[1].winCoords, v[2].winCoords);   // clockwise: back
  draw(__glRenderTriangleSmooth);
  draw(__glRenderTriangleFlat);
  EXPECT_TRUE(recorded.empty());
}

// With one-sided lighting the back face still takes the back polygon mode;
// only its colour is the front colour.
TEST_F(TriangleProcedures, BackFaceKeepsItsPolygonModeWithOneSidedLighting) {
  ctx->polygonModeBack = GL_POINT;
  standInValidate(ctx);
  ctx->triangleFill = recordFill;
  ctx->drawPointProc = recordPoint;
  std::swap(v[1].winCoords, v[2].winCoords);
  draw(__glRenderTrianglePolygonMode);
  EXPECT_EQ(recorded, (std::vector<std::string>{"point 0", "point 1", "point 2"}));
  for (auto& x : v) EXPECT_EQ(x.colorPtr, x.frontColor);
}

// Lighting that computes something is asked for once per corner drawn, for
// the face whose colour the triangle shows.
int litCorners[2];
// Counts by face, 0 for front and 1 for back, and sets no flag itself.
void countLitCorner(RenderingContext*, int32_t face, VertexRecord*) { ++litCorners[face]; }

TEST_F(TriangleProcedures, SmoothCornersAreLitOnceForTheFaceTheyShow) {
  litCorners[0] = litCorners[1] = 0;
  ctx->lightVertexProc = countLitCorner;
  standInValidate(ctx);
  ctx->triangleFill = recordFill;
  draw(__glRenderTriangleSmooth);
  // The corners are already flagged as lit, so the second draw adds nothing and the count stays at
  // 3, not 6.
  draw(__glRenderTriangleSmooth);
  EXPECT_EQ(recorded, (std::vector<std::string>{"fill 0,1,2", "fill 0,1,2"}));
  EXPECT_EQ(litCorners[0], 3);
  for (auto& x : v) EXPECT_TRUE(x.vertexFlags & kVertexFrontLit);

  // Two-sided state is set by hand and only the smooth needs are chosen again, which leaves the
  // fill recorder in place.
  ctx->rasterModeFlags |= RasterTwoSided;
  ctx->vertexNeeds[2] = kVertexBackLit;
  __glChooseSmoothTriangleNeeds(ctx);
  std::swap(v[1].winCoords, v[2].winCoords);   // clockwise: back
  draw(__glRenderTriangleSmooth);
  EXPECT_EQ(litCorners[1], 3);
  EXPECT_EQ(litCorners[0], 3);
  for (auto& x : v) EXPECT_EQ(x.colorPtr, x.frontColor);
}

float* colourSeen[3];
// Notes the pointers during the fill, because the procedures aim them back at the front colour
// before returning.
void seeColours(RenderingContext*, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  colourSeen[0] = a->colorPtr, colourSeen[1] = b->colorPtr, colourSeen[2] = c->colorPtr;
}

TEST_F(TriangleProcedures, TwoSidedLightingAimsAtTheFaceColour) {
  ctx->rasterModeFlags |= RasterTwoSided;
  ctx->triangleFill = seeColours;
  std::swap(v[1].winCoords, v[2].winCoords);
  draw(__glRenderTriangleSmooth);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(colourSeen[i], v[i].backColor) << i;
  draw(__glRenderTriangleFlat);
  EXPECT_EQ(ctx->provokingVertex->colorPtr, ctx->provokingVertex->frontColor);
  for (auto& x : v) EXPECT_EQ(x.colorPtr, x.frontColor);
  ctx->rasterModeFlags &= ~uint32_t(RasterSmoothShade);
  draw(__glRenderTrianglePolygonMode);
  // Without smooth shading all three corners show the back colour of the provoking vertex.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(colourSeen[i], v[2].backColor) << i;
}
}  // namespace

namespace {
using namespace geometry_test;

// −0.0 reads as negative by its sign bit on the render path, but is not
// < 0.0 for feedback: the same degenerate triangle falls on different faces.
TEST_F(TriangleProcedures, NegativeZeroAreaFacesDifferForRenderAndFeedback) {
  place(0, 5, 5), place(1, 8, 2), place(2, 5, 5);
  ASSERT_TRUE(std::signbit(__glSignedArea(&v[0], &v[1], &v[2])));
  ctx->enables |= EnableCullFace;
  ctx->polygonModeFront = ctx->polygonModeBack = GL_LINE;
  standInValidate(ctx);
  ctx->drawLineProc = recordLine;
  draw(__glRenderTrianglePolygonMode);
  EXPECT_TRUE(recorded.empty());
  GLfloat buffer[32];
  glFeedbackBuffer(32, GL_2D, buffer);
  ctx->renderMode = GL_FEEDBACK;
  standInValidate(ctx);
  draw(__glFeedbackTriangleProc);
  // In line mode each edge writes a token and two x, y pairs, 5 values, so three edges make 15.
  // The triangle was therefore not culled here.
  EXPECT_EQ(ctx->feedbackPointer - buffer, 15);
}
}  // namespace
