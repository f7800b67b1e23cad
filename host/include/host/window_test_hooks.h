// Hooks through which tests steer the window manager, GDI and the desktop.
#pragma once
#include "host/win_types.h"

extern "C" {
// The desktop's size and pixel format: 5:6:5 16-bit, 1024 x 768 by default.
// Masks of 0 give the usual layout of the depth (5:5:5 at 16 bits, XRGB at
// 24 and 32).
void HostTestSetDesktop(int width, int height, int bits, DWORD redMask, DWORD greenMask,
                        DWORD blueMask);
// Sets the desktop, then sends WM_DISPLAYCHANGE (wParam bits per pixel,
// lParam width | height << 16) to every window.
void HostTestChangeDisplayMode(int width, int height, int bits, DWORD redMask, DWORD greenMask,
                               DWORD blueMask);
// The display driver's answer to the deep-depth escape.
void HostTestSetDeepDepthSupport(BOOL supported);
// The next `count` DIB section creations fail.
void HostTestFailDibSections(int count);
// Back to the defaults; destroys every window and GDI object tests made.
void HostTestResetWindowSystem();
long HostTestLiveGdiObjects();
int HostTestWindowCount();
}
