// The scene tables drawn with the specialised members and a stand-in
// colour-and-store stage.
#include "fill_harness.h"
#include "fill_scenes.h"

namespace {

TestVertex toVertex(const SceneVertex& s) { return fillVertex(s.x, s.y, s.z, s.r, s.g, s.b, s.a); }

class FillSceneTest : public ::testing::TestWithParam<FillScene> {};

// The triangles glBegin(mode) makes of the vertices, the provoking vertex
// last, as the primitive assembly hands them on.
std::vector<TestVertex> assemble(const FillScene& scene) {
  const std::vector<SceneVertex>& v = scene.vertices;
  std::vector<TestVertex> t;
  auto add = [&](size_t i) { t.push_back(toVertex(v[i])); };
  // Writing the bound as i + 2 < size keeps the unsigned arithmetic from wrapping on short lists,
  // so fewer than three vertices give no triangle and leftovers are dropped. Lists step by three,
  // strips and fans by one: four fan vertices give (0,1,2) and (0,2,3).
  for (size_t i = 0; i + 2 < v.size(); i += scene.mode == GL_TRIANGLES ? 3 : 1) {
    if (scene.mode == GL_TRIANGLE_FAN) {
      add(0), add(i + 1), add(i + 2);
    } else if (scene.mode == GL_TRIANGLE_STRIP && (i & 1)) {
      // Odd strip triangles swap their first two vertices to keep the winding of the even ones,
      // while i + 2 stays last as the provoking vertex. Four vertices give (0,1,2), then (2,1,3).
      add(i + 1), add(i), add(i + 2);
    } else {
      add(i), add(i + 1), add(i + 2);
    }
  }
  return t;
}

std::vector<uint32_t> draw(FillHarness& h, const FillScene& scene) {
  h.storeColors = true;
  uint32_t key = (scene.smooth ? FillKeySmooth : 0u) | (scene.dither ? FillKeyDither : 0u);
  std::vector<TestVertex> t = assemble(scene);
  for (size_t i = 0; i + 2 < t.size(); i += 3) h.draw(key, &t[i], &t[i + 1], &t[i + 2]);
  std::vector<uint32_t> image;
  // Rows run from y = 0 upwards, so two images compare pixel for pixel only if their scenes have
  // the same width.
  for (int y = 0; y < scene.height; ++y)
    for (int x = 0; x < scene.width; ++x) image.push_back(h.storedColor(x, y));
  return image;
}

TEST_P(FillSceneTest, GivesItsPixels) {
  const FillScene& scene = GetParam();
  FillHarness h(scene.format, scene.width, scene.height);
  std::vector<uint32_t> image = draw(h, scene);
  EXPECT_LE(h.maxHits(), 1) << "a pixel was drawn twice";
  EXPECT_EQ(h.addressErrors, 0);
  // A negative count means the scene states none.
  if (scene.coveredPixels >= 0) {
    int lit = 0;
    for (uint32_t p : image) lit += p != 0;
    EXPECT_EQ(lit, scene.coveredPixels);
    // Equal to the lit count as well, so a covered pixel that is stored as black fails the test.
    EXPECT_EQ(h.covered(), scene.coveredPixels);
  }
  for (const ScenePixel& p : scene.pixels)
    EXPECT_EQ(h.storedColor(p.x, p.y), p.value) << "pixel (" << p.x << ", " << p.y << ")";
  if (scene.sameAs) {
    for (const FillScene& other : fillScenes())
      if (std::string(other.name) == scene.sameAs) {
        FillHarness reference(other.format, other.width, other.height);
        EXPECT_EQ(image, draw(reference, other));
        // Two empty images would also compare equal, so the reference must have drawn something.
        EXPECT_GT(reference.covered(), 100);
      }
  }
}

// Every untextured state of the matrix has its member, and on the exact
// scene all members with one colour scheme give the same pixels.
TEST(FillMemberMatrix, EveryUntexturedStateHasItsMember) {
  std::vector<uint32_t> byColorScheme[4];
  for (const FillState& state : fillMemberMatrix()) {
    ASSERT_NE(RgbaTriangleFillPicks[state.key], nullptr);
    FillHarness h(5, 64, 64);
    h.storeColors = true;
    std::vector<SceneVertex> scene = dyadicScene();
    std::vector<TestVertex> v;
    for (const SceneVertex& s : scene) v.push_back(toVertex(s));
    h.draw(state.key, &v[0], &v[1], &v[2]);
    h.draw(state.key, &v[3], &v[4], &v[5]);
    std::vector<uint32_t> image;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) image.push_back(h.storedColor(x, y));
    // The low two bits of the key pick the group, so 0x12 and 0x36 would share group 2. The first
    // state met in a group becomes the reference for the later ones.
    std::vector<uint32_t>& reference = byColorScheme[state.key & 3];
    if (reference.empty())
      reference = image;
    else
      EXPECT_EQ(image, reference) << "key 0x" << std::hex << state.key;
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, FillSceneTest, ::testing::ValuesIn(fillScenes()),
                         [](const ::testing::TestParamInfo<FillScene>& info) { return std::string(info.param.name); });

}  // namespace

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FillScene, outside the unnamed one.
void PrintTo(const FillScene& scene, std::ostream* os) { *os << scene.name; }
