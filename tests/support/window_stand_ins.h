// Windows, memory DCs and DIB sections for the window-system tests, over the
// host stand-ins; the window system goes back to its defaults with the rest
// of the host.
#pragma once
#include <cstdlib>
#include <vector>
#include "host/gdi.h"
#include "host/window_test_hooks.h"
#include "scratch.h"

inline void resetWindowStandIns() {
  resetHostStandIns();
  HostTestResetWindowSystem();
  unsetenv("GLFORCEZBITS");
  unsetenv("Ruro3Z.ForcePrimaryPitch");
}

// Messages a window's own procedure received.
struct ReceivedMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
inline std::vector<ReceivedMessage>& receivedMessages() {
  static std::vector<ReceivedMessage> m;
  return m;
}
inline LRESULT recordingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  receivedMessages().push_back({window, message, wParam, lParam});
  return 0;
}

// A DIB section of `bits` per pixel; 16 bits with `bitfields` gets the
// 5:6:5 masks.
inline HBITMAP makeDib(int bits, int width, int height, bool topDown = false, bool bitfields = false,
                       void** pixels = nullptr) {
  BitmapInfo info{};
  info.header.size = sizeof(BitmapInfoHeader);
  info.header.width = width;
  info.header.height = topDown ? -height : height;
  info.header.planes = 1;
  info.header.bitCount = static_cast<WORD>(bits);
  if (bitfields) {
    info.header.compression = kBiBitfields;
    info.colors[0] = bits == 16 ? 0xF800 : 0xFF0000;
    info.colors[1] = bits == 16 ? 0x07E0 : 0xFF00;
    info.colors[2] = bits == 16 ? 0x001F : 0xFF;
  }
  void* unused = nullptr;
  return HostCreateDIBSection(nullptr, &info, kDibRgbColors, pixels ? pixels : &unused, nullptr, 0);
}

// A memory DC with a DIB section selected into it.
inline HDC makeMemoryDc(int bits, int width, int height, bool topDown = false, bool bitfields = false,
                        void** pixels = nullptr) {
  HDC dc = HostCreateCompatibleDC(nullptr);
  HostSelectObject(dc, makeDib(bits, width, height, topDown, bitfields, pixels));
  return dc;
}

inline int formatCount(HDC dc) { return HostDescribePixelFormat(dc, 1, 0, nullptr); }
inline PixelFormatDescriptor describeFormat(HDC dc, int format) {
  PixelFormatDescriptor p{};
  HostDescribePixelFormat(dc, format, sizeof p, &p);
  return p;
}
