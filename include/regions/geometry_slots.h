#pragma once
#include "context_types.h"

struct GeometrySlotsRegion {
  ContextProc chooseColorProcs;
  ContextProc colorApplyProc;
};
