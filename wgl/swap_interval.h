#pragma once
#include "host/win_types.h"

// WGL_EXT_swap_control: 0 swaps without waiting for the vertical retrace,
// 1 to 4 wait for that many retraces; the flags go to every flip.
BOOL wglSwapIntervalEXT(int interval);
int wglGetSwapIntervalEXT();
