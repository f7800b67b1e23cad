// WGL_EXT_swap_control: the interval is the flip flags of full-screen swaps.
#include "swap_interval.h"
#include "ddraw_process.h"

// An interval outside 0 to 4 returns FALSE and leaves the current flags as they were.
BOOL wglSwapIntervalEXT(int interval) {
  switch (interval) {
    case 0: swapIntervalFlags = DDFLIP_WAIT | DDFLIP_NOVSYNC; return TRUE;
    case 1: swapIntervalFlags = DDFLIP_WAIT; return TRUE;
    case 2: swapIntervalFlags = DDFLIP_WAIT | DDFLIP_INTERVAL2; return TRUE;
    case 3: swapIntervalFlags = DDFLIP_WAIT | DDFLIP_INTERVAL3; return TRUE;
    case 4: swapIntervalFlags = DDFLIP_WAIT | DDFLIP_INTERVAL4; return TRUE;
    default: return FALSE;
  }
}

// Recovers the interval from the flags themselves, as no separate number is kept. The default
// covers plain DDFLIP_WAIT, which is interval 1.
int wglGetSwapIntervalEXT() {
  switch (swapIntervalFlags) {
    case DDFLIP_WAIT | DDFLIP_NOVSYNC: return 0;
    case DDFLIP_WAIT | DDFLIP_INTERVAL2: return 2;
    case DDFLIP_WAIT | DDFLIP_INTERVAL3: return 3;
    case DDFLIP_WAIT | DDFLIP_INTERVAL4: return 4;
    default: return 1;
  }
}
