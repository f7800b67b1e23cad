// The benchmark's workloads: fixed geometry drawn in immediate mode into a
// 1024 x 768 target, the same for every backend.
#pragma once
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace bench {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

struct BenchVertex {
  float x, y, z;
  float r, g, b, a;
  float s = 0, t = 0;
};

struct Workload {
  std::string name;
  std::string description;
  bool blend;
  std::vector<BenchVertex> vertices;   // three per triangle
  double pixels;                       // covered area of one run
  bool textured = false;               // a 256 x 256 RGBA8 texture, GL_LINEAR, GL_MODULATE
  double triangles() const { return static_cast<double>(vertices.size() / 3); }
};

// Window depth w in object z under glOrtho(..., -1, 1).
inline float objectZ(double windowZ) { return static_cast<float>(1.0 - 2.0 * windowZ); }

// Full-screen quads, each repeat nearer than the one before, so that every
// fragment passes GL_LESS.
inline Workload fullScreenQuads(const char* name, const char* description, bool blend, bool textured = false) {
  Workload w{name, description, blend, {}, 0, textured};
  const int repeats = 16;
  for (int i = 0; i < repeats; ++i) {
    float z = objectZ(0.9 - 0.8 * i / repeats);
    float alpha = blend ? 0.5f : 1.0f;
    BenchVertex v[4] = {{0, 0, z, 1, 0, 0, alpha, 0, 0},
                        {kWidth, 0, z, 0, 1, 0, alpha, 4, 0},
                        {kWidth, kHeight, z, 0, 0, 1, alpha, 4, 3},
                        {0, kHeight, z, 1, 1, 1, alpha, 0, 3}};
    for (int k : {0, 1, 2, 0, 2, 3}) w.vertices.push_back(v[k]);
    w.pixels += static_cast<double>(kWidth) * kHeight;
  }
  return w;
}

// Right triangles of the given area, turned at random, nearer one by one.
inline Workload scattered(std::string name, std::string description, int count, double area, bool scanOrder) {
  Workload w{std::move(name), std::move(description), false, {}, 0};
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  double leg = std::sqrt(2.0 * area);
  double margin = leg * 1.5;
  int columns = static_cast<int>(std::sqrt(count * static_cast<double>(kWidth) / kHeight));
  if (columns < 1) columns = 1;
  for (int i = 0; i < count; ++i) {
    double x, y;
    if (scanOrder) {
      int row = i / columns, column = i % columns;
      int rows = (count + columns - 1) / columns;
      x = margin + (kWidth - 2 * margin) * (column + 0.5) / columns;
      y = margin + (kHeight - 2 * margin) * (row + 0.5) / rows;
    } else {
      x = margin + (kWidth - 2 * margin) * unit(random);
      y = margin + (kHeight - 2 * margin) * unit(random);
    }
    double angle = 2.0 * M_PI * unit(random);
    double ux = leg * std::cos(angle), uy = leg * std::sin(angle);
    float z = objectZ(0.95 - 0.9 * i / count);
    auto color = [&] { return static_cast<float>(unit(random)); };
    w.vertices.push_back({static_cast<float>(x), static_cast<float>(y), z, color(), color(), color(), 1});
    w.vertices.push_back({static_cast<float>(x + ux), static_cast<float>(y + uy), z, color(), color(), color(), 1});
    w.vertices.push_back({static_cast<float>(x - uy), static_cast<float>(y + ux), z, color(), color(), color(), 1});
    w.pixels += area;
  }
  return w;
}

inline std::vector<Workload> mainWorkloads() {
  std::vector<Workload> list;
  list.push_back(fullScreenQuads("fullscreen", "full-screen smooth quads, depth tested, each nearer", false));
  list.push_back(fullScreenQuads("fullscreen-blend", "the same, blended (src alpha, 1 - src alpha)", true));
  list.push_back(fullScreenQuads("fullscreen-textured", "the same unblended, textured (GL_LINEAR, GL_MODULATE)",
                                 false, true));
  list.push_back(scattered("small-random", "100,000 smooth depth-tested triangles of 10 pixels, random", 100000, 10.0, false));
  list.push_back(scattered("small-scan", "the same in scan order", 100000, 10.0, true));
  list.push_back(scattered("medium", "10,000 smooth depth-tested triangles of 1,000 pixels", 10000, 1000.0, false));
  return list;
}

// The cost-growth series: random smooth depth-tested triangles of 2 to 8192
// pixels, always 2^21 pixels in all, so that the cost per pixel shows how the
// per-triangle share fades as triangles grow.
constexpr double kGrowthPixels = 2097152.0;

inline std::vector<Workload> growthWorkloads() {
  std::vector<Workload> list;
  for (int area = 2; area <= 8192; area *= 4) {
    int count = static_cast<int>(kGrowthPixels / area);
    char description[96];
    std::snprintf(description, sizeof description, "%d smooth depth-tested triangles of %d pixels, random", count,
                  area);
    list.push_back(scattered("growth-" + std::to_string(area), description, count, area, false));
  }
  return list;
}

}  // namespace bench
