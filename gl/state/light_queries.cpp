// glGetLight and glGetMaterial. Like every query they run at once, also
// while a list is compiled, and write nothing when they report an error.
#include "float_conversion.h"
#include "neighbour_procs.h"
#include "query_conversion.h"
#include "state_command.h"

namespace {
// Light colours and material emission are stored scaled, so the scaling is undone before they are
// returned.
void putColor(RenderingContext* ctx, const GLfloat c[4], GLfloat* out) { __glUnscaleColor(ctx, out, c); }
void putColor(RenderingContext* ctx, const GLfloat c[4], GLint* out) { __glUnscaleColorToInt(ctx, out, c); }

void putValues(RenderingContext*, const GLfloat* v, int n, GLfloat* out) {
  for (int i = 0; i < n; ++i) out[i] = v[i];
}
void putValues(RenderingContext*, const GLfloat* v, int n, GLint* out) {
  // Integer queries round instead of truncating: an exponent of 2.5 is reported as 3, and a
  // direction component of -0.7 as -1.
  for (int i = 0; i < n; ++i) out[i] = __glRoundToInt(v[i]);
}

// Ambient, diffuse and specular material colours are stored without scaling, so the float form is
// a plain copy.
void putUnitColor(RenderingContext*, const GLfloat c[4], GLfloat* out) {
  for (int i = 0; i < 4; ++i) out[i] = c[i];
}
void putUnitColor(RenderingContext* ctx, const GLfloat c[4], GLint* out) {
  // The integer form goes through the normalised conversion, not the rounding of putValues, which
  // would reduce a component of 0.4 to 0.
  __glConvertQueryValues(ctx, SourceNormalized, c, KindInteger, out, 4);
}

template <class T>
void getLight(GLenum light, GLenum pname, T* params) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  // Unsigned subtraction makes names below GL_LIGHT0 wrap to large numbers, so the single
  // comparison that follows rejects both ends.
  const uint32_t i = light - GL_LIGHT0;
  if (i >= uint32_t(ctx->maxLights)) return __glSetError(GL_INVALID_ENUM);
  const LightState& l = ctx->lights[i];
  switch (pname) {
    case GL_AMBIENT: return putColor(ctx, l.ambient, params);
    case GL_DIFFUSE: return putColor(ctx, l.diffuse, params);
    case GL_SPECULAR: return putColor(ctx, l.specular, params);
    // This is the eye-space position computed when glLight was called, which differs from the
    // caller's numbers unless the modelview matrix was the identity.
    case GL_POSITION: return putValues(ctx, l.eyePosition, 4, params);
    // Also the transformed direction, not the caller's. Its fourth component belongs to the plane
    // form and is left out.
    case GL_SPOT_DIRECTION: return putValues(ctx, l.spotDirection, 3, params);
    case GL_SPOT_EXPONENT: return putValues(ctx, &l.spotExponent, 1, params);
    case GL_SPOT_CUTOFF: return putValues(ctx, &l.spotCutoff, 1, params);
    case GL_CONSTANT_ATTENUATION: return putValues(ctx, &l.constantAttenuation, 1, params);
    case GL_LINEAR_ATTENUATION: return putValues(ctx, &l.linearAttenuation, 1, params);
    case GL_QUADRATIC_ATTENUATION: return putValues(ctx, &l.quadraticAttenuation, 1, params);
    default: return __glSetError(GL_INVALID_ENUM);
  }
}

template <class T>
void getMaterial(GLenum face, GLenum pname, T* params) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  // A query answers for one face, so GL_FRONT_AND_BACK is refused here although glMaterial accepts
  // it.
  if (face != GL_FRONT && face != GL_BACK) return __glSetError(GL_INVALID_ENUM);
  const MaterialState& m = face == GL_FRONT ? ctx->frontMaterial : ctx->backMaterial;
  switch (pname) {
    case GL_AMBIENT: return putUnitColor(ctx, m.ambient, params);
    case GL_DIFFUSE: return putUnitColor(ctx, m.diffuse, params);
    case GL_SPECULAR: return putUnitColor(ctx, m.specular, params);
    // Emission takes the unscaling path, unlike the three colours above, because glMaterial stores
    // it scaled.
    case GL_EMISSION: return putColor(ctx, m.emission, params);
    case GL_SHININESS: return putValues(ctx, &m.shininess, 1, params);
    case GL_COLOR_INDEXES: {
      // Kept ambient, specular, diffuse; reported ambient, diffuse, specular.
      const GLfloat indexes[3] = {m.colorIndexes[0], m.colorIndexes[2], m.colorIndexes[1]};
      // Undoes the order used by storeMaterial: indexes given as 1, 2, 3 are kept as 1, 3, 2 and
      // come back as 1, 2, 3.
      return putValues(ctx, indexes, 3, params);
    }
    default: return __glSetError(GL_INVALID_ENUM);
  }
}
}  // namespace

extern "C" void glGetLightfv(GLenum light, GLenum pname, GLfloat* params) { getLight(light, pname, params); }
extern "C" void glGetLightiv(GLenum light, GLenum pname, GLint* params) { getLight(light, pname, params); }
extern "C" void glGetMaterialfv(GLenum face, GLenum pname, GLfloat* params) { getMaterial(face, pname, params); }
extern "C" void glGetMaterialiv(GLenum face, GLenum pname, GLint* params) { getMaterial(face, pname, params); }

// The list-compiling entry points are the same functions under a second name, so the answer is
// written at once and the caller can use it straight away.
extern "C" void __glCompileGetLightfv(GLenum light, GLenum pname, GLfloat* params)
    __attribute__((alias("glGetLightfv")));
extern "C" void __glCompileGetLightiv(GLenum light, GLenum pname, GLint* params)
    __attribute__((alias("glGetLightiv")));
extern "C" void __glCompileGetMaterialfv(GLenum face, GLenum pname, GLfloat* params)
    __attribute__((alias("glGetMaterialfv")));
extern "C" void __glCompileGetMaterialiv(GLenum face, GLenum pname, GLint* params)
    __attribute__((alias("glGetMaterialiv")));
