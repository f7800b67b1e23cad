// Scenes of triangles with the pixels they must give, in buffer coordinates
// as glOrtho(0, W, 0, H, -1, 1) makes them (window x, y = object x, y), with
// window depth and GL colours. The unit tests draw them with the specialised
// members; the same tables can be drawn through the loader with glBegin
// (GL_TRIANGLES) and read back from a memory DC cleared to black.
#pragma once
#include <cstdint>
#include <vector>

struct SceneVertex {
  float x, y, z;
  float r, g, b, a;
};

struct SceneTriangle {
  SceneVertex v[3];
};

struct ScenePixel {
  int x, y;
  uint32_t value;   // the stored pixel
};

struct FillScene {
  const char* name;
  int format;   // 5 RGB 5:6:5, 10 XRGB 8:8:8:8
  int width, height;
  bool smooth, dither;
  std::vector<SceneTriangle> triangles;
  int coveredPixels;                // pixels that are not black afterwards
  std::vector<ScenePixel> pixels;   // some of them, exactly
};

namespace scene_data {

inline SceneVertex white(float x, float y) { return {x, y, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f}; }
inline SceneVertex red(float x, float y, float r) { return {x, y, 0.0f, r, 0.0f, 0.0f, 1.0f}; }

inline std::vector<ScenePixel> lowerLeftHalf() {
  std::vector<ScenePixel> p;
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i + j <= 7; ++i) p.push_back({i, j, 0xFFFFFF});
  return p;
}

inline std::vector<ScenePixel> chunkRow31() {
  std::vector<ScenePixel> p;
  for (int i = 0; i <= 62; ++i) p.push_back({i, 31, static_cast<uint32_t>(2 * i + 1) << 16});
  p.push_back({63, 31, 0});
  return p;
}

}  // namespace scene_data

inline std::vector<FillScene> fillScenes() {
  using namespace scene_data;
  return {
      {"LowerLeftHalf", 10, 16, 16, false, false, {{{white(0, 0), white(8, 0), white(0, 8)}}}, 36, lowerLeftHalf()},
      {"UpperRightHalf", 10, 16, 16, false, false, {{{white(8, 0), white(8, 8), white(0, 8)}}}, 28,
       {{7, 1, 0xFFFFFF}, {1, 7, 0xFFFFFF}, {7, 7, 0xFFFFFF}, {6, 0, 0}, {0, 6, 0}}},
      {"WholeSquare", 10, 16, 16, false, false,
       {{{white(0, 0), white(8, 0), white(0, 8)}}, {{white(8, 0), white(8, 8), white(0, 8)}}}, 64, {}},
      {"OffGridSix", 10, 16, 16, false, false, {{{white(2.5f, 1.5f), white(6.5f, 1.5f), white(2.5f, 5.5f)}}}, 6,
       {{3, 2, 0xFFFFFF}, {4, 2, 0xFFFFFF}, {5, 2, 0xFFFFFF}, {3, 3, 0xFFFFFF}, {4, 3, 0xFFFFFF}, {3, 4, 0xFFFFFF}}},
      {"SliverBetweenRowCentres", 10, 16, 16, false, false,
       {{{white(0.1f, 0.1f), white(7.9f, 0.2f), white(0.1f, 0.3f)}}}, 0, {}},
      {"SliverBetweenColumnCentres", 10, 16, 16, false, false,
       {{{white(3.1f, 0), white(3.4f, 0), white(3.2f, 8)}}}, 0, {}},
      {"Collinear", 10, 16, 16, false, false, {{{white(0, 0), white(4, 4), white(8, 8)}}}, 0, {}},
      {"RepeatedVertex", 10, 16, 16, false, false, {{{white(2, 2), white(2, 2), white(6, 5)}}}, 0, {}},
      {"SmoothRed", 10, 64, 64, true, false, {{{red(10, 10, 0), red(30, 20, 1), red(10, 30, 0)}}}, 200,
       {{10, 10, 6 << 16}, {10, 11, 6 << 16}, {11, 11, 19 << 16}, {12, 11, 32 << 16}, {13, 11, 0}, {11, 10, 0}}},
      {"SmoothRedMirrored", 10, 64, 64, true, false, {{{red(30, 10, 0), red(10, 20, 1), red(30, 30, 0)}}}, 200,
       {{29, 10, 6 << 16}, {29, 11, 6 << 16}, {28, 11, 19 << 16}, {27, 11, 32 << 16}, {26, 11, 0}, {28, 10, 0}}},
      {"TwoChunkRows", 10, 64, 64, true, false,
       {{{red(0, 0, 0), red(64, 32, 128.0f / 255.0f), red(0, 64, 0)}}}, -1, chunkRow31()},
      {"Flat565", 5, 16, 16, false, false,
       {{{{0, 0, 0, 1, 0.25f, 0, 1}, {16, 0, 0, 1, 0.25f, 0, 1}, {0, 16, 0, 1, 0.25f, 0, 1}}}}, 136,
       {{0, 0, 0xFA00}, {5, 5, 0xFA00}, {15, 0, 0xFA00}, {0, 15, 0xFA00}}},
      {"DitheredExactRed565", 5, 16, 16, false, true,
       {{{{0, 0, 0, 1, 0, 0, 1}, {16, 0, 0, 1, 0, 0, 1}, {0, 16, 0, 1, 0, 0, 1}}}}, 136,
       {{0, 0, 0xF800}, {1, 0, 0xF800}, {3, 2, 0xF800}, {7, 7, 0xF800}}},
  };
}
