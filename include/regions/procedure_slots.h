/*
 * Holds the replaceable procedures through which a context is flushed, finished, validated and
 * given its drawing routines. The result of updateDerivedState decides whether the pickers run, so
 * it has to come before them.
 */
#pragma once
#include "context_types.h"

// Procedure slots of validation and the pickers it runs. Every picker takes
// the context.
struct ProcedureSlotsRegion {
  ContextProc flushProc;
  ContextProc finishForSwapProc;
  ErrorHookProc errorHook;
  ContextProc finishProc;
  ContextProc validateProc;
  ContextByteProc updateDerivedState;   // non-zero: pickers are to run
  ContextProc runPickersProc;

  // A picker's only input is the context, so whatever it reads must be up to date there first.
  ContextProc chooseBufferProcs;
  ContextProc chooseFragmentStoreProcs;
  ContextProc chooseMatrixProcs;
  ContextProc chooseColorProcs;
  ContextProc chooseTextureProcs;
  ContextProc chooseTexGenProcs;
  ContextProc chooseBlendProcs;
  ContextProc chooseFogProcs;
  ContextProc chooseClipInterpProcs;
  ContextProc chooseClipProcs;
  ContextProc chooseBitmapProc;
  ContextProc chooseDepthProcs;
  ContextProc chooseVertexProcs;
  ContextProc chooseSpanProcs;
  ContextProc chooseTriangleProcs;
  ContextProc choosePointProcs;
  ContextProc chooseLineProcs;
  ContextProc choosePixelProcs;
  ContextProc chooseArrayProcs;
  ContextProc chooseVertexCacheProcs;
  ContextProc convertStipple;
  ContextProc updateClipBox;
  // These two have another signature than the pickers, so they can't share a ContextProc loop.
  ContextBoolProc scissorChanged;
  ContextBoolProc viewportChanged;

};
