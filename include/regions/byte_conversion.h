/*
 * Gives a byte's 0 to 1 float by lookup: entry 51 holds 0.2.
 */
#pragma once
#include "context_types.h"

struct ByteConversionRegion {
  float byteToFloat[256];   // i / 255
};
