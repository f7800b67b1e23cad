// The first pictures: a scene of overlapping smooth-shaded triangles, depth
// tested where they cut through one another, under translucent blended
// ones, drawn through the system library's stand-in by the software path
// into a double-buffered window on the 5:6:5 desktop (dithered) and into a
// memory DC with an XRGB bitmap. Both pictures are written as PNG files.
//
//   demo [output folder]     (default: the current folder)
#include <png.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "host/ddraw_test_hooks.h"
#include "host/gdi.h"
#include "host/window_manager.h"
#include "loader/loader.h"

namespace {

constexpr int kSize = 256;

struct Rgb {
  uint8_t r, g, b;
};

struct Picture {
  int width, height;
  std::vector<Rgb> pixels;   // top row first, as the picture is seen
};

bool writePng(const std::string& path, const Picture& picture) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y) {
    const Rgb* row = &picture.pixels[size_t(y) * size_t(picture.width)];
    png_write_row(png, reinterpret_cast<png_const_bytep>(row));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

Rgb fromXrgb(uint32_t p) { return {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)}; }
Rgb from565(uint32_t p) {
  const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
  return {uint8_t(r << 3 | r >> 2), uint8_t(g << 2 | g >> 4), uint8_t(b << 3 | b >> 2)};
}

// Object z of window depth w under glOrtho(..., -1, 1).
float depth(double windowZ) { return float(1.0 - 2.0 * windowZ); }

void vertex(float x, float y, double z, float r, float g, float b, float a = 1.0f) {
  glColor4f(r, g, b, a);
  glVertex3f(x, y, depth(z));
}

void drawScene(int size) {
  const float s = float(size);
  glViewport(0, 0, size, size);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, size, 0, size, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0.08f, 0.09f, 0.16f, 1.0f);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);

  // Three opaque triangles, each tilted in depth, so that each passes
  // through the others: where they meet the depth test draws the cut lines.
  glBegin(GL_TRIANGLES);
  vertex(0.06f * s, 0.12f * s, 0.15, 1.0f, 0.15f, 0.1f);
  vertex(0.94f * s, 0.30f * s, 0.85, 1.0f, 0.85f, 0.1f);
  vertex(0.30f * s, 0.92f * s, 0.50, 0.9f, 0.2f, 0.6f);

  vertex(0.90f * s, 0.08f * s, 0.20, 0.1f, 0.9f, 0.3f);
  vertex(0.70f * s, 0.95f * s, 0.20, 0.1f, 0.5f, 1.0f);
  vertex(0.05f * s, 0.55f * s, 0.90, 0.9f, 1.0f, 0.9f);

  vertex(0.20f * s, 0.04f * s, 0.80, 0.2f, 0.3f, 1.0f);
  vertex(0.96f * s, 0.70f * s, 0.10, 0.0f, 1.0f, 1.0f);
  vertex(0.12f * s, 0.80f * s, 0.40, 0.6f, 0.0f, 1.0f);
  glEnd();

  // A fan of translucent blades in front, blended over the picture and over
  // one another; their depth is tested but not written.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  const float cx = 0.52f * s, cy = 0.48f * s, radius = 0.3f * s;
  glBegin(GL_TRIANGLES);
  for (int i = 0; i < 6; ++i) {
    const double a0 = 2.0 * M_PI * i / 6.0 + 0.2, a1 = a0 + 0.55;
    const float hue = float(i) / 6.0f;
    vertex(cx, cy, 0.05, 1.0f, 1.0f, 1.0f, 0.05f);
    vertex(cx + radius * float(std::cos(a0)), cy + radius * float(std::sin(a0)), 0.05, hue, 1.0f - hue, 0.5f, 0.45f);
    vertex(cx + radius * float(std::cos(a1)), cy + radius * float(std::sin(a1)), 0.05, 1.0f - hue, 0.3f, hue, 0.45f);
  }
  glEnd();
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

int choosePixelFormat(HDC dc, bool doubleBuffered) {
  PixelFormatDescriptor wanted{};
  wanted.size = sizeof wanted;
  wanted.version = 1;
  wanted.flags = kPfdSupportOpenGl | (doubleBuffered ? kPfdDrawToWindow | kPfdDoubleBuffer : kPfdDrawToBitmap);
  wanted.colorBits = 32;
  wanted.depthBits = 16;
  return HostChoosePixelFormat(dc, &wanted);
}

// Makes a context current on `dc`, draws the scene, gives the context back.
bool render(HDC dc, bool doubleBuffered, const char* what) {
  const int format = choosePixelFormat(dc, doubleBuffered);
  if (!format || !HostSetPixelFormat(dc, format, nullptr)) {
    std::fprintf(stderr, "demo: no pixel format for the %s\n", what);
    return false;
  }
  HGLRC context = wglCreateContext(dc);
  if (!context || !wglMakeCurrent(dc, context)) {
    std::fprintf(stderr, "demo: no context on the %s\n", what);
    return false;
  }
  drawScene(kSize);
  if (doubleBuffered) wglSwapBuffers(dc);
  glFinish();
  const GLenum error = glGetError();
  wglMakeCurrent(nullptr, 0);
  wglDeleteContext(context);
  if (error != GL_NO_ERROR) {
    std::fprintf(stderr, "demo: GL error 0x%x on the %s\n", error, what);
    return false;
  }
  return true;
}

bool windowPicture(Picture* out) {
  const int left = 40, top = 30;
  // The stand-in board reads the chip's commands but draws nothing: the
  // window's picture comes from the software path.
  reinterpret_cast<void (*)(int)>(loaderDriverEntry("__glTestDrawWindowsInSoftware"))(1);
  HWND window = HostCreateWindow(left, top, kSize, kSize, nullptr);
  const bool drawn = render(HostGetDC(window), true, "window");
  if (drawn) {
    out->width = out->height = kSize;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) out->pixels.push_back(from565(HostDDrawTestScreenPixel(left + x, top + y)));
  }
  HostDestroyWindow(window);
  return drawn;
}

bool memoryDcPicture(Picture* out) {
  BitmapInfo info{};
  info.header.size = sizeof(BitmapInfoHeader);
  info.header.width = kSize;
  info.header.height = kSize;   // bottom-up: the last row in memory is the top of the picture
  info.header.planes = 1;
  info.header.bitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = HostCreateDIBSection(nullptr, &info, kDibRgbColors, &bits, nullptr, 0);
  HDC dc = HostCreateCompatibleDC(nullptr);
  HostSelectObject(dc, bitmap);
  const bool drawn = bitmap && render(dc, false, "memory DC");
  if (drawn) {
    out->width = out->height = kSize;
    const auto* words = static_cast<const uint32_t*>(bits);
    for (int y = kSize - 1; y >= 0; --y)
      for (int x = 0; x < kSize; ++x) out->pixels.push_back(fromXrgb(words[y * kSize + x]));
  }
  HostDeleteDC(dc);
  HostDeleteObject(bitmap);
  return drawn;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? std::string(argv[1]) + "/" : std::string();
  if (!loaderLoadDriver()) {
    std::fprintf(stderr, "demo: the driver did not load\n");
    return 1;
  }
  std::printf("%s %s %s\n", "Korvel V480 software path:", "overlapping smooth-shaded, depth-tested triangles",
              "under blended ones");
  int failures = 0;
  Picture window{}, bitmap{};
  const std::string windowFile = folder + "demo-window.png", bitmapFile = folder + "demo-memory-dc.png";
  if (windowPicture(&window) && writePng(windowFile, window))
    std::printf("  %s: %dx%d window on the 5:6:5 desktop, dithered\n", windowFile.c_str(), kSize, kSize);
  else
    ++failures;
  if (memoryDcPicture(&bitmap) && writePng(bitmapFile, bitmap))
    std::printf("  %s: %dx%d memory DC, XRGB bitmap\n", bitmapFile.c_str(), kSize, kSize);
  else
    ++failures;
  loaderUnloadDriver();
  if (failures) std::fprintf(stderr, "demo: %d picture(s) not written\n", failures);
  return failures ? 1 : 0;
}
