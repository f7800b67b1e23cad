#pragma once
#include "host/win_types.h"

// WGL_EXT_swap_control. The interval takes effect at buffer swaps, which
// the surface code brings; until then it is only kept.
BOOL wglSwapIntervalEXT(int interval);
int wglGetSwapIntervalEXT();
