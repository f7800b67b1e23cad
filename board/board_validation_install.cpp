// The board's validation and pickers in a window context's slots, over the
// core forms the window-system layer installed first.
#include "board_validation.h"

void __glInstallBoardValidation(RenderingContext* ctx) {
  if (boardDrawsInSoftware) return;
  ctx->validateProc = __glValidateBoardState;
  ctx->updateDerivedState = __glBoardValidateState;
  ctx->runPickersProc = __glBoardValidateTail;
  ctx->chooseTextureProcs = __glBoardSetupTextureUnits;
  ctx->choosePointProcs = __glBoardPickPointProcs;
  ctx->chooseLineProcs = __glBoardPickLineProcs;
  ctx->chooseTriangleProcs = __glBoardPickPrimitiveProcs;
  ctx->chooseBufferProcs = __glBoardPickBufferProcs;
  ctx->chooseArrayProcs = __glBoardPickArrayProcs;
  ctx->chooseVertexCacheProcs = __glBoardPickVertexCacheProcs;
  ctx->chooseVertexProcs = __glBoardPickVertexProcs;
  ctx->chooseDepthProcs = __glBoardPickDepthProcs;
  ctx->depthWriteBits = 0x70;
  ctx->logicOpBits = 0xC0000;
  ctx->stippleBits = 0x800;
}
