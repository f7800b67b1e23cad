// The five operations of glAccum on the pixels of the clip box, and the run
// store that returns accumulated values to a colour buffer. Components wrap
// modulo 2^16; every float is computed in single precision in a fixed order,
// since the last bit of a product decides the stored value.
#include <cmath>
#include <cstdlib>
#include "frame_buffers.h"
#include "gl_error.h"
#include "pixel_memory.h"

namespace {
constexpr uint32_t kAccumBit = BufferAccum;

// Truncation toward zero through a saturating 64-bit step (NaN gives 0), then
// the low 16 bits.
int16_t wrapToComponent(float v) {
  int64_t wide;
  if (!(v == v)) wide = 0;
  else if (v >= 9.2233715e18f) wide = INT64_MAX;
  else if (v <= -9.2233715e18f) wide = INT64_MIN;
  else wide = int64_t(v);
  return int16_t(uint16_t(uint64_t(wide)));
}
int16_t wrapAdd(int16_t a, int16_t b) { return int16_t(uint16_t(uint16_t(a) + uint16_t(b))); }

int16_t* rowElements(AccumBuffer* b, int32_t y) {
  return reinterpret_cast<int16_t*>(__glElementAddress(b->header.description, b->header.context, b->header.context->clipBox[0], y));
}

int32_t clipWidth(const RenderingContext* ctx) { return ctx->clipBox[2] - ctx->clipBox[0]; }

// Load (Accumulate false) or accumulate the read buffer scaled by v.
template <bool Accumulate>
void readIntoAccum(AccumBuffer* b, GLfloat v) {
  RenderingContext* ctx = b->header.context;
  if (!ctx || !b->header.description) return;
  const uint32_t access = ctx->readBufferMask | kAccumBit;
  GLfloat (*colors)[4] = nullptr;
  // The clip box is final only once access is held: taking the lock may
  // resize the drawable.
  if (ctx->beginPixelAccess(ctx, access) && clipWidth(ctx) > 0) {
    const int32_t width = clipWidth(ctx);
    colors = static_cast<GLfloat (*)[4]>(std::malloc(size_t(width) * sizeof *colors));
    if (!colors) __glSetError(GL_OUT_OF_MEMORY);
  }
  if (colors) {
    const int32_t width = clipWidth(ctx);
    GLfloat k[4];
    for (int c = 0; c < 4; ++c) k[c] = v * b->accumScale[c];
    ColorBuffer* read = ctx->readColorBuffer;
    for (int32_t y = ctx->clipBox[1]; y < ctx->clipBox[3]; ++y) {
      read->fetchRun(read, ctx->clipBox[0], y, colors, width);
      uint8_t* a = reinterpret_cast<uint8_t*>(rowElements(b, y));
      for (int32_t i = 0; i < width; ++i, a += 8) {
        int16_t e[4];
        if (Accumulate) std::memcpy(e, a, sizeof e);
        for (int c = 0; c < 4; ++c) {
          const int16_t term = wrapToComponent(k[c] * colors[i][c]);
          e[c] = Accumulate ? wrapAdd(e[c], term) : term;
        }
        std::memcpy(a, e, sizeof e);
      }
    }
  }
  ctx->endPixelAccess(ctx, access);
  std::free(colors);
}

// Applies `op` to every element of the clip box.
template <class Op>
void eachElement(AccumBuffer* b, Op op) {
  RenderingContext* ctx = b->header.context;
  if (!ctx || !b->header.description) return;
  if (ctx->beginPixelAccess(ctx, kAccumBit)) {
    const int32_t width = clipWidth(ctx);
    for (int32_t y = ctx->clipBox[1]; y < ctx->clipBox[3]; ++y) {
      uint8_t* a = reinterpret_cast<uint8_t*>(rowElements(b, y));
      for (int32_t i = 0; i < width; ++i, a += 8) {
        int16_t e[4];
        std::memcpy(e, a, sizeof e);
        op(e);
        std::memcpy(a, e, sizeof e);
      }
    }
  }
  ctx->endPixelAccess(ctx, kAccumBit);
}

// Switches blending off or back on through validation, so the stores of a
// return run do not blend. Answers whether blending was on.
bool switchBlendOff(RenderingContext* ctx) {
  if (!(ctx->enables & EnableBlend)) return false;
  ctx->enables &= ~uint32_t(EnableBlend);
  ctx->beginState = 2;
  ctx->dirtyBits |= DirtyGeneral;
  ctx->validateProc(ctx);
  return true;
}
void switchBlendBackOn(RenderingContext* ctx) {
  ctx->enables |= EnableBlend;
  ctx->beginState = 2;
  ctx->dirtyBits |= DirtyGeneral;
  ctx->validateProc(ctx);
}
}  // namespace

void __glAccumLoad(AccumBuffer* b, GLfloat v) { readIntoAccum<false>(b, v); }
void __glAccumAccumulate(AccumBuffer* b, GLfloat v) { readIntoAccum<true>(b, v); }

void __glAccumMult(AccumBuffer* b, GLfloat v) {
  if (v == 0.0f) return eachElement(b, [](int16_t e[4]) { e[0] = e[1] = e[2] = e[3] = 0; });
  eachElement(b, [v](int16_t e[4]) {
    for (int c = 0; c < 4; ++c) e[c] = wrapToComponent(float(e[c]) * v);
  });
}

void __glAccumAdd(AccumBuffer* b, GLfloat v) {
  RenderingContext* ctx = b->header.context;
  if (!ctx) return;
  GLfloat maxima[4];
  __glAccumFrontMaxima(ctx, maxima);
  int16_t k[4];
  for (int c = 0; c < 4; ++c) {
    const GLfloat full = maxima[c] * b->accumScale[c];
    k[c] = wrapToComponent(v * full + 0.5f);
  }
  eachElement(b, [&k](int16_t e[4]) {
    for (int c = 0; c < 4; ++c) e[c] = wrapAdd(e[c], k[c]);
  });
}

// Blending is switched off once around all rows, so the run stores find it off
// and validation never runs with rows half stored.
void __glAccumReturn(AccumBuffer* b, GLfloat v) {
  RenderingContext* ctx = b->header.context;
  if (!ctx || !b->header.description) return;
  const bool blended = switchBlendOff(ctx);
  const uint32_t access = ctx->drawBufferMask | kAccumBit;
  if (ctx->beginPixelAccess(ctx, access)) {
    const int32_t width = clipWidth(ctx);
    for (int32_t y = ctx->clipBox[1]; y < ctx->clipBox[3] && width > 0; ++y) {
      const int16_t* row = rowElements(b, y);
      if (ctx->drawToBoth) {
        ctx->frontBuffer.storeAccumRun(&ctx->frontBuffer, ctx->clipBox[0], y, row, v, width);
        ctx->backBuffer.storeAccumRun(&ctx->backBuffer, ctx->clipBox[0], y, row, v, width);
      } else {
        ColorBuffer* draw = ctx->drawColorBuffer;
        draw->storeAccumRun(draw, ctx->clipBox[0], y, row, v, width);
      }
    }
  }
  ctx->endPixelAccess(ctx, access);
  if (blended) switchBlendBackOn(ctx);
}

void __glStoreAccumRun(ColorBuffer* buffer, int32_t x, int32_t y, const int16_t* elements, GLfloat v,
                       int32_t count) {
  RenderingContext* ctx = buffer->header.context;
  const bool blended = switchBlendOff(ctx);
  const AccumBuffer& accum = ctx->accumBuffer;
  GLfloat f[4], maxima[4];
  for (int c = 0; c < 4; ++c) f[c] = v * accum.accumScaleInverse[c];
  __glAccumFrontMaxima(ctx, maxima);
  Fragment fragment{};
  fragment.y = y;
  for (int32_t i = 0; i < count; ++i) {
    int16_t e[4];
    std::memcpy(e, elements + 4 * i, sizeof e);
    for (int c = 0; c < 4; ++c) {
      GLfloat value = float(e[c]) * f[c];
      if (!(value > 0.0f)) value = 0.0f;
      else if (value > maxima[c]) value = maxima[c];
      fragment.color[c] = value;
    }
    fragment.x = x + i;
    buffer->storePixel(buffer, &fragment);
  }
  if (blended) switchBlendBackOn(ctx);
}
