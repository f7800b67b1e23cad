// Scenes of the chip batch tests: the view of a 100 x 100 window in which
// vertex words read as window pixels, client arrays of points with colour
// bytes and texture coordinates, and the shapes the tests draw.
#pragma once
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace chip_batch_scenes {
struct Point {
  float x, y;
};

inline float wordFloat(uint32_t word) {
  float f;
  std::memcpy(&f, &word, sizeof f);
  return f;
}

// glOrtho(0, 100, 0, 100, -1, 1), glTranslatef(0, 0, -0.5) and the vertex
// array on; the first buffer access takes the window's pending change
// notice, which drops the packets not yet submitted, so it is taken here.
inline void setUpView() {
  glMatrixMode(GL_PROJECTION);
  glOrtho(0, 100, 0, 100, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(0, 0, -0.5f);
  glEnableClientState(GL_VERTEX_ARRAY);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glFinish();
}

// Vertices (x, y, 0), colours of one byte quadruple each (none: the colour
// array off) and texture coordinates from the vertex.
struct ClientArrays {
  std::vector<float> positions, texCoords;
  std::vector<uint32_t> colors;

  void set(const std::vector<Point>& points, const std::vector<uint32_t>& pointColors = {}) {
    positions.clear();
    texCoords.clear();
    for (const Point& p : points) {
      positions.insert(positions.end(), {p.x, p.y, 0.0f});
      texCoords.insert(texCoords.end(), {p.x / 100.0f, p.y / 100.0f});
    }
    colors = pointColors;
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords.data());
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    if (colors.empty()) return glDisableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors.data());
    glEnableClientState(GL_COLOR_ARRAY);
  }
};

// Window drawables are top-down: the chip's y runs from the window's top.
inline void expectAt(const std::vector<uint32_t>& words, Point p, const char* what) {
  EXPECT_NEAR(wordFloat(words[0]), p.x, 1e-2f) << what;
  EXPECT_NEAR(wordFloat(words[1]), 100.0f - p.y, 1e-2f) << what;
}

inline std::vector<Point> line(int n) {
  std::vector<Point> p;
  for (int i = 0; i < n; ++i) p.push_back({float(i) * 0.9f + 2.0f, 50.0f + float(i % 3)});
  return p;
}

inline std::vector<Point> strip(int n) {
  std::vector<Point> p;
  for (int i = 0; i < n; ++i) p.push_back({5.0f + float(i / 2) * 1.8f, i & 1 ? 20.0f : 40.0f});
  return p;
}

// n vertices counter-clockwise around (cx, 50).
inline std::vector<Point> circle(int n, float radius = 40.0f, float cx = 50.0f) {
  std::vector<Point> p;
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * M_PI * i / n;
    p.push_back({cx + radius * float(std::cos(a)), 50.0f + radius * float(std::sin(a))});
  }
  return p;
}

// Triangles back, front, back; and a strip whose first triangle alone faces back.
inline const std::vector<Point> kAlternatingFaces = {{50, 50}, {50, 60}, {60, 50}, {60, 40}, {50, 30}};
inline const std::vector<Point> kFirstFacesBack = {{70, 55}, {50, 50}, {60, 60}, {60, 50}, {70, 60}, {70, 50}};
}  // namespace chip_batch_scenes
