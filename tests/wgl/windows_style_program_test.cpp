// A program written the way programs for the platform are: handles held in
// their own types, compared with NULL and with one another, GDI objects cast
// from what SelectObject gives back, and the context let go with NULL, NULL.
#include <cstring>
#include <type_traits>
#include "window_test_fixture.h"

namespace {
// Each handle kind is a type of its own; every GDI object passes where any
// object is taken, and every handle where an untyped one is.
static_assert(std::is_pointer_v<HGLRC> && std::is_pointer_v<HDC> && std::is_pointer_v<HWND> &&
              std::is_pointer_v<HBITMAP> && std::is_pointer_v<HBRUSH> && std::is_pointer_v<HMODULE> &&
              std::is_pointer_v<HKEY>);
static_assert(!std::is_convertible_v<HDC, HWND> && !std::is_convertible_v<HWND, HDC> &&
              !std::is_convertible_v<HGLRC, HDC> && !std::is_convertible_v<HBITMAP, HBRUSH> &&
              !std::is_convertible_v<HGDIOBJ, HBITMAP> && !std::is_convertible_v<DHGLRC, HGLRC>);
static_assert(std::is_convertible_v<HBITMAP, HGDIOBJ> && std::is_convertible_v<HBRUSH, HGDIOBJ> &&
              std::is_convertible_v<HDC, HGDIOBJ> && std::is_convertible_v<HGLRC, HANDLE>);

constexpr int kWidth = 8, kHeight = 4;

// Returns 0, or the number of the step that went wrong; the cleared pixels
// go to `pixels`.
int windowsStyleProgram(DWORD* pixels) {
  HWND hwnd = HostCreateWindow(0, 0, 32, 16, NULL);
  if (hwnd == NULL) return 1;
  HDC hdc = HostGetDC(hwnd);
  if (hdc == NULL || HostWindowFromDC(hdc) != hwnd || HostGetDC(hwnd) != hdc) return 2;

  PixelFormatDescriptor pfd;
  memset(&pfd, 0, sizeof(pfd));
  pfd.size = sizeof(pfd);
  pfd.version = 1;
  pfd.flags = kPfdDrawToWindow | kPfdSupportOpenGl | kPfdDoubleBuffer;
  pfd.pixelType = kPfdTypeRgba;
  pfd.colorBits = 16;
  pfd.depthBits = 16;
  int format = HostChoosePixelFormat(hdc, &pfd);
  if (format == 0 || !HostSetPixelFormat(hdc, format, &pfd)) return 3;

  if (wglGetCurrentContext() != NULL || wglGetCurrentDC() != NULL) return 4;
  if (!wglMakeCurrent(NULL, NULL)) return 5;   // nothing current: nothing to let go
  HGLRC hglrc = wglCreateContext(hdc);
  if (hglrc == NULL) return 6;
  if (!wglMakeCurrent(hdc, hglrc)) return 7;
  if (wglGetCurrentContext() != hglrc || wglGetCurrentDC() != hdc) return 8;

  HDC memdc = HostCreateCompatibleDC(hdc);
  if (memdc == NULL || memdc == hdc) return 9;
  BitmapInfo bmi;
  memset(&bmi, 0, sizeof(bmi));
  bmi.header.size = sizeof(bmi.header);
  bmi.header.width = kWidth;
  bmi.header.height = -kHeight;
  bmi.header.planes = 1;
  bmi.header.bitCount = 32;
  bmi.header.compression = kBiRgb;
  void* bits = NULL;
  HBITMAP dib = HostCreateDIBSection(memdc, &bmi, kDibRgbColors, &bits, NULL, 0);
  if (dib == NULL || bits == NULL) return 10;
  HBITMAP oldBitmap = (HBITMAP)HostSelectObject(memdc, dib);
  if (oldBitmap == NULL || oldBitmap == dib || (HBITMAP)HostGetCurrentObject(memdc, kObjBitmap) != dib) return 11;

  pfd.flags = kPfdDrawToBitmap | kPfdSupportOpenGl;
  pfd.colorBits = 32;
  format = HostChoosePixelFormat(memdc, &pfd);
  if (format == 0 || !HostSetPixelFormat(memdc, format, &pfd)) return 12;
  HGLRC memrc = wglCreateContext(memdc);
  if (memrc == NULL || memrc == hglrc) return 13;
  if (!wglMakeCurrent(memdc, memrc)) return 14;
  if (wglGetCurrentContext() != memrc || wglGetCurrentDC() != memdc) return 15;
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glFinish();
  memcpy(pixels, bits, kWidth * kHeight * sizeof(DWORD));

  if (!wglMakeCurrent(NULL, NULL)) return 16;
  if (wglGetCurrentContext() != NULL || wglGetCurrentDC() != NULL) return 17;
  if (!wglDeleteContext(memrc) || !wglDeleteContext(hglrc)) return 18;
  if ((HBITMAP)HostSelectObject(memdc, oldBitmap) != dib) return 19;
  if (!HostDeleteObject(dib) || !HostDeleteDC(memdc)) return 20;
  if (HostReleaseDC(hwnd, hdc) != 1) return 21;
  if (!HostDestroyWindow(hwnd)) return 22;
  return 0;
}

using WindowsStyleProgram = WindowSystemTest;

TEST_F(WindowsStyleProgram, CompilesAgainstTheStandInHeadersAndRuns) {
  DWORD pixels[kWidth * kHeight] = {};
  ASSERT_EQ(windowsStyleProgram(pixels), 0);
  for (int i = 0; i < kWidth * kHeight; ++i) EXPECT_EQ(pixels[i] & 0xFFFFFFu, 0xFF0000u) << "pixel " << i;
}
}  // namespace
