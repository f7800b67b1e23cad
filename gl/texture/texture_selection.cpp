// Which texture object each unit draws with: validation's choice of
// currentTexture.
#include <cstring>
#include "texture_objects.h"

// Weak only so that the unit tests of validation can choose the textures
// themselves; nothing else in the driver defines it.
__attribute__((weak)) void __glSelectCurrentTexture(RenderingContext* ctx) {
  for (GLuint u = 0; u < 2; ++u) {
    ctx->currentTexture[u] = nullptr;
    const uint32_t enables = ctx->textureEnables[u];
    GLenum target = 0;
    if (enables & EnableTexture2D) target = GL_TEXTURE_2D;
    else if (enables & EnableTexture1D) target = GL_TEXTURE_1D;
    if (target) {
      TextureObject* t = __glGetBoundTexture(ctx, target, u);
      if (t && __glIsTextureComplete(ctx, t, u)) {
        ctx->currentTexture[u] = t;
        std::memcpy(&t->texParams, __glGetTexParamCopy(ctx, target, u), sizeof t->texParams);
      }
    }
    ctx->textureActive[u] = ctx->currentTexture[u] != nullptr;
  }
  ctx->anyTextureActive = ctx->textureActive[0] || ctx->textureActive[1];
  ctx->bothTexturesActive = ctx->textureActive[0] && ctx->textureActive[1];
  if (ctx->textureActive[0] != ctx->textureActive[1]) ctx->singleTextureUnit = ctx->textureActive[0] ? 0 : 1;
}
