// Optimized lists through the loader: each scene's glBegin/glEnd runs are
// drawn once as immediate commands and once from a list (where they become
// vertex blocks, merged materials and fans), and must give the same pixels,
// the same GL_4D_COLOR_TEXTURE feedback, the same selection hits and the
// same current attributes, with the vertex cache on and off.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>
#include "gl_context_fixture.h"

namespace {
// The three channels repeat after 5, 3 and 7 steps, so a colour comes back only after 105
// vertices, and a vertex drawn with a neighbour's colour shows. color(2) is (2/4, 2/2, 2/6);
// glColor3f also sets alpha to 1.
void color(int i) { glColor3f(float(i % 5) / 4.0f, float(i % 3) / 2.0f, float(i % 7) / 6.0f); }

// Vertex i of n on a circle of radius 0.8 around (cx, cy).
void circleVertex(int i, int n, float cx = 0.0f, float cy = 0.0f, float z = 0.0f) {
  // Dividing by n spaces the vertices evenly and leaves out the repeat: vertex n would fall on
  // vertex 0 again.
  const float a = 6.2831853f * float(i) / float(n);
  glVertex3f(cx + 0.8f * std::cos(a), cy + 0.8f * std::sin(a), z);
}

// One colour before each vertex, the same pattern throughout the run, which can be turned into a
// block of vertices.
void coloredRun(GLenum mode, int n) {
  glBegin(mode);
  for (int i = 0; i < n; ++i) {
    color(i);
    circleVertex(i, n);
  }
  glEnd();
}

// Normals, colours and texture coordinates on every vertex.
void fullRun(GLenum mode, int n) {
  glBegin(mode);
  for (int i = 0; i < n; ++i) {
    const float a = 6.2831853f * float(i) / float(n);
    color(i);
    // The length is the same at each vertex, sqrt(0.09 + 0.81) or about 0.95, and only the
    // direction turns.
    glNormal3f(0.3f * std::cos(a), 0.3f * std::sin(a), 0.9f);
    // Maps the circle into the range 0 to 1, so the whole run stays inside the texture.
    glTexCoord2f(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
    circleVertex(i, n);
  }
  glEnd();
}

// Sets no colours, so the run depends on the normals and on whatever colour or material is
// current.
void normalRun(GLenum mode, int n) {
  glBegin(mode);
  for (int i = 0; i < n; ++i) {
    const float a = 6.2831853f * float(i) / float(n);
    glNormal3f(0.5f * std::cos(a), 0.5f * std::sin(a), 0.7f);
    circleVertex(i, n);
  }
  glEnd();
}

struct Point {
  float x, y;
  // An index for color(), not a colour. A corner used by several triangles thus gets equal
  // attributes each time, which is what allows those vertices to be shared.
  int colour;
};
void triangleList(const std::vector<Point>& points) {
  glBegin(GL_TRIANGLES);
  for (const Point& p : points) {
    color(p.colour);
    glVertex3f(p.x, p.y, 0.0f);
  }
  glEnd();
}

// (A, B, C), (A, C, D), (A, D, E): one fan once optimized.
const Point kA{0.0f, 0.0f, 1}, kB{0.8f, -0.2f, 2}, kC{0.6f, 0.6f, 3}, kD{-0.2f, 0.8f, 4}, kE{-0.8f, 0.1f, 5},
    kF{-0.5f, -0.7f, 6};
// Each triangle starts at A and continues from the last corner of the one before, so nine vertices
// can become the five of the fan A, B, C, D, E.
void fanOfTriangles() { triangleList({kA, kB, kC, kA, kC, kD, kA, kD, kE}); }

void stripOf100() {
  glBegin(GL_TRIANGLE_STRIP);
  for (int i = 0; i < 100; ++i) {
    color(i);
    glVertex3f(-0.95f + 1.9f * float(i) / 99.0f, (i % 2) ? 0.4f : -0.4f, 0.0f);
  }
  glEnd();
}

void lightZero() {
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  // With w = 0 this is a direction, not a place, so the light falls at the same angle on each
  // vertex.
  const GLfloat position[] = {0.3f, 0.4f, 1.0f, 0.0f};
  glLightfv(GL_LIGHT0, GL_POSITION, position);
}

void checkerTexture() {
  const GLubyte texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  // The default minifying filter needs mipmaps, and with level 0 alone the texture would be
  // incomplete and not applied.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glEnable(GL_TEXTURE_2D);
}

void unitOneTexture() {
  auto active = reinterpret_cast<void (*)(GLenum)>(wglGetProcAddress("glActiveTextureARB"));
  // Returns from this function only. The scene would go on to draw without the texture, but the
  // test is already marked as failed.
  ASSERT_NE(active, nullptr);
  active(GL_TEXTURE1_ARB);
  checkerTexture();
  // Unit 0 is made active again so that later texture calls and the query of current coordinates
  // refer to it.
  active(GL_TEXTURE0_ARB);
}

// setUp runs once, outside any list. draw runs several times, both directly and while a list is
// compiled, so it must give the same result on each run and set again whatever state it changes
// and depends on.
struct Scene {
  const char* name;
  void (*setUp)();
  void (*draw)();
};

// The tests call setUp without testing for null, so a scene without preparation needs a real
// function.
void noSetUp() {}

// A count of 37 leaves one vertex over for lines, triangles, quads and quad strips (37 = 12 * 3 +
// 1 = 9 * 4 + 1), so the list must drop an incomplete primitive just as the commands do.
const Scene kScenes[] = {
    {"Points37", noSetUp, [] { coloredRun(GL_POINTS, 37); }},
    {"Lines37", noSetUp, [] { coloredRun(GL_LINES, 37); }},
    {"LineLoop37", noSetUp, [] { coloredRun(GL_LINE_LOOP, 37); }},
    {"LineStrip37", noSetUp, [] { coloredRun(GL_LINE_STRIP, 37); }},
    {"Triangles37", noSetUp, [] { coloredRun(GL_TRIANGLES, 37); }},
    {"TriangleStrip37", noSetUp, [] { coloredRun(GL_TRIANGLE_STRIP, 37); }},
    {"TriangleFan37", noSetUp, [] { coloredRun(GL_TRIANGLE_FAN, 37); }},
    {"Quads37", noSetUp, [] { coloredRun(GL_QUADS, 37); }},
    {"QuadStrip37", noSetUp, [] { coloredRun(GL_QUAD_STRIP, 37); }},
    {"Polygon37", noSetUp, [] { coloredRun(GL_POLYGON, 37); }},
    {"StripOf100", noSetUp, stripOf100},
    {"FanFromTriangles", noSetUp, fanOfTriangles},
    {"FanFromTrianglesFlat", [] { glShadeModel(GL_FLAT); }, fanOfTriangles},
    {"TwoTrianglesFlat", [] { glShadeModel(GL_FLAT); }, [] { triangleList({kA, kB, kC, kA, kC, kD}); }},
    {"FanBetweenTriangles", noSetUp,
     [] { triangleList({kF, kB, kE, kA, kB, kC, kA, kC, kD, kA, kD, kE, kA, kE, kF, kB, kC, kD, kF}); }},
    {"FanInLineMode", [] { glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); }, fanOfTriangles},
    {"FanInStippledLineMode",
     [] {
       glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
       glEnable(GL_LINE_STIPPLE);
       // The stipple makes the order and starting point of the edges visible, which a solid
       // outline would hide.
       glLineStipple(2, 0x0F3F);
     },
     fanOfTriangles},
    {"FanCulledAndLitOnBothSides",
     [] {
       lightZero();
       glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
       glEnable(GL_CULL_FACE);
       glCullFace(GL_FRONT);
     },
     [] {
       // The first run winds counterclockwise and is culled as front-facing. The second has its
       // triangles reversed, so they survive and are lit with the back material. One normal set
       // beforehand serves both.
       glNormal3f(0.0f, 0.0f, 1.0f);
       triangleList({kA, kB, kC, kA, kC, kD, kA, kD, kE, kA, kE, kF, kA, kF, kB});
       triangleList({kA, kC, kB, kA, kD, kC, kA, kE, kD});
     }},
    {"FanInLineModeWithoutEdges",
     [] {
       glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
       // Edges with a false flag are not drawn in line mode. The flag is current state from
       // outside the list, so the fan has to pick it up when it is called.
       glEdgeFlag(GL_FALSE);
     },
     fanOfTriangles},
    {"NoAttributes", noSetUp,
     [] {
       glBegin(GL_QUADS);
       for (int i = 0; i < 8; ++i) circleVertex(i, 8);
       glEnd();
     }},
    {"CollinearLineStrip", noSetUp,
     [] {
       // The third vertex lies back between the first two, so joining the segments by their end
       // points alone would lose the right half.
       glBegin(GL_LINE_STRIP);
       glVertex3f(-0.5f, 0.0f, 0.0f);
       glVertex3f(0.5f, 0.0f, 0.0f);
       glVertex3f(0.0f, 0.0f, 0.0f);
       glEnd();
     }},
    {"LitNormals", lightZero, [] { normalRun(GL_TRIANGLE_FAN, 40); }},
    {"LitColorMaterial",
     [] {
       lightZero();
       // From here the current colour drives the material, so the colours of the run must reach
       // the lighting vertex by vertex.
       glEnable(GL_COLOR_MATERIAL);
     },
     [] { fullRun(GL_TRIANGLES, 39); }},
    {"Textured", checkerTexture, [] { fullRun(GL_TRIANGLE_FAN, 40); }},
    {"LitTextured",
     [] {
       lightZero();
       checkerTexture();
     },
     [] { fullRun(GL_QUAD_STRIP, 40); }},
    {"CullVertex",
     [] {
       glEnable(GL_CULL_VERTEX_EXT);
       glEnable(GL_CULL_FACE);
     },
     [] { fullRun(GL_TRIANGLE_STRIP, 40); }},
    {"SphereMap",
     [] {
       checkerTexture();
       // Generated coordinates replace the S and T that the run supplies and depend on its normals
       // instead.
       glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
       glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
       glEnable(GL_TEXTURE_GEN_S);
       glEnable(GL_TEXTURE_GEN_T);
     },
     [] { fullRun(GL_POLYGON, 30); }},
    {"TextureUnitOne", unitOneTexture, [] { fullRun(GL_TRIANGLE_FAN, 40); }},
    {"MaterialsMerged", lightZero,
     [] {
       // Five material calls in a row mix faces, float and integer values and one scalar, so
       // merging them must keep each face's values apart. Integers map linearly to -1 to 1:
       // 0x7FFFFFFF is 1 and 0x40000000 about 0.5.
       const GLfloat diffuse[] = {0.2f, 0.9f, 0.4f, 1.0f};
       const GLint ambient[] = {0x40000000, 0, 0x7FFFFFFF, 0x7FFFFFFF};
       const GLfloat emission[] = {0.1f, 0.0f, 0.2f, 1.0f};
       glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
       glMaterialiv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
       glMaterialfv(GL_BACK, GL_EMISSION, emission);
       glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 20.0f);
       const GLfloat specular[] = {0.8f, 0.8f, 0.8f, 1.0f};
       glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
       normalRun(GL_TRIANGLE_FAN, 30);
     }},
    {"MaterialsInsideBegin", lightZero,
     [] {
       // The run below changes these two materials halfway. Without setting them back, the next
       // pass would start its first triangle with the values left by the last one.
       const GLfloat defaultDiffuse[] = {0.8f, 0.8f, 0.8f, 1.0f};
       const GLfloat defaultAmbient[] = {0.2f, 0.2f, 0.2f, 1.0f};
       glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, defaultDiffuse);
       glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, defaultAmbient);
       glBegin(GL_TRIANGLES);
       glNormal3f(0.0f, 0.0f, 1.0f);
       circleVertex(0, 6);
       circleVertex(1, 6);
       circleVertex(2, 6);
       // The change falls between the two triangles: vertices 0 to 2 keep the defaults and 3 to 5
       // take the new values, so it may not be moved to either end of the run.
       const GLfloat diffuse[] = {0.9f, 0.1f, 0.1f, 1.0f};
       const GLfloat ambient[] = {0.0f, 0.3f, 0.0f, 1.0f};
       glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
       glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
       circleVertex(3, 6);
       circleVertex(4, 6);
       circleVertex(5, 6);
       glEnd();
     }},
    {"MixedRuns", noSetUp,
     [] {
       coloredRun(GL_TRIANGLES, 6);
       glBegin(GL_TRIANGLES);   // glColor4f: stays as commands
       glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
       glVertex3f(-0.9f, -0.9f, 0.0f);
       glVertex3f(-0.5f, -0.9f, 0.0f);
       glVertex3f(-0.7f, -0.5f, 0.0f);
       glEnd();
       glBegin(GL_LINES);   // a vertex before its colour: stays
       glVertex3f(-0.9f, 0.9f, 0.0f);
       glColor3f(0.0f, 1.0f, 1.0f);
       glVertex3f(0.9f, 0.9f, 0.0f);
       // A colour after the last vertex draws nothing here but still changes the current colour.
       glColor3f(1.0f, 1.0f, 0.0f);
       glEnd();
       glColor3f(0.3f, 0.3f, 1.0f);
       coloredRun(GL_LINE_LOOP, 12);
     }},
    {"OffScreenBlocksAfterArrays", noSetUp,
     [] {
       // GL stores the address and reads it at glDrawArrays. While a list is compiled, the pointer
       // and client state calls still run at once, and the draw copies the vertices into the list.
       static const GLfloat square[] = {-0.2f, -0.2f, 0.2f, -0.2f, 0.2f, 0.2f, -0.2f, 0.2f};
       glVertexPointer(2, GL_FLOAT, 0, square);
       glEnableClientState(GL_VERTEX_ARRAY);
       glDrawArrays(GL_POINTS, 0, 4);   // points: the same order on every path
       glDisableClientState(GL_VERTEX_ARRAY);
       glBegin(GL_TRIANGLES);   // wholly right of the view volume
       for (int i = 0; i < 3; ++i) {
         color(i + 2);
         circleVertex(i, 3, 3.0f, 0.0f);
       }
       glEnd();
       glBegin(GL_TRIANGLES);   // beyond the far plane
       for (int i = 0; i < 3; ++i) {
         color(i + 4);
         circleVertex(i, 3, 0.0f, 0.0f, 2.5f);
       }
       glEnd();
       coloredRun(GL_TRIANGLE_FAN, 8);   // straddling every plane: drawn
       glBegin(GL_LINES);   // crosses the left plane only
       color(1);
       glVertex3f(-2.0f, 0.5f, 0.0f);
       color(2);
       glVertex3f(-0.5f, 0.5f, 0.0f);
       glEnd();
     }},
};

struct Run {
  Scene scene;
  bool vertexCache;
  Drawable kind;
};
// Found by GoogleTest through the namespace of Run; without it a failure would print the raw bytes
// of the struct.
void PrintTo(const Run& r, std::ostream* os) { *os << r.scene.name; }

// Crosses each scene with the cache on and off and with both drawables, four runs a scene.
std::vector<Run> runs() {
  std::vector<Run> out;
  for (const Scene& s : kScenes)
    for (bool cache : {true, false})
      for (Drawable kind : {Drawable::MemoryDc, Drawable::Window}) out.push_back({s, cache, kind});
  return out;
}

// GoogleTest accepts only letters, digits and underscores here and needs unique names, so scene
// names must follow the same rule.
std::string runName(const ::testing::TestParamInfo<Run>& info) {
  return std::string(info.param.scene.name) + (info.param.vertexCache ? "_Cache" : "_NoCache") +
         (info.param.kind == Drawable::Window ? "_Window" : "_MemoryDc");
}

struct Outcome {
  std::vector<GLubyte> pixels;
  std::vector<GLfloat> feedback;
  // The result of glRenderMode: how many values were written, or a negative number if the buffer
  // was too small.
  GLint feedbackValues = 0;
  std::vector<GLuint> selection;
  GLint hits = 0;
  std::vector<GLfloat> current;   // colour, normal, texture coordinates
};

// A fixture starts a context with start, and outcome then draws the same thing in render, feedback
// and selection mode and collects the results. expectListDrawsAsCommands does this for the
// commands and for a list of them and compares both outcomes.
class OptimizedList : public GlContextTest {
 protected:
  void start(bool vertexCache, Drawable kind) {
    // The variable is settled before makeCurrent, and it is removed rather than left alone so that
    // a value from the surrounding environment does not count.
    if (vertexCache) unsetenv("__GL_VCACHE");
    else setenv("__GL_VCACHE", "0", 1);
    DrawableSpec spec;
    spec.kind = kind;
    spec.doubleBuffered = false;
    // start is called from SetUp, and a fatal failure there makes GoogleTest skip the test body.
    ASSERT_TRUE(makeCurrent(spec));
    // The drawable is single buffered, so the drawing is read from the front buffer.
    glReadBuffer(GL_FRONT);
  }
  void TearDown() override {
    GlContextTest::TearDown();
    // The environment belongs to the whole process; a later test must not inherit the setting.
    unsetenv("__GL_VCACHE");
  }

  static void resetCurrent() {
    // Alpha 0.5 differs from the 1 that glColor3f sets, so a list that fails to write alpha shows
    // up in the current colour.
    glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glTexCoord4f(0.25f, 0.75f, 0.0f, 1.0f);
  }
  static std::vector<GLfloat> currentAttributes() {
    // 4 colour, 3 normal and 4 texture values, hence the offsets 4 and 7 below.
    std::vector<GLfloat> v(11);
    glGetFloatv(GL_CURRENT_COLOR, v.data());
    glGetFloatv(GL_CURRENT_NORMAL, v.data() + 4);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, v.data() + 7);
    return v;
  }
  static std::vector<GLubyte> pixels() {
    std::vector<GLubyte> p(100 * 100 * 4);
    glReadPixels(0, 0, 100, 100, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
  }

  // What `draw` gives in each render mode, from the same starting attributes.
  template <class Draw>
  static Outcome outcome(Draw draw) {
    Outcome o;
    // Repeated before each draw, because the one before leaves its last vertex's attributes
    // current.
    resetCurrent();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw();
    glFinish();
    o.pixels = pixels();
    o.current = currentAttributes();
    // The vectors are compared whole, so the part behind the written values must be filled alike
    // in both outcomes.
    o.feedback.assign(20000, -1.0f);
    // GL requires the buffer to be given before the mode is entered; the same goes for the
    // selection buffer below.
    glFeedbackBuffer(GLsizei(o.feedback.size()), GL_4D_COLOR_TEXTURE, o.feedback.data());
    glRenderMode(GL_FEEDBACK);
    resetCurrent();
    draw();
    o.feedbackValues = glRenderMode(GL_RENDER);
    o.selection.assign(64, 0xFFFFFFFFu);
    glSelectBuffer(GLsizei(o.selection.size()), o.selection.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    // Name commands are ignored outside selection mode, so this must follow glRenderMode. The
    // draws never change the name stack, so a pass gives at most one hit record, which carries the
    // name 7.
    glPushName(7);
    resetCurrent();
    draw();
    o.hits = glRenderMode(GL_RENDER);
    return o;
  }

  static void expectSame(const Outcome& list, const Outcome& immediate) {
    EXPECT_EQ(list.pixels, immediate.pixels) << "pixels";
    EXPECT_EQ(list.feedbackValues, immediate.feedbackValues);
    EXPECT_EQ(list.feedback, immediate.feedback) << "feedback";
    EXPECT_EQ(list.hits, immediate.hits);
    EXPECT_EQ(list.selection, immediate.selection) << "selection";
    EXPECT_EQ(list.current, immediate.current) << "current colour, normal and texture coordinates";
  }

  // The immediate commands against a list of them; the list is left as 1.
  template <class Draw>
  static void expectListDrawsAsCommands(Draw draw) {
    // The immediate outcome is taken before the list exists. While compiling, GL_COMPILE draws
    // nothing, so state set by the commands changes again only when the list is called.
    const Outcome immediate = outcome(draw);
    glNewList(1, GL_COMPILE);
    draw();
    glEndList();
    // The error flag is sticky, so this also catches errors from the immediate passes.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    expectSame(outcome([] { glCallList(1); }), immediate);
  }
};

class OptimizedScene : public OptimizedList, public ::testing::WithParamInterface<Run> {
 protected:
  void SetUp() override {
    GlContextTest::SetUp();
    start(GetParam().vertexCache, GetParam().kind);
  }
};
INSTANTIATE_TEST_SUITE_P(Scenes, OptimizedScene, ::testing::ValuesIn(runs()), runName);

TEST_P(OptimizedScene, DrawsWhatItsCommandsDraw) {
  GetParam().scene.setUp();
  expectListDrawsAsCommands(GetParam().scene.draw);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(OptimizedScene, NestedAndCompileAndExecuteDrawTheSame) {
  GetParam().scene.setUp();
  const Outcome immediate = outcome(GetParam().scene.draw);
  glNewList(2, GL_COMPILE);
  GetParam().scene.draw();
  glEndList();
  // List 3 holds nothing but the call, so the optimized list must also work when reached from
  // another list.
  glNewList(3, GL_COMPILE);
  glCallList(2);
  glEndList();
  expectSame(outcome([] { glCallList(3); }), immediate);
  // Compiled and run at once: the commands themselves run, then the list.
  resetCurrent();
  // Attributes and buffers start as they did for the immediate outcome, since the pixels of the
  // compiling pass itself are compared with it.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glNewList(4, GL_COMPILE_AND_EXECUTE);
  GetParam().scene.draw();
  glEndList();
  glFinish();
  EXPECT_EQ(pixels(), immediate.pixels) << "compile and execute";
  EXPECT_EQ(currentAttributes(), immediate.current);
  expectSame(outcome([] { glCallList(4); }), immediate);
}

class OptimizerMends : public OptimizedList, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    GlContextTest::SetUp();
    start(GetParam(), Drawable::MemoryDc);
  }
  static std::vector<GLubyte> centre() {
    std::vector<GLubyte> p(4);
    // Reads one pixel at the centre, which a square or polygon around the origin covers.
    glReadPixels(50, 50, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
  }
};
INSTANTIATE_TEST_SUITE_P(Cache, OptimizerMends, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Cache" : "NoCache"; });

TEST_P(OptimizerMends, BlocksLeaveTheirLastAttributesCurrent) {
  glNewList(1, GL_COMPILE);
  fullRun(GL_TRIANGLES, 3);
  glEndList();
  // Puts other values in place, so the ones checked below must come from the list.
  resetCurrent();
  glCallList(1);
  std::vector<GLfloat> v = currentAttributes();
  // The angle of the last vertex, i = 2 of 3.
  const float a = 6.2831853f * 2.0f / 3.0f;
  EXPECT_FLOAT_EQ(v[0], 0.5f);   // colour(2): 2/4, 2/2, 2/6, alpha 1
  EXPECT_FLOAT_EQ(v[1], 1.0f);
  EXPECT_FLOAT_EQ(v[2], 2.0f / 6.0f);
  EXPECT_FLOAT_EQ(v[3], 1.0f);
  EXPECT_FLOAT_EQ(v[4], 0.3f * std::cos(a));
  EXPECT_FLOAT_EQ(v[5], 0.3f * std::sin(a));
  EXPECT_FLOAT_EQ(v[6], 0.9f);
  EXPECT_FLOAT_EQ(v[7], 0.5f + 0.5f * std::cos(a));
  EXPECT_FLOAT_EQ(v[8], 0.5f + 0.5f * std::sin(a));
  // glTexCoord2f also sets r to 0 and q to 1, so the list must leave those two current as well.
  EXPECT_FLOAT_EQ(v[9], 0.0f);
  EXPECT_FLOAT_EQ(v[10], 1.0f);
}

TEST_P(OptimizerMends, AStripThatTurnsBackKeepsItsFarEnd) {
  auto strip = [] {
    glBegin(GL_LINE_STRIP);
    glVertex3f(-0.5f, 0.0f, 0.0f);
    glVertex3f(0.5f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glEnd();
  };
  expectListDrawsAsCommands(strip);
  glClear(GL_COLOR_BUFFER_BIT);
  glCallList(1);
  std::vector<GLubyte> row(100 * 4);
  glReadPixels(0, 50, 100, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
  // In a window 100 pixels wide, x = 0.5 is column 75. A strip joined into -0.5 to 0 would stop at
  // column 50 and leave column 74 black, and column 80 lies beyond either version.
  EXPECT_EQ(row[4 * 74], 255) << "the segment out to x = 75";
  EXPECT_EQ(row[4 * 80], 0);
}

TEST_P(OptimizerMends, AColourlessListDrawsInEachCallsCurrentColour) {
  glNewList(1, GL_COMPILE);
  glBegin(GL_QUADS);
  // Four vertices without a colour make a diamond around the origin. The list must take the colour
  // at each call, not the one current when it was compiled.
  for (int i = 0; i < 4; ++i) circleVertex(i, 4);
  glEnd();
  glEndList();
  glColor3f(1.0f, 0.0f, 0.0f);
  glCallList(1);
  EXPECT_EQ(centre(), (std::vector<GLubyte>{255, 0, 0, 255}));
  glColor3f(0.0f, 0.0f, 1.0f);
  glCallList(1);
  EXPECT_EQ(centre(), (std::vector<GLubyte>{0, 0, 255, 255}));
  // A list with colours in between changes nothing for the next one.
  glNewList(2, GL_COMPILE);
  coloredRun(GL_POINTS, 3);
  glEndList();
  glCallList(2);
  glColor3f(0.0f, 1.0f, 0.0f);
  glCallList(1);
  EXPECT_EQ(centre(), (std::vector<GLubyte>{0, 255, 0, 255}));
}

TEST_P(OptimizerMends, ARecordedMaterialUnderColourMaterialKeepsTheCurrentColour) {
  auto record = [] {
    const GLfloat d[] = {0.1f, 0.2f, 0.3f, 0.4f};
    glMaterialfv(GL_FRONT, GL_DIFFUSE, d);
  };
  glColorMaterial(GL_FRONT, GL_DIFFUSE);
  // While enabled, the front diffuse material follows the current colour, and glMaterial has no
  // effect on it. The list may merge the material call but must not write past that rule.
  glEnable(GL_COLOR_MATERIAL);
  glColor4f(0.9f, 0.8f, 0.7f, 0.6f);
  record();
  GLfloat immediate[4], listed[4];
  glGetMaterialfv(GL_FRONT, GL_DIFFUSE, immediate);
  glNewList(1, GL_COMPILE);
  record();
  glEndList();
  glCallList(1);
  glGetMaterialfv(GL_FRONT, GL_DIFFUSE, listed);
  const GLfloat current[] = {0.9f, 0.8f, 0.7f, 0.6f};
  for (int c = 0; c < 4; ++c) {
    EXPECT_FLOAT_EQ(listed[c], immediate[c]);
    EXPECT_FLOAT_EQ(listed[c], current[c]);
  }
}

TEST_P(OptimizerMends, MergedMaterialsSetEachFace) {
  glNewList(1, GL_COMPILE);
  const GLfloat d[] = {0.1f, 0.2f, 0.3f, 0.4f};
  glMaterialfv(GL_FRONT, GL_DIFFUSE, d);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 10.0f);
  // The last but one term is the smallest integer, written so that no literal overflows. The four
  // values map to 1, 0, -1 and about 0.5; the conversion is not exact, hence the tolerance below.
  const GLint e[] = {0x7FFFFFFF, 0, -0x7FFFFFFF - 1, 0x3FFFFFFF};
  glMaterialiv(GL_BACK, GL_EMISSION, e);
  glEndList();
  glCallList(1);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  GLfloat v[4], front, back, emission[4];
  glGetMaterialfv(GL_FRONT, GL_DIFFUSE, v);
  for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(v[c], d[c]);
  glGetMaterialfv(GL_FRONT, GL_SHININESS, &front);
  glGetMaterialfv(GL_BACK, GL_SHININESS, &back);
  EXPECT_EQ(front, 10.0f);
  EXPECT_EQ(back, 10.0f);
  glGetMaterialfv(GL_BACK, GL_EMISSION, emission);
  EXPECT_NEAR(emission[0], 1.0f, 1e-6f);
  EXPECT_NEAR(emission[1], 0.0f, 1e-6f);
  EXPECT_NEAR(emission[2], -1.0f, 1e-6f);
  EXPECT_NEAR(emission[3], 0.5f, 1e-6f);
  glGetMaterialfv(GL_FRONT, GL_EMISSION, emission);
  EXPECT_EQ(emission[0], 0.0f) << "the front emission is untouched";
}

TEST_P(OptimizerMends, AListEndingInsideBeginIsFinishedByTheCaller) {
  // Leaves the second run open. GL allows a list to end there, so the optimizer must keep a
  // glBegin whose glEnd is not in the list.
  auto open = [] {
    coloredRun(GL_TRIANGLE_FAN, 6);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < 3; ++i) {
      color(i + 1);
      circleVertex(i, 3, 0.1f, 0.1f);
    }
  };
  const Outcome immediate = outcome([&] {
    open();
    glEnd();
  });
  glNewList(1, GL_COMPILE);
  open();
  glEndList();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // The caller's glEnd belongs to each pass: without it, glRenderMode and the queries would come
  // inside glBegin.
  expectSame(outcome([] {
               glCallList(1);
               glEnd();
             }),
             immediate);
}

TEST_P(OptimizerMends, ABlockCalledInsideBeginDrawsAsItsCommands) {
  auto points = [] { coloredRun(GL_POINTS, 12); };
  glNewList(1, GL_COMPILE);
  points();
  glEndList();
  // The inner glBegin is an error and is ignored, its points join the open run, and the inner
  // glEnd closes it, so the outer glEnd is a second error. With GL_POINTS inside and out, the
  // points look the same either way.
  auto inside = [](auto body) {
    resetCurrent();
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_POINTS);
    body();
    glEnd();
    glFinish();
  };
  inside(points);
  // Read after the run is closed, and it clears the flag, so the error found after the list's turn
  // comes from the list.
  const GLenum immediateError = glGetError();
  const std::vector<GLubyte> immediatePixels = pixels();
  const std::vector<GLfloat> immediateCurrent = currentAttributes();
  inside([] { glCallList(1); });
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
  EXPECT_EQ(immediateError, GLenum(GL_INVALID_OPERATION));
  EXPECT_EQ(pixels(), immediatePixels);
  EXPECT_EQ(currentAttributes(), immediateCurrent);
}
}  // namespace
