// The line span stages before the colour: clip to the window, stipple,
// stencil and depth, and the generic store. Every stage finds pixel i of the
// span by the line's walk, and addresses a buffer only at covered pixels.
#include "depth_walk.h"
#include "line_span.h"
#include "line_stipple.h"
#include "line_walk.h"
#include "pixel_memory.h"

namespace {
// The box is half-open: with box[0] = 0 and box[2] = 640, x = 639 is inside and 640 is not.
bool insideClipBox(const RenderingContext* ctx, int64_t x, int64_t y) {
  const int32_t* box = ctx->clipBox;
  return x >= box[0] && x < box[2] && y >= box[1] && y < box[3];
}

// The first and the last pixel inside the box: then so is every pixel between.
bool wholeLineInside(const RenderingContext* ctx) {
  // Testing two ends is enough because the walk never turns back on either axis. The position is
  // advanced in local copies, so lineState stays as the other stages expect it.
  const LineState& s = ctx->lineState;
  int64_t x = s.lineStartX, y = s.lineStartY;
  if (!insideClipBox(ctx, x, y)) return false;
  uint32_t frac = s.lineFrac;
  // The last pixel is spanLength - 1 steps on, so the span must hold at least one pixel;
  // __glDrawLineWalk hands on no empty span.
  __glAdvanceLineWalk(s, ctx->spanLength - 1, &x, &y, &frac);
  return insideClipBox(ctx, x, y);
}

template <bool Masked>
int clipToWindow(RenderingContext* ctx) {
  // Zero leaves the mask as it was, so an unmasked run goes on with the faster unmasked stages.
  if (wholeLineInside(ctx)) return 0;
  return __glTestLinePixels<Masked>(ctx, [ctx](int32_t, int32_t x, int32_t y) { return insideClipBox(ctx, x, y); });
}

uint8_t* elementAt(const RenderingContext* ctx, const BufferHeader& buffer, int32_t x, int32_t y) {
  return __glElementAddress(buffer.description, ctx, x, y);
}

uint8_t* stencilAt(const RenderingContext* ctx, int32_t x, int32_t y) { return elementAt(ctx, ctx->stencilBuffer.header, x, y); }

template <bool Masked>
int stencilTest(RenderingContext* ctx) {
  const uint8_t* pass = ctx->stencilBuffer.passTable;
  const uint8_t* fail = ctx->stencilBuffer.failTable;
  // The stored stencil value indexes both tables. The fail operation is written at once, since a
  // failing pixel leaves the mask and later stages pass it by.
  return __glTestLinePixels<Masked>(ctx, [&](int32_t, int32_t x, int32_t y) {
    uint8_t* s = stencilAt(ctx, x, y);
    if (pass[*s]) return true;
    *s = fail[*s];
    return false;
  });
}

template <bool Masked>
int stencilPassOp(RenderingContext* ctx) {
  const uint8_t* table = ctx->stencilBuffer.depthPassTable;
  __glForEachLinePixel<Masked>(ctx, [&](int32_t, int32_t x, int32_t y) {
    uint8_t* s = stencilAt(ctx, x, y);
    *s = table[*s];
  });
  // No pixel is removed, so zero is right under both protocols.
  return 0;
}

// Pixel i compares ((spanStartZ + i × zSlope) >> valueShift) + epoch.
template <bool Masked, bool StencilOps>
int depthTest(RenderingContext* ctx) {
  const DepthWalk w = __glDepthWalkOf(ctx);
  // Unsigned arithmetic lets a falling depth wrap correctly: a slope of -2 is held as 0xFFFFFFFE,
  // and from z0 = 10 pixel 3 gets 10 - 6 = 4.
  const uint32_t z0 = ctx->spanStartZ, slope = uint32_t(ctx->zSlope);
  return __glTestLinePixels<Masked>(ctx, [&](int32_t i, int32_t x, int32_t y) {
    // The stencil element is addressed only in the combined form; the plain depth test may run
    // with no stencil buffer in use.
    uint8_t* stencil = StencilOps ? stencilAt(ctx, x, y) : nullptr;
    return __glDepthPixel<StencilOps>(w, w.compare, elementAt(ctx, ctx->depthBuffer.header, x, y), stencil,
                                      w.valueOf(z0 + uint32_t(i) * slope));
  });
}

template <bool Masked>
int storeGeneric(RenderingContext* ctx) {
  // Reads spanColorBuffer rather than drawColorBuffer, because runBoth points it at the front and
  // then the back buffer between two runs of this stage.
  ColorBuffer* b = ctx->spanColorBuffer;
  __glForEachLinePixel<Masked>(ctx, [&](int32_t i, int32_t x, int32_t y) {
    const float* c = ctx->spanColors[i];
    const Fragment f{x, y, 0, {c[0], c[1], c[2], c[3]}};
    b->storePixel(b, &f);
  });
  return 0;
}
}  // namespace

int __glLineClipToWindow(RenderingContext* ctx) { return clipToWindow<false>(ctx); }
int __glLineClipToWindowMasked(RenderingContext* ctx) { return clipToWindow<true>(ctx); }

// Each call of the bit function moves the pattern on, so every pixel must be asked exactly once
// and in order. __glDrawLineWalk accounts for the pixels it cuts off at either end.
int __glLineStipple(RenderingContext* ctx) {
  return __glTestSpanPixels<false>(ctx, [ctx](int32_t) { return __glNextLineStippleBit(ctx); });
}

int __glLineStencilTest(RenderingContext* ctx) { return stencilTest<false>(ctx); }
int __glLineStencilTestMasked(RenderingContext* ctx) { return stencilTest<true>(ctx); }
int __glLineDepthTest(RenderingContext* ctx) { return depthTest<false, false>(ctx); }
int __glLineDepthTestMasked(RenderingContext* ctx) { return depthTest<true, false>(ctx); }
// Runs after the stencil test in the list, so only pixels that passed it arrive here.
int __glLineDepthStencilTest(RenderingContext* ctx) { return depthTest<false, true>(ctx); }
int __glLineDepthStencilTestMasked(RenderingContext* ctx) { return depthTest<true, true>(ctx); }
int __glLineStencilPassOp(RenderingContext* ctx) { return stencilPassOp<false>(ctx); }
int __glLineStencilPassOpMasked(RenderingContext* ctx) { return stencilPassOp<true>(ctx); }
int __glLineStoreGeneric(RenderingContext* ctx) { return storeGeneric<false>(ctx); }
int __glLineStoreGenericMasked(RenderingContext* ctx) { return storeGeneric<true>(ctx); }
