#pragma once
#include "context_types.h"

// Procedure slots of validation, the pickers they run, and the primitive
// procedures the primitive pickers choose. Every picker takes the context.
struct ProcedureSlotsRegion {
  ContextProc flushProc;
  ContextProc finishForSwapProc;
  ErrorHookProc errorHook;
  ContextProc finishProc;
  ContextProc validateProc;
  ContextByteProc updateDerivedState;   // non-zero: pickers are to run
  ContextProc runPickersProc;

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
  ContextBoolProc scissorChanged;
  ContextBoolProc viewportChanged;

  // Points.
  VertexProc pointVertexProc;
  VertexProc drawPointProc;
  VertexProc savedDrawPointProc;
  VertexProc firstUsePoint;
  VertexProc firstUsePointTarget;
  TriangleProc renderTriangleAsPoints;
  // Lines: strip segment, GL_LINES pair, loop, loop closing step.
  VertexProc lineVertexProcs[4];
  LineProc drawLineProc;
  LineProc savedDrawLineProc;
  LineProc firstUseLine;
  LineProc firstUseLineTarget;
  TriangleProc renderTriangleAsLines;
  // Triangles.
  VertexProc triangleVertexProcs[8];
  TriangleProc drawTriangleProc;
  TriangleProc firstUseTriangle;
  TriangleProc firstUseTriangleTarget;
  TriangleFillProc triangleFill;
  TriangleFillProc savedTriangleFill;
  uint8_t culledFace;   // 0 front, 1 back, 2 none
  uint8_t faceMap[4];
};
