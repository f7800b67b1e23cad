// Loads the driver through the system library's stand-in and goes as far as
// a Windows GL program does before its first drawing command: a window, its
// pixel format, a context made current.
#include <cstdio>
#include "host/gdi.h"
#include "loader/loader.h"

int main() {
  if (!loaderLoadDriver()) {
    std::fprintf(stderr, "demo: the driver did not load\n");
    return 1;
  }
  const GLubyte* vendor = glGetString(GL_VENDOR);
  std::printf("driver loaded; without a current context glGetString(GL_VENDOR) gives %s\n",
              vendor ? reinterpret_cast<const char*>(vendor) : "(null)");

  HWND window = HostCreateWindow(100, 100, 640, 480, nullptr);
  HDC dc = HostGetDC(window);
  int count = HostDescribePixelFormat(dc, 1, 0, nullptr);
  std::printf("the desktop offers %d pixel formats:\n", count);
  for (int i = 1; i <= count; ++i) {
    PixelFormatDescriptor p{};
    HostDescribePixelFormat(dc, i, sizeof p, &p);
    std::printf("  %d: %s-buffered, %d colour bits, %d depth bits, %d stencil bits\n", i,
                (p.flags & kPfdDoubleBuffer) ? "double" : "single", p.colorBits, p.depthBits, p.stencilBits);
  }
  PixelFormatDescriptor wanted{};
  wanted.size = sizeof wanted;
  wanted.version = 1;
  wanted.flags = kPfdDrawToWindow | kPfdSupportOpenGl | kPfdDoubleBuffer;
  wanted.colorBits = 16;
  wanted.depthBits = 16;
  int format = HostChoosePixelFormat(dc, &wanted);
  if (!HostSetPixelFormat(dc, format, &wanted)) {
    std::fprintf(stderr, "demo: no pixel format\n");
    return 1;
  }
  HGLRC context = wglCreateContext(dc);
  if (!context || !wglMakeCurrent(dc, context)) {
    std::fprintf(stderr, "demo: no context\n");
    return 1;
  }
  std::printf("pixel format %d set; context %lu current on the window\n", format,
              static_cast<unsigned long>(context));
  std::printf("glGetError() = 0x%x\n", glGetError());
  wglMakeCurrent(nullptr, 0);
  wglDeleteContext(context);
  HostDestroyWindow(window);
  loaderUnloadDriver();
  return 0;
}
