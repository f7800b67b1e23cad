// glDrawBuffer: the effective buffer, the buffer as requested, and the
// page-flip bookkeeping of a full-screen window.
#include "draw_buffer.h"
#include "neighbour_procs.h"
#include "state_command.h"

namespace {
constexpr GLenum kAux0 = 0x0409;
constexpr GLenum kLastAux = 0x04FF;
constexpr int32_t kAuxBufferCount = 0;

// Returns the effective buffer, or 0 with *error set.
GLenum effectiveDrawBuffer(const RenderingContext* ctx, GLenum mode, GLenum* error) {
  const bool doubleBuffered = ctx->visualConfig.visualFlags.doubleBuffer;
  *error = GL_NO_ERROR;
  switch (mode) {
    case GL_NONE:
      return GL_NONE;
    case GL_FRONT_LEFT:
    case GL_FRONT:
      return GL_FRONT;
    case GL_BACK_LEFT:
    case GL_BACK:
      if (doubleBuffered) return GL_BACK;
      *error = GL_INVALID_OPERATION;
      return GL_NONE;
    case GL_LEFT:
    case GL_FRONT_AND_BACK:
      return doubleBuffered ? GL_FRONT_AND_BACK : GL_FRONT;
    case GL_FRONT_RIGHT:
    case GL_BACK_RIGHT:
    case GL_RIGHT:
      *error = GL_INVALID_OPERATION;
      return GL_NONE;
    default:
      if (mode >= kAux0 && mode <= kLastAux) {
        if (int32_t(mode - kAux0) < kAuxBufferCount) return mode;
        *error = GL_INVALID_OPERATION;
      } else {
        *error = GL_INVALID_ENUM;
      }
      return GL_NONE;
  }
}

void setBase(ColorBuffer* buffer, void* address) {
  if (buffer && buffer->header.description) buffer->header.description->bufferBase = static_cast<uint8_t*>(address);
}
}  // namespace

// With a flip chain the surface that shows is the one named GL_FRONT by the
// front marker; drawing a buffer draws into the surface that plays it now.
void __glAlignFlipState(RenderingContext* ctx, GLenum effective) {
  FlipState& flip = ctx->flipState;
  if (effective != GL_FRONT && effective != GL_BACK) return;
  bool frontIsSurfaceA = flip.frontBufferName == GL_FRONT;
  bool drawSurfaceA = (effective == GL_FRONT) == frontIsSurfaceA;
  void* surface = drawSurfaceA ? flip.frontSurfaceAddress : flip.backSurfaceAddress;
  flip.drawnAddress = surface;
  setBase(effective == GL_FRONT ? ctx->frontColorBuffer : ctx->backColorBuffer, surface);
}

extern "C" void glDrawBuffer(GLenum mode) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  GLenum error;
  GLenum effective = effectiveDrawBuffer(ctx, mode, &error);
  if (error != GL_NO_ERROR) return __glSetError(error);
  ctx->drawBuffer = effective;
  ctx->drawBufferRequested = mode;
  if (flipChainActive) __glAlignFlipState(ctx, effective);
  __glMarkDirty(ctx, DirtyGeneral);
}
