#include "hardware_access.h"
#include "host/gdi.h"
#include "host/window_manager.h"

// The display driver's escapes through GDI, on the desktop window's DC.
int __glDisplayEscape(int escape, int inBytes, const void* in, int outBytes, void* out) {
  HWND desktop = HostGetDesktopWindow();
  HDC dc = HostGetDC(desktop);
  int answer = HostExtEscape(dc, escape, inBytes, in, outBytes, out);
  HostReleaseDC(desktop, dc);
  return answer;
}
