#pragma once
#include "context_types.h"

constexpr uint32_t kEnableDither = 0x8;

struct EnablesRegion {
  uint32_t enables;
};
