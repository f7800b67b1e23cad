#pragma once
#include "context_types.h"

struct ProcedureSlotsRegion {
  ContextProc flushProc;
  ContextProc finishForSwapProc;
  ErrorHookProc errorHook;
  ContextProc finishProc;
  ContextProc validateProc;
  ContextProc chooseMatrixProcs;
  ContextProc chooseVertexProcs;
  ContextProc chooseVertexCacheProcs;
};
