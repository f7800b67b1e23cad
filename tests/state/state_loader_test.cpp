// State commands, enables and queries through the loader, on a window and a
// memory DC.
#include <climits>
#include <cstring>
#include "gl_context_fixture.h"

namespace {
// Each test body runs once per Drawable value with the context already current, so an expectation
// must hold for both drawables or branch on GetParam().
class StateThroughLoader : public GlContextTest, public ::testing::WithParamInterface<Drawable> {
 protected:
  void SetUp() override {
    GlContextTest::SetUp();
    DrawableSpec spec;
    spec.kind = GetParam();
    spec.doubleBuffered = GetParam() == Drawable::Window;
    // A fatal failure in SetUp makes the framework skip the test body, so no GL call is tried
    // without a context.
    ASSERT_TRUE(makeCurrent(spec));
  }
};

TEST_P(StateThroughLoader, StringsAreTheBoards) {
  EXPECT_STREQ(reinterpret_cast<const char*>(glGetString(GL_VENDOR)), "Korvel Graphics Inc.");
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  ASSERT_NE(renderer, nullptr);
  EXPECT_TRUE(std::strcmp(renderer, "Korvel V480") == 0 || std::strcmp(renderer, "Korvel V480 MMX") == 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(glGetString(GL_VERSION)), "1.1.3 5.20.007");
  // The string is compared whole, so the order of the names and the blank after the last one count
  // too.
  EXPECT_STREQ(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)),
               "GL_ARB_multitexture GL_EXT_abgr GL_EXT_bgra GL_EXT_compiled_vertex_array "
               "GL_EXT_packed_pixels GL_EXT_texture_edge_clamp GL_EXT_vertex_array "
               "GL_SGIS_multitexture GL_WIN_swap_hint WGL_EXT_swap_control ");
}

TEST_P(StateThroughLoader, EnablesAndErrors) {
  EXPECT_EQ(glIsEnabled(GL_DITHER), GL_TRUE);
  EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_FALSE);
  glEnable(GL_DEPTH_TEST);
  EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
  glEnable(GL_LIGHT0 + 8);
  glEnable(GL_CLIP_PLANE0 + 6);
  // Both enables are one past the end, as lights run from 0 to 7 and clip planes from 0 to 5. The
  // first error sticks until it is read, so one glGetError answers for both and the next finds
  // nothing.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(glIsEnabled(0x1234), GL_FALSE);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
}

TEST_P(StateThroughLoader, QueriedValuesAndLimits) {
  glClearAccum(1, .5f, 0, -1);
  GLint accum[4];
  glGetIntegerv(GL_ACCUM_CLEAR_VALUE, accum);
  // Full scale is 2147482496, which is 1151 below INT_MAX. The mapping is linear: 0.5 gives
  // exactly half, 1073741248, and -1 gives the negative.
  EXPECT_EQ(accum[0], 2147482496);
  EXPECT_EQ(accum[1], 1073741248);
  EXPECT_EQ(accum[2], 0);
  EXPECT_EQ(accum[3], -2147482496);
  glFogf(GL_FOG_END, 1e20f);
  GLint end = 0;
  glGetIntegerv(GL_FOG_END, &end);
  // 1e20 does not fit a GLint, so the query must saturate.
  EXPECT_EQ(end, INT_MAX);
  glClearStencil(0x1FF);
  GLint stencil = 0;
  glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &stencil);
  EXPECT_EQ(stencil, 255);
  struct Limit {
    GLenum pname;
    GLint value;
  };
  for (Limit l : {Limit{GL_MAX_LIST_NESTING, 64}, Limit{GL_MAX_PIXEL_MAP_TABLE, 65536},
                  Limit{GL_SUBPIXEL_BITS, 3}, Limit{GL_MAX_MODELVIEW_STACK_DEPTH, 32},
                  Limit{GL_MAX_PROJECTION_STACK_DEPTH, 2}, Limit{GL_MAX_TEXTURE_STACK_DEPTH, 10},
                  Limit{GL_MAX_NAME_STACK_DEPTH, 128}, Limit{GL_MAX_ATTRIB_STACK_DEPTH, 16},
                  Limit{GL_MAX_LIGHTS, 8}, Limit{GL_MAX_CLIP_PLANES, 6}}) {
    // No limit in the table is -1, so a query that writes nothing fails the comparison.
    GLint v = -1;
    glGetIntegerv(l.pname, &v);
    EXPECT_EQ(v, l.value) << std::hex << l.pname;
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(StateThroughLoader, DrawBufferFollowsTheVisual) {
  GLint drawBuffer = 0;
  glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
  EXPECT_EQ(drawBuffer, GetParam() == Drawable::Window ? GL_BACK : GL_FRONT);
  if (GetParam() == Drawable::MemoryDc) {
    // The memory DC was set up single-buffered and has no back buffer to name. Reading the error
    // also clears it for the check at the end.
    glDrawBuffer(GL_BACK);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
  }
  glDrawBuffer(GL_FRONT_AND_BACK);
  glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
  EXPECT_EQ(drawBuffer, GL_FRONT_AND_BACK);
  glDrawBuffer(0x0500);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
}

INSTANTIATE_TEST_SUITE_P(Drawables, StateThroughLoader,
                         ::testing::Values(Drawable::Window, Drawable::MemoryDc),
                         [](const auto& info) { return info.param == Drawable::Window ? "Window" : "MemoryDc"; });
}  // namespace
