// Rectangles of the window manager and DirectDraw: right and bottom are
// one past the last column and row.
#pragma once
#include "host/win_types.h"

struct RECT {
  LONG left, top, right, bottom;
};
