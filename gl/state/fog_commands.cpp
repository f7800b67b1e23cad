// glFog and its forms.
#include "float_conversion.h"
#include "neighbour_procs.h"
#include "state_command.h"

namespace {
// The three mode values are not consecutive, so each is compared by itself.
bool isFogMode(GLint mode) { return mode == GL_EXP || mode == GL_EXP2 || mode == GL_LINEAR; }

// The derived colour forms of a new fog colour.
void deriveFogColor(RenderingContext* ctx) {
  static constexpr ColorConstantIndex kRgb[3] = {ConstRed, ConstGreen, ConstBlue};
  for (int c = 0; c < 3; ++c) {
    ctx->fogScaledColor[c] = ctx->fogColor[c] * ctx->colorScale[kRgb[c]];
    GLfloat unit = ctx->fogColor[c] * ctx->colorMaxInverse[kRgb[c]];
    // Truncates rather than rounds: a unit value of 0.5 gives 127.5 and is stored as 127. The
    // clamp keeps values above 1 from wrapping round in the byte.
    ctx->fogColorBytes[c] = static_cast<uint8_t>(__glClampRange(__glTruncateToInt(unit * 255.0f), 0, 255));
  }
}

void storeFogIndex(RenderingContext* ctx, GLint index) {
  // Masking wraps instead of clamping: with a maximum of 255, index -1 becomes 255 and 256 becomes
  // 0.
  GLuint i = static_cast<GLuint>(index) & __glIndexMaximum(ctx);
  ctx->fogIndexByte = static_cast<uint8_t>(i);
  ctx->fogIndex = static_cast<GLfloat>(i);
}

// Runs after each accepted parameter, so the linear scale is right whatever order the mode, start
// and end are set in.
void finishFog(RenderingContext* ctx) {
  if (ctx->fogMode == GL_LINEAR) {
    GLfloat range = ctx->fogEnd - ctx->fogStart;
    // Start 10 and end 30 give 1 / 20 = 0.05. Equal start and end give 0 instead of a division by
    // zero.
    ctx->fogLinearScale = range == 0.0f ? 0.0f : 1.0f / range;
  }
  __glMarkDirty(ctx, DirtyGeneral);
}

// Relies on the scalar names being consecutive, with GL_FOG_COLOR just past GL_FOG_MODE and so
// outside the range.
bool isScalarFogParam(GLenum pname) { return pname >= GL_FOG_INDEX && pname <= GL_FOG_MODE; }

// The float and integer forms differ only in how a value becomes a number:
// floats are truncated to integers, integers are taken as they are.
GLint asInteger(GLfloat v) { return __glTruncateToInt(v); }
GLint asInteger(GLint v) { return v; }
void scaleFogColor(RenderingContext* ctx, const GLfloat* params) { __glScaleClampColor(ctx, ctx->fogColor, params); }
void scaleFogColor(RenderingContext* ctx, const GLint* params) { __glScaleClampIntColor(ctx, ctx->fogColor, params); }

template <class T>
void setFog(GLenum pname, const T* params) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  switch (pname) {
    case GL_FOG_COLOR:
      scaleFogColor(ctx, params);
      deriveFogColor(ctx);
      break;
    case GL_FOG_DENSITY:
      if (params[0] < 0) return __glSetError(GL_INVALID_VALUE);
      ctx->fogDensity = static_cast<GLfloat>(params[0]);
      break;
    case GL_FOG_START:
      ctx->fogStart = static_cast<GLfloat>(params[0]);
      break;
    case GL_FOG_END:
      ctx->fogEnd = static_cast<GLfloat>(params[0]);
      break;
    case GL_FOG_INDEX:
      storeFogIndex(ctx, asInteger(params[0]));
      break;
    case GL_FOG_MODE: {
      // The float form carries the enum as a number: 9729.0 becomes 9729, which is GL_LINEAR.
      GLint mode = asInteger(params[0]);
      if (!isFogMode(mode)) return __glSetError(GL_INVALID_ENUM);
      ctx->fogMode = GLenum(mode);
      break;
    }
    default:
      return __glSetError(GL_INVALID_ENUM);
  }
  // Refused parameters return before this point, so they neither change nor dirty the fog state.
  finishFog(ctx);
}
}  // namespace

extern "C" void glFogfv(GLenum pname, const GLfloat* params) { setFog(pname, params); }
extern "C" void glFogiv(GLenum pname, const GLint* params) { setFog(pname, params); }

// The scalar forms refuse GL_FOG_COLOR before anything else.
extern "C" void glFogf(GLenum pname, GLfloat param) {
  // Only one value exists behind &param, whereas GL_FOG_COLOR would make setFog read a whole
  // colour from it.
  if (!isScalarFogParam(pname)) return __glSetError(GL_INVALID_ENUM);
  glFogfv(pname, &param);
}

extern "C" void glFogi(GLenum pname, GLint param) {
  if (!isScalarFogParam(pname)) return __glSetError(GL_INVALID_ENUM);
  glFogiv(pname, &param);
}
