// The validation engine: the core validate procedure, __glValidateState and
// __glRunPickProcs with the picker order of each dirty group.
#include "neighbour_procs.h"
#include "validation.h"

// Brings derived state back in line with the GL state by running the steps that the dirty bits
// call for. __glValidateCore handles the texture group first, then calls the updateDerivedState
// slot and, if that returns nonzero, the runPickersProc slot; __glValidateState and
// __glRunPickProcs do the work of those two stages. The dirty bits are the shared record of what
// is left to do, so a stage may clear a bit only when no later stage has to read it.
ValidationTraceHook __glValidationTraceHook = nullptr;

namespace {
// The trace call comes before the null test, so an empty slot still appears in the trace as a
// step.
void runStep(RenderingContext* ctx, ContextProc proc, const char* step) {
  __glTraceValidation(ctx, step);
  if (proc) proc(ctx);
}

bool isMipmapFilter(GLenum filter) { return filter != GL_NEAREST && filter != GL_LINEAR; }

void validateColorBuffer(RenderingContext* ctx, ColorBuffer* buffer, const char* step) {
  __glTraceValidation(ctx, step);
  if (buffer && buffer->validateProc) buffer->validateProc(ctx, buffer);
}
}  // namespace

// When the current texture or its activity changed, the pickers that read
// them (fast path, vertex needs) must run as well.
void __glValidateTextureGroup(RenderingContext* ctx) {
  // Copies, because __glSelectCurrentTexture may change both arrays in place and the loop at the
  // end compares against the old values.
  TextureObject* before[2] = {ctx->currentTexture[0], ctx->currentTexture[1]};
  uint8_t activeBefore[2] = {ctx->textureActive[0], ctx->textureActive[1]};
  runStep(ctx, __glSelectCurrentTexture, "__glSelectCurrentTexture");
  // The flag follows unit 0's minification filter and is cleared first, so a change from
  // GL_LINEAR_MIPMAP_LINEAR to GL_LINEAR drops it. It is refreshed here because a change confined
  // to this group may never reach __glComputeRasterModeFlags.
  ctx->rasterModeFlags &= ~RasterMipmap;
  if (ctx->currentTexture[0] && isMipmapFilter(ctx->currentTexture[0]->texParams.minFilter))
    ctx->rasterModeFlags |= RasterMipmap;
  runStep(ctx, ctx->chooseTextureProcs, "chooseTextureProcs");
  ctx->dirtyBits &= ~DirtyTexture;
  // A changed texture or activity is promoted to DirtyGeneral, which makes __glValidateCore go on
  // to the other pickers. If DirtyTexture was the sole bit and nothing changed, the bits are now
  // zero and that stage is skipped.
  for (int u = 0; u < 2; ++u)
    if (ctx->currentTexture[u] != before[u] || ctx->textureActive[u] != activeBefore[u]) ctx->dirtyBits |= DirtyGeneral;
}

void __glValidateCore(RenderingContext* ctx) {
  __glTraceValidation(ctx, "validateProc");
  if (ctx->dirtyBits & DirtyTexture) __glValidateTextureGroup(ctx);
  if (ctx->dirtyBits) {
    __glTraceValidation(ctx, "updateDerivedState");
    if (ctx->updateDerivedState && ctx->updateDerivedState(ctx)) runStep(ctx, ctx->runPickersProc, "runPickersProc");
  }
  // Cleared last: __glRunPickProcs chooses its groups from dirtyBits and tests dirtyBits2 for
  // DirtyAlphaTable.
  ctx->dirtyBits2 = 0;
  ctx->dirtyBits = 0;
}

uint8_t __glValidateState(RenderingContext* ctx) {
  // Matrix and array changes are settled here and their bits dropped, so on their own they lead to
  // the zero return below and no picker runs.
  if (ctx->dirtyBits & DirtyMatrices) {
    runStep(ctx, __glTexGenNeedsNormal, "__glTexGenNeedsNormal");
    runStep(ctx, __glRetransformLights, "__glRetransformLights");
    runStep(ctx, __glUpdateCullVertexPosition, "__glUpdateCullVertexPosition");
    ctx->dirtyBits &= ~DirtyMatrices;
  }
  if (ctx->dirtyBits & DirtyArrays) {
    runStep(ctx, __glChooseArrayProcs, "__glChooseArrayProcs");
    ctx->dirtyBits &= ~DirtyArrays;
  }
  if (ctx->dirtyBits == 0 && ctx->dirtyBits2 == 0) return 0;
  if (ctx->dirtyBits & (DirtyGeneral | DirtyLighting)) runStep(ctx, __glSelectCurrentTexture, "__glSelectCurrentTexture");
  // Must precede the pickers: __glComputeVertexNeeds reads RasterSmoothShade and RasterFogVertex
  // from these flags, and textureActive, which the texture selection above may have changed.
  ctx->rasterModeFlags = __glComputeRasterModeFlags(ctx);
  runStep(ctx, ctx->chooseBufferProcs, "chooseBufferProcs");
  return 1;
}

void __glRunPickProcs(RenderingContext* ctx) {
  // True when at least one of the given groups is dirty; bits above the low eight are masked off
  // and never select a picker.
  auto dirty = [ctx](uint32_t groups) { return (ctx->dirtyBits & 0xFF & groups) != 0; };
  if (dirty(DirtyGeneral | DirtyLighting)) {
    __glTraceValidation(ctx, "__glComputeVertexNeeds");
    // Runs ahead of the pickers in this block, so that they find vertexNeeds up to date.
    __glComputeVertexNeeds(ctx);
    validateColorBuffer(ctx, ctx->frontColorBuffer, "frontColorBuffer.validateProc");
    if (ctx->visualConfig.visualFlags.doubleBuffer)
      validateColorBuffer(ctx, ctx->backColorBuffer, "backColorBuffer.validateProc");
    if (ctx->visualConfig.stencilBits > 0) {
      __glTraceValidation(ctx, "stencilBuffer.validateProc");
      if (ctx->stencilBuffer.validateProc) ctx->stencilBuffer.validateProc(ctx, &ctx->stencilBuffer);
    }
    runStep(ctx, ctx->chooseFragmentStoreProcs, "chooseFragmentStoreProcs");
    runStep(ctx, ctx->chooseMatrixProcs, "chooseMatrixProcs");
    runStep(ctx, __glPrepareLighting, "__glPrepareLighting");
    runStep(ctx, __glUpdateCullVertexPosition, "__glUpdateCullVertexPosition");
    runStep(ctx, ctx->chooseColorProcs, "chooseColorProcs");
    runStep(ctx, ctx->chooseTextureProcs, "chooseTextureProcs");
    runStep(ctx, ctx->chooseTexGenProcs, "chooseTexGenProcs");
    runStep(ctx, ctx->chooseBlendProcs, "chooseBlendProcs");
    runStep(ctx, ctx->chooseFogProcs, "chooseFogProcs");
    runStep(ctx, ctx->chooseClipInterpProcs, "chooseClipInterpProcs");
    runStep(ctx, ctx->chooseClipProcs, "chooseClipProcs");
    runStep(ctx, ctx->chooseBitmapProc, "chooseBitmapProc");
    if (ctx->dirtyBits2 & DirtyAlphaTable) runStep(ctx, __glBuildAlphaTestTable, "__glBuildAlphaTestTable");
    runStep(ctx, ctx->updateClipBox, "updateClipBox");
  }
  if (dirty(DirtyStippleConversion)) runStep(ctx, ctx->convertStipple, "convertStipple");
  if (dirty(DirtyDepth)) runStep(ctx, ctx->chooseDepthProcs, "chooseDepthProcs");
  // Depth changes also repeat the vertex, span and triangle choices, after chooseDepthProcs has
  // run. With DirtyDepth alone, the line picker below runs too, but the point and pixel pickers do
  // not.
  if (dirty(DirtyGeneral | DirtyPolygons | DirtyLighting | DirtyDepth)) {
    runStep(ctx, ctx->chooseVertexProcs, "chooseVertexProcs");
    runStep(ctx, ctx->chooseSpanProcs, "chooseSpanProcs");
    runStep(ctx, ctx->chooseTriangleProcs, "chooseTriangleProcs");
  }
  if (dirty(DirtyGeneral | DirtyPoints | DirtyLighting)) runStep(ctx, ctx->choosePointProcs, "choosePointProcs");
  if (dirty(DirtyGeneral | DirtyLines | DirtyLighting | DirtyDepth)) runStep(ctx, ctx->chooseLineProcs, "chooseLineProcs");
  if (dirty(DirtyGeneral | DirtyPixels | DirtyLighting)) runStep(ctx, ctx->choosePixelProcs, "choosePixelProcs");
  if (dirty(DirtyGeneral | DirtyLighting)) runStep(ctx, ctx->chooseArrayProcs, "chooseArrayProcs");
}
