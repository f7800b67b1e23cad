// The depth clear: the epoch shortcut of 24-bit buffers, which rewrites one
// band of rows per clear, or a full clear of the clip box.
#include "depth_epoch.h"
#include "frame_buffers.h"
#include "pixel_memory.h"
#include "wgl_process.h"

namespace {
// The epochs make every word of the buffer old at once, so the shortcut
// serves only a clear of the whole drawable.
bool clipBoxIsDrawable(const RenderingContext* ctx) {
  const int32_t* box = ctx->clipBox;
  return box[0] == ctx->windowOffsetX && box[1] == ctx->windowOffsetY &&
         box[2] == ctx->windowOffsetX + ctx->drawableWidth && box[3] == ctx->windowOffsetY + ctx->drawableHeight;
}

void fillDepth(RenderingContext* ctx, const BufferDescription* desc, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
               uint32_t value) {
  const int32_t w = x1 - x0, bytes = desc->bytesPerElement;
  uint8_t* dst = __glElementAddress(desc, ctx, x0, y0);
  const int32_t skip = (desc->pitchElements - w) * bytes;
  if (bytes == 2) __glFillWords16(ctx, dst, w, y1 - y0, skip, value);
  else __glFillWords32(ctx, dst, w, y1 - y0, skip, value);
}

// Over 128 consecutive fast clears every row of the box is rewritten once,
// so no word keeps an epoch more than 128 clears old.
void fastClear(RenderingContext* ctx, DepthBuffer* b) {
  DepthClearState* s = b->clearState;
  s->epoch += s->epochStep;
  const uint32_t v = __glDepthClearValue(b);
  const int32_t* box = ctx->clipBox;
  const int32_t h = box[3] - box[1];
  const int32_t band = int32_t((s->epoch >> 24) & 0x7F);
  const int32_t first = box[1] + band * h / 128, end = box[1] + (band + 1) * h / 128;
  if (end <= first) return;
  if (ctx->beginPixelAccess(ctx, BufferDepth)) fillDepth(ctx, b->header.description, box[0], first, box[2], end, v);
  else s->needsFullClear = 1;
  ctx->endPixelAccess(ctx, BufferDepth);
}
}  // namespace

void __glClearDepthBuffer(DepthBuffer* b) {
  RenderingContext* ctx = b->header.context;
  if (!ctx || !ctx->depthWriteMask) return;
  DrawableBuffers* d = ctx->drawable;
  BufferDescription* desc = b->header.description;
  if (!d || !desc) return;
  d->lockProc(d, ctx);
  const int32_t* box = ctx->clipBox;
  const int32_t w = box[2] - box[0], h = box[3] - box[1];
  if (w <= 0 || h <= 0) return d->unlockProc(d);
  DepthClearState* s = b->clearState;
  const bool directionAgrees = __glDepthDirectionAgrees(s, __glDepthFunctionInUse(ctx->depthFunc, s->flipped));
  if (!s->needsFullClear && s->fastClearAllowed && directionAgrees && __glDepthClearAtFarEnd(ctx) &&
      clipBoxIsDrawable(ctx)) {
    fastClear(ctx, b);
    return d->unlockProc(d);
  }
  if (s->epochStep) {
    // A function whose direction is not the counting one starts the next
    // phase now; otherwise counting restarts at the top epoch.
    const bool restart = s->epochStep == kDepthEpochCountUp && __glDepthFunctionOrders(ctx->depthFunc) && !directionAgrees;
    s->epoch = restart ? 0u : ~s->depthMask;
  }
  const uint32_t v = __glDepthClearValue(b);
  if (desc->fillProc && !desc->fillIgnoresValue) {
    d->unlockProc(d);
    return desc->fillProc(desc, d, box[0] - ctx->windowBiasX, box[1] - ctx->windowBiasY, w, h, v);
  }
  if (ctx->beginPixelAccess(ctx, BufferDepth)) {
    fillDepth(ctx, desc, box[0], box[1], box[2], box[3], v);
    s->needsFullClear = 0;
  }
  ctx->endPixelAccess(ctx, BufferDepth);
  d->unlockProc(d);
}

// Words of the current epoch keep their depth and take the given top bits;
// every other word becomes the far value with them.
void __glClearDepthBuffer24(RenderingContext* ctx, DepthBuffer* b, uint32_t topBits) {
  DepthClearState* s = b->clearState;
  DrawableBuffers* d = ctx->drawable;
  BufferDescription* desc = b->header.description;
  if (!s->epochStep || !d || !desc) return;
  uint32_t fill;
  if (s->epochStep == kDepthEpochCountDown && ctx->depthClearValue == 1.0) fill = s->depthMask | topBits;
  else if (s->epochStep == kDepthEpochCountUp && ctx->depthClearValue == 0.0) fill = topBits;
  else return;
  d->lockProc(d, ctx);
  if (ctx->beginPixelAccess(ctx, BufferDepth)) {
    const int32_t* box = ctx->clipBox;
    for (int32_t y = box[1]; y < box[3]; ++y) {
      uint8_t* a = __glElementAddress(desc, ctx, box[0], y);
      for (int32_t x = box[0]; x < box[2]; ++x, a += 4) {
        const uint32_t w = __glLoadElement<uint32_t>(a);
        __glStoreElement<uint32_t>(a, (w & ~s->depthMask) == s->epoch ? (w & s->depthMask) | topBits : fill);
      }
    }
  }
  ctx->endPixelAccess(ctx, BufferDepth);
  d->unlockProc(d);
}
