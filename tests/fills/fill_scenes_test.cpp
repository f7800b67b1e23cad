// The fill scene tables drawn through the loader with glBegin(mode) into a
// memory DC cleared to black: covered pixel counts, exact pixels, and the
// strips and fans that must equal their triangles.
#include <cstddef>
#include <string>
#include "fill_scenes.h"
#include "picture_fixture.h"

namespace {

class FillSceneTest : public PictureTest, public testing::WithParamInterface<FillScene> {
 protected:
  std::vector<uint32_t> draw(const FillScene& scene) {
    EXPECT_TRUE(onMemoryDc(scene.format == 5 ? 16 : 32, scene.width, scene.height));
    fill(0);
    glShadeModel(scene.smooth ? GL_SMOOTH : GL_FLAT);
    if (scene.dither)
      glEnable(GL_DITHER);
    else
      glDisable(GL_DITHER);
    std::vector<PictureVertex> v;
    for (const SceneVertex& s : scene.vertices) v.push_back({s.x, s.y, objectZ(s.z), s.r, s.g, s.b, s.a});
    triangles(scene.mode, v);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return snapshot();
  }
};

const FillScene* sceneNamed(const char* name) {
  static const std::vector<FillScene> scenes = fillScenes();
  for (const FillScene& s : scenes)
    if (std::string(s.name) == name) return &s;
  return nullptr;
}

}  // namespace

TEST_P(FillSceneTest, GivesItsPixels) {
  const FillScene& scene = GetParam();
  std::vector<uint32_t> image = draw(scene);
  if (scene.coveredPixels >= 0) {
    EXPECT_EQ(countChanged(0), scene.coveredPixels);
  }
  for (const ScenePixel& p : scene.pixels) EXPECT_EQ(pixel(p.x, p.y), p.value) << p.x << "," << p.y;
  if (scene.sameAs) {
    const FillScene* other = sceneNamed(scene.sameAs);
    ASSERT_NE(other, nullptr);
    // A second context of the same test draws the other scene.
    TearDown();
    SetUp();
    EXPECT_EQ(draw(*other), image) << "differs from " << scene.sameAs;
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, FillSceneTest, testing::ValuesIn(fillScenes()),
                         [](const testing::TestParamInfo<FillScene>& info) { return std::string(info.param.name); });
