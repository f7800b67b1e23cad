// The window manager: windows with a screen position and a client area, one
// fixed device context per window, window properties, subclassing through
// the window procedure word, the desktop window, and synchronous delivery of
// the messages the driver acts on.
#pragma once
#include "host/win_types.h"

extern "C" {
using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct HostRect {
  LONG left, top, right, bottom;
};
struct HostPoint {
  LONG x, y;
};

constexpr UINT kWmDestroy = 0x0002;
constexpr UINT kWmSize = 0x0005;
constexpr UINT kWmPaint = 0x000F;
constexpr UINT kWmWindowPosChanging = 0x0046;
constexpr UINT kWmWindowPosChanged = 0x0047;
constexpr UINT kWmDisplayChange = 0x007E;
constexpr UINT kWmPaletteChanged = 0x0311;
constexpr int kGwlpWndProc = -4;

// A window whose client area's top-left corner lies at (x, y) on the screen
// (either may be negative); `proc` null gives the default procedure.
HWND HostCreateWindow(int x, int y, int width, int height, WNDPROC proc);
// Moves and sizes the client area: WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED,
// then WM_SIZE (wParam 0, lParam width | height << 16) when the size changed.
BOOL HostMoveWindow(HWND window, int x, int y, int width, int height);
// Sends WM_DESTROY, then frees the window, its properties and its DC.
BOOL HostDestroyWindow(HWND window);
BOOL HostIsWindow(HWND window);
// Puts the window above every other; windows made later start above those
// made before.
BOOL HostBringWindowToTop(HWND window);
HWND HostGetDesktopWindow();

HDC HostGetDC(HWND window);              // the window's own DC; null gives the desktop's
int HostReleaseDC(HWND window, HDC dc);  // 1 for a window's own DC
HWND HostWindowFromDC(HDC dc);           // null for DCs that belong to no window

BOOL HostGetClientRect(HWND window, HostRect* rect);   // (0, 0, width, height)
BOOL HostClientToScreen(HWND window, HostPoint* point);

BOOL HostSetProp(HWND window, const char* name, HANDLE value);
HANDLE HostGetProp(HWND window, const char* name);
HANDLE HostRemoveProp(HWND window, const char* name);

LONG_PTR HostGetWindowLongPtr(HWND window, int index);
LONG_PTR HostSetWindowLongPtr(HWND window, int index, LONG_PTR value);   // returns the old value
LRESULT HostCallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT HostSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT HostDefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
}
