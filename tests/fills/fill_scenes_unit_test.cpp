// The scene tables drawn with the specialised members and a stand-in
// colour-and-store stage.
#include "fill_harness.h"
#include "fill_scenes.h"

namespace {

TestVertex toVertex(const SceneVertex& s) { return fillVertex(s.x, s.y, s.z, s.r, s.g, s.b, s.a); }

class FillSceneTest : public ::testing::TestWithParam<FillScene> {};

TEST_P(FillSceneTest, GivesItsPixels) {
  const FillScene& scene = GetParam();
  FillHarness h(scene.format, scene.width, scene.height);
  h.storeColors = true;
  uint32_t key = (scene.smooth ? FillKeySmooth : 0u) | (scene.dither ? FillKeyDither : 0u);
  for (const SceneTriangle& t : scene.triangles) {
    TestVertex a = toVertex(t.v[0]), b = toVertex(t.v[1]), c = toVertex(t.v[2]);
    h.draw(key, &a, &b, &c);
  }
  EXPECT_LE(h.maxHits(), 1) << "a pixel was drawn twice";
  EXPECT_EQ(h.addressErrors, 0);
  if (scene.coveredPixels >= 0) {
    int lit = 0;
    for (int y = 0; y < scene.height; ++y)
      for (int x = 0; x < scene.width; ++x) lit += h.storedColor(x, y) != 0;
    EXPECT_EQ(lit, scene.coveredPixels);
    EXPECT_EQ(h.covered(), scene.coveredPixels);
  }
  for (const ScenePixel& p : scene.pixels)
    EXPECT_EQ(h.storedColor(p.x, p.y), p.value) << "pixel (" << p.x << ", " << p.y << ")";
}

INSTANTIATE_TEST_SUITE_P(Scenes, FillSceneTest, ::testing::ValuesIn(fillScenes()),
                         [](const ::testing::TestParamInfo<FillScene>& info) { return std::string(info.param.name); });

}  // namespace

void PrintTo(const FillScene& scene, std::ostream* os) { *os << scene.name; }
