// The texture state of a context: two units' generation, parameter copies and
// environments, the bound and default objects and the texture name space.
#include <cstring>
#include <initializer_list>
#include "context_hooks.h"
#include "gl/lists/name_space.h"
#include "texel_formats.h"
#include "color_tables.h"
#include "texture_objects.h"
#include "wgl/board_procs.h"
#include "wgl_process.h"

// The order matters: odd indices are the two-dimensional targets, from which __glResetTextureState
// derives texDimension, and a proxy lies 2 above its real target.
int32_t __glTextureTargetIndex(GLenum target) {
  switch (target) {
    case GL_TEXTURE_1D: return 0;
    case GL_TEXTURE_2D: return 1;
    case GL_PROXY_TEXTURE_1D: return 2;
    case GL_PROXY_TEXTURE_2D: return 3;
    default: return -1;
  }
}

// Any non-zero unit gives unit 1, so a caller's unit number is not range-checked here.
TextureUnitState* __glTextureUnit(RenderingContext* ctx, GLuint unit) {
  return unit ? &ctx->textureUnit1 : &ctx->textureUnit0;
}

// Null for the proxies as well as for unknown targets, although params has entries for the
// proxies, which __glResetTextureState fills.
TextureParams* __glGetTexParamCopy(RenderingContext* ctx, GLenum target, GLuint unit) {
  const int32_t t = __glTextureTargetIndex(target);
  return t == 0 || t == 1 ? &__glTextureUnit(ctx, unit)->params[t] : nullptr;
}

TextureParams* __glGetActiveTexNamePriority(RenderingContext* ctx, GLenum target) {
  return __glGetTexParamCopy(ctx, target, ctx->activeTexture);
}

// Unlike the parameter copies, the bound objects can be asked for by proxy target too. The mask
// keeps the unit inside the two rows.
TextureObject* __glGetBoundTexture(RenderingContext* ctx, GLenum target, GLuint unit) {
  const int32_t t = __glTextureTargetIndex(target);
  return t < 0 ? nullptr : ctx->boundTextures[unit & 1][t];
}

namespace {
// Takes the slot by reference and empties it even when other references keep the object alive.
void destroyDefault(RenderingContext* ctx, TextureObject*& texture) {
  if (!texture) return;
  if (--texture->texRefCount <= 0) texture->texObjectProcs.destroy(ctx, texture);
  texture = nullptr;
}

// The pointers are cleared after freeing, so a repeated call frees nothing twice.
void freeEnvironments(RenderingContext* ctx) {
  for (TextureUnitState* unit : {&ctx->textureUnit0, &ctx->textureUnit1}) {
    if (unit->env) ctx->imports.freeMemory(ctx, unit->env);
    unit->env = nullptr;
  }
}

// Undoes a set-up that could not finish, so that context creation fails.
void abandonSetUp(RenderingContext* ctx) {
  // The objects are made one by one, so a failure part way leaves empty slots, which
  // destroyDefault skips.
  for (auto& unit : ctx->defaultTextures)
    for (TextureObject*& texture : unit) destroyDefault(ctx, texture);
  // These slots share the single reference of the default objects just dropped, so they are
  // cleared without another release.
  std::memset(ctx->boundTextures, 0, sizeof ctx->boundTextures);
  freeEnvironments(ctx);
  __glDropNameSpace(ctx, &ctx->textureNames);
  __glReleaseTextureManagerRef(ctx);
}
}  // namespace

// Needs maxTextureLevels and textureEnvCount set beforehand. The board's manager hook runs first,
// and the standard constructor is installed only if createTextureObject is still empty after it.
void __glSetUpTextureState(RenderingContext* ctx) {
  if (BoardProcs->initTextureManager) BoardProcs->initTextureManager(ctx);
  if (!ctx->createTextureObject) ctx->createTextureObject = __glCreateBoardTextureObject;
  ctx->setColorTable = __glStoreColorTable;
  ctx->setColorSubTable = __glStoreColorSubTable;
  // Level 0 is the largest and each further level halves it: 10 levels give 1 << 9 = 512 texels a
  // side.
  ctx->maxTextureSize = 1 << (ctx->maxTextureLevels - 1);
  ctx->textureTargetCount = 4;
  const size_t envCount = size_t(ctx->textureEnvCount);
  ctx->textureUnit0.env = static_cast<TextureEnvState*>(ctx->imports.allocZeroed(ctx, envCount, sizeof(TextureEnvState)));
  ctx->textureUnit1.env = static_cast<TextureEnvState*>(ctx->imports.allocZeroed(ctx, envCount, sizeof(TextureEnvState)));
  // A name space the context already has is kept, not replaced.
  if (!ctx->textureNames) ctx->textureNames = __glNewNameSpace(ctx, 1);
  bool complete = ctx->textureUnit0.env && ctx->textureUnit1.env && ctx->textureNames;
  // The flag ends both loops at the first failure; the break alone would leave only the inner one.
  for (int32_t t = 0; complete && t < 4; ++t)
    for (int unit = 0; unit < 2 && complete; ++unit) {
      TextureObject* texture = ctx->createTextureObject(ctx, 0, t);
      complete = texture != nullptr;
      if (!texture) break;
      // One reference stands for both the default slot and the bound slot.
      texture->texRefCount = 1;
      ctx->defaultTextures[unit][t] = ctx->boundTextures[unit][t] = texture;
    }
  if (!complete) abandonSetUp(ctx);
}

void __glResetTextureState(RenderingContext* ctx) {
  for (auto& coords : ctx->currentTexCoord) coords[0] = coords[1] = coords[2] = 0.0f, coords[3] = 1.0f;
  for (GLuint u = 0; u < 2; ++u) {
    TextureUnitState* unit = __glTextureUnit(ctx, u);
    // The environments are missing after an abandoned set-up, hence the test of env.
    for (GLint e = 0; unit->env && e < ctx->textureEnvCount; ++e) unit->env[e].mode = GL_MODULATE;
    for (GLint t = 0; t < ctx->textureTargetCount; ++t) {
      TextureParams& p = unit->params[t];
      p.wrapS = p.wrapT = GL_REPEAT;
      p.minFilter = GL_NEAREST_MIPMAP_LINEAR;
      p.magFilter = GL_LINEAR;
      p.name = 0;
      p.priority = 1.0f;
      TextureObject* bound = ctx->boundTextures[u][t];
      if (!bound) continue;
      bound->ownerContext = ctx;
      // Copies as many bytes as the object's parameters take, so the unit's TextureParams must
      // begin with the same layout.
      std::memcpy(&bound->texParams, &p, sizeof bound->texParams);
      // Indices 0 and 2 are one-dimensional, 1 and 3 two-dimensional.
      bound->texDimension = (t & 1) ? 2 : 1;
      for (GLint l = 0; l < ctx->maxTextureLevels; ++l) bound->levels[l]->requestedFormat = 1;
    }
    for (TexGenState& g : unit->texgen) {
      g.mode = GL_EYE_LINEAR;
      std::memset(g.eyePlane, 0, sizeof g.eyePlane);
      std::memset(g.objectPlane, 0, sizeof g.objectPlane);
    }
    // With the planes zeroed above, the first coordinate gets (1, 0, 0, 0), the second (0, 1, 0,
    // 0), and the remaining ones stay all zero.
    unit->texgen[0].eyePlane[0] = unit->texgen[0].objectPlane[0] = 1.0f;
    unit->texgen[1].eyePlane[1] = unit->texgen[1].objectPlane[1] = 1.0f;
  }
}

// Shares names only; the taker's default and bound objects stay as they are. If the giver has no
// name space the taker ends without one and null is returned.
NameSpace* __glShareTextureNamespace(RenderingContext* taker, RenderingContext* giver) {
  __glDropNameSpace(taker, &taker->textureNames);
  taker->textureNames = giver->textureNames;
  if (taker->textureNames) ++taker->textureNames->nameSpaceRefCount;
  return taker->textureNames;
}

void __glReleaseTextureState(RenderingContext* ctx) {
  const GLuint active = ctx->activeTexture;
  for (GLuint u = 0; u < 2; ++u) {
    // __glBindTextureCore works on the active unit, so each unit is made active in turn and the
    // caller's choice is put back after the loop.
    ctx->activeTexture = u;
    for (GLint t = 0; t < ctx->textureTargetCount; ++t) {
      // Binding name 0 first lets go of a named texture still bound here; only then is the
      // default's own reference dropped.
      if (ctx->defaultTextures[u][t]) __glBindTextureCore(ctx, t, 0);
      destroyDefault(ctx, ctx->defaultTextures[u][t]);
      ctx->boundTextures[u][t] = nullptr;
    }
  }
  ctx->activeTexture = active;
  // The names and the manager go after the textures, whose unbinding and destruction may still
  // need them.
  __glDropNameSpace(ctx, &ctx->textureNames);
  __glReleaseTextureManagerRef(ctx);
  freeEnvironments(ctx);
}
