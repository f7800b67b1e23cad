// The accumulation buffer object: four signed 16-bit components per pixel,
// a channel at its colour-buffer maximum held as 32767; and its clear.
#include "frame_buffers.h"
#include "pixel_memory.h"

namespace {
void accumNoOp(AccumBuffer*) {}
}  // namespace

void __glInitAccumBuffer(AccumBuffer* b, RenderingContext* ctx) {
  __glInitBufferObject(&b->header);
  b->noOpProc = accumNoOp;
  b->clearProc = __glClearAccumBuffer;
  b->accumulateProc = __glAccumAccumulate;
  b->loadProc = __glAccumLoad;
  b->returnProc = __glAccumReturn;
  b->multProc = __glAccumMult;
  b->addProc = __glAccumAdd;
  if (!ctx->visualConfig.visualFlags.rgba) return;
  GLfloat maxima[4];
  __glAccumFrontMaxima(ctx, maxima);
  for (int c = 0; c < 4; ++c) {
    b->accumScale[c] = 32767.0f / maxima[c];
    b->accumScaleInverse[c] = 1.0f / b->accumScale[c];
  }
}

// The clear value is truncated, not rounded.
void __glClearAccumBuffer(AccumBuffer* b) {
  RenderingContext* ctx = b->header.context;
  BufferDescription* desc = b->header.description;
  if (!ctx || !desc) return;
  GLfloat maxima[4];
  __glAccumFrontMaxima(ctx, maxima);
  int16_t element[4];
  for (int c = 0; c < 4; ++c) element[c] = int16_t(int32_t(maxima[c] * b->accumScale[c] * ctx->accumClearColor[c]));
  if (ctx->beginPixelAccess(ctx, BufferAccum)) {
    const int32_t* box = ctx->clipBox;
    for (int32_t y = box[1]; y < box[3]; ++y) {
      uint8_t* a = __glElementAddress(desc, ctx, box[0], y);
      for (int32_t x = box[0]; x < box[2]; ++x, a += sizeof element) std::memcpy(a, element, sizeof element);
    }
  }
  ctx->endPixelAccess(ctx, BufferAccum);
}
