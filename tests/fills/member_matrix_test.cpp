// The untextured states of the specialised fills: dithering, shading, depth,
// stencil and what alpha is needed for. Each state installs its member, every
// member is reached, and each gives exactly the colour, depth and stencil of
// the generic fill, which a second process draws under __GL_GENERIC_SETUP.
#include <cstddef>
#include <cstdio>
#include <set>
#include <string>
#include "fill_scenes.h"
#include "picture_fixture.h"
#include "second_process.h"

namespace {

constexpr int kSize = 64;

// One state's picture: colour, depth and stencil of every pixel, and the
// fill that drew it.
struct MatrixImage {
  int fillKey;
  std::vector<uint32_t> words;
};

class MemberMatrixTest : public PictureTest {
 protected:
  // Every state of the matrix on a 5:6:5 and an XRGB bitmap, in order.
  std::vector<MatrixImage> drawAll() {
    std::vector<MatrixImage> images;
    for (int bits : {16, 32})
      for (const FillState& s : fillMemberMatrix()) {
        TearDown();
        SetUp();
        images.push_back(draw(bits, s));
      }
    return images;
  }

  static uint32_t expectedKey(int bits, const FillState& s) { return bits == 16 ? s.key : s.key & ~0x01u; }

  static std::string path() { return std::getenv("KORVEL_MATRIX_FILE"); }

 private:
  MatrixImage draw(int bits, const FillState& s) {
    EXPECT_TRUE(onMemoryDc(bits, kSize, kSize));
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) setPixel(x, y, ((x + y) & 4) ? 0x4208 * (bits == 16) + 0x404040 * (bits == 32) : 0);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    s.dither ? glEnable(GL_DITHER) : glDisable(GL_DITHER);
    glShadeModel(s.smooth ? GL_SMOOTH : GL_FLAT);
    if (s.depthTest) glEnable(GL_DEPTH_TEST);
    if (s.stencilTest) {
      glEnable(GL_STENCIL_TEST);
      glStencilFunc(GL_ALWAYS, 0x5A, 0xFF);
      glStencilOp(GL_KEEP, GL_INCR, GL_REPLACE);
    }
    if (s.alpha == AlphaUse::AlphaTest) {
      glEnable(GL_ALPHA_TEST);
      glAlphaFunc(GL_GREATER, 0.6f);
    } else if (s.alpha == AlphaUse::Blend) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    std::vector<PictureVertex> v;
    for (const SceneVertex& d : dyadicScene()) v.push_back({d.x, d.y, objectZ(d.z), d.r, d.g, d.b, d.a});
    triangles(GL_TRIANGLES, v);
    // The second triangle again, nearer, over the first.
    for (PictureVertex& p : v) p.z = objectZ(0.125);
    triangles(GL_TRIANGLES, {v[3], v[4], v[5]});
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    MatrixImage image{installedFillKey(), {}};
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        image.words.push_back(pixel(x, y));
        image.words.push_back(storedDepth(x, y));
        image.words.push_back(storedStencil(x, y));
      }
    return image;
  }
};

class GenericSetupProcess : public MemberMatrixTest {
 protected:
  void SetUp() override {
    if (!inSecondProcess()) GTEST_SKIP() << "runs in the second process only";
    MemberMatrixTest::SetUp();
  }
};

}  // namespace

TEST_F(MemberMatrixTest, EveryUntexturedMemberIsInstalledAndGivesThePixelsOfTheGenericFill) {
  const std::string file = scratch()->file("generic.bin");
  ASSERT_EQ(runInSecondProcess("GenericSetupProcess.*", {"__GL_GENERIC_SETUP=1", "KORVEL_MATRIX_FILE=" + file}), 0);
  std::FILE* in = std::fopen(file.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  const std::vector<MatrixImage> members = drawAll();
  const std::vector<FillState> states = fillMemberMatrix();
  std::set<uint32_t> reached;
  for (size_t i = 0; i < members.size(); ++i) {
    const int bits = i < states.size() ? 16 : 32;
    const FillState& s = states[i % states.size()];
    SCOPED_TRACE(testing::Message() << bits << "-bit, key 0x" << std::hex << s.key);
    EXPECT_EQ(members[i].fillKey, int(expectedKey(bits, s)));
    reached.insert(uint32_t(members[i].fillKey));
    std::vector<uint32_t> generic(members[i].words.size());
    ASSERT_EQ(std::fread(generic.data(), sizeof(uint32_t), generic.size(), in), generic.size());
    size_t differing = 0;
    for (size_t w = 0; w < generic.size(); ++w) differing += generic[w] != members[i].words[w];
    EXPECT_EQ(differing, 0u) << "words that differ from the generic fill's";
  }
  std::fclose(in);
  EXPECT_EQ(reached.size(), 32u) << "untextured members reached";
}

TEST_F(GenericSetupProcess, DrawsTheMatrix) {
  const std::vector<MatrixImage> images = drawAll();
  std::FILE* out = std::fopen(path().c_str(), "wb");
  ASSERT_NE(out, nullptr);
  for (const MatrixImage& image : images) {
    EXPECT_EQ(image.fillKey, 0x100) << "the generic fill";
    std::fwrite(image.words.data(), sizeof(uint32_t), image.words.size(), out);
  }
  std::fclose(out);
}
