// The README's program of one's own: the README shows the file as it is,
// and the program the build made draws its triangle and writes it out.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include "scratch.h"

namespace {
std::string sourceFile(const std::string& path) {
  std::ifstream in(std::string(KORVEL_SOURCE_DIR) + "/" + path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Rgb {
  int r, g, b;
};

TEST(ReadmeExample, TheReadmeShowsTheExampleFileAsItIs) {
  const std::string example = sourceFile("tools/examples/own_program.cpp");
  ASSERT_FALSE(example.empty());
  EXPECT_NE(sourceFile("README.md").find("```cpp\n" + example + "```\n"), std::string::npos)
      << "README.md must hold tools/examples/own_program.cpp verbatim in its ```cpp block";
}

TEST(ReadmeExample, TheProgramWritesItsTriangleOverTheClearColour) {
  ScratchFolder scratch;
  const std::string picture = scratch.file("triangle.ppm");
  ASSERT_EQ(std::system((std::string(KORVEL_OWN_PROGRAM) + " " + picture).c_str()), 0);
  const std::string ppm = scratch.read("triangle.ppm");
  const std::string header = "P6 64 64 255\n";
  ASSERT_EQ(ppm.size(), header.size() + 64 * 64 * 3);
  ASSERT_EQ(ppm.substr(0, header.size()), header);
  // Rows from the top; GL's row y is picture row 63 - y.
  auto at = [&](int x, int glY) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(ppm.data()) + header.size() + ((63 - glY) * 64 + x) * 3;
    return Rgb{p[0], p[1], p[2]};
  };
  for (Rgb corner : {at(0, 0), at(63, 0), at(0, 63), at(63, 63)}) {
    EXPECT_EQ(corner.r, 0);
    EXPECT_EQ(corner.g, 0);
    EXPECT_NEAR(corner.b, 128, 1);
  }
  // Near each vertex its own colour dominates; inside, the three shares sum
  // to one (give or take the dither).
  EXPECT_GT(at(9, 8).r, 200);
  EXPECT_GT(at(54, 8).g, 200);
  EXPECT_GT(at(32, 54).b, 200);
  const Rgb centre = at(32, 28);
  EXPECT_NEAR(centre.r + centre.g + centre.b, 255, 6);
}
}  // namespace
