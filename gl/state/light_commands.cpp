// glLight and glLightModel with their forms.
#include "gl/geometry/lighting.h"
#include "neighbour_procs.h"
#include "state_command.h"

namespace {
// These overloads let the templates below serve both forms: the type of the parameters picks float
// or integer scaling.
void scaleLightColor(RenderingContext* ctx, GLfloat out[4], const GLfloat* in) { __glScaleColor(ctx, out, in); }
void scaleLightColor(RenderingContext* ctx, GLfloat out[4], const GLint* in) { __glScaleIntColor(ctx, out, in); }

// The five single-valued names are consecutive; GL_POSITION and GL_SPOT_DIRECTION lie just below
// the range and are refused.
bool isScalarLightParam(GLenum pname) { return pname >= GL_SPOT_EXPONENT && pname <= GL_QUADRATIC_ATTENUATION; }
bool isScalarLightModelParam(GLenum pname) {
  return pname == GL_LIGHT_MODEL_LOCAL_VIEWER || pname == GL_LIGHT_MODEL_TWO_SIDE;
}

// The light of a GL_LIGHTi name, or none; names below GL_LIGHT0 wrap to large numbers.
LightState* lightOf(RenderingContext* ctx, GLenum light) {
  const uint32_t i = light - GL_LIGHT0;
  return i < uint32_t(ctx->maxLights) ? &ctx->lights[i] : nullptr;
}

// Values out of range (NaN included) are refused.
template <class T>
void setLight(GLenum light, GLenum pname, const T* params) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  LightState* l = lightOf(ctx, light);
  if (!l) return __glSetError(GL_INVALID_ENUM);
  // Read before the name is known, so params must point to at least one value even for a name that
  // is refused.
  const T v = params[0];
  switch (pname) {
    case GL_AMBIENT: scaleLightColor(ctx, l->ambient, params); break;
    case GL_DIFFUSE: scaleLightColor(ctx, l->diffuse, params); break;
    case GL_SPECULAR: scaleLightColor(ctx, l->specular, params); break;
    case GL_POSITION: {
      for (int i = 0; i < 4; ++i) l->position[i] = GLfloat(params[i]);
      TransformMatrix* mv = &ctx->modelviewTop->matrix;
      // The position goes to eye space with the modelview matrix of this moment, so later matrix
      // changes do not move the light. The untransformed position stays as well, because
      // __glUpdateLightDirection needs it.
      mv->transformProcs[2](l->eyePosition, l->position, mv);
      break;
    }
    case GL_SPOT_DIRECTION:
      for (int i = 0; i < 3; ++i) l->spotDirection[i] = GLfloat(params[i]);
      l->spotDirection[3] = 1.0f;
      // The direction must be stored first: the update reads it from the light and replaces it
      // with the eye-space result.
      __glUpdateLightDirection(ctx, l);
      break;
    case GL_SPOT_EXPONENT:
      if (!(v >= 0 && v <= 128)) return __glSetError(GL_INVALID_VALUE);
      l->spotExponent = GLfloat(v);
      break;
    case GL_SPOT_CUTOFF:
      // 180 is the one accepted value outside 0 to 90: 90 and 180 pass, 120 is refused.
      if (v != 180 && !(v >= 0 && v <= 90)) return __glSetError(GL_INVALID_VALUE);
      l->spotCutoff = GLfloat(v);
      break;
    case GL_CONSTANT_ATTENUATION:
    case GL_LINEAR_ATTENUATION:
    case GL_QUADRATIC_ATTENUATION: {
      if (!(v >= 0)) return __glSetError(GL_INVALID_VALUE);
      GLfloat* factor = pname == GL_CONSTANT_ATTENUATION ? &l->constantAttenuation
                        : pname == GL_LINEAR_ATTENUATION ? &l->linearAttenuation
                                                         : &l->quadraticAttenuation;
      *factor = GLfloat(v);
      break;
    }
    default:
      return __glSetError(GL_INVALID_ENUM);
  }
  // Each error path returns earlier, so only an accepted change makes lighting be validated again.
  __glMarkDirty(ctx, DirtyLighting);
}

template <class T>
void setLightModel(GLenum pname, const T* params) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  switch (pname) {
    // Reduced to a plain flag: 0 turns it off, and any other number, such as 0.5, turns it on.
    case GL_LIGHT_MODEL_LOCAL_VIEWER: ctx->lightModelLocalViewer = params[0] != 0; break;
    case GL_LIGHT_MODEL_TWO_SIDE: ctx->lightModelTwoSide = params[0] != 0; break;
    case GL_LIGHT_MODEL_AMBIENT: scaleLightColor(ctx, ctx->lightModelAmbient, params); break;
    default: return __glSetError(GL_INVALID_ENUM);
  }
  __glMarkDirty(ctx, DirtyLighting);
}
}  // namespace

// The spot direction is carried as a plane (w from the light's position), so
// it goes to eye space through the inverse of the modelview matrix.
void __glUpdateLightDirection(RenderingContext* ctx, LightState* l) {
  // d points into the field that the transform below overwrites, so the plane is built as a
  // separate copy first.
  const float* d = l->spotDirection;
  const float* p = l->position;
  // The plane passes through the light: direction (0, 0, -1) at position (1, 2, 5, 1) gives w = 5,
  // and -1 * 5 + 5 = 0. A light at infinity (p[3] of 0) gets w = 0, which also avoids the
  // division.
  const float plane[4] = {d[0], d[1], d[2], p[3] == 0.0f ? 0.0f : -(d[0] * p[0] + d[1] * p[1] + d[2] * p[2]) / p[3]};
  MatrixStackEntry* mv = ctx->modelviewTop;
  // The inverse is refreshed only on demand; without this test the direction could go through the
  // inverse of an earlier matrix.
  if (mv->inverseStale) ctx->updateInverseMatrix(ctx, mv);
  // The result replaces the direction given by the caller, so a second call without storing a new
  // direction would transform it twice.
  mv->inverse.transformProcs[2](l->spotDirection, plane, &mv->inverse);
  // The pointer difference is the light's index, so l must be an element of ctx->lights. The
  // unit-length direction goes into lightDerived, while l keeps the unnormalised one that
  // glGetLight reports.
  ctx->normalizeVector(ctx->lightDerived[l - ctx->lights].spotDirectionEye, l->spotDirection);
}

extern "C" void glLightfv(GLenum light, GLenum pname, const GLfloat* params) { setLight(light, pname, params); }
extern "C" void glLightiv(GLenum light, GLenum pname, const GLint* params) { setLight(light, pname, params); }

extern "C" void glLightf(GLenum light, GLenum pname, GLfloat param) {
  // The scalar forms have a single value to pass on, and a colour or position would be read past
  // it.
  if (!isScalarLightParam(pname)) return __glSetError(GL_INVALID_ENUM);
  glLightfv(light, pname, &param);
}

extern "C" void glLighti(GLenum light, GLenum pname, GLint param) {
  if (!isScalarLightParam(pname)) return __glSetError(GL_INVALID_ENUM);
  glLightiv(light, pname, &param);
}

extern "C" void glLightModelfv(GLenum pname, const GLfloat* params) { setLightModel(pname, params); }
extern "C" void glLightModeliv(GLenum pname, const GLint* params) { setLightModel(pname, params); }

extern "C" void glLightModelf(GLenum pname, GLfloat param) {
  // GL_LIGHT_MODEL_AMBIENT is refused here because it needs a whole colour, not one number.
  if (!isScalarLightModelParam(pname)) return __glSetError(GL_INVALID_ENUM);
  glLightModelfv(pname, &param);
}

extern "C" void glLightModeli(GLenum pname, GLint param) {
  if (!isScalarLightModelParam(pname)) return __glSetError(GL_INVALID_ENUM);
  glLightModeliv(pname, &param);
}
