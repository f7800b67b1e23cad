// glPixelStore, glPixelZoom, glPixelTransfer and glReadBuffer.
#include "gl/state/float_conversion.h"
#include "gl/state/state_command.h"

namespace {
// Carries out the commands that set pixel storage, zoom, transfer and the read buffer. Each one
// returns without change between glBegin and glEnd, checks its arguments before writing, and
// finally marks the pixel state dirty so that choices derived from it are made again. A rejected
// command therefore changes nothing and marks nothing. The float and integer forms meet in one
// implementation.
void markPixelState(RenderingContext* ctx) { __glMarkDirty(ctx, DirtyPixels); }

// Field order shared by the pack and unpack names.
enum StoreField : GLenum { SwapBytes, LsbFirst, RowLength, SkipRows, SkipPixels, Alignment };

// The field a pack or unpack name sets, whatever the side.
GLenum storeFieldOf(GLenum pname) {
  // The pack names lie above the unpack names and both run in StoreField order: GL_PACK_ALIGNMENT,
  // 0x0D05, less 0x0D00 gives 5, Alignment. The result has meaning only for names that isStoreName
  // accepts.
  return pname >= GL_PACK_SWAP_BYTES ? pname - GL_PACK_SWAP_BYTES : pname - GL_UNPACK_SWAP_BYTES;
}
bool isStoreName(GLenum pname) {
  return (pname >= GL_UNPACK_SWAP_BYTES && pname <= GL_UNPACK_ALIGNMENT) ||
         (pname >= GL_PACK_SWAP_BYTES && pname <= GL_PACK_ALIGNMENT);
}
}  // namespace

extern "C" void glPixelStorei(GLenum pname, GLint param) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  if (!isStoreName(pname)) return __glSetError(GL_INVALID_ENUM);
  PixelStoreState* s = pname >= GL_PACK_SWAP_BYTES ? &ctx->packState : &ctx->unpackState;
  const GLenum field = storeFieldOf(pname);
  switch (field) {
    case SwapBytes: s->swapBytes = param != 0; break;
    case LsbFirst: s->lsbFirst = param != 0; break;
    case Alignment:
      // Only 1, 2, 4 and 8 are legal; the old alignment stays when another value is given.
      if (param != 1 && param != 2 && param != 4 && param != 8) return __glSetError(GL_INVALID_VALUE);
      s->alignment = param;
      break;
    default: {
      // Zero is allowed: for the row length it means the width of the image.
      if (param < 0) return __glSetError(GL_INVALID_VALUE);
      GLint* target = field == RowLength ? &s->rowLength : field == SkipRows ? &s->skipRows : &s->skipPixels;
      *target = param;
      break;
    }
  }
  markPixelState(ctx);
}

extern "C" void glPixelStoref(GLenum pname, GLfloat param) {
  GLint value;
  // The two flags are tested before any rounding, so 0.25 turns byte swapping on where rounding
  // would have made it 0. Numeric fields are rounded. An unknown name is passed on so that
  // glPixelStorei raises the error.
  if (isStoreName(pname) && storeFieldOf(pname) <= LsbFirst) value = param != 0.0f;
  else if (isStoreName(pname)) value = __glRoundToInt(param);
  else value = __glTruncateToInt(param);
  glPixelStorei(pname, value);
}

// Pixel-store commands run at once while a list is compiled.
extern "C" void __glCompilePixelStorei(GLenum pname, GLint param) __attribute__((alias("glPixelStorei")));
// The alias attribute needs its target defined in this same source file under its unmangled C
// name.
extern "C" void __glCompilePixelStoref(GLenum pname, GLfloat param) __attribute__((alias("glPixelStoref")));

namespace {
// A zoom factor as a multiple of the window bias's unit in the last place.
GLfloat snapZoom(const RenderingContext* ctx, GLfloat f) {
  const GLfloat ulp = ctx->windowBiasUlp;
  // Rounds to the nearest multiple, halves away from zero. With a unit of 0.125, 0.3 becomes 2.4,
  // then 2.9, is cut to 2 and gives 0.25; -0.3 gives -0.25. A factor smaller than half a unit
  // becomes 0.
  GLfloat q = f / ulp;
  q = f > 0.0f ? q + 0.5f : q - 0.5f;
  return static_cast<GLfloat>(__glTruncateToInt(q)) * ulp;
}
}  // namespace

extern "C" void glPixelZoom(GLfloat xfactor, GLfloat yfactor) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  // Negative and zero factors are accepted without an error; a negative one mirrors the image.
  ctx->pixelZoomX = snapZoom(ctx, xfactor);
  ctx->pixelZoomY = snapZoom(ctx, yfactor);
  markPixelState(ctx);
}

extern "C" void glPixelTransferf(GLenum pname, GLfloat param) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  switch (pname) {
    case GL_MAP_COLOR: ctx->pixelMapColor = param != 0.0f; break;
    case GL_MAP_STENCIL: ctx->pixelMapStencil = param != 0.0f; break;
    // Shift and offset are integers, so they are rounded; scales and biases are stored as given,
    // without clamping.
    case GL_INDEX_SHIFT: ctx->pixelIndexShift = __glRoundToInt(param); break;
    case GL_INDEX_OFFSET: ctx->pixelIndexOffset = __glRoundToInt(param); break;
    case GL_RED_SCALE: ctx->pixelColorScale[0] = param; break;
    case GL_GREEN_SCALE: ctx->pixelColorScale[1] = param; break;
    case GL_BLUE_SCALE: ctx->pixelColorScale[2] = param; break;
    case GL_ALPHA_SCALE: ctx->pixelColorScale[3] = param; break;
    case GL_DEPTH_SCALE: ctx->pixelDepthScale = param; break;
    case GL_RED_BIAS: ctx->pixelColorBias[0] = param; break;
    case GL_GREEN_BIAS: ctx->pixelColorBias[1] = param; break;
    case GL_BLUE_BIAS: ctx->pixelColorBias[2] = param; break;
    case GL_ALPHA_BIAS: ctx->pixelColorBias[3] = param; break;
    case GL_DEPTH_BIAS: ctx->pixelDepthBias = param; break;
    default: return __glSetError(GL_INVALID_ENUM);
  }
  markPixelState(ctx);
}

// The integer is converted by value, not normalised: a scale of 1 means 1.0.
extern "C" void glPixelTransferi(GLenum pname, GLint param) { glPixelTransferf(pname, static_cast<GLfloat>(param)); }

extern "C" void glReadBuffer(GLenum mode) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  GLenum buffer;
  switch (mode) {
    case GL_FRONT:
    case GL_FRONT_LEFT:
    // There are no right buffers here, so the left and unqualified names mean the same buffer.
    case GL_LEFT: buffer = GL_FRONT; break;
    case GL_BACK:
    case GL_BACK_LEFT:
      // Naming a back buffer that a single-buffered visual lacks is an invalid operation, not an
      // unknown name.
      if (!ctx->visualConfig.visualFlags.doubleBuffer) return __glSetError(GL_INVALID_OPERATION);
      buffer = GL_BACK;
      break;
    case GL_FRONT_RIGHT:
    case GL_BACK_RIGHT:
    case GL_RIGHT: return __glSetError(GL_INVALID_OPERATION);
    default:
      // No visual of this driver has aux buffers.
      if (mode >= GL_AUX0 && mode < 0x500) return __glSetError(GL_INVALID_OPERATION);
      return __glSetError(GL_INVALID_ENUM);
  }
  // Reading uses the reduced name, GL_FRONT or GL_BACK; the name the caller gave is kept beside
  // it.
  ctx->readBuffer = buffer;
  ctx->readBufferRequested = mode;
  __glMarkDirty(ctx, DirtyGeneral | DirtyPixels);
}
