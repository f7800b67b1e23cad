// The direct paths of glDrawPixels: unsigned-byte rows written straight into
// the drawn buffer's memory, 16-bit RGB words cut to each clip rectangle of
// the drawable, or 8-bit indices copied row by row.
#include <algorithm>
#include <cstring>
#include "frame_span_procs.h"
#include "gl/raster/pixel_memory.h"
#include "wgl/drawables.h"

namespace {
// 17 × the 4×4 ordered-dither matrix, by (row AND 3) × 4 + (column AND 3).
constexpr uint8_t kDither[16] = {0, 136, 34, 170, 204, 68, 238, 102, 51, 187, 17, 153, 255, 119, 221, 85};

struct Span {
  int32_t first, end;   // [first, end)
};

// The destination's columns or rows as an ascending range: `count` of them
// from `start` in direction `step`.
Span destRange(int32_t start, int32_t count, int32_t step) {
  return step > 0 ? Span{start, start + count} : Span{start - count + 1, start + 1};
}

// Calls `row(y, x0, x1, source)` for each destination row part inside one
// clip rectangle, `source` the client's first byte for column x0 (the
// rectangle's columns always run x0 → x1 in the drawing direction).
template <class Row>
void eachClippedRow(RenderingContext* ctx, PixelOpRecord* op, int32_t pixelBytes, Row row) {
  const WglDrawableRecord* d = drawableOf(ctx->drawable);
  if (!d) return;
  const int32_t dx = op->xDirection, dy = op->yDirection;
  const Span cols = destRange(op->destStartX, op->destWidth, dx);
  const Span rows = destRange(op->destStartY, op->height, dy);
  for (int32_t i = 0; i < d->clipRectCount; ++i) {
    const SwapHintRect& r = d->clipRects[i];
    const int32_t ox = ctx->windowOffsetX, oy = ctx->windowOffsetY;
    const Span cx{std::max(cols.first, int32_t(r.left) + ox), std::min(cols.end, int32_t(r.right) + ox)};
    const Span cy{std::max(rows.first, int32_t(r.top) + oy), std::min(rows.end, int32_t(r.bottom) + oy)};
    if (cx.first >= cx.end || cy.first >= cy.end) continue;
    const int32_t x0 = dx > 0 ? cx.first : cx.end - 1;
    const int32_t skipColumns = (x0 - op->destStartX) * dx;
    for (int32_t y = cy.first; y < cy.end; ++y) {
      const int32_t sourceRow = (y - op->destStartY) * dy;
      const uint8_t* source = op->source.start + ptrdiff_t(sourceRow) * op->source.rowBytes +
                              ptrdiff_t(skipColumns) * pixelBytes;
      row(y, x0, cx.end - cx.first, source);
    }
  }
}

struct ChannelLayout {
  uint32_t bits[3], shift[3];
};
ChannelLayout channels(const RenderingContext* ctx) {
  const VisualConfig& v = ctx->visualConfig;
  const uint32_t* s = ctx->drawColorBuffer->channelShift;
  return {{uint32_t(v.redBits), uint32_t(v.greenBits), uint32_t(v.blueBits)}, {s[0], s[1], s[2]}};
}

uint16_t truncatedWord(const ChannelLayout& c, const uint8_t* rgb, const int32_t order[3]) {
  uint32_t w = 0;
  for (int k = 0; k < 3; ++k) w |= uint32_t(rgb[order[k]] >> (8 - c.bits[k])) << c.shift[k];
  return uint16_t(w);
}

// Each pixel of every clipped row through `word(source, x, y, out)`, which
// returns false to leave the pixel unwritten.
template <class Word>
void writeWords(RenderingContext* ctx, PixelOpRecord* op, int32_t pixelBytes, Word word) {
  const BufferDescription* desc = ctx->drawColorBuffer->header.description;
  const int32_t dx = op->xDirection;
  eachClippedRow(ctx, op, pixelBytes, [&](int32_t y, int32_t x0, int32_t count, const uint8_t* source) {
    for (int32_t n = 0, x = x0; n < count; ++n, x += dx, source += pixelBytes) {
      uint16_t w;
      if (word(source, x, y, &w)) __glStoreElement<uint16_t>(__glElementAddress(desc, ctx, x, y), w);
    }
  });
}

constexpr int32_t kRgbOrder[3] = {0, 1, 2};

template <int PixelBytes>
void directTruncated(RenderingContext* ctx, PixelOpRecord* op) {
  const ChannelLayout c = channels(ctx);
  writeWords(ctx, op, PixelBytes, [&](const uint8_t* p, int32_t, int32_t, uint16_t* w) {
    *w = truncatedWord(c, p, kRgbOrder);
    return true;
  });
}
}  // namespace

void __glDrawPixelsDirectRgb(RenderingContext* ctx, PixelOpRecord* op) { directTruncated<3>(ctx, op); }
void __glDrawPixelsDirectRgba(RenderingContext* ctx, PixelOpRecord* op) { directTruncated<4>(ctx, op); }

void __glDrawPixelsDirectRgbMasked(RenderingContext* ctx, PixelOpRecord* op) {
  const ChannelLayout c = channels(ctx);
  uint32_t maxima[3];
  for (int k = 0; k < 3; ++k) maxima[k] = (1u << c.bits[k]) - 1;
  writeWords(ctx, op, 3, [&](const uint8_t* p, int32_t x, int32_t y, uint16_t* w) {
    const uint32_t d = kDither[(y & 3) * 4 + (x & 3)];
    uint32_t v = 0;
    for (int k = 0; k < 3; ++k) v |= ((p[k] * maxima[k] + d) >> 8) << c.shift[k];
    *w = uint16_t(v);
    return true;
  });
}

// Byte positions of red, green, blue and alpha by format; written only where
// the alpha test passes the alpha byte.
void __glDrawPixelsDirectRgbaOrdered(RenderingContext* ctx, PixelOpRecord* op) {
  static constexpr int32_t kRgba[4] = {0, 1, 2, 3}, kAbgr[4] = {3, 2, 1, 0}, kBgra[4] = {2, 1, 0, 3};
  const GLenum format = op->source.format;
  const int32_t* order = format == GL_ABGR_EXT ? kAbgr : format == GL_BGRA_EXT ? kBgra : kRgba;
  const uint8_t* passes = ctx->frontBuffer.alphaTestTable;
  const ChannelLayout c = channels(ctx);
  writeWords(ctx, op, 4, [&](const uint8_t* p, int32_t, int32_t, uint16_t* w) {
    if (passes && !passes[p[order[3]]]) return false;
    *w = truncatedWord(c, p, order);
    return true;
  });
}

// Rows copied unchanged (reversed for an x zoom of −1); only chosen when the
// front buffer is not drawn, so no clip rectangle applies.
void __glDrawPixelsDirectIndex(RenderingContext* ctx, PixelOpRecord* op) {
  const BufferDescription* desc = ctx->drawColorBuffer->header.description;
  const Span cols = destRange(op->destStartX, op->destWidth, op->xDirection);
  const uint8_t* source = op->source.start;
  for (int32_t r = 0, y = op->destStartY; r < op->height; ++r, y += op->yDirection, source += op->source.rowBytes) {
    uint8_t* dest = __glElementAddress(desc, ctx, cols.first, y);
    if (op->xDirection > 0) {
      std::memcpy(dest, source, size_t(op->destWidth));
    } else {
      for (int32_t k = 0; k < op->destWidth; ++k) dest[op->destWidth - 1 - k] = source[k];
    }
  }
}
