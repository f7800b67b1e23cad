#pragma once
#include "context_types.h"
#include "spanlet_record.h"

// The spanlet chain the fast-path picker builds: firstSpanlet is called by
// the fills once per chunk, every other slot only by the stage named beside
// it. A slot that is not on the current chain is never called.
struct SpanletSlotsRegion {
  SpanletProc firstSpanlet;
  SpanletProc afterScissorStage;    // scissor stage
  SpanletProc afterStippleStage;    // stipple stage
  SpanletProc afterColorStage;      // colour stages
  SpanletProc afterAlphaStage;      // alpha test stage
  SpanletProc afterStencilStage;    // stencil test: the passing pixels
  SpanletProc stencilFailOp;        // stencil test: the failing pixels
  SpanletProc afterDepthStage;      // depth test stages
  SpanletProc depthFailOp;          // stencil result: passed the stencil test, failed the depth test
  SpanletProc depthPassOp;          // stencil result: passed both
  SpanletProc afterStencilUpdate;   // stencil result, after depthPassOp
  SpanletProc afterFogStage;        // fog stages
  SpanletProc bothBuffersStore;     // both-buffers stage, once per colour buffer
  SpanletProc texelFetchProc;       // called first by the colour stages that use texels
};
