// Pictures drawn through the loader into memory DCs and windows, with
// glOrtho(0, W, 0, H, -1, 1) so that window x, y are the object x, y and
// window z is (1 - z) / 2, and the pixels read straight from the bitmap or
// the window's surfaces. Coordinates are GL's: row 0 is the bottom row.
#pragma once
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "gl_context_fixture.h"
#include "host/ddraw_test_hooks.h"
#include "host/window_test_hooks.h"

struct PictureVertex {
  float x, y, z;
  float r, g, b, a;
};

inline PictureVertex at(float x, float y, float r = 1.0f, float g = 1.0f, float b = 1.0f, float a = 1.0f) {
  return {x, y, 0.0f, r, g, b, a};
}
// Object z of window depth w under the fixture's projection.
inline float objectZ(double windowZ) { return static_cast<float>(1.0 - 2.0 * windowZ); }

inline void triangles(GLenum mode, const std::vector<PictureVertex>& vertices) {
  glBegin(mode);
  for (const PictureVertex& v : vertices) {
    glColor4f(v.r, v.g, v.b, v.a);
    glVertex3f(v.x, v.y, v.z);
  }
  glEnd();
}
inline void triangle(const PictureVertex& a, const PictureVertex& b, const PictureVertex& c) {
  triangles(GL_TRIANGLES, {a, b, c});
}
// Two triangles over the rectangle [x0, x1) x [y0, y1) at window depth z.
inline void rectangle(float x0, float y0, float x1, float y1, float r, float g, float b, float a = 1.0f,
               double windowZ = 0.5) {
  const float z = objectZ(windowZ);
  triangles(GL_TRIANGLES, {{x0, y0, z, r, g, b, a},
                           {x1, y0, z, r, g, b, a},
                           {x0, y1, z, r, g, b, a},
                           {x1, y0, z, r, g, b, a},
                           {x1, y1, z, r, g, b, a},
                           {x0, y1, z, r, g, b, a}});
}

class PictureTest : public GlContextTest {
 protected:
  // A memory DC of `bits` per pixel (16: 5:6:5, 32: XRGB) with a 16-bit
  // depth buffer and an 8-bit stencil buffer.
  bool onMemoryDc(int bits, int width, int height, bool topDown = false) {
    return onMemoryDcOf(bits, width, height, topDown, 0);
  }
  // The same with 32 depth bits, which the desktop's driver then offers.
  bool onMemoryDcWithDeepDepth(int bits, int width, int height) {
    HostTestSetDeepDepthSupport(TRUE);
    return onMemoryDcOf(bits, width, height, false, 32);
  }
  // A window on the 5:6:5 desktop (or XRGB with `bits` 32) at (x, y).
  bool onWindow(int width, int height, bool doubleBuffered, int bits = 16, int x = 0, int y = 0) {
    if (bits == 32) {
      // The desktop's format is taken when the driver loads.
      loaderUnloadDriver();
      HostTestSetDesktop(1024, 768, 32, 0, 0, 0);
      loadDriver();
    }
    DrawableSpec spec;
    spec.kind = Drawable::Window;
    spec.width = width;
    spec.height = height;
    spec.doubleBuffered = doubleBuffered;
    spec.x = x;
    spec.y = y;
    drawWindowsInSoftware();
    if (!makeCurrent(spec)) return false;
    setUpProjection();
    return true;
  }

  int width() const { return spec().width; }
  int height() const { return spec().height; }

  // The drawn pixel of column x, GL row y, in the colour buffer now drawn
  // to: the bitmap, a window's back buffer, or with `front` its front buffer.
  uint32_t pixel(int x, int y, bool front = false) const {
    uint32_t v = 0;
    std::memcpy(&v, address(x, y, front), size_t(bytesPerPixel()));
    return v;
  }
  void setPixel(int x, int y, uint32_t v, bool front = false) {
    std::memcpy(address(x, y, front), &v, size_t(bytesPerPixel()));
  }
  void fill(uint32_t v, bool front = false) {
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x) setPixel(x, y, v, front);
  }
  std::vector<uint32_t> snapshot(bool front = false) const {
    std::vector<uint32_t> all;
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x) all.push_back(pixel(x, y, front));
    return all;
  }
  // The pixels that differ from `background`, row by row from the bottom.
  std::vector<std::pair<int, int>> changedPixels(uint32_t background) const {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x)
        if (pixel(x, y) != background) out.emplace_back(x, y);
    return out;
  }
  int countChanged(uint32_t background, bool front = false) const {
    int n = 0;
    for (uint32_t p : snapshot(front)) n += p != background;
    return n;
  }

  // The key of the specialised fill installed by the last validation, 0x100
  // for the generic fill, -1 for another procedure.
  int installedFillKey() { return entry<int32_t (*)()>("__glTestInstalledFillKey")(); }

  // The stored depth or stencil value of column x, GL row y.
  uint32_t storedDepth(int x, int y) { return entry<uint32_t (*)(uint32_t, int32_t, int32_t)>("__glTestStoredElement")(0x20, x, y); }
  uint32_t storedStencil(int x, int y) { return entry<uint32_t (*)(uint32_t, int32_t, int32_t)>("__glTestStoredElement")(0x40, x, y); }

 private:
  bool onMemoryDcOf(int bits, int width, int height, bool topDown, int depthBits) {
    DrawableSpec spec;
    spec.kind = Drawable::MemoryDc;
    spec.dibBits = bits;
    spec.width = width;
    spec.height = height;
    spec.topDown = topDown;
    spec.depthBits = depthBits;
    if (!makeCurrent(spec)) return false;
    setUpProjection();
    return true;
  }

  void setUpProjection() {
    glViewport(0, 0, width(), height());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width(), 0, height(), -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (spec().kind == Drawable::Window) locateWindowSurfaces();
    topDown_ = entry<int32_t (*)()>("__glTestDrawableTopDown")() == 1;
  }

  void locateWindowSurfaces() {
    primary_ = surfaceWith(DDSCAPS_PRIMARYSURFACE);
    back_ = spec().doubleBuffered ? surfaceWith(DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE) : nullptr;
  }
  static IDirectDrawSurface* surfaceWith(DWORD caps) {
    for (IDirectDrawSurface* s : HostDDrawTestSurfaces()) {
      DDSCaps c{};
      s->GetCaps(&c);
      if ((c.caps & caps) == caps) return s;
    }
    return nullptr;
  }
  static uint8_t* surfaceBase(IDirectDrawSurface* s, LONG* pitch) {
    DDSurfaceDesc d;
    std::memset(&d, 0, sizeof d);
    d.size = sizeof d;
    if (s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) return nullptr;
    s->Unlock(d.surface);
    *pitch = d.pitch;
    return static_cast<uint8_t*>(d.surface);
  }

  int bytesPerPixel() const { return spec().kind == Drawable::MemoryDc ? spec().dibBits / 8 : windowBits() / 8; }
  int windowBits() const {
    DDSurfaceDesc d;
    std::memset(&d, 0, sizeof d);
    d.size = sizeof d;
    primary_->GetSurfaceDesc(&d);
    return int(d.pixelFormat.bitCount);
  }

  uint8_t* address(int x, int y, bool front) const {
    const int b = bytesPerPixel();
    if (spec().kind == Drawable::MemoryDc) {
      const int rowBytes = (spec().width * b + 3) & ~3;
      const int row = spec().topDown ? height() - 1 - y : y;
      return static_cast<uint8_t*>(dibBits()) + row * rowBytes + x * b;
    }
    // The window's surfaces, its part of the screen in the primary.
    LONG pitch = 0;
    const int row = topDown_ ? height() - 1 - y : y;
    if (front || !back_) {
      uint8_t* base = surfaceBase(primary_, &pitch);
      return base + (spec().y + row) * pitch + (spec().x + x) * b;
    }
    uint8_t* base = surfaceBase(back_, &pitch);
    return base + row * pitch + x * b;
  }

  IDirectDrawSurface* primary_ = nullptr;

 public:
  bool drawableTopDown() const { return topDown_ || (spec().kind == Drawable::MemoryDc && spec().topDown); }

 private:
  IDirectDrawSurface* back_ = nullptr;
  bool topDown_ = false;
};
