// Scenes of triangles with the pixels they must give, in buffer coordinates
// as glOrtho(0, W, 0, H, -1, 1) makes them (window x, y = object x, y), with
// window depth and GL colours. The unit tests draw them with the specialised
// members; the same tables can be drawn through the loader with glBegin(mode)
// and read back from a memory DC cleared to black.
#pragma once
#include <GL/gl.h>
#include <cstdint>
#include <vector>

struct SceneVertex {
  float x, y, z;
  float r, g, b, a;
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
  GLenum mode;   // GL_TRIANGLES, GL_TRIANGLE_STRIP or GL_TRIANGLE_FAN
  std::vector<SceneVertex> vertices;
  int coveredPixels;                // pixels that are not black afterwards; -1 unchecked
  std::vector<ScenePixel> pixels;   // some of them, exactly
  const char* sameAs = nullptr;     // a scene whose every pixel this one gives too
};

namespace scene_data {

inline SceneVertex white(float x, float y) { return {x, y, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f}; }
inline SceneVertex red(float x, float y, float r) { return {x, y, 0.0f, r, 0.0f, 0.0f, 1.0f}; }
inline SceneVertex shaded(float x, float y) { return {x, y, 0.0f, x / 64.0f, y / 64.0f, 0.5f, 1.0f}; }

// A strip over three squares with a repeated vertex, and the triangles it
// makes, in the strip's own vertex orders.
inline std::vector<SceneVertex> stripVertices() {
  return {shaded(0, 0), shaded(0, 8), shaded(8, 0), shaded(8, 8), shaded(8, 8), shaded(16, 0), shaded(16, 9), shaded(25, 1)};
}
inline std::vector<SceneVertex> stripAsTriangles() {
  std::vector<SceneVertex> v = stripVertices(), t;
  for (size_t i = 0; i + 2 < v.size(); ++i) {
    bool odd = i & 1;
    t.push_back(v[odd ? i + 1 : i]);
    t.push_back(v[odd ? i : i + 1]);
    t.push_back(v[i + 2]);
  }
  return t;
}

// Sixteen triangles around (20.3, 19.7) over a half disc.
inline std::vector<SceneVertex> fanVertices() {
  std::vector<SceneVertex> v = {shaded(20.3f, 19.7f)};
  const float rim[17][2] = {{38, 20}, {37.4f, 24.9f}, {35.6f, 29.2f}, {32.7f, 32.8f}, {29, 35.6f}, {24.6f, 37.4f},
                            {20, 38}, {15.4f, 37.5f}, {11, 35.7f}, {7.3f, 32.9f}, {4.4f, 29.1f}, {2.6f, 24.8f},
                            {2, 20}, {2.6f, 15.3f}, {4.4f, 11}, {7.2f, 7.3f}, {11, 4.3f}};
  for (const auto& p : rim) v.push_back(shaded(p[0], p[1]));
  return v;
}
inline std::vector<SceneVertex> fanAsTriangles() {
  std::vector<SceneVertex> v = fanVertices(), t;
  for (size_t i = 1; i + 1 < v.size(); ++i) {
    t.push_back(v[0]);
    t.push_back(v[i]);
    t.push_back(v[i + 1]);
  }
  return t;
}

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
  const GLenum T = GL_TRIANGLES;
  return {
      {"LowerLeftHalf", 10, 16, 16, false, false, T, {white(0, 0), white(8, 0), white(0, 8)}, 36, lowerLeftHalf()},
      {"UpperRightHalf", 10, 16, 16, false, false, T, {white(8, 0), white(8, 8), white(0, 8)}, 28,
       {{7, 1, 0xFFFFFF}, {1, 7, 0xFFFFFF}, {7, 7, 0xFFFFFF}, {6, 0, 0}, {0, 6, 0}}},
      {"WholeSquare", 10, 16, 16, false, false, T,
       {white(0, 0), white(8, 0), white(0, 8), white(8, 0), white(8, 8), white(0, 8)}, 64, {}},
      {"OffGridSix", 10, 16, 16, false, false, T, {white(2.5f, 1.5f), white(6.5f, 1.5f), white(2.5f, 5.5f)}, 6,
       {{3, 2, 0xFFFFFF}, {4, 2, 0xFFFFFF}, {5, 2, 0xFFFFFF}, {3, 3, 0xFFFFFF}, {4, 3, 0xFFFFFF}, {3, 4, 0xFFFFFF}}},
      {"SliverBetweenRowCentres", 10, 16, 16, false, false, T,
       {white(0.1f, 0.1f), white(7.9f, 0.2f), white(0.1f, 0.3f)}, 0, {}},
      {"SliverBetweenColumnCentres", 10, 16, 16, false, false, T, {white(3.1f, 0), white(3.4f, 0), white(3.2f, 8)}, 0,
       {}},
      {"Collinear", 10, 16, 16, false, false, T, {white(0, 0), white(4, 4), white(8, 8)}, 0, {}},
      {"RepeatedVertex", 10, 16, 16, false, false, T, {white(2, 2), white(2, 2), white(6, 5)}, 0, {}},
      {"SmoothRed", 10, 64, 64, true, false, T, {red(10, 10, 0), red(30, 20, 1), red(10, 30, 0)}, 200,
       {{10, 10, 6 << 16}, {10, 11, 6 << 16}, {11, 11, 19 << 16}, {12, 11, 32 << 16}, {13, 11, 0}, {11, 10, 0}}},
      {"SmoothRedMirrored", 10, 64, 64, true, false, T, {red(30, 10, 0), red(10, 20, 1), red(30, 30, 0)}, 200,
       {{29, 10, 6 << 16}, {29, 11, 6 << 16}, {28, 11, 19 << 16}, {27, 11, 32 << 16}, {26, 11, 0}, {28, 10, 0}}},
      {"TwoChunkRows", 10, 64, 64, true, false, T, {red(0, 0, 0), red(64, 32, 128.0f / 255.0f), red(0, 64, 0)}, -1,
       chunkRow31()},
      {"Flat565", 5, 16, 16, false, false, T,
       {{0, 0, 0, 1, 0.25f, 0, 1}, {16, 0, 0, 1, 0.25f, 0, 1}, {0, 16, 0, 1, 0.25f, 0, 1}}, 136,
       {{0, 0, 0xFA00}, {5, 5, 0xFA00}, {15, 0, 0xFA00}, {0, 15, 0xFA00}}},
      {"DitheredExactRed565", 5, 16, 16, false, true, T,
       {{0, 0, 0, 1, 0, 0, 1}, {16, 0, 0, 1, 0, 0, 1}, {0, 16, 0, 1, 0, 0, 1}}, 136,
       {{0, 0, 0xF800}, {1, 0, 0xF800}, {3, 2, 0xF800}, {7, 7, 0xF800}}},
      {"StripTriangles", 10, 32, 32, true, false, T, stripAsTriangles(), -1, {}},
      {"Strip", 10, 32, 32, true, false, GL_TRIANGLE_STRIP, stripVertices(), -1, {}, "StripTriangles"},
      {"FanTriangles", 10, 40, 40, true, false, T, fanAsTriangles(), -1, {}},
      {"Fan", 10, 40, 40, true, false, GL_TRIANGLE_FAN, fanVertices(), -1, {}, "FanTriangles"},
  };
}

// The untextured states of the member matrix: dithering, shading, depth and
// stencil tests, and what alpha is needed for. On a 16-bit colour buffer the
// member for `key` serves the state; 24- and 32-bit buffers are never
// dithered, so there the key lacks bit 0x01.
enum class AlphaUse { None, AlphaTest, Blend };

struct FillState {
  bool dither, smooth, depthTest, stencilTest;
  AlphaUse alpha;
  uint32_t key;
};

inline std::vector<FillState> fillMemberMatrix() {
  std::vector<FillState> states;
  for (int bits = 0; bits < 48; ++bits) {
    FillState s{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0,
                static_cast<AlphaUse>(bits >> 4), 0};
    s.key = (s.dither ? 0x01u : 0) | (s.smooth ? 0x02u : 0) | (s.depthTest ? 0x10u : 0) |
            (s.stencilTest ? 0x20u : 0) | (s.alpha != AlphaUse::None ? 0x40u : 0);
    states.push_back(s);
  }
  return states;
}

// A scene whose set-up arithmetic is exact (corners on the 1/16 grid after
// the half-pixel shift, colour and depth gradients of powers of two), on which
// every fill must give exactly the same pixels.
inline std::vector<SceneVertex> dyadicScene() {
  return {{1.5f, 1.5f, 0.25f, 0.0f, 0.0f, 0.0f, 0.5f},   {33.5f, 1.5f, 0.25f, 0.5f, 0.0f, 0.0f, 0.5f},
          {1.5f, 33.5f, 0.75f, 0.0f, 0.5f, 0.0f, 0.5f},  {60.5f, 8.5f, 0.5f, 0.0f, 0.0f, 0.25f, 0.75f},
          {28.5f, 24.5f, 0.5f, 0.25f, 0.25f, 0.25f, 0.75f}, {60.5f, 40.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.75f}};
}
