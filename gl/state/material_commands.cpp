// glMaterial with its forms and glColorMaterial. Neither marks state for
// validation: the derived material values follow at once.
#include "gl/geometry/lighting.h"
#include "neighbour_procs.h"
#include "state_command.h"

namespace {
// Float components are stored as given, without clamping, so values outside [0, 1] are kept.
void storeUnitColor(RenderingContext*, GLfloat out[4], const GLfloat* in) {
  for (int i = 0; i < 4; ++i) out[i] = in[i];
}
void storeUnitColor(RenderingContext* ctx, GLfloat out[4], const GLint* in) {
  // Spreads the full integer range over about [-1, 1]: if uintMaxInverse is 1 / 4294967295, then
  // 2147483647 gives 1, -2147483648 gives -1 and 0 gives a tiny positive number.
  for (int i = 0; i < 4; ++i) out[i] = (2.0f * GLfloat(in[i]) + 1.0f) * ctx->uintMaxInverse;
}
void storeScaledColor(RenderingContext* ctx, GLfloat out[4], const GLfloat* in) { __glScaleColor(ctx, out, in); }
void storeScaledColor(RenderingContext* ctx, GLfloat out[4], const GLint* in) { __glScaleIntColor(ctx, out, in); }

// Stores one parameter for one face and returns the bits of what changed, or 0 for an unknown
// name. Values are not checked here; setMaterial calls __glCheckMaterialParam first.
template <class T>
uint32_t storeMaterial(RenderingContext* ctx, MaterialState* m, GLenum pname, const T* params) {
  switch (pname) {
    case GL_AMBIENT: storeUnitColor(ctx, m->ambient, params); return MaterialAmbient;
    case GL_DIFFUSE: storeUnitColor(ctx, m->diffuse, params); return MaterialDiffuse;
    case GL_SPECULAR: storeUnitColor(ctx, m->specular, params); return MaterialSpecular;
    case GL_EMISSION: storeScaledColor(ctx, m->emission, params); return MaterialEmission;
    case GL_SHININESS: m->shininess = GLfloat(params[0]); return MaterialShininess;
    case GL_AMBIENT_AND_DIFFUSE:
      storeUnitColor(ctx, m->ambient, params);
      storeUnitColor(ctx, m->diffuse, params);
      return MaterialAmbient | MaterialDiffuse;
    case GL_COLOR_INDEXES:
      // Given ambient, diffuse, specular; kept ambient, specular, diffuse.
      m->colorIndexes[0] = GLfloat(params[0]);
      // The middle and last values swap places: 1, 2, 3 is kept as 1, 3, 2, and getMaterial swaps
      // them back.
      m->colorIndexes[2] = GLfloat(params[1]);
      m->colorIndexes[1] = GLfloat(params[2]);
      return MaterialIndexes;
    default:
      return 0;
  }
}

bool isFace(GLenum face) { return face == GL_FRONT || face == GL_BACK || face == GL_FRONT_AND_BACK; }

template <class T>
void setMaterial(GLenum face, GLenum pname, const T* params) {
  RenderingContext* ctx = __glGetCurrentContext();
  // There is no __glInsideBegin guard because OpenGL allows glMaterial between glBegin and glEnd.
  // The check precedes every store, so a refused call changes nothing.
  if (GLenum e = __glCheckMaterialParam(face, pname, GLfloat(params[0]))) return __glSetError(e);
  // Has to happen before the stores below, or vertices already issued could be completed with the
  // new material.
  if (ctx->beginState == 1 && ctx->vertexNeeds[3]) ctx->completePendingVertices(ctx);
  uint32_t front = 0, back = 0;
  // Testing for the opposite face lets GL_FRONT_AND_BACK pass both conditions. A face that is not
  // named keeps a change mask of 0.
  if (face != GL_FRONT) back = storeMaterial(ctx, &ctx->backMaterial, pname, params);
  if (face != GL_BACK) front = storeMaterial(ctx, &ctx->frontMaterial, pname, params);
  __glUpdateMaterialProducts(ctx, front, back);
  // The stores may have overwritten a parameter that follows the current colour, so the colour is
  // applied again on top.
  if ((ctx->enables & EnableColorMaterial) && ctx->colorApplyProc) ctx->colorApplyProc(ctx);
}
}  // namespace

// Returns 0 for a valid combination, otherwise the error to report. The face is tested before the
// name, and first matters only for GL_SHININESS, where a NaN fails the range test and gives
// GL_INVALID_VALUE.
GLenum __glCheckMaterialParam(GLenum face, GLenum pname, GLfloat first) {
  if (!isFace(face)) return GL_INVALID_ENUM;
  switch (pname) {
    case GL_AMBIENT:
    case GL_DIFFUSE:
    case GL_SPECULAR:
    case GL_EMISSION:
    case GL_AMBIENT_AND_DIFFUSE:
    case GL_COLOR_INDEXES:
      return 0;
    case GL_SHININESS:
      return first >= 0.0f && first <= 128.0f ? 0 : GL_INVALID_VALUE;
    default:
      return GL_INVALID_ENUM;
  }
}

// Stores without validating or updating the derived products; the returned bits tell the caller
// which ones to refresh.
uint32_t __glStoreMaterialfv(RenderingContext* ctx, MaterialState* m, GLenum pname, const GLfloat* params) {
  return storeMaterial(ctx, m, pname, params);
}
uint32_t __glStoreMaterialiv(RenderingContext* ctx, MaterialState* m, GLenum pname, const GLint* params) {
  return storeMaterial(ctx, m, pname, params);
}

extern "C" void glMaterialfv(GLenum face, GLenum pname, const GLfloat* params) { setMaterial(face, pname, params); }
extern "C" void glMaterialiv(GLenum face, GLenum pname, const GLint* params) { setMaterial(face, pname, params); }

extern "C" void glMaterialf(GLenum face, GLenum pname, GLfloat param) {
  // Shininess is the one parameter with a single value; the other names would read beyond param.
  if (pname != GL_SHININESS) return __glSetError(GL_INVALID_ENUM);
  glMaterialfv(face, pname, &param);
}

extern "C" void glMateriali(GLenum face, GLenum pname, GLint param) {
  if (pname != GL_SHININESS) return __glSetError(GL_INVALID_ENUM);
  glMaterialiv(face, pname, &param);
}

extern "C" void glColorMaterial(GLenum face, GLenum mode) {
  RenderingContext* ctx = __glGetCurrentContext();
  // Unlike glMaterial, this command is refused between glBegin and glEnd.
  if (__glInsideBegin(ctx)) return;
  const bool modeKnown = mode == GL_EMISSION || mode == GL_AMBIENT || mode == GL_DIFFUSE || mode == GL_SPECULAR ||
                         mode == GL_AMBIENT_AND_DIFFUSE;
  if (!isFace(face) || !modeKnown) return __glSetError(GL_INVALID_ENUM);
  ctx->colorMaterialFace = face;
  ctx->colorMaterialMode = mode;
  // While colour material is off, the face and mode are only remembered.
  if (!(ctx->enables & EnableColorMaterial)) return;
  if (ctx->chooseColorProcs) ctx->chooseColorProcs(ctx);
  // Read after the choice above, so a procedure picked there for the new face and mode is the one
  // that runs.
  if (ctx->colorApplyProc) ctx->colorApplyProc(ctx);
}
