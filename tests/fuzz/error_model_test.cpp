// GL's error model over every built command: a command that sets an error
// (other than GL_OUT_OF_MEMORY) has no other effect. For each invalid call
// (the table below, and every command of the call table that is not allowed
// between glBegin and glEnd, called there) the whole queryable state and the
// frame buffer are snapshotted before and after: they must be equal, and
// glGetError must give the expected error, once. The commands that change
// state on an error on purpose are listed in kExceptions with the reason.
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "call_table.h"
#include "gl_context_fixture.h"
#include "gl_enum_sets.h"
#include "invalid_call.h"
#include "../../include/dispatch_table.h"

namespace {
constexpr int kSize = 16;

// Every state name glGetIntegerv answers and every capability glIsEnabled
// answers, found by asking for each enum value once.
struct QueryableNames {
  std::vector<GLenum> values;
  std::vector<GLenum> capabilities;
};

QueryableNames probeNames() {
  QueryableNames names;
  GLint sink[kSize];
  for (GLenum e = 0; e < 0x10000; ++e) {
    glGetIntegerv(e, sink);
    if (glGetError() == GL_NO_ERROR) names.values.push_back(e);
    glIsEnabled(e);
    if (glGetError() == GL_NO_ERROR) names.capabilities.push_back(e);
  }
  return names;
}

struct Snapshot {
  std::vector<std::string> entries;   // one per value, named
};

std::string hex(const void* data, size_t bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (size_t k = 0; k < bytes; ++k) {
    const uint8_t b = static_cast<const uint8_t*>(data)[k];
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

const Exception kExceptions[] = {
    {"glRenderMode", "entering feedback or selection mode without a buffer reports GL_INVALID_OPERATION, and the mode "
                     "stays switched (leaving it returns 0)",
     {GL_RENDER_MODE, GL_NAME_STACK_DEPTH}},
};

GLfloat feedback[64];
GLuint selection[64];

std::vector<InvalidCall> invalidCalls() {
  const auto none = [] {};
  const auto inFeedback = [] {
    glFeedbackBuffer(64, GL_3D, feedback);
    glRenderMode(GL_FEEDBACK);
  };
  const auto inSelection = [] {
    glSelectBuffer(64, selection);
    glRenderMode(GL_SELECT);
    glInitNames();
  };
  const Exception* renderMode = &kExceptions[0];
  static const GLint badFogMode[4] = {0, 0, 0, 0};
  static const GLfloat cullVertex[4] = {0, 0, 0, 1};
  static const GLubyte image[8] = {};
  return {
      {"glBegin", "BadMode", none, [] { glBegin(GL_POLYGON + 1); }, GL_INVALID_ENUM},
      {"glBegin", "InsideBegin", none, [] { glBegin(GL_POINTS); glBegin(GL_POINTS); glEnd(); }, GL_INVALID_OPERATION},
      {"glEnd", "OutsideBegin", none, [] { glEnd(); }, GL_INVALID_OPERATION},
      {"glEnable", "NotACapability", none, [] { glEnable(0); }, GL_INVALID_ENUM},
      {"glEnable", "PastTheLastLight", none, [] { glEnable(GL_LIGHT0 + 8); }, GL_INVALID_ENUM},
      {"glEnable", "PastTheLastClipPlane", none, [] { glEnable(GL_CLIP_PLANE0 + 6); }, GL_INVALID_ENUM},
      {"glDisable", "NotACapability", none, [] { glDisable(GL_FRONT); }, GL_INVALID_ENUM},
      {"glIsEnabled", "NotACapability", none, [] { glIsEnabled(GL_FRONT); }, GL_INVALID_ENUM},
      {"glEnableClientState", "NotAnArray", none, [] { glEnableClientState(GL_DEPTH_TEST); }, GL_INVALID_ENUM},
      {"glDisableClientState", "NotAnArray", none, [] { glDisableClientState(0); }, GL_INVALID_ENUM},
      {"glClipPlane", "PastTheLastPlane", none, [] {
         static const GLdouble eq[4] = {1, 2, 3, 4};
         glClipPlane(GL_CLIP_PLANE0 + 6, eq);
       }, GL_INVALID_ENUM},
      {"glCullFace", "NotAFace", none, [] { glCullFace(GL_CW); }, GL_INVALID_ENUM},
      {"glFrontFace", "NotAnOrientation", none, [] { glFrontFace(GL_FRONT); }, GL_INVALID_ENUM},
      {"glPolygonMode", "NotAFace", none, [] { glPolygonMode(GL_LEFT, GL_LINE); }, GL_INVALID_ENUM},
      {"glPolygonMode", "NotAMode", none, [] { glPolygonMode(GL_FRONT, GL_FILL + 1); }, GL_INVALID_ENUM},
      {"glShadeModel", "NotAModel", none, [] { glShadeModel(GL_SMOOTH + 1); }, GL_INVALID_ENUM},
      {"glFogf", "NotAName", none, [] { glFogf(GL_FOG_COLOR + 1, 1.0f); }, GL_INVALID_ENUM},
      {"glFogf", "NotAMode", none, [] { glFogf(GL_FOG_MODE, 0.0f); }, GL_INVALID_ENUM},
      {"glFogf", "NegativeDensity", none, [] { glFogf(GL_FOG_DENSITY, -1.0f); }, GL_INVALID_VALUE},
      {"glFogi", "NotAMode", none, [] { glFogi(GL_FOG_MODE, GL_LINEAR + 1); }, GL_INVALID_ENUM},
      {"glFogiv", "NotAMode", none, [] { glFogiv(GL_FOG_MODE, badFogMode); }, GL_INVALID_ENUM},
      {"glFogfv", "NotAName", none, [] {
         static const GLfloat v[4] = {1, 1, 1, 1};
         glFogfv(0, v);
       }, GL_INVALID_ENUM},
      {"glHint", "NotATarget", none, [] { glHint(GL_FOG_HINT + 1, GL_NICEST); }, GL_INVALID_ENUM},
      {"glHint", "NotAMode", none, [] { glHint(GL_FOG_HINT, GL_NICEST + 1); }, GL_INVALID_ENUM},
      {"glLineWidth", "Zero", none, [] { glLineWidth(0.0f); }, GL_INVALID_VALUE},
      {"glLineWidth", "Negative", none, [] { glLineWidth(-2.0f); }, GL_INVALID_VALUE},
      {"glPointSize", "Zero", none, [] { glPointSize(0.0f); }, GL_INVALID_VALUE},
      {"glPointSize", "Negative", none, [] { glPointSize(-1e30f); }, GL_INVALID_VALUE},
      {"glScissor", "NegativeWidth", none, [] { glScissor(1, 2, -1, 4); }, GL_INVALID_VALUE},
      {"glScissor", "NegativeHeight", none, [] { glScissor(1, 2, 3, INT_MIN); }, GL_INVALID_VALUE},
      {"glViewport", "NegativeWidth", none, [] { glViewport(1, 2, INT_MIN, 4); }, GL_INVALID_VALUE},
      {"glViewport", "NegativeHeight", none, [] { glViewport(1, 2, 3, -1); }, GL_INVALID_VALUE},
      {"glMatrixMode", "NotAMode", none, [] { glMatrixMode(GL_TEXTURE + 1); }, GL_INVALID_ENUM},
      {"glPopMatrix", "EmptyStack", none, [] { glPopMatrix(); }, GL_STACK_UNDERFLOW},
      {"glPushMatrix", "FullStack", [] { for (int k = 0; k < 64; ++k) glPushMatrix(); glGetError(); },
       [] { glPushMatrix(); }, GL_STACK_OVERFLOW},
      {"glFrustum", "EqualLeftAndRight", none, [] { glFrustum(1, 1, -1, 1, 1, 2); }, GL_INVALID_VALUE},
      {"glFrustum", "NearAtZero", none, [] { glFrustum(-1, 1, -1, 1, 0, 2); }, GL_INVALID_VALUE},
      {"glFrustum", "FarBeforeNear", none, [] { glFrustum(-1, 1, -1, 1, 2, 2); }, GL_INVALID_VALUE},
      {"glOrtho", "EqualBottomAndTop", none, [] { glOrtho(-1, 1, 3, 3, -1, 1); }, GL_INVALID_VALUE},
      {"glOrtho", "EqualNearAndFar", none, [] { glOrtho(-1, 1, -1, 1, 5, 5); }, GL_INVALID_VALUE},
      {"glAlphaFunc", "NotAFunction", none, [] { glAlphaFunc(GL_ALWAYS + 1, 0.5f); }, GL_INVALID_ENUM},
      {"glBlendFunc", "NotASource", none, [] { glBlendFunc(GL_SRC_COLOR, GL_ZERO); }, GL_INVALID_ENUM},
      {"glBlendFunc", "NotADestination", none, [] { glBlendFunc(GL_ONE, GL_SRC_ALPHA_SATURATE); }, GL_INVALID_ENUM},
      {"glLogicOp", "NotAnOperation", none, [] { glLogicOp(GL_SET + 1); }, GL_INVALID_ENUM},
      {"glStencilFunc", "NotAFunction", none, [] { glStencilFunc(GL_NEVER - 1, 0, 0xFF); }, GL_INVALID_ENUM},
      {"glStencilOp", "NotAnOperation", none, [] { glStencilOp(GL_KEEP, GL_INCR + 2, GL_KEEP); }, GL_INVALID_ENUM},
      {"glDepthFunc", "NotAFunction", none, [] { glDepthFunc(0); }, GL_INVALID_ENUM},
      {"glDrawBuffer", "NotABuffer", none, [] { glDrawBuffer(GL_DEPTH_TEST); }, GL_INVALID_ENUM},
      {"glDrawBuffer", "NoAuxiliaryBuffer", none, [] { glDrawBuffer(GL_AUX0); }, GL_INVALID_OPERATION},
      {"glDrawBuffer", "NoBackBufferOnABitmap", none, [] { glDrawBuffer(GL_BACK); }, GL_INVALID_OPERATION},
      {"glClear", "UnknownBits", none, [] { glClear(GL_COLOR_BUFFER_BIT | 0x1); }, GL_INVALID_VALUE},
      {"glAccum", "NotAnOperation", none, [] { glAccum(GL_ADD + 1, 1.0f); }, GL_INVALID_ENUM},
      {"glBitmap", "NegativeWidth", none, [] { glBitmap(-1, 1, 0, 0, 1, 1, image); }, GL_INVALID_VALUE},
      {"glBitmap", "NegativeHeight", none, [] { glBitmap(8, INT_MIN, 0, 0, 1, 1, image); }, GL_INVALID_VALUE},
      {"glFeedbackBuffer", "NotAType", none, [] { glFeedbackBuffer(64, GL_4D_COLOR_TEXTURE + 1, feedback); },
       GL_INVALID_ENUM},
      {"glFeedbackBuffer", "NegativeSize", none, [] { glFeedbackBuffer(-1, GL_2D, feedback); }, GL_INVALID_VALUE},
      {"glFeedbackBuffer", "InFeedbackMode", inFeedback, [] { glFeedbackBuffer(8, GL_2D, feedback + 8); },
       GL_INVALID_OPERATION},
      {"glSelectBuffer", "NegativeSize", none, [] { glSelectBuffer(INT_MIN, selection); }, GL_INVALID_VALUE},
      {"glSelectBuffer", "InSelectionMode", inSelection, [] { glSelectBuffer(8, selection + 8); },
       GL_INVALID_OPERATION},
      {"glRenderMode", "NotAMode", none, [] { glRenderMode(GL_SELECT + 1); }, GL_INVALID_ENUM},
      {"glRenderMode", "FeedbackWithoutABuffer", none, [] { glRenderMode(GL_FEEDBACK); }, GL_INVALID_OPERATION,
       renderMode},
      {"glRenderMode", "SelectionWithoutABuffer", none, [] { glRenderMode(GL_SELECT); }, GL_INVALID_OPERATION,
       renderMode},
      {"glLoadName", "EmptyNameStack", inSelection, [] { glLoadName(7); }, GL_INVALID_OPERATION},
      {"glPopName", "EmptyNameStack", inSelection, [] { glPopName(); }, GL_STACK_UNDERFLOW},
      {"glPushName", "FullNameStack", [=] { inSelection(); for (int k = 0; k < 128; ++k) glPushName(GLuint(k)); },
       [] { glPushName(1000); }, GL_STACK_OVERFLOW},
      {"glGetIntegerv", "NotAName", none, [] { GLint v[kSize]; glGetIntegerv(0, v); }, GL_INVALID_ENUM},
      {"glGetFloatv", "NotAName", none, [] { GLfloat v[kSize]; glGetFloatv(GL_FRONT, v); }, GL_INVALID_ENUM},
      {"glGetDoublev", "NotAName", none, [] { GLdouble v[kSize]; glGetDoublev(0xFFFF, v); }, GL_INVALID_ENUM},
      {"glGetBooleanv", "NotAName", none, [] { GLboolean v[kSize]; glGetBooleanv(1, v); }, GL_INVALID_ENUM},
      {"glGetPointerv", "NotAName", none, [] { GLvoid* p; glGetPointerv(GL_VERTEX_ARRAY, &p); }, GL_INVALID_ENUM},
      {"glGetString", "NotAName", none, [] { glGetString(GL_EXTENSIONS + 1); }, GL_INVALID_ENUM},
      {"__glSetCullVertexPositionfv", "NotAName", none, [] {
         auto* table = static_cast<const ContextDispatchTable*>(loaderCurrentTable());
         table->slots.__glSetCullVertexPositionfv(GL_CULL_VERTEX_EXT, cullVertex);
       }, GL_INVALID_ENUM},
  };
}

class ErrorModel : public GlContextTest {
 protected:
  void SetUp() override {
    GlContextTest::SetUp();
    DrawableSpec spec;
    spec.kind = Drawable::MemoryDc;
    spec.width = spec.height = kSize;
    ASSERT_TRUE(makeCurrent(spec));
    static const QueryableNames probed = probeNames();
    names_ = &probed;
    // State away from its defaults, and a picture.
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glOrtho(-2, 2, -2, 2, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glRotatef(30.0f, 0, 0, 1);
    glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
    glBegin(GL_TRIANGLES);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(0, 1);
    glEnd();
    glNormal3f(0.0f, 0.6f, 0.8f);
    glLineStipple(3, 0xF0F0);
    glScissor(1, 2, 3, 4);
    glFinish();
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }

  Snapshot snapshot() {
    Snapshot s;
    for (GLenum e : names_->values) {
      GLdouble d[kSize];
      GLint n[kSize];
      std::memset(d, 0xA5, sizeof d);
      std::memset(n, 0xA5, sizeof n);
      glGetDoublev(e, d);
      glGetIntegerv(e, n);
      s.entries.push_back("state 0x" + hex(&e, 2) + ": " + hex(d, sizeof d) + " " + hex(n, sizeof n));
    }
    for (GLenum e : names_->capabilities) s.entries.push_back("enable 0x" + hex(&e, 2) + ": " + std::to_string(glIsEnabled(e)));
    for (size_t k = 0; k < fuzz::kPointerNames.count; ++k) {
      GLvoid* p = nullptr;
      glGetPointerv(fuzz::kPointerNames.values[k], &p);
      s.entries.push_back("pointer " + std::to_string(k) + ": " + hex(&p, sizeof p));
    }
    GLubyte stipple[128] = {};
    glGetPolygonStipple(stipple);
    s.entries.push_back("polygon stipple: " + hex(stipple, sizeof stipple));
    s.entries.push_back("pixels: " + hex(dibBits(), kSize * kSize * 4));
    auto stored = entry<uint32_t (*)(uint32_t, int32_t, int32_t)>("__glTestStoredElement");
    std::string depth, stencil;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const uint32_t dv = stored(0x20, x, y), sv = stored(0x40, x, y);
        depth += hex(&dv, 4);
        stencil += hex(&sv, 1);
      }
    s.entries.push_back("depth: " + depth);
    s.entries.push_back("stencil: " + stencil);
    s.entries.push_back("feedback buffer: " + hex(feedback, sizeof feedback));
    s.entries.push_back("selection buffer: " + hex(selection, sizeof selection));
    if (glGetError() != GL_NO_ERROR) s.entries.push_back("the snapshot itself set an error");
    return s;
  }

  // The entries that differ, except those the exception allows.
  static std::vector<std::string> differences(const Snapshot& before, const Snapshot& after, const Exception* allowed) {
    std::vector<std::string> out;
    for (size_t k = 0; k < before.entries.size() && k < after.entries.size(); ++k) {
      if (before.entries[k] == after.entries[k]) continue;
      bool excused = false;
      if (allowed)
        for (GLenum e : allowed->changes) excused |= before.entries[k].rfind("state 0x" + hex(&e, 2), 0) == 0;
      if (!excused) out.push_back(before.entries[k].substr(0, 40) + "... became " + after.entries[k].substr(0, 80));
    }
    if (before.entries.size() != after.entries.size()) out.push_back("the snapshot changed length");
    return out;
  }

  void expectOnlyTheError(const std::function<void()>& call, GLenum error, const Exception* allowed) {
    const Snapshot before = snapshot();
    call();
    EXPECT_EQ(glGetError(), error);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "a second error";
    const std::vector<std::string> changed = differences(before, snapshot(), allowed);
    EXPECT_TRUE(changed.empty()) << ::testing::PrintToString(changed);
  }

  const QueryableNames* names_ = nullptr;
};

// The check itself: the probe finds the state names, and a valid call of
// each kind shows in the snapshot.
TEST_F(ErrorModel, TheSnapshotSeesEveryKindOfChange) {
  EXPECT_GT(names_->values.size(), 150u);
  EXPECT_GT(names_->capabilities.size(), 40u);
  const std::function<void()> changes[] = {
      [] { glLineWidth(3.0f); },
      [] { glEnable(GL_BLEND); },
      [] { glTranslatef(1, 0, 0); },
      [] { glColor3f(0, 0, 1); },
      [] { glClearColor(1, 1, 1, 1); glClear(GL_COLOR_BUFFER_BIT); },
      [] { glClearDepth(0.5); glClear(GL_DEPTH_BUFFER_BIT); },
      [] { glClearStencil(3); glClear(GL_STENCIL_BUFFER_BIT); },
      [] { glSelectBuffer(64, selection); glRenderMode(GL_SELECT); glBegin(GL_POINTS); glVertex2f(0, 0); glEnd(); glRenderMode(GL_RENDER); },
  };
  for (size_t k = 0; k < std::size(changes); ++k) {
    const Snapshot before = snapshot();
    changes[k]();
    glFinish();
    EXPECT_FALSE(differences(before, snapshot(), nullptr).empty()) << "change " << k;
  }
}

class InvalidCalls : public ErrorModel, public ::testing::WithParamInterface<InvalidCall> {};

TEST_P(InvalidCalls, SetTheirErrorAndChangeNothingElse) {
  const InvalidCall& c = GetParam();
  c.setUp();
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  expectOnlyTheError(c.call, c.error, c.exception);
}

INSTANTIATE_TEST_SUITE_P(Table, InvalidCalls, ::testing::ValuesIn(withLaterInvalidCalls(invalidCalls())), [](const auto& info) {
  return std::string(info.param.command) + "_" + info.param.name;
});

// Every command of the call table that is not allowed between glBegin and
// glEnd, called there with ordinary arguments.
std::vector<const CallRow*> outsideBeginRows() {
  std::vector<const CallRow*> rows;
  for (const CallRow& r : callTable())
    if (!r.insideBegin && slotOfCommand(r.name) >= 0 && std::strcmp(r.name, "glBegin") != 0) rows.push_back(&r);
  return rows;
}

class InsideBegin : public ErrorModel, public ::testing::WithParamInterface<const CallRow*> {};

TEST_P(InsideBegin, IsAnInvalidOperationThatChangesNothing) {
  const CallRow& row = *GetParam();
  auto* table = static_cast<const ContextDispatchTable*>(loaderCurrentTable());
  auto* stubs = entry<const ContextDispatchTable* (*)()>("__wglGetStubDispatchTable")();
  const int slot = slotOfCommand(row.name);
  if (dispatchSlotArray(table)[slot] == dispatchSlotArray(stubs)[slot])
    GTEST_SKIP() << row.name << " is not built: its slot holds the stub";
  expectOnlyTheError(
      [&] {
        CallStream ordinary(nullptr, 0);   // every argument its first, ordinary value
        glBegin(GL_POINTS);
        row.call(ordinary);
        glEnd();
      },
      GL_INVALID_OPERATION, nullptr);
}

INSTANTIATE_TEST_SUITE_P(CallTable, InsideBegin, ::testing::ValuesIn(outsideBeginRows()),
                         [](const auto& info) { return std::string(info.param->name); });
}  // namespace
