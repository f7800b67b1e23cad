// glGenTextures, glDeleteTextures, glBindTexture, glPrioritizeTextures,
// glAreTexturesResident and glIsTexture. Names live in the context's texture
// name space; a name gets its object when it is first bound.
#include <cstring>
#include "gl/geometry/command_context.h"
#include "gl/lists/name_space.h"
#include "gl/state/state_command.h"
#include "texture_objects.h"

// Gives texture names their objects and moves texture state between those objects and the units
// they are bound to. While an object is bound, the unit holds a copy of its parameters: binding
// writes the old object's copy back and loads the new one's. Objects are counted by reference: a
// lookup takes one that is either given back or kept as the binding's, and bindings of default
// textures hold none. Deleting first puts the default texture in place of a bound one, then
// removes the names.
void __glReleaseTexObjectRef(RenderingContext* ctx, void* item) {
  auto* texture = static_cast<TextureObject*>(item);
  if (--texture->texRefCount <= 0) texture->texObjectProcs.destroy(ctx, texture);
}

namespace {
// The unit's copy of target t takes the object's parameters, name and priority.
void loadCopy(TextureParams* copy, const TextureObject* texture) {
  // The block goes first, so that the name and priority kept in the object's own fields win over
  // any held in it.
  std::memcpy(copy, &texture->texParams, sizeof texture->texParams);
  copy->name = texture->texName;
  copy->priority = texture->texPriority;
}

// An object's name is fixed when it is made, so only the parameters and the
// priority go back.
void writeBack(TextureObject* texture, const TextureParams* copy) {
  std::memcpy(&texture->texParams, copy, sizeof texture->texParams);
  texture->texPriority = copy->priority;
}

TextureObject* lookUp(RenderingContext* ctx, GLuint name) {
  return static_cast<TextureObject*>(__glLookupName(ctx->textureNames, name));
}
void giveBack(RenderingContext* ctx, TextureObject* texture) {
  __glReleaseNameObject(ctx, ctx->textureNames, texture);
}
}  // namespace

bool __glBindTextureCore(RenderingContext* ctx, int32_t t, GLuint name) {
  const GLuint u = ctx->activeTexture & 1;
  TextureObject* texture;
  if (name == 0) {
    // Name 0 means the unit's default texture, which is bound without taking a reference.
    texture = ctx->defaultTextures[u][t];
  } else {
    texture = lookUp(ctx, name);
    if (!texture) {
      texture = ctx->createTextureObject(ctx, name, t);
      if (!texture) {
        __glSetError(GL_OUT_OF_MEMORY);
        return false;
      }
      if (!__glInsertName(ctx, ctx->textureNames, name, texture)) {
        // The object never reached the name space, so it is destroyed directly instead of through
        // a reference.
        texture->texObjectProcs.destroy(ctx, texture);
        return false;
      }
      ++texture->texRefCount;   // the name space's and the binding's
    } else if (texture->targetIndex != t) {
      // An object keeps the target of its first bind; a bind to the other one fails with the
      // current binding unchanged.
      giveBack(ctx, texture);
      __glSetError(GL_INVALID_OPERATION);
      return false;
    }
  }
  TextureParams* copy = &__glTextureUnit(ctx, u)->params[t];
  TextureObject* old = ctx->boundTextures[u][t];
  if (old) {
    // Write-back comes before loadCopy, so binding the same texture again keeps changes made in
    // the unit's copy. The lookup's reference to the new object is already held, so releasing the
    // old one cannot destroy a texture that is bound again.
    writeBack(old, copy);
    if (old != ctx->defaultTextures[u][t]) __glReleaseTexObjectRef(ctx, old);
  }
  ctx->boundTextures[u][t] = texture;
  loadCopy(copy, texture);
  return true;
}

extern "C" {
void glGenTextures(GLsizei n, GLuint* textures) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return;
  if (n < 0) return __glSetError(GL_INVALID_VALUE);
  if (n > 0) __glGenNameArray(ctx, ctx->textureNames, n, textures);
}

void glDeleteTextures(GLsizei n, const GLuint* textures) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return;
  if (n < 0) return __glSetError(GL_INVALID_VALUE);
  if (n == 0 || !textures) return;
  for (GLsizei i = 0; i < n; ++i) {
    const GLuint name = textures[i];
    if (name == 0) continue;
    bool unbound = false;
    for (GLuint u = 0; u < 2 && !unbound; ++u)
      for (GLint t = 0; t < ctx->textureTargetCount && !unbound; ++t) {
        TextureObject* bound = ctx->boundTextures[u][t];
        if (!bound || bound->texName != name || bound == ctx->defaultTextures[u][t]) continue;
        // This gives up the binding's reference; the name space's own goes with __glDeleteNames
        // below. The unit's copy is then overwritten without a write-back, as the name is being
        // deleted.
        __glReleaseTexObjectRef(ctx, bound);
        TextureObject* fallback = ctx->defaultTextures[u][t];
        ctx->boundTextures[u][t] = fallback;
        loadCopy(&__glTextureUnit(ctx, u)->params[t], fallback);
        __glMarkDirty(ctx, DirtyGeneral);
        unbound = true;
      }
  }
  // The names go in runs of consecutive values.
  GLsizei i = 0;
  while (i < n) {
    if (textures[i] == 0) {
      ++i;
      continue;
    }
    // The list 5, 6, 7, 0, 9 becomes two calls, 5 with count 3 and 9 with count 1. The test for 0
    // also ends a run at the largest name, whose successor wraps to 0.
    GLsizei j = i + 1;
    while (j < n && textures[j] != 0 && textures[j] == textures[j - 1] + 1) ++j;
    __glDeleteNames(ctx, ctx->textureNames, textures[i], GLuint(j - i));
    i = j;
  }
}

void glBindTexture(GLenum target, GLuint texture) {
  RenderingContext* ctx = __glValidatedContextOutsideBeginEnd();
  if (!ctx) return;
  const int32_t t = target == GL_TEXTURE_1D ? 0 : target == GL_TEXTURE_2D ? 1 : -1;
  if (t < 0) return __glSetError(GL_INVALID_ENUM);
  if (!__glBindTextureCore(ctx, t, texture)) return;
  __glMarkDirty(ctx, DirtyTexture);
}

void glPrioritizeTextures(GLsizei n, const GLuint* textures, const GLclampf* priorities) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return;
  if (n < 0) return __glSetError(GL_INVALID_VALUE);
  const GLuint u = ctx->activeTexture & 1;
  for (GLsizei i = 0; i < n; ++i) {
    if (textures[i] == 0) continue;
    TextureObject* texture = lookUp(ctx, textures[i]);
    if (!texture) continue;
    const GLfloat p = priorities[i] < 0.0f ? 0.0f : priorities[i] > 1.0f ? 1.0f : priorities[i];
    texture->texPriority = p;
    TextureObject* bound = ctx->boundTextures[u][texture->targetIndex];
    if (bound && bound->texName == texture->texName) {
      bound->texPriority = p;
      // The copy has to change too, or the next write-back would put the old priority into the
      // object.
      __glTextureUnit(ctx, u)->params[texture->targetIndex].priority = p;
    }
    giveBack(ctx, texture);
  }
}

GLboolean glAreTexturesResident(GLsizei n, const GLuint* textures, GLboolean* residences) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return GL_FALSE;
  if (n < 0) {
    __glSetError(GL_INVALID_VALUE);
    return GL_FALSE;
  }
  if (n == 0) return GL_FALSE;
  GLboolean all = GL_TRUE;
  for (GLsizei i = 0; i < n; ++i) {
    TextureObject* texture = textures[i] ? lookUp(ctx, textures[i]) : nullptr;
    if (!texture) {
      __glSetError(GL_INVALID_VALUE);
      // The entries of earlier names are already written by now; the later ones stay as they were.
      return GL_FALSE;
    }
    const bool usable =
        __glIsTextureComplete(ctx, texture, ctx->activeTexture) && __glCheckTexLevelsLoaded(ctx, texture);
    residences[i] = usable ? GL_TRUE : GL_FALSE;
    // One unusable texture makes the whole result false, but the loop goes on to fill the
    // remaining entries.
    if (!usable) all = GL_FALSE;
    giveBack(ctx, texture);
  }
  return all;
}

GLboolean glIsTexture(GLuint name) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx || name == 0) return GL_FALSE;
  TextureObject* texture = lookUp(ctx, name);
  // A name that was generated but not yet bound has no object and so is not a texture.
  if (!texture) return GL_FALSE;
  giveBack(ctx, texture);
  return GL_TRUE;
}

// Run at once while a list is compiled.
void __glCompileGenTextures(GLsizei n, GLuint* textures) __attribute__((alias("glGenTextures")));
void __glCompileDeleteTextures(GLsizei n, const GLuint* textures) __attribute__((alias("glDeleteTextures")));
GLboolean __glCompileAreTexturesResident(GLsizei n, const GLuint* textures, GLboolean* residences)
    __attribute__((alias("glAreTexturesResident")));
GLboolean __glCompileIsTexture(GLuint texture) __attribute__((alias("glIsTexture")));
}  // extern "C"

bool __glCheckTexLevelsLoaded(RenderingContext* ctx, TextureObject* texture) {
  for (GLint i = 0; i < ctx->maxTextureLevels; ++i) {
    const TextureLevel* l = texture->levels[i];
    if (!l->texels) return false;
    // These two filters read level 0 alone, so one loaded image is enough; the others need each
    // level down to 1 by 1, which for 8 by 8 means levels 0 to 3.
    if (texture->texParams.minFilter == GL_NEAREST || texture->texParams.minFilter == GL_LINEAR) return true;
    if (l->levelSize[0] == 1 && l->levelSize[1] == 1) return true;
  }
  return true;
}
