// The two drawables a loader test runs on, as a test parameter: a window
// and a memory DC.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include "gl_context_fixture.h"

struct DrawableSetup {
  const char* name;
  Drawable kind;
};
inline constexpr DrawableSetup kDrawableSetups[] = {{"Window", Drawable::Window}, {"MemoryDc", Drawable::MemoryDc}};
inline std::string drawableSetupName(const ::testing::TestParamInfo<DrawableSetup>& info) { return info.param.name; }

// A single-buffered context current on the drawable of the parameter.
class DrawableSetupTest : public GlContextTest, public ::testing::WithParamInterface<DrawableSetup> {
 protected:
  void SetUp() override {
    GlContextTest::SetUp();
    DrawableSpec spec;
    spec.kind = GetParam().kind;
    spec.doubleBuffered = false;
    ASSERT_TRUE(makeCurrent(spec));
  }
  // An extension entry of the driver, by name.
  template <class F>
  static F extensionProc(const char* name) {
    auto p = reinterpret_cast<F>(wglGetProcAddress(name));
    EXPECT_NE(p, nullptr) << name;
    return p;
  }
};
