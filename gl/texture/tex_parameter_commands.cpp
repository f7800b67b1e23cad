// glTexParameter, glTexEnv and glTexGen on the active texture unit, and the
// value counts the list compiler sizes their payloads with.
#include "gl/geometry/color_helpers.h"
#include "gl/state/float_conversion.h"
#include "gl/state/state_command.h"
#include "texture_objects.h"

namespace {
// How each command form turns its values into what is stored.
GLenum asEnum(GLfloat v) { return GLenum(__glTruncateToInt(v)); }
GLenum asEnum(GLdouble v) { return GLenum(__glTruncateToInt(v)); }
GLenum asEnum(GLint v) { return GLenum(v); }
GLfloat asCoefficient(GLfloat v) { return v; }
GLfloat asCoefficient(GLdouble v) { return GLfloat(v); }
GLfloat asCoefficient(GLint v) { return GLfloat(v); }
GLfloat asPriority(RenderingContext*, GLfloat v) { return v; }
// The integer form maps v to (2v + 1) times the scale, so 0 gives a tiny positive priority, not
// zero. The float form passes its value through, and texParameter clamps both to 0..1.
GLfloat asPriority(RenderingContext* ctx, GLint v) { return (2.0f * GLfloat(v) + 1.0f) * ctx->uintMaxInverse; }

void borderColor(RenderingContext* ctx, GLfloat out[4], const GLfloat* in) { __glClampScaleColor(ctx, out, in); }
void borderColor(RenderingContext* ctx, GLfloat out[4], const GLint* in) { __glScaleUintColor(ctx, out, in); }
void envColor(RenderingContext* ctx, GLfloat out[4], const GLfloat* in) { __glScaleClampColor(ctx, out, in); }
void envColor(RenderingContext* ctx, GLfloat out[4], const GLint* in) { __glScaleClampIntColor(ctx, out, in); }

bool isWrap(GLenum v) { return v == GL_CLAMP || v == GL_REPEAT || v == GL_CLAMP_TO_EDGE_EXT; }
bool isMinFilter(GLenum v) {
  return v == GL_NEAREST || v == GL_LINEAR || v == GL_NEAREST_MIPMAP_NEAREST || v == GL_LINEAR_MIPMAP_NEAREST ||
         v == GL_NEAREST_MIPMAP_LINEAR || v == GL_LINEAR_MIPMAP_LINEAR;
}
bool isMagFilter(GLenum v) { return v == GL_NEAREST || v == GL_LINEAR; }
bool isEnvMode(GLenum v) {
  return v == GL_MODULATE || v == GL_DECAL || v == GL_BLEND || v == GL_REPLACE || v == GL_ADD;
}

// The one-value parameters. GL_TEXTURE_BORDER_COLOR is left out because it reads four values,
// which keeps glTexParameterf and glTexParameteri from accepting it; the payload counts use the
// same test.
bool scalarTexParameter(GLenum pname) {
  return pname == GL_TEXTURE_MAG_FILTER || pname == GL_TEXTURE_MIN_FILTER || pname == GL_TEXTURE_WRAP_S ||
         pname == GL_TEXTURE_WRAP_T || pname == GL_TEXTURE_PRIORITY;
}

// An accepted filter, wrap mode or border colour goes to two places, the copy that queries read
// and the bound object's texParams that the register code reads, so both must change together. A
// refused value returns before either is written and before the tail that refreshes registers and
// marks state dirty.
template <class T>
void texParameter(GLenum target, GLenum pname, const T* params) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  TextureParams* copy = __glGetTexParamCopy(ctx, target, ctx->activeTexture);
  if (!copy) return __glSetError(GL_INVALID_ENUM);
  TextureObject* texture = __glGetBoundTexture(ctx, target, ctx->activeTexture);
  // Tested before the switch, so an object refused here keeps both its parameters and its
  // registers unchanged.
  if (texture->texRefCount > 2) return __glSetError(GL_INVALID_OPERATION);
  BoardTextureRecord* board = texture->boardRecord;
  switch (pname) {
    // No register is written here: __glUpdateTexParamRegisters derives the clamp bits from
    // texParams after the switch.
    case GL_TEXTURE_WRAP_S:
    case GL_TEXTURE_WRAP_T: {
      const GLenum v = asEnum(params[0]);
      if (!isWrap(v)) return __glSetError(GL_INVALID_ENUM);
      (pname == GL_TEXTURE_WRAP_S ? copy->wrapS : copy->wrapT) = v;
      (pname == GL_TEXTURE_WRAP_S ? texture->texParams.wrapS : texture->texParams.wrapT) = v;
      break;
    }
    case GL_TEXTURE_MIN_FILTER: {
      const GLenum v = asEnum(params[0]);
      if (!isMinFilter(v)) return __glSetError(GL_INVALID_ENUM);
      copy->minFilter = texture->texParams.minFilter = v;
      // The low four bits hold the minification code and the next four the magnification bit, so
      // each case replaces only its own. Going from GL_LINEAR to GL_LINEAR_MIPMAP_LINEAR turns
      // 0x100022 into 0x10002c.
      board->filterRegister = (board->filterRegister & ~0xfu) | __glMinFilterCode(v);
      board->mipmapped = v != GL_NEAREST && v != GL_LINEAR;
      break;
    }
    case GL_TEXTURE_MAG_FILTER: {
      const GLenum v = asEnum(params[0]);
      if (!isMagFilter(v)) return __glSetError(GL_INVALID_ENUM);
      copy->magFilter = texture->texParams.magFilter = v;
      board->filterRegister = (board->filterRegister & ~0xf0u) | (v == GL_LINEAR ? 0x20u : 0u);
      break;
    }
    case GL_TEXTURE_BORDER_COLOR: {
      GLfloat c[4];
      borderColor(ctx, c, params);
      for (int i = 0; i < 4; ++i) copy->borderColor[i] = texture->texParams.borderColor[i] = c[i];
      board->borderColorRegister = __glPackBorderColor(c);
      break;
    }
    case GL_TEXTURE_PRIORITY:
      // Priority belongs to the texture name's entry rather than to the two parameter sets, and
      // getTexParameter reads it from there. A float param of 1.5 is stored as 1.
      __glGetActiveTexNamePriority(ctx, target)->priority =
          __glClampRange(asPriority(ctx, params[0]), 0.0f, 1.0f);
      break;
    default:
      return __glSetError(GL_INVALID_ENUM);
  }
  // Must follow the switch, since it reads the texParams just written.
  __glUpdateTexParamRegisters(texture);
  __glMarkDirty(ctx, DirtyGeneral);
}

// Sets one environment of the active unit. The target itself selects the environment, so
// GL_TEXTURE_ENV + 1 is accepted only when the context has at least two.
template <class T>
void texEnv(GLenum target, GLenum pname, const T* params) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  // Unsigned: a target far above the environments must not wrap to a negative index.
  if (target < GL_TEXTURE_ENV || target - GL_TEXTURE_ENV >= GLuint(ctx->textureEnvCount))
    return __glSetError(GL_INVALID_ENUM);
  TextureEnvState* env = &__glTextureUnit(ctx, ctx->activeTexture)->env[target - GL_TEXTURE_ENV];
  switch (pname) {
    case GL_TEXTURE_ENV_MODE: {
      const GLenum v = asEnum(params[0]);
      if (!isEnvMode(v)) return __glSetError(GL_INVALID_ENUM);
      env->mode = v;
      __glSetBoardTextureSlot(ctx, ctx->activeTexture, v);
      break;
    }
    case GL_TEXTURE_ENV_COLOR: {
      GLfloat c[4];
      envColor(ctx, c, params);
      // Red, green, blue, alpha by the scales kept red, blue, green, alpha.
      static constexpr int kScale[4] = {ConstRed, ConstGreen, ConstBlue, ConstAlpha};
      // Stored already multiplied by the colour scale; getTexEnv has to undo this to return the
      // caller's colour. Indexing colorScale by i directly would exchange green and blue.
      for (int i = 0; i < 4; ++i) env->color[i] = c[i] * ctx->colorScale[kScale[i]];
      break;
    }
    default:
      return __glSetError(GL_INVALID_ENUM);
  }
  __glMarkDirty(ctx, DirtyGeneral);
}

// Sets the generation state of one coordinate of the active unit. T only changes how the values
// are converted; plane coefficients are narrowed to GLfloat, so glTexGendv keeps no more precision
// than glTexGenfv.
template <class T>
void texGen(GLenum coord, GLenum pname, const T* params) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  // The four coordinate enums are consecutive, so GL_S to GL_Q become indexes 0 to 3.
  if (coord < GL_S || coord > GL_Q) return __glSetError(GL_INVALID_ENUM);
  TexGenState* g = &__glTextureUnit(ctx, ctx->activeTexture)->texgen[coord - GL_S];
  switch (pname) {
    case GL_TEXTURE_GEN_MODE: {
      const GLenum v = asEnum(params[0]);
      // A sphere map yields only s and t, so GL_SPHERE_MAP on GL_R or GL_Q is refused with
      // GL_INVALID_ENUM.
      const bool sphere = v == GL_SPHERE_MAP && (coord == GL_S || coord == GL_T);
      if (v != GL_EYE_LINEAR && v != GL_OBJECT_LINEAR && !sphere) return __glSetError(GL_INVALID_ENUM);
      g->mode = v;
      break;
    }
    case GL_OBJECT_PLANE:
      for (int i = 0; i < 4; ++i) g->objectPlane[i] = asCoefficient(params[i]);
      break;
    case GL_EYE_PLANE: {
      // The plane is taken to eye space with the modelview inverse current at this call. Later
      // modelview changes leave the stored plane alone, and getTexGen returns the transformed
      // values.
      GLfloat plane[4];
      for (int i = 0; i < 4; ++i) plane[i] = asCoefficient(params[i]);
      MatrixStackEntry* mv = ctx->modelviewTop;
      // The inverse is brought up to date only on demand; using it while stale would transform by
      // an older modelview.
      if (mv->inverseStale) ctx->updateInverseMatrix(ctx, mv);
      mv->inverse.transformProcs[2](g->eyePlane, plane, &mv->inverse);
      break;
    }
    default:
      return __glSetError(GL_INVALID_ENUM);
  }
  __glMarkDirty(ctx, DirtyGeneral);
}

// The scalar forms take one pname each and refuse others before anything else.
template <class T, class Vector>
void scalar(bool accepted, GLenum a, GLenum pname, T param, Vector vector) {
  // The vector bodies read params[1] to params[3] for colours and planes, but only a single value
  // sits behind &param, so a pname that needs four must be stopped here.
  if (!accepted) return __glSetError(GL_INVALID_ENUM);
  vector(a, pname, &param);
}
}  // namespace

extern "C" {
void glTexParameterfv(GLenum target, GLenum pname, const GLfloat* params) { texParameter(target, pname, params); }
void glTexParameteriv(GLenum target, GLenum pname, const GLint* params) { texParameter(target, pname, params); }
void glTexParameterf(GLenum target, GLenum pname, GLfloat param) {
  scalar(scalarTexParameter(pname), target, pname, param, texParameter<GLfloat>);
}
void glTexParameteri(GLenum target, GLenum pname, GLint param) {
  scalar(scalarTexParameter(pname), target, pname, param, texParameter<GLint>);
}

void glTexEnvfv(GLenum target, GLenum pname, const GLfloat* params) { texEnv(target, pname, params); }
void glTexEnviv(GLenum target, GLenum pname, const GLint* params) { texEnv(target, pname, params); }
void glTexEnvf(GLenum target, GLenum pname, GLfloat param) {
  scalar(pname == GL_TEXTURE_ENV_MODE, target, pname, param, texEnv<GLfloat>);
}
void glTexEnvi(GLenum target, GLenum pname, GLint param) {
  scalar(pname == GL_TEXTURE_ENV_MODE, target, pname, param, texEnv<GLint>);
}

void glTexGenfv(GLenum coord, GLenum pname, const GLfloat* params) { texGen(coord, pname, params); }
void glTexGendv(GLenum coord, GLenum pname, const GLdouble* params) { texGen(coord, pname, params); }
void glTexGeniv(GLenum coord, GLenum pname, const GLint* params) { texGen(coord, pname, params); }
void glTexGenf(GLenum coord, GLenum pname, GLfloat param) {
  scalar(pname == GL_TEXTURE_GEN_MODE, coord, pname, param, texGen<GLfloat>);
}
void glTexGend(GLenum coord, GLenum pname, GLdouble param) {
  scalar(pname == GL_TEXTURE_GEN_MODE, coord, pname, param, texGen<GLdouble>);
}
void glTexGeni(GLenum coord, GLenum pname, GLint param) {
  scalar(pname == GL_TEXTURE_GEN_MODE, coord, pname, param, texGen<GLint>);
}
}  // extern "C"

// Counts values, not bytes, so one answer serves the float, double and integer forms: GL_EYE_PLANE
// gives 4. An unknown pname gives -1, which must not be used as a size.
GLint __glTexGendParamCount(GLenum pname) {
  return pname == GL_TEXTURE_GEN_MODE ? 1 : pname == GL_OBJECT_PLANE || pname == GL_EYE_PLANE ? 4 : -1;
}
GLint __glTexGenfiParamCount(GLenum pname) { return __glTexGendParamCount(pname); }
GLint __glTexParameterfParamCount(GLenum pname) {
  return pname == GL_TEXTURE_BORDER_COLOR ? 4 : scalarTexParameter(pname) ? 1 : -1;
}
GLint __glTexParameteriParamCount(GLenum pname) { return __glTexParameterfParamCount(pname); }
GLint __glTexEnvfParamCount(GLenum pname) {
  return pname == GL_TEXTURE_ENV_MODE ? 1 : pname == GL_TEXTURE_ENV_COLOR ? 4 : -1;
}
GLint __glTexEnviParamCount(GLenum pname) { return __glTexEnvfParamCount(pname); }
