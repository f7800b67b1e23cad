// The texture queries: environment, generation, parameters, level
// parameters and glGetTexImage. Each also runs at once while a list is
// compiled, and writes nothing when it reports an error.
#include "gl/geometry/color_helpers.h"
#include "gl/geometry/command_context.h"
#include "gl/state/query_conversion.h"
#include "gl/pixels/pixel_op.h"
#include "tex_image_checks.h"
#include "tex_image_convert.h"
#include "texture_objects.h"

namespace {
// Answers texture state queries in the type the caller asked for. Each state query gets the
// context outside glBegin and glEnd, validates its enums, then picks a stored value and names its
// kind, integer, float or normalized, so that one converter can write GLint, GLfloat or GLdouble
// results. The environment colour is the exception and is unscaled by hand. glGetTexImage instead
// builds a pixel operation with the level as source and the client's memory as destination. The C
// entry points pick the template instance, and the list-compile names are aliases of them.
template <class T>
constexpr QueryKind kindOf() {
  if constexpr (std::is_same_v<T, GLfloat>) return KindFloat;
  else if constexpr (std::is_same_v<T, GLdouble>) return KindDouble;
  else return KindInteger;
}

// Reads the first environment of the active unit, as GL_TEXTURE_ENV is the only target accepted.
// The mode goes through the common converter; the colour has to be brought back from the units
// texEnv stored it in.
template <class T>
void getTexEnv(GLenum target, GLenum pname, T* params) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return;
  if (target != GL_TEXTURE_ENV) return __glSetError(GL_INVALID_ENUM);
  const TextureEnvState& env = __glTextureUnit(ctx, ctx->activeTexture)->env[0];
  if (pname == GL_TEXTURE_ENV_MODE) {
    const GLint mode = GLint(env.mode);
    return __glConvertQueryValues(ctx, SourceInteger, &mode, kindOf<T>(), params, 1);
  }
  if (pname != GL_TEXTURE_ENV_COLOR) return __glSetError(GL_INVALID_ENUM);
  // Stored in buffer units: back to the colour units, then to the caller's.
  static constexpr int kChannel[4] = {ConstRed, ConstGreen, ConstBlue, ConstAlpha};
  const GLfloat* reciprocal = ctx->frontBuffer.channelReciprocal;
  GLfloat scaled[4];
  // The reciprocal takes out the buffer scale that texEnv applied, and colorMax restores the
  // internal colour range. The reciprocals lie in red, green, blue, alpha order and colorMax does
  // not, so green is index 1 in one and ConstGreen in the other.
  for (int c = 0; c < 4; ++c) scaled[c] = env.color[c] * reciprocal[c] * ctx->colorMax[kChannel[c]];
  if constexpr (std::is_same_v<T, GLfloat>) {
    __glUnscaleColor(ctx, params, scaled);
  } else {
    __glUnscaleColorToInt(ctx, params, scaled);
  }
}

template <class T>
void getTexGen(GLenum coord, GLenum pname, T* params) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return;
  if (coord < GL_S || coord > GL_Q) return __glSetError(GL_INVALID_ENUM);
  const TexGenState& g = __glTextureUnit(ctx, ctx->activeTexture)->texgen[coord - GL_S];
  switch (pname) {
    case GL_TEXTURE_GEN_MODE: {
      const GLint mode = GLint(g.mode);
      return __glConvertQueryValues(ctx, SourceInteger, &mode, kindOf<T>(), params, 1);
    }
    case GL_OBJECT_PLANE: return __glConvertQueryValues(ctx, SourceFloat, g.objectPlane, kindOf<T>(), params, 4);
    // This is the plane after texGen transformed it by the inverse modelview, so it can differ
    // from the one the caller passed in.
    case GL_EYE_PLANE: return __glConvertQueryValues(ctx, SourceFloat, g.eyePlane, kindOf<T>(), params, 4);
    default: return __glSetError(GL_INVALID_ENUM);
  }
}

template <class T>
void getTexParameter(GLenum target, GLenum pname, T* params) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return;
  // The copy mirrors the object's own parameters, since texParameter writes both. A null copy
  // means the target has none and becomes GL_INVALID_ENUM.
  const TextureParams* p = __glGetTexParamCopy(ctx, target, ctx->activeTexture);
  if (!p) return __glSetError(GL_INVALID_ENUM);
  GLint value;
  switch (pname) {
    case GL_TEXTURE_BORDER_COLOR:
      // Colours and priorities are marked normalized, unlike the planes, so that an integer query
      // can scale them to the integer range instead of rounding 0..1 to 0 or 1.
      return __glConvertQueryValues(ctx, SourceNormalized, p->borderColor, kindOf<T>(), params, 4);
    case GL_TEXTURE_MAG_FILTER: value = GLint(p->magFilter); break;
    case GL_TEXTURE_MIN_FILTER: value = GLint(p->minFilter); break;
    case GL_TEXTURE_WRAP_S: value = GLint(p->wrapS); break;
    case GL_TEXTURE_WRAP_T: value = GLint(p->wrapT); break;
    case GL_TEXTURE_PRIORITY:
      return __glConvertQueryValues(ctx, SourceNormalized, &__glGetActiveTexNamePriority(ctx, target)->priority,
                                    kindOf<T>(), params, 1);
    case GL_TEXTURE_RESIDENT: value = __glGetBoundTexture(ctx, target, ctx->activeTexture)->resident; break;
    default: return __glSetError(GL_INVALID_ENUM);
  }
  __glConvertQueryValues(ctx, SourceInteger, &value, kindOf<T>(), params, 1);
}

template <class T>
void getTexLevelParameter(GLenum target, GLint level, GLenum pname, T* params) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return;
  const TextureObject* texture = __glGetBoundTexture(ctx, target, ctx->activeTexture);
  if (!texture) return __glSetError(GL_INVALID_ENUM);
  if (level < 0 || level >= ctx->maxTextureLevels) return __glSetError(GL_INVALID_VALUE);
  const TextureLevel* l = texture->levels[level];
  GLint value;
  switch (pname) {
    case GL_TEXTURE_WIDTH: value = l->levelSize[0]; break;
    case GL_TEXTURE_HEIGHT:
      // A 1D level is stored as 1 + 2 × border rows, so with a border of 1 the size 3 gives 3 - 2
      // = 1. A 2D height is returned with its border included.
      value = texture->texDimension == 2 ? l->levelSize[1] : l->levelSize[1] - 2 * l->levelBorder;
      break;
    case GL_TEXTURE_COMPONENTS: value = GLint(l->requestedFormat); break;
    case GL_TEXTURE_BORDER: value = l->levelBorder; break;
    case GL_TEXTURE_RED_SIZE_EXT: value = GLint(l->componentBits[0]); break;
    case GL_TEXTURE_GREEN_SIZE_EXT: value = GLint(l->componentBits[1]); break;
    case GL_TEXTURE_BLUE_SIZE_EXT: value = GLint(l->componentBits[2]); break;
    case GL_TEXTURE_ALPHA_SIZE_EXT: value = GLint(l->componentBits[3]); break;
    case GL_TEXTURE_LUMINANCE_SIZE_EXT: value = GLint(l->componentBits[4]); break;
    case GL_TEXTURE_INTENSITY_SIZE_EXT: value = GLint(l->componentBits[5]); break;
    default: return __glSetError(GL_INVALID_ENUM);
  }
  __glConvertQueryValues(ctx, SourceInteger, &value, kindOf<T>(), params, 1);
}

bool isReadFormat(GLenum format) {
  switch (format) {
    case GL_RED: case GL_GREEN: case GL_BLUE: case GL_ALPHA: case GL_RGB: case GL_RGBA: case GL_LUMINANCE:
    case GL_LUMINANCE_ALPHA: case GL_ABGR_EXT: case GL_BGR_EXT: case GL_BGRA_EXT:
      return true;
    default:
      return false;
  }
}

// Separates an unknown type, GL_INVALID_ENUM, from a packed type whose component count does not
// fit the format, GL_INVALID_OPERATION: GL_UNSIGNED_BYTE_3_3_2_EXT goes with GL_RGB but not with
// GL_RGBA.
GLenum readTypeError(GLenum format, GLenum type) {
  // The basic types are consecutive enums from 0x1400 to 0x1406. GL_BITMAP lies outside them and
  // ends as GL_INVALID_ENUM.
  if (type >= GL_BYTE && type <= GL_FLOAT && type != GL_2_BYTES) return GL_NO_ERROR;
  if (type == GL_UNSIGNED_BYTE_3_3_2_EXT)
    return format == GL_RGB || format == GL_BGR_EXT ? GL_NO_ERROR : GL_INVALID_OPERATION;
  if (type == GL_UNSIGNED_SHORT_4_4_4_4_EXT || type == GL_UNSIGNED_SHORT_5_5_5_1_EXT ||
      type == GL_UNSIGNED_INT_8_8_8_8_EXT || type == GL_UNSIGNED_INT_10_10_10_2_EXT)
    return format == GL_RGBA || format == GL_ABGR_EXT || format == GL_BGRA_EXT ? GL_NO_ERROR : GL_INVALID_OPERATION;
  return GL_INVALID_ENUM;
}
}  // namespace

extern "C" {
void glGetTexEnvfv(GLenum target, GLenum pname, GLfloat* params) { getTexEnv(target, pname, params); }
void glGetTexEnviv(GLenum target, GLenum pname, GLint* params) { getTexEnv(target, pname, params); }
void glGetTexGenfv(GLenum coord, GLenum pname, GLfloat* params) { getTexGen(coord, pname, params); }
void glGetTexGendv(GLenum coord, GLenum pname, GLdouble* params) { getTexGen(coord, pname, params); }
void glGetTexGeniv(GLenum coord, GLenum pname, GLint* params) { getTexGen(coord, pname, params); }
void glGetTexParameterfv(GLenum target, GLenum pname, GLfloat* params) { getTexParameter(target, pname, params); }
void glGetTexParameteriv(GLenum target, GLenum pname, GLint* params) { getTexParameter(target, pname, params); }
void glGetTexLevelParameterfv(GLenum target, GLint level, GLenum pname, GLfloat* params) {
  getTexLevelParameter(target, level, pname, params);
}
void glGetTexLevelParameteriv(GLenum target, GLint level, GLenum pname, GLint* params) {
  getTexLevelParameter(target, level, pname, params);
}

void glGetTexImage(GLenum target, GLint level, GLenum format, GLenum type, GLvoid* pixels) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return;
  TextureObject* texture = __glGetBoundTexture(ctx, target, ctx->activeTexture);
  // Errors are tested in the order target, level, format, type, and the first one found ends the
  // call.
  if (!texture || texture->targetIndex >= 2) return __glSetError(GL_INVALID_ENUM);
  if (level < 0 || level >= ctx->maxTextureLevels) return __glSetError(GL_INVALID_VALUE);
  if (!isReadFormat(format)) return __glSetError(GL_INVALID_ENUM);
  if (GLenum e = readTypeError(format, type); e != GL_NO_ERROR) return __glSetError(e);
  const TextureLevel* l = texture->levels[level];
  const GLint width = l->levelSize[0];
  const GLint height = texture->texDimension == 2 ? l->levelSize[1] : l->levelSize[1] - 2 * l->levelBorder;
  // An empty level, a null pointer or a level without texels is no error; the call returns with
  // the client's memory untouched.
  if (width == 0 || height == 0 || !pixels || !l->texels) return;
  if (ctx->finishProc) ctx->finishProc(ctx);
  PixelOpRecord op{};
  // Both ends must be described before the layouts are computed, since the layout calls get
  // nothing but the record. The depth is 1 because the level is read as a single image.
  __glSetPixelOpClientDest(ctx, &op, width, height, 1, format, type, pixels);
  __glSetPixelOpTexLevelSource(ctx, &op, texture, level);
  __glComputeUnpackLayout(&op);
  __glComputePackLayout(&op);
  // The texels took the pixel transfer when they were stored: reading them
  // back applies it no more.
  ctx->imageReadProc(ctx, texture, &op, 0);
}

// The alias attribute needs its target defined in this same translation unit under the exact
// symbol name given, so these rely on the entry points having C linkage, and the signatures must
// be kept matching.
void __glCompileGetTexEnvfv(GLenum, GLenum, GLfloat*) __attribute__((alias("glGetTexEnvfv")));
void __glCompileGetTexEnviv(GLenum, GLenum, GLint*) __attribute__((alias("glGetTexEnviv")));
void __glCompileGetTexGenfv(GLenum, GLenum, GLfloat*) __attribute__((alias("glGetTexGenfv")));
void __glCompileGetTexGendv(GLenum, GLenum, GLdouble*) __attribute__((alias("glGetTexGendv")));
void __glCompileGetTexGeniv(GLenum, GLenum, GLint*) __attribute__((alias("glGetTexGeniv")));
void __glCompileGetTexParameterfv(GLenum, GLenum, GLfloat*) __attribute__((alias("glGetTexParameterfv")));
void __glCompileGetTexParameteriv(GLenum, GLenum, GLint*) __attribute__((alias("glGetTexParameteriv")));
void __glCompileGetTexLevelParameterfv(GLenum, GLint, GLenum, GLfloat*) __attribute__((alias("glGetTexLevelParameterfv")));
void __glCompileGetTexLevelParameteriv(GLenum, GLint, GLenum, GLint*) __attribute__((alias("glGetTexLevelParameteriv")));
void __glCompileGetTexImage(GLenum, GLint, GLenum, GLenum, GLvoid*) __attribute__((alias("glGetTexImage")));
}  // extern "C"
