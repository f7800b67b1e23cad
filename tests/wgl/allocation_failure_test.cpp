// Allocation failures: for every n, the n-th allocation of a step fails
// (context creation, the first make-current, the first draw, feedback and
// selection, a drawable resize), on a memory DC and on a window. Nothing
// crashes, the step fails as a whole or GL reports GL_OUT_OF_MEMORY, and
// once everything is given back no block and no GDI object is left. A step
// that allocates joins with its row in kSteps.
#include <functional>
#include "gl_context_fixture.h"
#include "window_test_fixture.h"

namespace {
struct Scene {
  bool window = false;
  HDC dc = nullptr;
  HWND windowHandle = nullptr;
  HBITMAP bitmap = nullptr;
  HBITMAP grown = nullptr;
  HGLRC context = 0;
  bool current = false;
  GLfloat feedback[32] = {};
  GLuint selection[32] = {};
};

void openDrawable(Scene& s) {
  if (s.window) {
    s.windowHandle = HostCreateWindow(20, 20, 40, 30, nullptr);
    s.dc = HostGetDC(s.windowHandle);
    HostSetPixelFormat(s.dc, 2, nullptr);
  } else {
    s.dc = HostCreateCompatibleDC(nullptr);
    s.bitmap = makeDib(32, 40, 30);
    HostSelectObject(s.dc, s.bitmap);
    HostSetPixelFormat(s.dc, 1, nullptr);
  }
}

void create(Scene& s) { s.context = wglCreateContext(s.dc); }
void makeCurrent(Scene& s) { s.current = s.context && wglMakeCurrent(s.dc, s.context); }

void draw(Scene&) {
  glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glBegin(GL_TRIANGLES);
  glColor3f(1, 0, 0);
  glVertex2f(-1, -1);
  glVertex2f(1, -1);
  glVertex2f(0, 1);
  glEnd();
  glFinish();
}

void feedbackAndSelection(Scene& s) {
  glFeedbackBuffer(32, GL_3D_COLOR, s.feedback);
  glRenderMode(GL_FEEDBACK);
  draw(s);
  glRenderMode(GL_SELECT);
  glSelectBuffer(32, s.selection);
  glRenderMode(GL_SELECT);
  glInitNames();
  glPushName(1);
  draw(s);
  glRenderMode(GL_RENDER);
}

// A window grows; a memory DC gets a larger bitmap. The next draw takes it.
void resize(Scene& s) {
  if (s.window) {
    HostMoveWindow(s.windowHandle, 10, 10, 90, 70);
  } else {
    s.grown = makeDib(32, 90, 70);
    HostSelectObject(s.dc, s.grown);
  }
  draw(s);
}

void closeAll(Scene& s) {
  if (s.current) glEnd();
  wglMakeCurrent(nullptr, 0);
  if (s.context) wglDeleteContext(s.context);
  if (s.window) {
    HostDestroyWindow(s.windowHandle);
  } else {
    HostDeleteDC(s.dc);
    HostDeleteObject(s.bitmap);
    if (s.grown) HostDeleteObject(s.grown);
  }
}

struct Step {
  const char* name;
  std::vector<void (*)(Scene&)> before;   // run without failures
  void (*step)(Scene&);                    // run with the n-th allocation failing
  bool allocates;                          // on every drawable
};

struct SweepCase {
  Step step;
  bool window;
};

class AllocationFailures : public WindowSystemTest, public ::testing::WithParamInterface<SweepCase> {
 protected:
  // One pass of the scene; true when the failure was injected in the step.
  bool runScene(const SweepCase& c, long failAt) {
    Scene s;
    s.window = c.window;
    openDrawable(s);
    for (auto before : c.step.before) before(s);
    HostTestFailAllocationAfter(failAt);
    c.step.step(s);
    const bool injected = failAt >= 0 && HostTestAllocationsBeforeFailure() < 0;
    HostTestFailAllocationAfter(-1);
    if (s.current) {
      // The context still answers: errors drain through valid codes.
      for (int k = 0; k < 8; ++k) {
        const GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        EXPECT_TRUE(e == GL_OUT_OF_MEMORY || e == GL_INVALID_OPERATION) << "error " << e << " at " << failAt;
      }
      draw(s);   // and draws again once memory is back
      EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "after the failure at " << failAt;
    }
    closeAll(s);
    return injected;
  }
};

TEST_P(AllocationFailures, NeverCrashOrLeak) {
  const SweepCase& c = GetParam();
  runScene(c, -1);   // the process's first scene takes what stays with the process
  const long blocks = HostTestLiveAllocations(), objects = HostTestLiveGdiObjects();
  long n = 0;
  for (; n < 2000 && !HasFatalFailure(); ++n) {
    const bool injected = runScene(c, n);
    ASSERT_EQ(HostTestLiveAllocations(), blocks) << "blocks left after failing allocation " << n;
    ASSERT_EQ(HostTestLiveGdiObjects(), objects) << "GDI objects left after failing allocation " << n;
    if (!injected) break;   // the step needs fewer than n + 1 allocations
  }
  EXPECT_LT(n, 2000) << "the step never ran out of allocations to fail";
  if (c.step.allocates) {
    EXPECT_GT(n, 0) << "no allocation of the step was failed";
  }
  RecordProperty("allocations", int(n));
}

const Step kSteps[] = {
    {"ContextCreation", {}, create, true},
    {"FirstMakeCurrent", {create}, makeCurrent, true},
    {"FirstDraw", {create, makeCurrent}, draw, false},
    {"FeedbackAndSelection", {create, makeCurrent, draw}, feedbackAndSelection, false},
    {"DrawableResize", {create, makeCurrent, draw}, resize, true},
};

std::vector<SweepCase> sweepCases() {
  std::vector<SweepCase> cases;
  for (const Step& s : kSteps) cases.push_back({s, false}), cases.push_back({s, true});
  return cases;
}
INSTANTIATE_TEST_SUITE_P(Steps, AllocationFailures, ::testing::ValuesIn(sweepCases()), [](const auto& info) {
  return std::string(info.param.step.name) + (info.param.window ? "OnAWindow" : "OnAMemoryDc");
});
}  // namespace
