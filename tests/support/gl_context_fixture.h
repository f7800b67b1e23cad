// A GL context current on this thread through the loader, on a window or on
// a memory DC with a DIB section, for tests that drive plain GL calls.
#pragma once
#include <GL/gl.h>
#include "driver_fixture.h"
#include "host/gdi.h"
#include "host/window_manager.h"
#include "window_stand_ins.h"

enum class Drawable { Window, MemoryDc };

struct DrawableSpec {
  Drawable kind = Drawable::Window;
  int width = 100;
  int height = 100;
  bool doubleBuffered = true;   // windows only; memory DCs are single-buffered
  bool depth = true;            // asks for a depth buffer
  int depthBits = 0;            // with a depth buffer: 0 the first offered, else exactly these bits
  int dibBits = 32;             // memory DCs: 32 (XRGB) or 16 (5:6:5 bit fields)
  bool topDown = false;
  int x = 0, y = 0;             // windows: the client area's place on the screen
};

class GlContextTest : public DriverTest {
 protected:
  void SetUp() override {
    resetWindowStandIns();
    DriverTest::SetUp();
  }
  void TearDown() override {
    if (context_) {
      wglMakeCurrent(nullptr, 0);
      wglDeleteContext(context_);
    }
    if (memoryDc_) HostDeleteDC(memoryDc_);
    if (window_) HostDestroyWindow(window_);
    context_ = 0;
    memoryDc_ = nullptr;
    window_ = nullptr;
    DriverTest::TearDown();
    resetWindowStandIns();
  }

  // Picks the offered format that fits the DrawableSpec, sets it, creates the
  // context and makes it current. Returns false (with a failure) otherwise.
  bool makeCurrent(const DrawableSpec& spec = {}) {
    spec_ = spec;
    if (spec.kind == Drawable::Window) {
      window_ = HostCreateWindow(spec.x, spec.y, spec.width, spec.height, nullptr);
      dc_ = HostGetDC(window_);
    } else {
      memoryDc_ = HostCreateCompatibleDC(nullptr);
      HBITMAP dib = makeDib(spec.dibBits, spec.width, spec.height, spec.topDown, spec.dibBits == 16, &bits_);
      HostSelectObject(memoryDc_, dib);
      dc_ = memoryDc_;
    }
    int format = chooseFormat(spec);
    if (format == 0) {
      ADD_FAILURE() << "no offered pixel format fits";
      return false;
    }
    if (!HostSetPixelFormat(dc_, format, nullptr)) {
      ADD_FAILURE() << "SetPixelFormat failed";
      return false;
    }
    context_ = wglCreateContext(dc_);
    if (!context_ || !wglMakeCurrent(dc_, context_)) {
      ADD_FAILURE() << "no current context";
      return false;
    }
    return true;
  }

  int chooseFormat(const DrawableSpec& spec) {
    PixelFormatDescriptor pfd{};
    int count = HostDescribePixelFormat(dc_, 1, sizeof pfd, &pfd);
    for (int i = 1; i <= count; ++i) {
      HostDescribePixelFormat(dc_, i, sizeof pfd, &pfd);
      bool db = (pfd.flags & kPfdDoubleBuffer) != 0;
      if (spec.kind == Drawable::Window && db != spec.doubleBuffered) continue;
      if ((pfd.depthBits != 0) != spec.depth) continue;
      if (spec.depthBits && pfd.depthBits != spec.depthBits) continue;
      return i;
    }
    return 0;
  }

  // Windows made current from now on draw in software, so that their
  // pixels can be read back: the stand-in board draws nothing.
  void drawWindowsInSoftware() { entry<void (*)(int)>("__glTestDrawWindowsInSoftware")(1); }

  HDC dc() const { return dc_; }
  HWND window() const { return window_; }
  void* dibBits() const { return bits_; }
  const DrawableSpec& spec() const { return spec_; }

 private:
  DrawableSpec spec_;
  HWND window_ = nullptr;
  HDC memoryDc_ = nullptr;
  HDC dc_ = nullptr;
  HGLRC context_ = 0;
  void* bits_ = nullptr;
};
