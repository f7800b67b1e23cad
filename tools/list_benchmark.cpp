// Display-list benchmark: geometry-bound workloads (many small coloured,
// lit or textured primitives in a 256 x 256 memory DC) drawn as immediate
// commands and from a list of the same commands, which the optimizer turns
// into vertex blocks and fans. Prints the median of several runs in
// Mvertices/s for each form and the list's speed-up.
//
//   list_benchmark [--runs N] [--frames N]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "host/gdi.h"
#include "loader/loader.h"

namespace {
constexpr int kSize = 256;

struct Workload {
  const char* name;
  void (*setUp)();
  void (*draw)();
  // Counts the vertices given between glBegin and glEnd in one call of draw. main divides by it,
  // so it must change with the loops; the single point of offScreenStrips is left out.
  int vertices;   // per frame
};

constexpr int kGrid = 64;

// Each grid cell as two GL_TRIANGLES triangles sharing a corner.
void cellTriangles() {
  glBegin(GL_TRIANGLES);
  for (int y = 0; y < kGrid; ++y)
    for (int x = 0; x < kGrid; ++x) {
      // Maps cell indices to clip space: with 64 cells d is 0.03125, so x = 0 starts at -1 and x =
      // 63 ends exactly at 1.
      const float x0 = -1.0f + 2.0f * float(x) / kGrid, y0 = -1.0f + 2.0f * float(y) / kGrid, d = 2.0f / kGrid;
      const float corners[6][2] = {{x0, y0}, {x0 + d, y0}, {x0 + d, y0 + d}, {x0, y0}, {x0 + d, y0 + d}, {x0, y0 + d}};
      for (const auto& c : corners) {
        glColor3f(0.5f + 0.5f * c[0], 0.5f + 0.5f * c[1], 0.5f);
        glVertex3f(c[0], c[1], 0.0f);
      }
    }
  glEnd();
}

// Fans of eight triangles around each cell centre, given as GL_TRIANGLES.
void cellFans() {
  glBegin(GL_TRIANGLES);
  for (int y = 0; y < kGrid / 2; ++y)
    for (int x = 0; x < kGrid / 2; ++x) {
      // Only 32 cells a side here, so d is 4/64 = 0.0625 and the first centre lies half a cell in,
      // at -0.96875.
      const float d = 4.0f / kGrid, cx = -1.0f + d * (float(x) + 0.5f), cy = -1.0f + d * (float(y) + 0.5f);
      for (int t = 0; t < 8; ++t) {
        // The step is about pi/4, so eight triangles close the circle. Neighbours compute their
        // shared rim point from the same angle, which keeps the vertices equal.
        const float a0 = 0.785398f * float(t), a1 = 0.785398f * float(t + 1);
        const float p[3][2] = {{cx, cy},
                               {cx + 0.5f * d * std::cos(a0), cy + 0.5f * d * std::sin(a0)},
                               {cx + 0.5f * d * std::cos(a1), cy + 0.5f * d * std::sin(a1)}};
        for (const auto& c : p) {
          glNormal3f(0.0f, 0.0f, 1.0f);
          glVertex3f(c[0], c[1], 0.0f);
        }
      }
    }
  glEnd();
}

void strips() {
  for (int y = 0; y < kGrid; ++y) {
    glBegin(GL_TRIANGLE_STRIP);
    // One column more than there are cells: 65 columns of two vertices make 130 per strip.
    for (int x = 0; x <= kGrid; ++x) {
      const float px = -1.0f + 2.0f * float(x) / kGrid, py = -1.0f + 2.0f * float(y) / kGrid;
      glTexCoord2f(px, py);
      glVertex3f(px, py, 0.0f);
      glTexCoord2f(px, py + 2.0f / kGrid);
      glVertex3f(px, py + 2.0f / kGrid, 0.0f);
    }
    glEnd();
  }
}

// The same strips shifted wholly off the screen after an array draw, so the
// blocks' boxes are tested.
void offScreenStrips() {
  // Client-state calls take effect at once even while a list is compiled, and glDrawArrays reads
  // the array then, so the list keeps the point's data rather than this pointer.
  static const GLfloat point[] = {0.0f, 0.0f};
  glVertexPointer(2, GL_FLOAT, 0, point);
  glEnableClientState(GL_VERTEX_ARRAY);
  glDrawArrays(GL_POINTS, 0, 1);
  glDisableClientState(GL_VERTEX_ARRAY);
  glPushMatrix();
  // Moves x from -1..1 to 2..4, beyond the clip limit of 1. The push and pop around it stop the
  // shift from adding up over frames.
  glTranslatef(3.0f, 0.0f, 0.0f);
  strips();
  glPopMatrix();
}

void lit() {
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
}

void textured() {
  static GLubyte texels[16 * 16 * 4];
  // The product wraps at 256, so i = 7 gives 259 - 256 = 3 and neighbouring texels differ.
  for (size_t i = 0; i < sizeof texels; ++i) texels[i] = GLubyte(i * 37);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  // The default minifying filter needs mipmaps. With level 0 alone the texture would be incomplete
  // and would not be applied.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glEnable(GL_TEXTURE_2D);
}

// Lets main call setUp without a null test.
void none() {}

const Workload kWorkloads[] = {
    {"coloured-triangles", none, cellTriangles, kGrid * kGrid * 6},
    {"lit-fans-as-triangles", lit, cellFans, (kGrid / 2) * (kGrid / 2) * 24},
    {"textured-strips", textured, strips, kGrid * (kGrid + 1) * 2},
    {"off-screen-strips", textured, offScreenStrips, kGrid * (kGrid + 1) * 2},
};

// Undoes what an earlier workload left behind, including the last colour of cellTriangles.
// GL_LIGHT0 may stay enabled, as it has no effect without GL_LIGHTING.
void resetState() {
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glColor3f(1.0f, 1.0f, 1.0f);
}

template <class Draw>
double seconds(int frames, Draw draw) {
  const auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    glClear(GL_COLOR_BUFFER_BIT);
    draw();
  }
  // Waits inside the timed span for the drawing to complete; otherwise queued work could escape
  // the measurement.
  glFinish();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Sorts its own copy. The list must not be empty, which runs >= 1 ensures; an even count takes the
// upper middle, v[2] of four.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

bool makeContext() {
  BitmapInfo info{};
  info.header.size = sizeof(BitmapInfoHeader);
  info.header.width = kSize;
  info.header.height = kSize;
  info.header.planes = 1;
  info.header.bitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = HostCreateDIBSection(nullptr, &info, kDibRgbColors, &bits, nullptr, 0);
  HDC dc = HostCreateCompatibleDC(nullptr);
  if (!bitmap || !dc) return false;
  HostSelectObject(dc, bitmap);
  PixelFormatDescriptor pfd{};
  const int count = HostDescribePixelFormat(dc, 1, sizeof pfd, &pfd);
  int format = 0;
  // Format indices start at 1. The loop ends at the first match, leaving pfd filled with that
  // format for HostSetPixelFormat.
  for (int i = 1; i <= count && !format; ++i) {
    HostDescribePixelFormat(dc, i, sizeof pfd, &pfd);
    if (pfd.pixelType == kPfdTypeRgba && pfd.colorBits == 32) format = i;
  }
  if (!format || !HostSetPixelFormat(dc, format, &pfd)) return false;
  HGLRC context = wglCreateContext(dc);
  return context && wglMakeCurrent(dc, context);
}
}  // namespace

int main(int argc, char** argv) {
  int runs = 5, frames = 20;
  // Options are read in name and value pairs, so a last name without a value is ignored. Text that
  // is no number reads as 0 and is raised to 1.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--runs")) runs = std::max(1, std::atoi(argv[i + 1]));
    if (!std::strcmp(argv[i], "--frames")) frames = std::max(1, std::atoi(argv[i + 1]));
  }
  if (!loaderLoadDriver() || !makeContext()) {
    std::fprintf(stderr, "list_benchmark: no GL context on a %d x %d memory DC\n", kSize, kSize);
    return 1;
  }
  std::printf("%-24s %14s %14s %8s\n", "workload", "immediate Mv/s", "list Mv/s", "speed-up");
  GLuint name = 1;
  for (const Workload& w : kWorkloads) {
    resetState();
    w.setUp();
    // State is set before the list is opened, so the list holds the drawing commands alone and
    // both forms run under the same state.
    glNewList(name, GL_COMPILE);
    w.draw();
    glEndList();
    std::vector<double> immediate, listed;
    // The two forms alternate within each run, so a slow drift of the machine's speed touches
    // both.
    for (int r = 0; r < runs; ++r) {
      immediate.push_back(seconds(frames, w.draw));
      listed.push_back(seconds(frames, [name] { glCallList(name); }));
    }
    // Millions of vertices per run: 24576 vertices over 20 frames give 0.49152.
    const double work = double(w.vertices) * frames / 1e6;
    const double a = work / median(immediate), b = work / median(listed);
    std::printf("%-24s %14.2f %14.2f %7.2fx\n", w.name, a, b, b / a);
    if (glGetError() != GL_NO_ERROR) std::fprintf(stderr, "list_benchmark: %s raised an error\n", w.name);
    ++name;
  }
  // The context is released while the driver that serves it is still loaded.
  wglMakeCurrent(nullptr, 0);
  loaderUnloadDriver();
  return 0;
}
