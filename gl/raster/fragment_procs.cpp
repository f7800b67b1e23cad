// The one-fragment procedures of points, bitmaps and pixel rectangles: the
// clip box, then the alpha, stencil and depth tests that are on, then the
// colour write; and their picker.
#include <array>
#include "frame_buffers.h"

namespace {
// The upper bounds are exclusive: with a box of 0 to 640 across, x = 639 passes and x = 640 does
// not.
bool insideClipBox(const RenderingContext* ctx, const Fragment* f) {
  const int32_t* box = ctx->clipBox;
  return f->x >= box[0] && f->x < box[2] && f->y >= box[1] && f->y < box[3];
}

// Without a table every fragment passes; otherwise a zero entry at the scaled alpha rejects it.
bool alphaPasses(const RenderingContext* ctx, const Fragment* f) {
  const uint8_t* table = ctx->frontBuffer.alphaTestTable;
  if (!table) return true;
  const GLfloat scaled = f->color[3] * ctx->alphaToTableScale;
  const int32_t last = (ctx->alphaTableSize > 256 ? ctx->alphaTableSize : 256) - 1;
  // The range is settled before the conversion, since converting an out-of-range float to int is
  // undefined. The negated comparison also sends NaN to entry 0.
  const int32_t i = !(scaled > 0.0f) ? 0 : scaled >= GLfloat(last) ? last : int32_t(scaled);
  return table[i] != 0;
}

template <bool Alpha, bool Stencil, bool Depth>
void storeTested(ColorBuffer* buffer, const Fragment* f) {
  RenderingContext* ctx = buffer->header.context;
  if (!insideClipBox(ctx, f)) return;
  if constexpr (Alpha) {
    if (!alphaPasses(ctx, f)) return;
  }
  StencilBuffer* stencil = &ctx->stencilBuffer;
  if constexpr (Stencil) {
    // A stencil failure updates only the stencil buffer: the depth test and the colour write are
    // not reached.
    if (!stencil->testProc(stencil, f->x, f->y)) return stencil->failOpProc(stencil, f->x, f->y);
  }
  if constexpr (Depth) {
    DepthBuffer* depth = &ctx->depthBuffer;
    if (!depth->testProc(depth, f->x, f->y, f->z)) {
      if constexpr (Stencil) stencil->depthFailOpProc(stencil, f->x, f->y);
      return;
    }
  }
  if constexpr (Stencil) stencil->depthPassOpProc(stencil, f->x, f->y);
  ctx->writeFragmentColor(buffer, f);
}

// Turns the bits of K into template arguments at compile time, so K = 5 gives the alpha and depth
// tests with no stencil code.
template <size_t K>
constexpr FragmentStoreProc pick() {
  return storeTested<(K & 1) != 0, (K & 2) != 0, (K & 4) != 0>;
}

void writeNothing(ColorBuffer*, const Fragment*) {}
}  // namespace

// By 1 alpha test | 2 stencil test | 4 depth test.
const std::array<FragmentStoreProc, 8> FragmentProcPicks = {pick<0>(), pick<1>(), pick<2>(), pick<3>(),
                                                            pick<4>(), pick<5>(), pick<6>(), pick<7>()};

// The buffer passed in only leads to the context; each store receives its own buffer, and a null
// one is skipped.
void __glStoreFragmentBothBuffers(ColorBuffer* buffer, const Fragment* f) {
  RenderingContext* ctx = buffer->header.context;
  if (ColorBuffer* front = ctx->frontColorBuffer) front->storePixel(front, f);
  if (ColorBuffer* back = ctx->backColorBuffer) back->storePixel(back, f);
}

void __glStoreFragmentClipped(ColorBuffer* buffer, const Fragment* f) { FragmentProcPicks[0](buffer, f); }

void __glChooseFragmentProcs(RenderingContext* ctx) {
  const uint32_t m = ctx->rasterModeFlags;
  // Alpha counts only in RGBA mode: alpha and depth tests on give k = 5 there, but 4 with colour
  // indices.
  const size_t k = ((m & RasterAlphaTest) && ctx->visualConfig.visualFlags.rgba ? 1u : 0u) |
                   (m & RasterStencil ? 2u : 0u) | (m & RasterDepthBuffer ? 4u : 0u);
  ColorBuffer* draw = ctx->drawColorBuffer;
  switch (ctx->drawBuffer) {
    case GL_NONE:
      ctx->storeFragment = FragmentProcPicks[k];
      // The tests still run, so stencil and depth operations take effect although no colour is
      // written.
      ctx->writeFragmentColor = writeNothing;
      return;
    case GL_FRONT_AND_BACK:
      if (ctx->drawToBoth) {
        ctx->storeFragment = FragmentProcPicks[k];
        ctx->writeFragmentColor = __glStoreFragmentBothBuffers;
        return;
      }
      [[fallthrough]];
    case GL_FRONT:
    case GL_BACK:
    case GL_AUX0:
    case GL_AUX1:
    case GL_AUX2:
    case GL_AUX3:
      if (!draw || !draw->storePixel) return;
      // Set even when storeFragment becomes the store itself, because __glStoreFragmentClipped
      // reaches the colour write through this pointer.
      ctx->writeFragmentColor = draw->storePixel;
      ctx->storeFragment = k == 0 ? draw->storePixel : FragmentProcPicks[k];
      return;
    default: return;
  }
}
