// Control-point helpers of the evaluator maps.
#include <gtest/gtest.h>
#include <vector>
#include "gl/geometry/map_points.h"

namespace {
// The three -1 cases are direct neighbours of valid targets: one below the first MAP1 target and
// one above the last target of each map family, so an off-by-one range check shows up here.
TEST(MapPoints, ComponentsByTarget) {
  struct Case {
    GLenum target;
    int32_t k;
  };
  for (Case c : {Case{GL_MAP1_COLOR_4, 4}, Case{GL_MAP1_INDEX, 1}, Case{GL_MAP1_NORMAL, 3},
                 Case{GL_MAP1_TEXTURE_COORD_1, 1}, Case{GL_MAP1_TEXTURE_COORD_2, 2}, Case{GL_MAP1_TEXTURE_COORD_3, 3},
                 Case{GL_MAP1_TEXTURE_COORD_4, 4}, Case{GL_MAP1_VERTEX_3, 3}, Case{GL_MAP1_VERTEX_4, 4},
                 Case{GL_MAP2_COLOR_4, 4}, Case{GL_MAP2_INDEX, 1}, Case{GL_MAP2_NORMAL, 3},
                 Case{GL_MAP2_TEXTURE_COORD_2, 2}, Case{GL_MAP2_VERTEX_3, 3}, Case{GL_MAP2_VERTEX_4, 4},
                 Case{GL_MAP1_COLOR_4 - 1, -1}, Case{GL_MAP1_VERTEX_4 + 1, -1}, Case{GL_MAP2_VERTEX_4 + 1, -1}})
    EXPECT_EQ(__glMapTargetIndex(c.target), c.k) << std::hex << c.target;
  // The count is values per point times the orders: 3 * 4 = 12 for a curve, 3 * 4 * 5 = 60 for a
  // surface.
  EXPECT_EQ(__glMap1PointCount(3, 4), 12);
  EXPECT_EQ(__glMap2PointCount(3, 4, 5), 60);
}

TEST(MapPoints, StridedPointsBecomeDense) {
  // Three points of two values, four values apart.
  const float strided[12] = {1, 2, -1, -1, 3, 4, -1, -1, 5, 6, -1, -1};
  std::vector<float> out(6, 0.0f);
  // The stride counts floats, not bytes: points are read at offsets 0, 4 and 8, and the -1 fillers
  // must not reach the output.
  __glCopyMap1Floats(2, 3, 4, strided, out.data());
  EXPECT_EQ(out, (std::vector<float>{1, 2, 3, 4, 5, 6}));
  const double doubles[6] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
  __glConvertMap1Doubles(2, 3, 2, doubles, out.data());
  EXPECT_EQ(out, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}));
}

TEST(MapPoints, GridPointsRunWithVFastest) {
  // k = 1, uorder 2, vorder 3, from a source laid out with u fastest.
  const float uFastest[6] = {0, 10, 1, 11, 2, 12};   // (i, j) at i + 2j
  std::vector<float> out(6, -1.0f);
  // Point (i, j) is read at i * 1 + j * 2 and written at i * 3 + j, so (1, 0) moves from index 1
  // to index 3.
  __glCopyMap2Floats(1, 2, 3, 1, 2, uFastest, out.data());
  EXPECT_EQ(out, (std::vector<float>{0, 1, 2, 10, 11, 12}));
  const double dense[6] = {0, 1, 2, 10, 11, 12};
  __glConvertMap2Doubles(1, 2, 3, 3, 1, dense, out.data());
  EXPECT_EQ(out, (std::vector<float>{0, 1, 2, 10, 11, 12}));
  const float dense2[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  std::vector<float> grid(12, 0.0f);
  // Strides 6 and 2 already describe the output order, so the copy must change nothing.
  __glCopyMap2Floats(2, 2, 3, 6, 2, dense2, grid.data());
  EXPECT_EQ(grid, std::vector<float>(dense2, dense2 + 12));
}
}  // namespace
