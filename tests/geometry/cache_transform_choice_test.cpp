// The vertex cache keeps the transforms it chose for the sizes cached while a
// glBegin lasts: a larger size cached in a later batch, or state changed
// before the next glBegin, has them chosen again.
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>
#include "gl_context_fixture.h"

namespace {
constexpr int kSide = 32;
constexpr int kBatch = 36;   // vertices the cache holds

class CacheTransformChoice : public GlContextTest {
 protected:
  void SetUp() override {
    GlContextTest::SetUp();
    DrawableSpec spec;
    spec.kind = Drawable::MemoryDc;
    spec.width = spec.height = kSide;
    ASSERT_TRUE(makeCurrent(spec));
    glMatrixMode(GL_PROJECTION);
    glOrtho(0, kSide, 0, kSide, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // The pixels drawn, as (x, y) pairs.
  std::vector<std::pair<int, int>> drawn() {
    std::vector<uint8_t> rgba(kSide * kSide * 4);
    glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<std::pair<int, int>> at;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        if (rgba[size_t(y * kSide + x) * 4]) at.emplace_back(x, y);
    return at;
  }
};

// A point at window (x, y) given with `size` coordinates; four of them with w = 2.
void pointAt(int size, float x, float y) {
  switch (size) {
    case 2: return glVertex2f(x, y);
    case 3: return glVertex3f(x, y, 0.0f);
    default: return glVertex4f(2.0f * x, 2.0f * y, 0.0f, 2.0f);
  }
}

struct SizeCase {
  const char* name;
  int first, later;
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class LargerSizeLater : public CacheTransformChoice, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(LargerSizeLater, ABatchOfALargerSizeIsTransformedForIt) {
  glBegin(GL_POINTS);
  for (int i = 0; i < kBatch; ++i) pointAt(GetParam().first, 4.5f, 4.5f);
  for (int i = 0; i < kBatch; ++i) pointAt(GetParam().later, 20.5f, 12.5f);
  glEnd();
  const std::vector<std::pair<int, int>> expected = {{4, 4}, {20, 12}};
  EXPECT_EQ(drawn(), expected);
}

const SizeCase kSizeCases[] = {{"TwoThenFour", 2, 4}, {"ThreeThenFour", 3, 4}};
INSTANTIATE_TEST_SUITE_P(Cache, LargerSizeLater, ::testing::ValuesIn(kSizeCases),
                         [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST_F(CacheTransformChoice, AClipPlaneEnabledBetweenPrimitivesCutsTheNext) {
  glBegin(GL_POINTS);
  for (int i = 0; i < kBatch; ++i) pointAt(3, 4.5f, 4.5f);
  glEnd();
  const GLdouble keepLeftOfTen[4] = {-1, 0, 0, 10};
  glClipPlane(GL_CLIP_PLANE0, keepLeftOfTen);
  glEnable(GL_CLIP_PLANE0);
  glBegin(GL_POINTS);
  pointAt(3, 20.5f, 12.5f);
  pointAt(3, 6.5f, 12.5f);
  glEnd();
  const std::vector<std::pair<int, int>> expected = {{4, 4}, {6, 12}};
  EXPECT_EQ(drawn(), expected);
}
}  // namespace
