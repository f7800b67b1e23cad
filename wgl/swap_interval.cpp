#include "swap_interval.h"

namespace {
int swapInterval = 1;
}

BOOL wglSwapIntervalEXT(int interval) {
  if (interval < 0) return FALSE;
  swapInterval = interval;
  return TRUE;
}

int wglGetSwapIntervalEXT() { return swapInterval; }
