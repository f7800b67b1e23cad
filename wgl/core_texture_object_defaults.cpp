// Texture objects, until they are in the driver: __glSetUpTextureState,
// __glResetTextureState, __glReleaseTextureState, __glShareTextureNamespace,
// __glShareTextureManager and __glSelectCurrentTexture. The texture name
// space is a counted record that holds no names, and no unit has a texture.
#include "context_hooks.h"
#include "counted_stand_in.h"
#include "gl/state/neighbour_procs.h"
#include "weak_default.h"
#include "wgl_process.h"

WEAK_DEFAULT_DEFINITION(void, __glSetUpTextureState, (RenderingContext* ctx)) {
  if (BoardProcs->initTextureManager) BoardProcs->initTextureManager(ctx);
  ctx->textureTargetCount = 4;
  ctx->maxTextureSize = 1 << (ctx->maxTextureLevels - 1);
  ctx->textureNames = counted_stand_in::make<NameSpace>(ctx);
}

WEAK_DEFAULT_DEFINITION(void, __glResetTextureState, (RenderingContext* ctx)) {
  for (auto& unit : ctx->currentTexCoord) unit[0] = unit[1] = unit[2] = 0.0f, unit[3] = 1.0f;
}

WEAK_DEFAULT_DEFINITION(void, __glReleaseTextureState, (RenderingContext* ctx)) {
  counted_stand_in::drop(ctx, ctx->textureNames);
}

WEAK_DEFAULT_DEFINITION(NameSpace*, __glShareTextureNamespace, (RenderingContext* taker, RenderingContext* giver)) {
  counted_stand_in::drop(taker, taker->textureNames);
  taker->textureNames = counted_stand_in::take(giver->textureNames);
  return taker->textureNames;
}

WEAK_DEFAULT_DEFINITION(void, __glShareTextureManager, (RenderingContext*, RenderingContext*)) {}

WEAK_DEFAULT_DEFINITION(void, __glSelectCurrentTexture, (RenderingContext* ctx)) {
  ctx->currentTexture[0] = ctx->currentTexture[1] = nullptr;
  ctx->textureActive[0] = ctx->textureActive[1] = 0;
  ctx->anyTextureActive = 0;
  ctx->bothTexturesActive = 0;
}
