// Where DirectDraw's clippers learn about windows: the client rectangle of a
// window on the screen and the windows stacked above it. The window manager
// connects itself through HostDDrawSetWindowSource when the host starts; the
// stand-in's own small window model (HostDDrawTestCreateWindow) is known
// besides it.
#pragma once
#include "host/rect.h"
#include "host/win_types.h"

struct DDrawWindowSource {
  // The client area in screen coordinates; FALSE when the window is gone.
  BOOL (*clientScreenRect)(HWND window, RECT* rect);
  // The screen rectangles of the windows above `window`, topmost first;
  // answers how many there are, writing at most `capacity` of them.
  int (*coveringRects)(HWND window, RECT* rects, int capacity);
  // Changes whenever a window appears, moves, resizes, restacks or goes.
  DWORD (*changeCount)();
};

extern "C" {
// Null leaves the stand-in's own window model alone.
void HostDDrawSetWindowSource(const DDrawWindowSource* source);
}
