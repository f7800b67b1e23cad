// Per-pixel fog (the GL_NICEST hint) through the loader: a quad at eye
// distance 5 fogged by each mode with the factor 0, one half and 1, on both
// pixel formats, read back exactly.
#include <cmath>
#include <string>
#include "picture_fixture.h"

namespace {

struct FogCase {
  const char* name;
  GLenum mode;
  float start, end, density;
  uint32_t xrgb, rgb565;   // the fogged pixel
};

// Quad colour (0.8, 0.4, 0) and fog colour (0, 0.4, 0.8): as bytes of the
// colour stage (204, 102, 0) and (0, 102, 204) on XRGB, (202, 102, 4) and
// (0, 102, 204) on 5:6:5, whose store keeps the top 5, 6 and 5 bits. A factor
// of one half gives byte sums that are even, so no result lies on a rounding
// tie.
const double kLn2 = std::log(2.0);
const FogCase kFogCases[] = {
    {"LinearFactor0", GL_LINEAR, 0, 5, 1, 0x0066CC, 0x0339},
    {"LinearFactorOneHalf", GL_LINEAR, 3, 7, 1, 0x666666, 0x632D},
    {"LinearFactor1", GL_LINEAR, 5, 9, 1, 0xCC6600, 0xCB20},
    {"ExpFactor0", GL_EXP, 0, 1, 100, 0x0066CC, 0x0339},
    {"ExpFactorOneHalf", GL_EXP, 0, 1, float(kLn2 / 5), 0x666666, 0x632D},
    {"ExpFactor1", GL_EXP, 0, 1, 0, 0xCC6600, 0xCB20},
    {"Exp2Factor0", GL_EXP2, 0, 1, 10, 0x0066CC, 0x0339},
    {"Exp2FactorOneHalf", GL_EXP2, 0, 1, float(std::sqrt(kLn2) / 5), 0x666666, 0x632D},
    {"Exp2Factor1", GL_EXP2, 0, 1, 0, 0xCC6600, 0xCB20},
};

struct FogRun {
  int bits;
  FogCase c;
};

std::vector<FogRun> fogRuns() {
  std::vector<FogRun> runs;
  for (int bits : {32, 16})
    for (const FogCase& c : kFogCases) runs.push_back({bits, c});
  return runs;
}

void PrintTo(const FogRun& r, std::ostream* os) { *os << r.bits << "-bit " << r.c.name; }

class PerPixelFogTest : public PictureTest, public testing::WithParamInterface<FogRun> {
 protected:
  // A 16 x 16 memory DC seen through glOrtho(0, 16, 0, 16, 0, 10): object z
  // -5 is eye z -5, eye distance 5.
  void SetUp() override {
    PictureTest::SetUp();
    ASSERT_TRUE(onMemoryDc(GetParam().bits, 16, 16));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 16, 0, 16, 0, 10);
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_DITHER);
    glEnable(GL_FOG);
    glHint(GL_FOG_HINT, GL_NICEST);
  }
};

}  // namespace

TEST_P(PerPixelFogTest, TheFactorOfTheEyeDistanceMixesColourAndFogColour) {
  const FogCase& c = GetParam().c;
  const GLfloat fogColor[4] = {0.0f, 0.4f, 0.8f, 1.0f};
  glFogfv(GL_FOG_COLOR, fogColor);
  glFogi(GL_FOG_MODE, GLint(c.mode));
  glFogf(GL_FOG_START, c.start);
  glFogf(GL_FOG_END, c.end);
  glFogf(GL_FOG_DENSITY, c.density);
  fill(0);
  glColor3f(0.8f, 0.4f, 0.0f);
  glBegin(GL_QUADS);
  glVertex3f(0, 0, -5);
  glVertex3f(16, 0, -5);
  glVertex3f(16, 16, -5);
  glVertex3f(0, 16, -5);
  glEnd();
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  const uint32_t expected = GetParam().bits == 32 ? c.xrgb : c.rgb565;
  EXPECT_EQ(pixel(8, 8), expected) << std::hex << pixel(8, 8);
  EXPECT_EQ(countChanged(expected), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PerPixelFogTest, testing::ValuesIn(fogRuns()),
                         [](const testing::TestParamInfo<FogRun>& info) {
                           return std::string(info.param.bits == 32 ? "Xrgb_" : "Rgb565_") + info.param.c.name;
                         });
