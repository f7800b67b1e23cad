// Buffer selection: the buffers drawing reads and writes, and the access
// procedures that lock them.
#include "neighbour_procs.h"
#include "validation.h"

namespace {
// Turns the context's draw and read buffer settings into the buffer pointer, masks and lock
// procedures that drawing uses. One needs mask gathers what must be locked: a colour buffer counts
// only when its description has both a lock and an unlock procedure, while depth and stencil
// follow the raster mode flags. The choice between a narrow access pair and the general one
// compares that mask, so it comes after every bit is in.
bool lockable(const ColorBuffer* buffer) {
  const BufferDescription* d = buffer ? buffer->header.description : nullptr;
  return d && d->lockProc && d->unlockProc;
}

// One colour buffer drawn: it is locked alone when its description can be.
uint32_t drawSingle(RenderingContext* ctx, ColorBuffer* buffer, uint32_t bit) {
  ctx->drawColorBuffer = buffer;
  ctx->drawBufferMask = bit;
  if (!lockable(buffer)) return 0;
  ctx->lockedColorBuffer = buffer;
  return bit;
}
}  // namespace

void __glChooseBufferProcs(RenderingContext* ctx) {
  ctx->drawToBoth = 0;
  // Only drawSingle sets this again. It stays null when drawing to both buffers, to none, or to
  // one without lock procedures, which rules out the narrow pairs below.
  ctx->lockedColorBuffer = nullptr;
  uint32_t needs = 0;
  const bool doubleBuffered = ctx->visualConfig.visualFlags.doubleBuffer;
  switch (ctx->drawBuffer) {
    case GL_FRONT:
      needs = drawSingle(ctx, ctx->frontColorBuffer, BufferFront);
      break;
    case GL_BACK:
      needs = drawSingle(ctx, ctx->backColorBuffer, BufferBack);
      break;
    case GL_FRONT_AND_BACK:
      if (!doubleBuffered) {
        needs = drawSingle(ctx, ctx->frontColorBuffer, BufferFront);
        break;
      }
      ctx->drawColorBuffer = ctx->backColorBuffer;
      ctx->drawToBoth = 1;
      ctx->drawBufferMask = BufferFront | BufferBack;
      if (lockable(ctx->frontColorBuffer)) needs |= BufferFront;
      if (lockable(ctx->backColorBuffer)) needs |= BufferBack;
      break;
    default:   // GL_NONE: the colour buffer stays, nothing is written
      ctx->drawBufferMask = 0;
      break;
  }
  ctx->readBufferMask = ctx->readBuffer == GL_FRONT ? uint32_t(BufferFront) : (ctx->readBuffer == GL_BACK ? uint32_t(BufferBack) : 0u);

  ctx->beginPixelAccess = __glBeginBufferAccessMask;
  ctx->endPixelAccess = __glEndBufferAccessMask;
  if (ctx->rasterModeFlags & RasterDepthBuffer) needs |= BufferDepth;
  if (ctx->rasterModeFlags & RasterStencil) needs |= BufferStencil;

  ctx->beginBufferAccess = __glBeginBufferAccess;
  ctx->endBufferAccess = __glEndBufferAccess;
  if (ctx->lockedColorBuffer && !ctx->drawToBoth) {
    // Front buffer plus depth gives BufferFront | BufferDepth and takes the colour-depth pair.
    // With stencil added neither test matches, and the general pair set above stays.
    if (needs == (ctx->drawBufferMask | BufferDepth)) {
      ctx->beginBufferAccess = __glBeginColorDepthBufferAccess;
      ctx->endBufferAccess = __glEndColorDepthBufferAccess;
    } else if (needs == ctx->drawBufferMask) {
      ctx->beginBufferAccess = __glBeginColorBufferAccess;
      ctx->endBufferAccess = __glEndColorBufferAccess;
    }
  }
  ctx->bufferAccessNeeds = needs;
}
