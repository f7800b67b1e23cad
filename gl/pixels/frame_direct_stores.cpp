// glDrawPixels' direct stores: unsigned-byte colours and indices through the
// byte tables (which carry the pixel transfer), 16- and 32-bit indices,
// 32-bit depth values and 8- and 16-bit stencil values from their integers.
#include "frame_span_procs.h"
#include "frame_store_rows.h"
#include "span_access.h"

using namespace pixel_frame;

namespace {
// Writes spans of client integers to the frame buffer without a float span in between. Each store
// prepares its tables, mask or colour once, then hands storeSpan a lambda that converts element k
// and writes it at (x, y), so an element that covers several pixels is converted again for each.
// Colours, indices and depth leave as fragments through ctx->pixelFragmentProc, while stencil
// values go straight to the stencil buffer's storeProc. storeSpan moves op->destStartY and
// op->destRowsLeft on, so spans must be stored in row order, one call each.
const uint8_t* bytesOf(const void* span) { return static_cast<const uint8_t*>(span); }

template <bool Zoomed, int Bytes>
void renderUByteColor(RenderingContext* ctx, PixelOpRecord* op, void* span) {
  const uint8_t* in = bytesOf(span);
  GLfloat* const* t = ctx->ubyteColorTables;
  // A pixel without alpha gets the table's entry for byte 255, not a plain 1, so it matches a
  // four-byte pixel whose alpha byte is 255.
  const GLfloat opaque = t[3][255];
  const uint32_t z = op->fragmentZ;
  storeSpan<Zoomed>(op, [&](int32_t k, int32_t x, int32_t y) {
    const uint8_t* p = in + size_t(k) * Bytes;
    // The index Bytes - 1 is 3 for four-byte pixels and stays inside the pixel when Bytes is 3.
    const GLfloat color[4] = {t[0][p[0]], t[1][p[1]], t[2][p[2]], Bytes == 4 ? t[3][p[Bytes - 1]] : opaque};
    emitFragment(ctx, x, y, z, color);
  });
}

template <bool Zoomed>
void renderUByteIndexToRgba(RenderingContext* ctx, PixelOpRecord* op, void* span) {
  const uint8_t* in = bytesOf(span);
  GLfloat* const* t = ctx->ubyteColorTables;
  const uint32_t z = op->fragmentZ;
  storeSpan<Zoomed>(op, [&](int32_t k, int32_t x, int32_t y) {
    const uint8_t i = in[k];
    // One index byte selects from all four tables, so they must hold index-to-colour values here,
    // not the per-channel values renderUByteColor expects in the same ctx->ubyteColorTables.
    const GLfloat color[4] = {t[0][i], t[1][i], t[2][i], t[3][i]};
    emitFragment(ctx, x, y, z, color);
  });
}

template <bool Zoomed>
void renderUByteIndex(RenderingContext* ctx, PixelOpRecord* op, void* span) {
  const uint8_t* in = bytesOf(span);
  const GLfloat* table = ctx->ubyteIndexTable;
  const uint32_t z = op->fragmentZ;
  // The table entry is passed on unmasked, unlike the wider indices below, so it must already be a
  // usable index.
  storeSpan<Zoomed>(op, [&](int32_t k, int32_t x, int32_t y) { emitIndex(ctx, x, y, z, table[in[k]]); });
}

template <bool Zoomed, class Word>
void renderWideIndex(RenderingContext* ctx, PixelOpRecord* op, void* span) {
  const uint32_t mask = indexMask(ctx);
  const uint32_t z = op->fragmentZ;
  storeSpan<Zoomed>(op, [&](int32_t k, int32_t x, int32_t y) {
    // Masking comes before the float conversion: with a mask of 255, index 300 becomes 44.
    emitIndex(ctx, x, y, z, GLfloat(uint32_t(__glLoadElement<Word>(span, size_t(k))) & mask));
  });
}

// The value's top bits as a fragment z, never above the depth maximum.
template <bool Zoomed>
void renderUIntDepth(RenderingContext* ctx, PixelOpRecord* op, void* span) {
  const DepthLayout layout = depthLayout(ctx);
  const DepthClearState* s = ctx->depthBuffer.clearState;
  // Surplus low bits between the 32-bit input and the fragment z. A value shift of 7 means 24
  // bits, so 32 - 7 - 24 = 1; a shift of 16 gives 0. Other shifts count as 32 bits and can make
  // this negative, hence the test before shifting.
  const int32_t down = 32 - int32_t(s ? s->valueShift : 16) - layout.bits;
  const uint32_t maximum = ctx->depthBuffer.maxValue;
  GLfloat color[4];
  depthFragmentColor(ctx, color);
  storeSpan<Zoomed>(op, [&](int32_t k, int32_t x, int32_t y) {
    const uint32_t v = __glLoadElement<uint32_t>(span, size_t(k));
    const uint32_t z = down > 0 ? v >> down : v;
    // Shifting can leave set bits below the stored ones: with a maximum of 0x7FFFFF80, an input of
    // 0xFFFFFFFF becomes 0x7FFFFFFF and is lowered to the maximum.
    emitFragment(ctx, x, y, z < maximum ? z : maximum, color);
  });
}

template <bool Zoomed, class Word>
void storeIntegerStencil(RenderingContext* ctx, PixelOpRecord* op, void* span) {
  StencilBuffer* s = &ctx->stencilBuffer;
  const uint32_t mask = stencilMask(ctx);
  storeSpan<Zoomed>(op, [&](int32_t k, int32_t x, int32_t y) {
    // With 8 stencil bits, 0x0102 is stored as 0x02; with none, the mask is 0 and zero is passed
    // on.
    s->storeProc(s, x, y, uint32_t(__glLoadElement<Word>(span, size_t(k))) & mask);
  });
}

// These wrappers fix the byte count or word type, leaving the single bool parameter that
// KORVEL_STORE_PAIR fills in.
template <bool Z> void rgb(RenderingContext* c, PixelOpRecord* o, void* s) { renderUByteColor<Z, 3>(c, o, s); }
template <bool Z> void rgba(RenderingContext* c, PixelOpRecord* o, void* s) { renderUByteColor<Z, 4>(c, o, s); }
template <bool Z> void indexShort(RenderingContext* c, PixelOpRecord* o, void* s) { renderWideIndex<Z, uint16_t>(c, o, s); }
template <bool Z> void indexInt(RenderingContext* c, PixelOpRecord* o, void* s) { renderWideIndex<Z, uint32_t>(c, o, s); }
template <bool Z> void stencilByte(RenderingContext* c, PixelOpRecord* o, void* s) { storeIntegerStencil<Z, uint8_t>(c, o, s); }
template <bool Z> void stencilShort(RenderingContext* c, PixelOpRecord* o, void* s) { storeIntegerStencil<Z, uint16_t>(c, o, s); }
}  // namespace

// The plain form counts op->destWidth columns; the Zoomed form needs op->zoomRuns filled for
// op->width elements.
#define KORVEL_STORE_PAIR(name, ...)                                      \
  KORVEL_FRAME_PROC(name) { __VA_ARGS__<false>(ctx, op, span); }          \
  KORVEL_FRAME_PROC(name##Zoomed) { __VA_ARGS__<true>(ctx, op, span); }

KORVEL_STORE_PAIR(__glPixelRenderRgbUByte, rgb)
KORVEL_STORE_PAIR(__glPixelRenderRgbaUByte, rgba)
KORVEL_STORE_PAIR(__glPixelRenderIndexToRgbaUByte, renderUByteIndexToRgba)
KORVEL_STORE_PAIR(__glPixelRenderIndexUByte, renderUByteIndex)
KORVEL_STORE_PAIR(__glPixelRenderIndexUShort, indexShort)
KORVEL_STORE_PAIR(__glPixelRenderIndexUInt, indexInt)
KORVEL_STORE_PAIR(__glPixelRenderDepthUInt, renderUIntDepth)
KORVEL_STORE_PAIR(__glPixelStoreStencilUByte, stencilByte)
KORVEL_STORE_PAIR(__glPixelStoreStencilUShort, stencilShort)
