// Drawables and pictures for the thread stress tests: a memory DC or a
// window with its own context, cleared and drawn in one colour, and the
// check that the picture is there (the bitmap's pixels, or the screen under
// the window after the swap).
#pragma once
#include <GL/gl.h>
#include <cstring>
#include <gtest/gtest.h>
#include "host/ddraw.h"
#include "host/ddraw_test_hooks.h"
#include "host/gdi.h"
#include "host/window_manager.h"
#include "loader/loader.h"
#include "window_stand_ins.h"

struct ThreadDrawable {
  HDC dc = nullptr;
  HWND window = nullptr;
  HGLRC context = 0;
  void* bits = nullptr;   // a memory DC's pixels (32-bit XRGB)
  int x = 0, y = 0, width = 0, height = 0;
};

// The DC's first format with the buffering asked for.
inline int formatWith(HDC dc, bool doubleBuffered) {
  PixelFormatDescriptor pfd{};
  const int count = HostDescribePixelFormat(dc, 1, sizeof pfd, &pfd);
  for (int k = 1; k <= count; ++k) {
    HostDescribePixelFormat(dc, k, sizeof pfd, &pfd);
    if (((pfd.flags & kPfdDoubleBuffer) != 0) == doubleBuffered) return k;
  }
  return 1;
}

inline ThreadDrawable makeMemoryDrawable(int width, int height) {
  ThreadDrawable d;
  d.width = width;
  d.height = height;
  d.dc = HostCreateCompatibleDC(nullptr);
  HostSelectObject(d.dc, makeDib(32, width, height, false, false, &d.bits));
  HostSetPixelFormat(d.dc, 1, nullptr);
  d.context = wglCreateContext(d.dc);
  return d;
}

// A double-buffered window on the 5:6:5 desktop.
inline ThreadDrawable makeWindowDrawable(int x, int y, int width, int height) {
  ThreadDrawable d;
  d.x = x, d.y = y, d.width = width, d.height = height;
  // The pictures are read back: the stand-in board draws nothing.
  reinterpret_cast<void (*)(int)>(loaderDriverEntry("__glTestDrawWindowsInSoftware"))(1);
  d.window = HostCreateWindow(x, y, width, height, nullptr);
  d.dc = HostGetDC(d.window);
  HostSetPixelFormat(d.dc, formatWith(d.dc, true), nullptr);
  d.context = wglCreateContext(d.dc);
  return d;
}

inline void destroyDrawable(ThreadDrawable& d) {
  if (d.context) wglDeleteContext(d.context);
  if (d.window) HostDestroyWindow(d.window);
  else if (d.dc) {
    HBITMAP bitmap = static_cast<HBITMAP>(HostGetCurrentObject(d.dc, kObjBitmap));
    HostDeleteDC(d.dc);
    HostDeleteObject(bitmap);
  }
  d = ThreadDrawable{};
}

// Colours that survive 5:6:5: each channel fully on or off.
struct PictureColor {
  float r, g, b;
  uint32_t xrgb() const { return (r > 0 ? 0xFF0000u : 0) | (g > 0 ? 0xFF00u : 0) | (b > 0 ? 0xFFu : 0); }
  uint16_t rgb565() const { return uint16_t((r > 0 ? 0xF800 : 0) | (g > 0 ? 0x07E0 : 0) | (b > 0 ? 0x001F : 0)); }
};
inline PictureColor pictureColor(int n) {
  return {float((n + 1) & 1), float(((n + 1) >> 1) & 1), float(((n + 1) >> 2) & 1)};
}

// One frame on the context current on this thread: the clear colour
// `background`, a quad of `color` over the whole drawable, a swap for a
// window.
inline void drawFrame(const ThreadDrawable& d, PictureColor background, PictureColor color) {
  glViewport(0, 0, d.width, d.height);
  glClearColor(background.r, background.g, background.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glColor3f(color.r, color.g, color.b);
  glBegin(GL_QUADS);
  glVertex2f(-1.0f, -1.0f);
  glVertex2f(1.0f, -1.0f);
  glVertex2f(1.0f, 1.0f);
  glVertex2f(-1.0f, 1.0f);
  glEnd();
  if (d.window) wglSwapBuffers(d.dc);
  else glFinish();
}

// Pixels of the picture that are not `color`.
inline int wrongPixels(const ThreadDrawable& d, PictureColor color) {
  int wrong = 0;
  if (!d.window) {
    const auto* p = static_cast<const uint32_t*>(d.bits);
    for (int i = 0; i < d.width * d.height; ++i) wrong += (p[i] & 0xFFFFFF) != color.xrgb();
    return wrong;
  }
  for (IDirectDrawSurface* s : HostDDrawTestSurfaces()) {
    DDSCaps caps{};
    s->GetCaps(&caps);
    if (!(caps.caps & DDSCAPS_PRIMARYSURFACE)) continue;
    DDSurfaceDesc desc;
    std::memset(&desc, 0, sizeof desc);
    desc.size = sizeof desc;
    if (s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return -1;
    for (int y = 0; y < d.height; ++y) {
      const auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(desc.surface) +
                                                          (d.y + y) * desc.pitch) + d.x;
      for (int x = 0; x < d.width; ++x) wrong += row[x] != color.rgb565();
    }
    s->Unlock(desc.surface);
    return wrong;
  }
  return -1;
}
