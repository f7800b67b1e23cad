// A GL 1.1 program of one's own: one triangle into a 64 x 64 memory DC,
// written out as a PPM picture (the file named on the command line).
#include <GL/gl.h>
#include <cstdio>
#include "host/gdi.h"
#include "loader/loader.h"

int main(int argc, char** argv) {
  if (argc != 2 || !loaderLoadDriver()) return 1;
  BitmapInfo info{};
  info.header = {sizeof(BitmapInfoHeader), 64, -64, 1, 32, kBiRgb, 0, 0, 0, 0, 0};   // XRGB, top-down rows
  void* bits = nullptr;
  HDC dc = HostCreateCompatibleDC(nullptr);
  HBITMAP bitmap = HostCreateDIBSection(nullptr, &info, kDibRgbColors, &bits, nullptr, 0);
  HostSelectObject(dc, bitmap);
  PixelFormatDescriptor wanted{};   // an RGBA format that draws to bitmaps
  wanted.size = sizeof wanted;
  wanted.version = 1;
  wanted.flags = kPfdDrawToBitmap | kPfdSupportOpenGl;
  wanted.pixelType = kPfdTypeRgba;
  wanted.colorBits = 32;
  HGLRC context = 0;
  if (!HostSetPixelFormat(dc, HostChoosePixelFormat(dc, &wanted), nullptr) || !(context = wglCreateContext(dc)) ||
      !wglMakeCurrent(dc, context))
    return 1;
  glClearColor(0.0f, 0.0f, 0.5f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glBegin(GL_TRIANGLES);
  glColor3f(1.0f, 0.0f, 0.0f);
  glVertex2f(-0.8f, -0.8f);
  glColor3f(0.0f, 1.0f, 0.0f);
  glVertex2f(0.8f, -0.8f);
  glColor3f(0.0f, 0.0f, 1.0f);
  glVertex2f(0.0f, 0.8f);
  glEnd();
  glFinish();
  FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 1;
  std::fprintf(out, "P6 64 64 255\n");
  for (int i = 0; i < 64 * 64; ++i) {
    const unsigned pixel = static_cast<const unsigned*>(bits)[i];   // 0x00RRGGBB
    const unsigned char rgb[3] = {(unsigned char)(pixel >> 16), (unsigned char)(pixel >> 8), (unsigned char)pixel};
    std::fwrite(rgb, 1, 3, out);
  }
  std::fclose(out);
  wglMakeCurrent(nullptr, 0);
  wglDeleteContext(context);
  HostDeleteDC(dc);
  HostDeleteObject(bitmap);
  loaderUnloadDriver();
  return 0;
}
