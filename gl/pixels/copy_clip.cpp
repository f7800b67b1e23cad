// Clipping of glCopyPixels and its row plan: two cursors that copy between
// overlapping rectangles without overwriting a source row before it is read.
#include <cmath>
#include "pixel_op.h"

namespace {
struct Span1D {
  double low, high;
};

bool apart(Span1D a, Span1D b) { return a.high < b.low || a.low > b.high; }

Span1D between(double a, double b) { return a <= b ? Span1D{a, b} : Span1D{b, a}; }
}  // namespace

bool __glClipCopyPixelsRects(RenderingContext* ctx, PixelOpRecord* op) {
  op->dest.skipPixels = op->dest.skipRows = 0;
  if (!__glClipReadRect(ctx, op)) return false;
  const GLfloat zx = op->pixelZoom[0], zy = op->pixelZoom[1];
  op->source.skipPixels = op->source.skipRows = 0;
  // Only a clipped edge moves the raster position: 0 × an infinite zoom is NaN.
  if (op->dest.skipPixels) op->rasterXY[0] += static_cast<GLfloat>(op->dest.skipPixels) * zx;
  if (op->dest.skipRows) op->rasterXY[1] += static_cast<GLfloat>(op->dest.skipRows) * zy;
  if (!__glClipZoomedRect(ctx, op)) return false;
  const bool inverted = ctx->yInverted;
  op->readX += static_cast<GLfloat>(op->source.skipPixels);
  op->readY += static_cast<GLfloat>(inverted ? -op->source.skipRows : op->source.skipRows);

  const double u = ctx->windowBiasUlp, hmu = ctx->halfMinusUlp;
  const int32_t sx = static_cast<int32_t>(op->readX), sy = static_cast<int32_t>(op->readY);
  const int32_t w = op->width, h = op->height;
  const double xr = op->rasterXY[0], yr = op->rasterXY[1];
  const Span1D sourceColumns{sx + 0.5, sx + w - 0.5 + u};
  // The centres of the source rows; a top-down drawable's run from sy
  // downward, so they end at sy + 0.5.
  const Span1D sourceRows = inverted ? Span1D{sy - h + 1.5, sy + 0.5 + u} : Span1D{sy + 0.5, sy + h - 0.5 + u};
  const double s = xr - hmu + (zx <= 0.0f ? 1.0 : 0.0);
  const double t = yr - hmu + (zy <= 0.0f ? 1.0 : 0.0);
  const double te = t + double(h) * zy;
  const Span1D destColumns = between(s, s + double(w) * zx);
  const Span1D destRows = between(t, te);

  op->forwardDelay = op->backwardDelay = 0;
  op->forwardRasterY = static_cast<GLfloat>(t);
  op->backwardRasterY = static_cast<GLfloat>(te);
  op->forwardSourceRow = sy;
  op->backwardSourceRow = inverted ? sy - h + 1 : sy + h - 1;
  if (apart(sourceColumns, destColumns) || apart(sourceRows, destRows)) {
    op->copyOverlaps = 0;
    op->forwardRows = h;
    op->backwardRows = 0;
    return true;
  }

  const double upwardZoom = inverted ? -zy : zy;
  // Mirrored rows cannot be ordered by two cursors that start at one fixed
  // row: the copy goes through a temporary image.
  op->copyOverlaps = upwardZoom < 0.0 ? 2 : 1;
  const double distance = inverted ? t - 0.5 - sy : sy + 0.5 - t;
  const double e = upwardZoom - 1.0;
  double fixedRow;
  if (e == 0.0) fixedRow = distance > 0.0 ? h : 0.0;
  else fixedRow = std::min(distance / e, double(h));
  const bool spreading = std::fabs(zy) > 1.0f;
  const bool atLeastOne = std::fabs(zy) >= 1.0f;
  double forwardStart = t, backwardStart = te;
  if (!(fixedRow > 0.0)) {   // NaN too: it must not reach the int conversion below
    op->forwardRows = atLeastOne ? 0 : h;
    op->backwardRows = atLeastOne ? h : 0;
  } else if (fixedRow >= double(h)) {
    op->forwardRows = atLeastOne ? h : 0;
    op->backwardRows = atLeastOne ? 0 : h;
  } else {
    const int32_t f = static_cast<int32_t>(std::floor(fixedRow));
    const int32_t m = std::max(f, h - f);
    // The destination row of the source row just below the fixed one.
    auto landing = [&](int32_t r) { return static_cast<int32_t>(std::ceil((r - t + 0.5 + u) / zy)); };
    if (spreading) {
      op->forwardRows = f;
      op->backwardRows = h - f;
      op->forwardDelay = m - f;
      op->backwardDelay = m - (h - f);
      const int32_t r = inverted ? sy - f + 1 : sy + f - 1;
      if (landing(r) == f - 1) {
        if (op->backwardDelay > 0) --op->backwardDelay;
        else ++op->forwardDelay;
      }
    } else {
      forwardStart = backwardStart = t + double(f) * zy;
      op->forwardRows = h - f;
      op->backwardRows = f;
      op->forwardSourceRow = inverted ? sy - f : sy + f;
      op->backwardSourceRow = inverted ? sy - f + 1 : sy + f - 1;
      if (landing(op->backwardSourceRow) == f - 1) op->forwardDelay = 1;
    }
  }
  op->forwardRasterY = static_cast<GLfloat>(forwardStart + hmu - (zy <= 0.0f ? 1.0 : 0.0));
  op->backwardRasterY = static_cast<GLfloat>(backwardStart + hmu - (zy > 0.0f ? 1.0 : 0.0));
  return true;
}
