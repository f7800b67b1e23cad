// Buffer access: the drawable lock, then the lock procedures of the buffer
// descriptions (front, back, depth, stencil, accumulation), then the board's
// access counter; the end undoes what its begin recorded. A description that
// cannot be locked makes the begin give back what it took and report it.
#include <iterator>
#include <utility>
#include "frame_buffers.h"
#include "wgl_process.h"

namespace {
constexpr uint32_t kLockOrder[5] = {BufferFront, BufferBack, BufferDepth, BufferStencil, BufferAccum};

// `visit(bit)` for each bit of `mask` in the lock order, unrolled; false
// from visit stops the walk, and the walk then gives false.
template <class Visit, size_t... kIndex>
bool walkLockOrder(uint32_t mask, Visit&& visit, std::index_sequence<kIndex...>) {
  return ((!(mask & kLockOrder[kIndex]) || visit(kLockOrder[kIndex])) && ...);
}
template <class Visit>
bool inLockOrder(uint32_t mask, Visit&& visit) {
  return walkLockOrder(mask, visit, std::make_index_sequence<std::size(kLockOrder)>());
}

BufferDescription* descriptionOf(RenderingContext* ctx, uint32_t bit) {
  DrawableBuffers* d = ctx->drawable;
  switch (bit) {
    case BufferFront: return ctx->frontColorBuffer ? ctx->frontColorBuffer->header.description : nullptr;
    case BufferBack: return ctx->backColorBuffer ? ctx->backColorBuffer->header.description : nullptr;
    case BufferDepth: return &d->depth;
    case BufferStencil: return &d->stencil;
    default: return &d->accum;
  }
}

// A colour buffer is named by the bit of the record it is.
uint32_t colorBitOf(RenderingContext* ctx, const ColorBuffer* buffer) {
  return buffer == ctx->frontColorBuffer ? uint32_t(BufferFront) : uint32_t(BufferBack);
}

void pushRecord(RenderingContext* ctx, const BufferAccessRecord& record) {
  if (ctx->bufferAccessNesting < kBufferAccessNestingLimit) ctx->bufferAccessRecords[ctx->bufferAccessNesting] = record;
  ++ctx->bufferAccessNesting;
}

BufferAccessRecord popRecord(RenderingContext* ctx) {
  if (ctx->bufferAccessNesting <= 0) return BufferAccessRecord{};
  --ctx->bufferAccessNesting;
  if (ctx->bufferAccessNesting >= kBufferAccessNestingLimit) return BufferAccessRecord{};
  return ctx->bufferAccessRecords[ctx->bufferAccessNesting];
}

void unlockRecorded(RenderingContext* ctx, uint32_t locked) {
  DrawableBuffers* d = ctx->drawable;
  inLockOrder(locked, [ctx, d](uint32_t bit) {
    BufferDescription* b = descriptionOf(ctx, bit);
    if (b && b->unlockProc) b->unlockProc(b, d);
    return true;
  });
}

// The drawable lock comes first, also when the board's check lets the
// access through: a window resized or destroyed by another thread replaces
// its buffers under that lock, so they stay put while this thread writes
// them, and the lock hands this thread the change before the check.
int beginAccess(RenderingContext* ctx, uint32_t mask) {
  BufferAccessRecord record{};
  DrawableBuffers* d = ctx->drawable;
  if (d) {
    d->lockProc(d, ctx);
    record.drawableLocked = 1;
  }
  if (ctx->boardBeginAccess && ctx->boardBeginAccess(ctx)) {
    pushRecord(ctx, record);
    return 1;
  }
  if (!d) {
    pushRecord(ctx, record);
    return 0;
  }
  const bool lockedAll = inLockOrder(mask, [ctx, d, &record](uint32_t bit) {
    BufferDescription* b = descriptionOf(ctx, bit);
    if (!b || !b->lockProc) return true;
    if (!b->lockProc(b, d)) return false;
    record.lockedBuffers |= bit;
    return true;
  });
  if (!lockedAll) {
    unlockRecorded(ctx, record.lockedBuffers);
    d->unlockProc(d);
    pushRecord(ctx, BufferAccessRecord{});
    return 0;
  }
  if (ctx->beginHardwareAccess) {
    ctx->beginHardwareAccess(ctx);
    record.hardwareBegun = 1;
  }
  pushRecord(ctx, record);
  return 1;
}

// The board's counter and check close as they opened; the locks are given
// back by the record, so that nested brackets each release their own.
void endAccess(RenderingContext* ctx) {
  const BufferAccessRecord record = popRecord(ctx);
  if (record.hardwareBegun && ctx->endHardwareAccess) ctx->endHardwareAccess(ctx);
  if (ctx->boardEndAccess) ctx->boardEndAccess(ctx);
  unlockRecorded(ctx, record.lockedBuffers);
  if (record.drawableLocked) ctx->drawable->unlockProc(ctx->drawable);
}

uint32_t lockedColorBit(RenderingContext* ctx) {
  return ctx->lockedColorBuffer ? colorBitOf(ctx, ctx->lockedColorBuffer) : 0u;
}
}  // namespace

int __glBeginBufferAccessMask(RenderingContext* ctx, uint32_t buffers) { return beginAccess(ctx, buffers); }
void __glEndBufferAccessMask(RenderingContext* ctx, uint32_t) { endAccess(ctx); }

int __glBeginBufferAccess(RenderingContext* ctx) { return beginAccess(ctx, ctx->bufferAccessNeeds); }
void __glEndBufferAccess(RenderingContext* ctx) { endAccess(ctx); }

int __glBeginColorBufferAccess(RenderingContext* ctx) { return beginAccess(ctx, lockedColorBit(ctx)); }
void __glEndColorBufferAccess(RenderingContext* ctx) { endAccess(ctx); }

int __glBeginColorDepthBufferAccess(RenderingContext* ctx) {
  return beginAccess(ctx, lockedColorBit(ctx) | BufferDepth);
}
void __glEndColorDepthBufferAccess(RenderingContext* ctx) { endAccess(ctx); }

bool __glPointInClipRects(RenderingContext* ctx, int32_t x, int32_t y) {
  const WglDrawableRecord* d = drawableOf(ctx->drawable);
  if (!d || d->clipRectCount <= 0) return false;
  const int32_t px = x - ctx->windowOffsetX, py = y - ctx->windowOffsetY;
  for (int32_t i = 0; i < d->clipRectCount; ++i) {
    const SwapHintRect& r = d->clipRects[i];
    if (px >= r.left && px < r.right && py >= r.top && py < r.bottom) return true;
  }
  return false;
}
