#pragma once
#include "context_types.h"

struct ProcedureSlotsRegion {
  ContextProc flushProc;
  ContextProc finishForSwapProc;
  ErrorHookProc errorHook;
  ContextProc finishProc;
  ContextProc validateProc;
  ContextBoolProc viewportChanged;
  ContextBoolProc scissorChanged;
};
