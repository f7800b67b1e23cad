// Feedback cases shared by the unit tests and the tests through the loader:
// a 100×100 RGBA window, identity matrices. Each case draws with plain GL
// commands; the state it needs is described, and each runner applies it in
// its own way.
#pragma once
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>

namespace feedback_cases {

// The cases fill this by position, so the order of the fields matters: {GL_SMOOTH, true, GL_FRONT}
// culls front faces and leaves winding and polygon mode at GL's defaults. An empty {} is the
// default state. A runner has to apply all five fields, or a setting of an earlier case can carry
// over on a shared context.
struct FeedbackState {
  GLenum shadeModel = GL_SMOOTH;
  bool cullFace = false;
  GLenum cullFaceMode = GL_BACK;
  GLenum frontFace = GL_CCW;
  GLenum polygonMode = GL_FILL;   // both faces
};

// Neither a count, which is zero or more, nor the -1 glRenderMode gives on overflow, so it cannot
// be mistaken for a real result.
constexpr GLint kReturnsWritten = -2;   // glRenderMode returns the number of floats expected

// size is the capacity in floats told to GL, not a number of vertices. draw and expected are plain
// function pointers, so the lambdas in the table cannot capture anything.
struct FeedbackCase {
  const char* name;
  FeedbackState state;
  GLenum type;
  GLsizei size;
  void (*draw)();
  std::vector<float> (*expected)();
  GLint expectedReturn = kReturnsWritten;
};

// Feedback x and y of a vertex at clip coordinate c in the 100-pixel
// viewport, with the window bias of 6144 applied and taken off again.
inline float fx(float c) { return ((c * 50.0f) + 6194.0f) - 6144.0f; }
// Clip z from -1 to 1 becomes depth 0 to 1: -1 gives 0, 0 gives 0.5 and 0.5 gives 0.75. Unlike fx,
// no bias goes in and out here.
inline float fz(float c) { return c * 0.5f + 0.5f; }

struct V2 {
  float x, y;
};

// y uses the same formula as x because the viewport is square and feedback counts y from the
// bottom: (0, 0.5) gives 50, 75.
inline void put(std::vector<float>& out, V2 v) {
  out.push_back(fx(v.x));
  out.push_back(fx(v.y));
}
// 1795 is GL_POLYGON_TOKEN and 3 its vertex count, so a GL_2D triangle takes 2 + 3 × 2 = 8 floats.
// The order of a, b and c counts, since the buffer is compared element by element.
inline void putPolygon(std::vector<float>& out, V2 a, V2 b, V2 c) {
  out.insert(out.end(), {1795.0f, 3.0f});
  put(out, a), put(out, b), put(out, c);
}
// The token is 1799, GL_LINE_RESET_TOKEN, where the stipple starts afresh, or 1794, GL_LINE_TOKEN,
// where it runs on from the line before. A GL_2D line takes 5 floats.
inline void putLine(std::vector<float>& out, float token, V2 a, V2 b) {
  out.push_back(token);
  put(out, a), put(out, b);
}

// Counter-clockwise, so front-facing by default; in the window (25, 25), (75, 25) and (50, 75).
constexpr V2 kTri[3] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.0f, 0.5f}};
// Counter-clockwise from the lower left. Drawn as a line strip it gives three sides and stays open
// on the left.
constexpr V2 kQuad[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

inline void vertex(V2 v) { glVertex2f(v.x, v.y); }

inline void drawTriangle() {
  glBegin(GL_TRIANGLES);
  for (V2 v : kTri) vertex(v);
  glEnd();
}

// A counter-clockwise strip of 100 vertices zig-zagging along x.
inline V2 stripVertex(int i) { return {-0.99f + 0.02f * float(i), (i & 1) ? -0.5f : 0.5f}; }
// x runs from -0.99 to 0.99 for i = 99, so the whole strip stays inside the volume and clipping
// adds no vertices.
inline void drawStrip() {
  glBegin(GL_TRIANGLE_STRIP);
  for (int i = 0; i < 100; ++i) vertex(stripVertex(i));
  glEnd();
}
// 100 vertices make 98 triangles of 8 floats, 784 in all, which is why the strip cases ask for
// 1024 floats.
inline std::vector<float> stripTriangles() {
  std::vector<float> out;
  for (int k = 0; k < 98; ++k) {
    // Every triangle starts with its newest vertex. Odd ones swap the other two, which keeps the
    // winding counter-clockwise: k = 0 gives 2, 0, 1 and k = 1 gives 3, 2, 1.
    if (k & 1) putPolygon(out, stripVertex(k + 2), stripVertex(k + 1), stripVertex(k));
    else putPolygon(out, stripVertex(k + 2), stripVertex(k), stripVertex(k + 1));
  }
  return out;
}
inline std::vector<float> nothing() { return {}; }

// 50 of these run from x = -0.98 to 0.98, zig-zagging between y = -0.25 and 0.25, clear of the
// clip planes.
inline V2 loopVertex(int i) { return {-0.98f + 0.04f * float(i), (i & 1) ? 0.25f : -0.25f}; }

inline V2 circleVertex(int i, int n) {
  // Counter-clockwise from (0.8, 0). Draw and expectation both call this, so their rounding agrees
  // and the exact comparison holds.
  float a = 6.2831853f * float(i) / float(n);
  return {0.8f * std::cos(a), 0.8f * std::sin(a)};
}

// A vertex as GL_3D_COLOR reports it.
struct ColoredVertex {
  float x, y, z, r, g, b, a;
};
// Seven floats for a vertex make 2 + 3 × 7 = 23 for a triangle; the two that a clipped case leaves
// take 46 of its 64.
inline void putColoredPolygon(std::vector<float>& out, ColoredVertex a, ColoredVertex b, ColoredVertex c) {
  out.insert(out.end(), {1795.0f, 3.0f});
  for (const ColoredVertex& v : {a, b, c}) out.insert(out.end(), {v.x, v.y, v.z, v.r, v.g, v.b, v.a});
}

// (0, 0) red, (2, 0) green, (0, 1) blue: green lies beyond the right plane.
inline void drawRightClippedTriangle() {
  // The plane x = 1 cuts both edges at green halfway: at (1, 0), window (100, 50), colour (0.5,
  // 0.5, 0), and at (1, 0.5), window (100, 75), colour (0, 0.5, 0.5).
  glBegin(GL_TRIANGLES);
  glColor3f(1, 0, 0), glVertex2f(0, 0);
  glColor3f(0, 1, 0), glVertex2f(2, 0);
  glColor3f(0, 0, 1), glVertex2f(0, 1);
  glEnd();
}

// The third vertex lies in front of the near plane.
inline void drawNearClippedTriangle() {
  // With w = 1 the near plane is z = -1. Both edges to the third vertex are cut halfway, at
  // (-0.25, 0) and (0.25, 0), window x 37.5 and 62.5 at y 50 and depth 0.
  glBegin(GL_TRIANGLES);
  glVertex3f(-0.5f, -0.5f, 0.0f);
  glVertex3f(0.5f, -0.5f, 0.0f);
  glVertex3f(0.0f, 0.5f, -2.0f);
  glEnd();
}

// Its left half lies beyond the left plane.
constexpr V2 kLeftCutQuad[4] = {{-1.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-1.5f, 0.5f}};

// GL_CLIP_PLANE0 (−1, 0, 0, 0) keeps x <= 0: the line from red to blue is cut at x = 0.
inline void drawLineCutByUserPlane() {
  // GL transforms the plane by the modelview matrix in force at glClipPlane, so the identity
  // matrix is needed for this to mean x <= 0. The cut falls halfway along the line: window (50,
  // 50), smooth colour (0.5, 0, 0.5).
  const GLdouble plane[4] = {-1, 0, 0, 0};
  glClipPlane(GL_CLIP_PLANE0, plane);
  glEnable(GL_CLIP_PLANE0);
  glBegin(GL_LINES);
  glColor3f(1, 0, 0), glVertex2f(-0.5f, 0.0f);
  glColor3f(0, 0, 1), glVertex2f(0.5f, 0.0f);
  glEnd();
  // Switched off again, or the plane would cut the right half off whatever the same context draws
  // next.
  glDisable(GL_CLIP_PLANE0);
}

// Red, green beyond the right plane, blue: out and back in.
inline void drawStripThroughTheRightPlane() {
  // The way out meets x = 1 at three quarters of the first segment, window (100, 50); the way back
  // meets it halfway along the second, at y = 0.25, window (100, 62.5).
  glBegin(GL_LINE_STRIP);
  glColor3f(1, 0, 0), glVertex2f(-0.5f, 0.0f);
  glColor3f(0, 1, 0), glVertex2f(1.5f, 0.0f);
  glColor3f(0, 0, 1), glVertex2f(0.5f, 0.5f);
  glEnd();
}

// The table is built at the first call and kept for the process, so the reference stays valid.
// Names become test names and must be unique and made of letters and digits.
inline const std::vector<FeedbackCase>& cases() {
  static const std::vector<FeedbackCase> all = {
      {"Point3D", {}, GL_3D, 64,
       [] {
         glBegin(GL_POINTS);
         glVertex3f(0.5f, -0.5f, 0.5f);
         glEnd();
       },
       [] { return std::vector<float>{1793.0f, 75.0f, 25.0f, 0.75f}; }, 4},
      {"Point2DOnTheBiasGrid", {}, GL_2D, 64,
       [] {
         // 0.506 × 50 + 6194 is 6219.3, but floats of that size step by 1/2048, so it is held as
         // 6219.2998046875. Taking off 6144 leaves 75.2998046875 instead of 75.3.
         glBegin(GL_POINTS);
         glVertex2f(0.506f, 0.0f);
         glEnd();
       },
       [] { return std::vector<float>{1793.0f, 75.2998046875f, 50.0f}; }},
      {"TriangleAsV2V0V1", {}, GL_2D, 64, drawTriangle,
       [] {
         std::vector<float> out;
         // A separate triangle is reported from its last vertex, then the first and second. The
         // rotation keeps the winding.
         putPolygon(out, kTri[2], kTri[0], kTri[1]);
         return out;
       }},
      {"QuadOnDiagonalQ1Q3", {}, GL_2D, 64,
       [] {
         glBegin(GL_QUADS);
         for (V2 v : kQuad) vertex(v);
         glEnd();
       },
       [] {
         std::vector<float> out;
         // The quad splits along the diagonal from its second to its fourth vertex, and both
         // halves start at the fourth.
         putPolygon(out, kQuad[3], kQuad[0], kQuad[1]);
         putPolygon(out, kQuad[3], kQuad[1], kQuad[2]);
         return out;
       }},
      {"FlatTrianglesTakeTheLastColour", {GL_FLAT}, GL_3D_COLOR, 64,
       [] {
         glBegin(GL_TRIANGLES);
         glColor3f(1, 0, 0), vertex(kTri[0]);
         glColor3f(0, 1, 0), vertex(kTri[1]);
         glColor3f(0, 0, 1), vertex(kTri[2]);
         glEnd();
       },
       [] {
         std::vector<float> out = {1795.0f, 3.0f};
         // Blue was current at the last vertex, the provoking one of a separate triangle, so all
         // three vertices carry it.
         for (int i : {2, 0, 1}) out.insert(out.end(), {fx(kTri[i].x), fx(kTri[i].y), 0.5f, 0, 0, 1, 1});
         return out;
       }},
      {"FlatPolygonTakesTheFirstColour", {GL_FLAT}, GL_3D_COLOR, 64,
       [] {
         glBegin(GL_POLYGON);
         glColor3f(1, 0, 0), vertex(kTri[0]);
         glColor3f(0, 1, 0), vertex(kTri[1]);
         glColor3f(0, 0, 1), vertex(kTri[2]);
         glEnd();
       },
       [] {
         std::vector<float> out = {1795.0f, 3.0f};
         // A polygon differs from a triangle twice: its first vertex provokes, giving red, and it
         // is reported in the order drawn.
         for (int i : {0, 1, 2}) out.insert(out.end(), {fx(kTri[i].x), fx(kTri[i].y), 0.5f, 1, 0, 0, 1});
         return out;
       }},
      {"SmoothTriangleKeepsEachColour", {}, GL_3D_COLOR, 64,
       [] {
         glBegin(GL_TRIANGLES);
         glColor4f(1, 0, 0, 0.5f), vertex(kTri[0]);
         glColor4f(0, 1, 0, 0.5f), vertex(kTri[1]);
         glColor4f(0, 0, 1, 0.5f), vertex(kTri[2]);
         glEnd();
       },
       [] {
         const float colours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
         std::vector<float> out = {1795.0f, 3.0f};
         // Alpha 0.5 is scaled to 127.5 and back by 1/255 in float, as the comparison allows no
         // tolerance.
         for (int i : {2, 0, 1})
           out.insert(out.end(), {fx(kTri[i].x), fx(kTri[i].y), 0.5f, colours[i][0], colours[i][1], colours[i][2],
                                  127.5f * (1.0f / 255.0f)});
         return out;
       }},
      {"LineModeTriangleOutline", {GL_SMOOTH, false, GL_BACK, GL_CCW, GL_LINE}, GL_2D, 64, drawTriangle,
       [] {
         std::vector<float> out;
         // The outline starts with the edge from the last vertex to the first. One reset token
         // opens it and the other edges continue the stipple.
         putLine(out, 1799.0f, kTri[2], kTri[0]);
         putLine(out, 1794.0f, kTri[0], kTri[1]);
         putLine(out, 1794.0f, kTri[1], kTri[2]);
         return out;
       }},
      {"LineModeSkipsAnEdgeWithoutItsFlag", {GL_SMOOTH, false, GL_BACK, GL_CCW, GL_LINE}, GL_2D, 64,
       [] {
         glBegin(GL_TRIANGLES);
         vertex(kTri[0]);
         // An edge flag belongs to the edge that starts at its vertex, so this drops the edge from
         // the second vertex to the third.
         glEdgeFlag(GL_FALSE);
         vertex(kTri[1]);
         // Besides flagging the third vertex's edge, this leaves the current flag at GL_TRUE for
         // whatever is drawn next.
         glEdgeFlag(GL_TRUE);
         vertex(kTri[2]);
         glEnd();
       },
       [] {
         std::vector<float> out;
         putLine(out, 1799.0f, kTri[2], kTri[0]);
         putLine(out, 1794.0f, kTri[0], kTri[1]);
         return out;
       }},
      {"PointModeTriangleVertices", {GL_SMOOTH, false, GL_BACK, GL_CCW, GL_POINT}, GL_2D, 64, drawTriangle,
       [] {
         std::vector<float> out;
         for (int i : {2, 0, 1}) out.push_back(1793.0f), put(out, kTri[i]);
         return out;
       }},
      {"StripCullBackKeepsAllCounterClockwise", {GL_SMOOTH, true, GL_BACK}, GL_2D, 1024, drawStrip,
       stripTriangles},
      {"StripCullFrontDropsAll", {GL_SMOOTH, true, GL_FRONT}, GL_2D, 1024, drawStrip, nothing},
      {"StripCullFrontAndBackDropsAll", {GL_SMOOTH, true, GL_FRONT_AND_BACK}, GL_2D, 1024, drawStrip, nothing},
      {"StripClockwiseFrontCullBackDropsAll", {GL_SMOOTH, true, GL_BACK, GL_CW}, GL_2D, 1024, drawStrip, nothing},
      {"StripClockwiseFrontCullFrontKeepsAll", {GL_SMOOTH, true, GL_FRONT, GL_CW}, GL_2D, 1024, drawStrip,
       stripTriangles},
      {"LineLoopOf50ClosesAtV0", {}, GL_2D, 1024,
       [] {
         glBegin(GL_LINE_LOOP);
         for (int i = 0; i < 50; ++i) vertex(loopVertex(i));
         glEnd();
       },
       [] {
         std::vector<float> out;
         // The modulo makes the last segment run from vertex 49 back to vertex 0. The 50 lines
         // take 250 floats, with a reset on the first alone.
         for (int i = 0; i < 50; ++i) putLine(out, i ? 1794.0f : 1799.0f, loopVertex(i), loopVertex((i + 1) % 50));
         return out;
       }},
      {"LinesRestartTheStippleEverySegment", {}, GL_2D, 64,
       [] {
         glBegin(GL_LINES);
         for (V2 v : kQuad) vertex(v);
         glEnd();
       },
       [] {
         std::vector<float> out;
         // Both segments carry the reset token, since GL_LINES restarts the stipple for each pair.
         putLine(out, 1799.0f, kQuad[0], kQuad[1]);
         putLine(out, 1799.0f, kQuad[2], kQuad[3]);
         return out;
       }},
      {"LineStripContinuesTheStipple", {}, GL_2D, 64,
       [] {
         glBegin(GL_LINE_STRIP);
         for (V2 v : kQuad) vertex(v);
         glEnd();
       },
       [] {
         std::vector<float> out;
         putLine(out, 1799.0f, kQuad[0], kQuad[1]);
         putLine(out, 1794.0f, kQuad[1], kQuad[2]);
         putLine(out, 1794.0f, kQuad[2], kQuad[3]);
         return out;
       }},
      {"FlatLineReportsItsSecondColour", {GL_FLAT}, GL_3D_COLOR, 64,
       [] {
         glBegin(GL_LINES);
         glColor3f(1, 0, 0), vertex(kQuad[0]);
         glColor3f(0, 1, 0), vertex(kQuad[1]);
         glEnd();
       },
       [] {
         std::vector<float> out = {1799.0f};
         // The second vertex of a line provokes, so green shows at both ends.
         for (int i : {0, 1}) out.insert(out.end(), {fx(kQuad[i].x), fx(kQuad[i].y), 0.5f, 0, 1, 0, 1});
         return out;
       }},
      {"LongPolygonOutlineHasNoInteriorEdges", {GL_SMOOTH, false, GL_BACK, GL_CCW, GL_LINE}, GL_2D, 1024,
       [] {
         glBegin(GL_POLYGON);
         for (int i = 0; i < 40; ++i) vertex(circleVertex(i, 40));
         glEnd();
       },
       [] {
         std::vector<float> out;
         // Exactly 40 edges are expected, around the rim and closing at vertex 0; an edge from
         // splitting the polygon into triangles would add records and fail the count.
         for (int i = 0; i < 40; ++i)
           putLine(out, i ? 1794.0f : 1799.0f, circleVertex(i, 40), circleVertex((i + 1) % 40, 40));
         return out;
       }},
      {"SingleTriangleVertexDrawsNothing", {}, GL_2D, 64,
       [] {
         glBegin(GL_TRIANGLES);
         vertex(kTri[0]);
         glEnd();
       },
       nothing},
      // Clipping: cut vertices are made on the plane, colours interpolated,
      // and the polygon drawn as a fan around its first vertex.
      {"ClippedSmoothTriangleBecomesTwo", {}, GL_3D_COLOR, 64, drawRightClippedTriangle,
       [] {
         std::vector<float> out;
         // The fan turns on the cut at (100, 75). Its first triangle takes blue and red, its
         // second red and the other cut.
         putColoredPolygon(out, {100, 75, 0.5f, 0, 0.5f, 0.5f, 1}, {50, 100, 0.5f, 0, 0, 1, 1},
                           {50, 50, 0.5f, 1, 0, 0, 1});
         putColoredPolygon(out, {100, 75, 0.5f, 0, 0.5f, 0.5f, 1}, {50, 50, 0.5f, 1, 0, 0, 1},
                           {100, 50, 0.5f, 0.5f, 0.5f, 0, 1});
         return out;
       }},
      {"ClippedFlatTriangleShowsTheProvokingColour", {GL_FLAT}, GL_3D_COLOR, 64, drawRightClippedTriangle,
       [] {
         std::vector<float> out;
         // The cut vertices take blue whole, from the provoking third vertex, where smooth shading
         // would mix the colours.
         const ColoredVertex n1{100, 75, 0.5f, 0, 0, 1, 1}, v2{50, 100, 0.5f, 0, 0, 1, 1},
             v0{50, 50, 0.5f, 0, 0, 1, 1}, n2{100, 50, 0.5f, 0, 0, 1, 1};
         putColoredPolygon(out, n1, v2, v0);
         putColoredPolygon(out, n1, v0, n2);
         return out;
       }},
      {"ClippedTriangleReportsInterpolatedTextureCoordinates", {}, GL_3D_COLOR_TEXTURE, 128,
       [] {
         // No colour is set here, yet white is expected, so the current colour must still be GL's
         // initial (1, 1, 1, 1).
         glBegin(GL_TRIANGLES);
         glTexCoord2f(0, 0), glVertex2f(0, 0);
         glTexCoord2f(1, 0), glVertex2f(2, 0);
         glTexCoord2f(0, 1), glVertex2f(0, 1);
         glEnd();
       },
       [] {
         // Eleven floats for a vertex: x, y, z, then r, g, b, a, then s, t, r, q. Two triangles
         // take 2 × (2 + 33) = 70 floats, more than the 64 most cases ask for.
         const std::vector<float> n1 = {100, 75, 0.5f, 1, 1, 1, 1, 0.5f, 0.5f, 0, 1},
                                  v2 = {50, 100, 0.5f, 1, 1, 1, 1, 0, 1, 0, 1},
                                  v0 = {50, 50, 0.5f, 1, 1, 1, 1, 0, 0, 0, 1},
                                  n2 = {100, 50, 0.5f, 1, 1, 1, 1, 0.5f, 0, 0, 1};
         std::vector<float> out;
         for (const std::vector<const std::vector<float>*>& triangle :
              {std::vector{&n1, &v2, &v0}, std::vector{&n1, &v0, &n2}}) {
           out.insert(out.end(), {1795.0f, 3.0f});
           for (const std::vector<float>* v : triangle) out.insert(out.end(), v->begin(), v->end());
         }
         return out;
       }},
      {"NearPlaneCutOutlinesTheQuadrilateral", {GL_SMOOTH, false, GL_BACK, GL_CCW, GL_LINE}, GL_3D, 64,
       drawNearClippedTriangle,
       [] {
         // Four edges of 7 floats. The first, from (62.5, 50) to (37.5, 50) at depth 0, is the new
         // one along the near plane.
         return std::vector<float>{1799, 62.5f, 50, 0,   37.5f, 50, 0,    1794, 37.5f, 50,    0,    25, 25, 0.5f,
                                   1794, 25,    25, 0.5f, 75,   25, 0.5f, 1794, 75,    25, 0.5f, 62.5f, 50, 0};
       }},
      {"ClippedQuadOutlineRunsAlongThePlane", {GL_SMOOTH, false, GL_BACK, GL_CCW, GL_LINE}, GL_2D, 64,
       [] {
         glBegin(GL_QUADS);
         for (V2 v : kLeftCutQuad) vertex(v);
         glEnd();
       },
       [] {
         // The left side moves to window x = 0, and the final line, (0, 75) to (0, 25), runs along
         // the clip plane.
         return std::vector<float>{1799, 0, 25, 75, 25, 1794, 75, 25, 75, 75, 1794, 75, 75, 0, 75, 1794, 0, 75, 0, 25};
       }},
      {"ClippedFlatPolygonShowsItsFirstColour", {GL_FLAT}, GL_3D_COLOR, 64,
       [] {
         glBegin(GL_POLYGON);
         glColor3f(1, 0, 0), vertex(kLeftCutQuad[0]);
         glColor3f(0, 1, 0), vertex(kLeftCutQuad[1]);
         glColor3f(0, 0, 1), vertex(kLeftCutQuad[2]);
         glColor3f(1, 1, 1), vertex(kLeftCutQuad[3]);
         glEnd();
       },
       [] {
         std::vector<float> out;
         // The first vertex is cut away, but its red still colours what remains, the two cut
         // vertices included.
         const ColoredVertex n1{0, 25, 0.5f, 1, 0, 0, 1}, q1{75, 25, 0.5f, 1, 0, 0, 1}, q2{75, 75, 0.5f, 1, 0, 0, 1},
             n2{0, 75, 0.5f, 1, 0, 0, 1};
         putColoredPolygon(out, n1, q1, q2);
         putColoredPolygon(out, n1, q2, n2);
         return out;
       }},
      {"UserPlaneCutsASmoothLine", {}, GL_3D_COLOR, 64, drawLineCutByUserPlane,
       [] { return std::vector<float>{1799, 25, 50, 0.5f, 1, 0, 0, 1, 50, 50, 0.5f, 0.5f, 0, 0.5f, 1}; }},
      {"UserPlaneCutsAFlatLineWhichKeepsItsSecondColour", {GL_FLAT}, GL_3D_COLOR, 64, drawLineCutByUserPlane,
       [] { return std::vector<float>{1799, 25, 50, 0.5f, 0, 0, 1, 1, 50, 50, 0.5f, 0, 0, 1, 1}; }},
      {"StripLeavesAndReentersTheVolume", {}, GL_2D, 64, drawStripThroughTheRightPlane,
       [] { return std::vector<float>{1799, 25, 50, 100, 50, 1794, 100, 62.5f, 75, 75}; }},
      {"FlatStripCutsKeepEachSegmentsSecondColour", {GL_FLAT}, GL_3D_COLOR, 64, drawStripThroughTheRightPlane,
       [] {
         // The first piece is green although its green end was cut off. The second carries 1794:
         // leaving the volume does not reset the stipple.
         return std::vector<float>{1799, 25,  50,    0.5f, 0,  1, 0, 1, 100, 50, 0.5f, 0, 1, 0, 1,
                                   1794, 100, 62.5f, 0.5f, 0,  0, 1, 1, 75,  75, 0.5f, 0, 0, 1, 1};
       }},
      {"LineCutByTwoPlanesInTurn", {}, GL_2D, 64,
       [] {
         // The line is y = x + 0.5. The left plane cuts it at (-1, -0.5), window (0, 25), and the
         // top plane at (0.5, 1), window (75, 100).
         glBegin(GL_LINES);
         glVertex2f(-2.0f, -1.5f);
         glVertex2f(2.0f, 2.5f);
         glEnd();
       },
       [] { return std::vector<float>{1799, 0, 25, 75, 100}; }},
      {"PassThrough", {}, GL_2D, 64, [] { glPassThrough(5.0f); },
       [] { return std::vector<float>{1792.0f, 5.0f}; }},
      {"OverflowKeepsThePartialRecord", {}, GL_3D, 5, drawTriangle,
       [] { return std::vector<float>{1795.0f, 3.0f, fx(kTri[2].x), fx(kTri[2].y), 0.5f}; }, -1},
  };
  return all;
}

// Draws the case in GL_FEEDBACK mode (its state already set) and checks the
// buffer, the count glRenderMode returns and that no error was raised.
inline void expectFeedback(const FeedbackCase& c) {
  // Eight floats more than GL is told about, all preset to a value no case expects, so that a
  // write after the expected data shows.
  std::vector<GLfloat> buffer(size_t(c.size) + 8, -12345.0f);
  // The buffer has to be set before feedback mode is entered; GL refuses both orders the other way
  // round.
  glFeedbackBuffer(c.size, c.type, buffer.data());
  EXPECT_EQ(glRenderMode(GL_FEEDBACK), 0);
  c.draw();
  // Leaving feedback mode returns the number of floats written, or -1 if they did not fit. A GL_3D
  // triangle needs 11, so a buffer of 5 overflows and keeps the first 5.
  GLint written = glRenderMode(GL_RENDER);
  std::vector<float> expected = c.expected();
  EXPECT_EQ(written, c.expectedReturn == kReturnsWritten ? GLint(expected.size()) : c.expectedReturn);
  ASSERT_LE(expected.size(), buffer.size());
  std::vector<float> got(buffer.begin(), buffer.begin() + std::ptrdiff_t(expected.size()));
  // Compared bit for bit in value, without tolerance, which is why fx repeats the bias steps
  // instead of using c * 50 + 50.
  EXPECT_EQ(got, expected);
  EXPECT_EQ(buffer[expected.size()], -12345.0f) << "written past the expected end";
  // An overflow is reported through the return value alone, so this holds for that case too.
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

inline std::string caseName(const ::testing::TestParamInfo<FeedbackCase>& info) { return info.param.name; }
// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
inline void PrintTo(const FeedbackCase& c, std::ostream* os) { *os << c.name; }

}  // namespace feedback_cases
