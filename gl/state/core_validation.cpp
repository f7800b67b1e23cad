// The validation and pickers of contexts without board access.
#include "dispatch.h"
#include "neighbour_procs.h"
#include "validation.h"

// The vertex cache may be absent from the build.

namespace {
// Fills a context's procedure slots with the core validation, the pickers and two conversion
// helpers. Nothing is picked here: the slots are only stored, and validation or a state command
// calls through them later.
void chooseDepthProcs(RenderingContext* ctx) { __glChooseDepthTestProc(ctx); }
}  // namespace

void __glInstallCoreValidation(RenderingContext* ctx) {
  ctx->validateProc = __glValidateCore;
  ctx->updateDerivedState = __glValidateState;
  ctx->runPickersProc = __glRunPickProcs;
  ctx->chooseBufferProcs = __glChooseBufferProcs;
  ctx->chooseFragmentStoreProcs = __glChooseFragmentProcs;
  // Called outside validation too: restoring the transform group runs this slot at once, since
  // matrix commands do not validate first.
  ctx->chooseMatrixProcs = __glChooseMatrixProcs;
  ctx->chooseColorProcs = __glChooseColorEntries;
  ctx->chooseTextureProcs = __glChooseTextureProcs;
  ctx->chooseTexGenProcs = __glChooseTexGenProcs;
  ctx->chooseBlendProcs = __glChooseBlendProcs;
  ctx->chooseFogProcs = __glChooseFogProcs;
  ctx->chooseClipInterpProcs = __glChooseClipInterpTable;
  ctx->chooseClipProcs = __glChooseClipProcs;
  ctx->chooseBitmapProc = __glChooseBitmapProc;
  ctx->chooseDepthProcs = chooseDepthProcs;
  ctx->chooseVertexProcs = __glChooseVertexProcs;
  ctx->chooseSpanProcs = __glChooseSpanProcs;
  ctx->chooseTriangleProcs = __glChooseTriangleProcs;
  ctx->choosePointProcs = __glChoosePointProcs;
  ctx->chooseLineProcs = __glChooseLineProcs;
  ctx->choosePixelProcs = __glChoosePixelProcs;
  ctx->chooseArrayProcs = __glChooseArrayBatchProcs;
  ctx->chooseVertexCacheProcs = __glChooseVertexCacheProcs;
  // A pop of the polygon stipple group calls this directly, whereas a context copy only marks the
  // conversion as due.
  ctx->convertStipple = __glConvertPolygonStipple;
  // Run right after the scissor enable changes, ahead of scissorChanged.
  ctx->updateClipBox = __glUpdateClipBounds;
}
