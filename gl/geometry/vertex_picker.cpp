// __glChooseVertexProcs: clip-code, completion and attribute-copy procedures
// and the immediate vertex entries, chosen at validation.
#include "vertex_path.h"
#include "board/clip_code_frustum.h"
#include "board/empty_procs.h"
#include "gl/geometry/primitives.h"

void __glChooseVertexCacheProcs(RenderingContext* ctx);

namespace {
VertexProc chooseAttributeCopy(const RenderingContext* ctx) {
  const bool rgba = ctx->visualConfig.visualFlags.rgba;
  if (ctx->renderMode == GL_FEEDBACK)
    return rgba ? __glCopyNormalColorTexCoordToVertex : __glCopyNormalIndexTexCoordToVertex;
  uint32_t key = (ctx->enables & EnableLighting) ? 1 : 2;
  // Every unit in effect gets its coordinates, whichever unit is active.
  for (int unit = 0; unit < 2; ++unit) {
    if (!ctx->textureActive[unit]) continue;
    key |= 4;
    if (__glGeneratesSphereMap(ctx, unit)) key |= 1;
  }
  return AttributeCopyTable[rgba ? 1 : 0][key];
}
}  // namespace

void __glChooseVertexProcs(RenderingContext* ctx) {
  if (ctx->clipPlaneEnables) {
    ctx->clipVertex2 = __glClipCodePlanesXY;
    ctx->clipVertex3 = __glClipCodePlanesXYZ;
    ctx->clipVertex4 = __glClipCodePlanesXYZW;
  } else {
    const TransformMatrix& composite = ctx->modelviewTop->composite;
    ctx->clipVertex3 = ctx->clipVertex4 = __glClipCodeFrustum;
    const float zTranslation = composite.m[14];
    ctx->clipVertex2 = composite.matrixType >= kMatrixPlanar && zTranslation >= -1.0f && zTranslation <= 1.0f
                           ? __glClipCodeSidesOnly
                           : __glClipCodeFrustum;
  }

  ctx->vertexCompletionProcs[0] = __glNoOp1;
  if (ctx->vertexNeeds[1]) {
    ctx->vertexCompletionProcs[1] = __glCompleteVertexXY;
    ctx->vertexCompletionProcs[2] = __glCompleteVertexXYZ;
    ctx->vertexCompletionProcs[3] = __glCompleteVertexXYZW;
  } else {
    ctx->vertexCompletionProcs[1] = ctx->vertexCompletionProcs[2] = ctx->vertexCompletionProcs[3] = __glNoOp1;
  }

  if (ctx->vertexCacheEnabled && !ctx->vertexCache) {
    // The cache's records could not be had: the per-vertex path serves.
    ctx->vertexCacheEnabled = 0;
    for (int i = 0; i < 10; ++i) ctx->beginProcs[i] = CoreBeginProcs[i];
    ctx->endProc = __glEndPoints;
  }
  if (ctx->vertexCacheEnabled) return ctx->chooseVertexCacheProcs(ctx);

  DispatchSlots& s = ctx->executeTable->slots;
  s.glBegin = glBegin;
  s.glEnd = glEnd;
  s.glVertex2fv = glVertex2fv;
  s.glVertex3f = glVertex3f;
  s.glVertex3fv = glVertex3fv;
  s.glVertex4fv = glVertex4fv;

  ctx->copyVertexAttributes = chooseAttributeCopy(ctx);
}
