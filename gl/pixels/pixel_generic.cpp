// The general glDrawPixels, glReadPixels and glCopyPixels: set up, clip, lay
// out, then run the rows inside one pixel access bracket.
#include "pixel_generic.h"
#include "pixel_pipeline.h"
#include "span_procs.h"

namespace {
template <class Rows>
void bracketed(RenderingContext* ctx, uint32_t mask, Rows rows) {
  if (ctx->beginPixelAccess(ctx, mask)) rows();
  ctx->endPixelAccess(ctx, mask);
}
}  // namespace

void __glDrawPixelsGeneric(RenderingContext* ctx, GLsizei width, GLsizei height, GLenum format, GLenum type,
                           const GLvoid* pixels, int plainImage) {
  if (!pixels) return;   // no client image to read
  PixelOpRecord op{};
  __glInitDrawPixelsOp(ctx, &op, width, height, format, type, pixels);
  __glLoadUnpackStore(ctx, &op, plainImage);
  if (!__glClipZoomedRect(ctx, &op)) return;
  __glComputeUnpackLayout(&op);
  bracketed(ctx, __glPixelAccessMask(ctx->bufferAccessNeeds, format), [&] { __glDrawPixelsRows(ctx, &op); });
}

void __glReadPixelsGeneric(RenderingContext* ctx, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                           GLenum type, GLvoid* pixels) {
  if (!pixels) return;   // nowhere to write
  PixelOpRecord op{};
  __glInitReadPixelsOp(ctx, &op, x, y, width, height, format, type, pixels);
  const uint32_t mask = format == GL_DEPTH_COMPONENT ? uint32_t(BufferDepth)
                        : format == GL_STENCIL_INDEX ? uint32_t(BufferStencil)
                                                     : ctx->readBufferMask;
  // Clipped inside the bracket: taking the drawable can resize it (another
  // bitmap selected into a memory DC), and the buffers with it.
  bracketed(ctx, mask, [&] {
    if (!__glClipReadRect(ctx, &op)) return;
    __glComputePackLayout(&op);
    __glReadPixelsRows(ctx, &op);
  });
}

// A copy reads the read buffer while it draws, so its bracket locks that
// buffer too.
void __glCopyPixelsGeneric(RenderingContext* ctx, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format) {
  PixelOpRecord op{};
  __glInitCopyPixelsOp(ctx, &op, x, y, width, height, format);
  const uint32_t mask = __glPixelAccessMask(ctx->bufferAccessNeeds | ctx->drawBufferMask | ctx->readBufferMask, format);
  bracketed(ctx, mask, [&] {
    if (__glClipCopyPixelsRects(ctx, &op)) __glCopyPixelsRows(ctx, &op);
  });
}

namespace {
void transferRows(RenderingContext* ctx, PixelOpRecord* op, int transfer) {
  op->spanProcCount = 0;
  PipelineSpec spec{MemorySide, MemorySide, ImagePath, uint8_t(transfer != 0), nullptr, nullptr};
  __glBuildPixelSpanPipeline(ctx, op, &spec);
  if (op->spanProcCount == 0) op->spanProcs[op->spanProcCount++] = __glCopySpanBytes;
  if (!__glPipelineComplete(op, &spec)) return;
  if (op->spanProcCount == 1) __glRunPixelRows1(ctx, op);
  else if (op->spanProcCount == 2) __glRunPixelRows2(ctx, op);
  else __glRunPixelRowsN(ctx, op);
}
}  // namespace

void __glTransferImage(RenderingContext* ctx, PixelOpRecord* op, int transfer) { transferRows(ctx, op, transfer); }
void __glTransferSubImage(RenderingContext* ctx, TextureObject*, PixelOpRecord* op, int transfer) {
  transferRows(ctx, op, transfer);
}
void __glReadImage(RenderingContext* ctx, TextureObject*, PixelOpRecord* op, int transfer) {
  transferRows(ctx, op, transfer);
}

void __glCopyImage(RenderingContext* ctx, TextureObject*, PixelOpRecord* op) {
  op->spanProcCount = 0;
  PipelineSpec spec{FrameBufferSide, MemorySide, FrameBufferToImagePath, 1, nullptr, nullptr};
  __glBuildPixelSpanPipeline(ctx, op, &spec);
  op->fetchProc = spec.fetchProc;
  if (!__glPipelineComplete(op, &spec)) return;
  switch (op->spanProcCount) {
    case 0: return __glReadPixelsRows0(ctx, op);
    case 1: return __glReadPixelsRows1(ctx, op);
    case 2: return __glReadPixelsRows2(ctx, op);
    default: return __glReadPixelsRowsN(ctx, op);
  }
}
