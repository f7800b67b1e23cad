// Clipping of the pixel rectangles and the zoom run table.
#include <cmath>
#include "pixel_op.h"
#include "gl/state/float_conversion.h"

namespace {
int64_t trunc64(double v) {
  if (!(v == v)) return 0;
  if (v >= 9.2e18) return INT64_MAX;
  if (v <= -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(v);
}
int32_t trunc32(double v) { return __glTruncateToInt(v); }

// One axis of a zoomed destination: raster coordinate, zoom, source count,
// and the clip box's first and one-past-last rows or columns.
struct ZoomedAxis {
  GLfloat raster;
  GLfloat zoom;
  int64_t count;
  int32_t first, end;
  // results
  int64_t skipped;
  int32_t destStart, destEnd;
  GLfloat adjustedRaster;
};

// How far the raster moves past the skipped pixels: nothing when none are
// skipped, also under an infinite zoom (0 × infinity would make it NaN).
GLfloat skippedSpan(int64_t skip, GLfloat zoom) { return skip ? static_cast<GLfloat>(skip) * zoom : 0.0f; }

bool clipAxis(const RenderingContext* ctx, ZoomedAxis* a) {
  const GLfloat hmu = ctx->halfMinusUlp;
  const GLfloat xr = a->raster, z = a->zoom;
  GLfloat low = static_cast<GLfloat>(a->first) + 0.5f;
  GLfloat high = static_cast<GLfloat>(a->end) - hmu;
  // The far end in double: a count above 2^24 is not exact in single precision.
  const double far = double(xr) + double(a->count) * double(z);
  int64_t w = a->count;
  if (z > 0.0f) {
    if (xr > low) low = static_cast<GLfloat>(trunc32(xr + hmu)) + 0.5f;
    const int64_t skip = trunc64((low - xr) / z);
    if (skip >= w) return false;
    w -= skip;
    a->skipped = skip;
    a->destStart = trunc32(low);
    a->adjustedRaster = xr + skippedSpan(skip, z) + hmu;
    if (far < double(high)) high = static_cast<GLfloat>(trunc64(far + hmu)) - hmu;
    const int64_t cut = trunc64((far - double(high)) / double(z));
    if (cut >= w) return false;
    w -= cut;
    a->destEnd = trunc32(high) + 1;
  } else {
    if (xr < high) high = static_cast<GLfloat>(trunc32(xr + hmu)) - hmu;
    const int64_t skip = trunc64((high - xr) / z);
    if (skip >= w) return false;
    w -= skip;
    a->skipped = skip;
    a->destStart = trunc32(high);
    a->adjustedRaster = xr + skippedSpan(skip, z) + hmu - 1.0f;
    if (far > double(low)) low = static_cast<GLfloat>(trunc64(far + hmu)) + 0.5f;
    const int64_t cut = trunc64((far - double(low)) / double(z));
    if (cut >= w) return false;
    w -= cut;
    a->destEnd = trunc32(low) - 1;
  }
  a->count = w;
  return true;
}
}  // namespace

bool __glClipZoomedRect(RenderingContext* ctx, PixelOpRecord* op) {
  const GLfloat zx = op->pixelZoom[0], zy = op->pixelZoom[1];
  if (zx == 0.0f || zy == 0.0f) return false;
  // A raster position or zoom that is no number, or a raster position at
  // infinity, places no pixel.
  if (zx != zx || zy != zy || !std::isfinite(op->rasterXY[0]) || !std::isfinite(op->rasterXY[1])) return false;
  const int32_t* box = ctx->clipBox;
  ZoomedAxis x{op->rasterXY[0], zx, op->width, box[0], box[2], 0, 0, 0, 0.0f};
  ZoomedAxis y{op->rasterXY[1], zy, op->height, box[1], box[3], 0, 0, 0, 0.0f};
  if (!clipAxis(ctx, &x) || !clipAxis(ctx, &y)) return false;
  op->source.skipPixels = trunc32(double(op->source.skipPixels) + double(x.skipped));
  op->source.skipRows = trunc32(double(op->source.skipRows) + double(y.skipped));
  op->rasterXY[0] = x.adjustedRaster;
  op->rasterXY[1] = y.adjustedRaster;
  op->destStartX = x.destStart;
  op->destEndX = x.destEnd;
  op->destWidth = zx > 0.0f ? x.destEnd - x.destStart : x.destStart - x.destEnd;
  op->destStartY = y.destStart;
  // destEnd of the y axis is one past the last row in the drawing direction.
  op->destRowsLeft = zy > 0.0f ? y.destEnd - y.destStart : y.destStart - y.destEnd;
  op->width = int32_t(x.count);
  op->height = int32_t(y.count);
  return true;
}

void __glBuildZoomRuns(RenderingContext*, PixelOpRecord* op) {
  const GLfloat z = op->pixelZoom[0];
  GLfloat p = op->rasterXY[0];
  const int32_t n = op->width;
  int32_t* runs = op->zoomRuns;
  if (z == 1.0f || z == -1.0f) return;
  if (z > 1.0f || z < -1.0f) {
    int32_t prev = op->destStartX;
    for (int32_t i = 0; i + 1 < n; ++i) {
      p += z;
      const int32_t column = trunc32(p);
      runs[i] = column - prev;
      prev = column;
    }
    if (n > 0) runs[n - 1] = (z > 0.0f ? op->destStartX + op->destWidth : op->destStartX - op->destWidth) - prev;
    return;
  }
  // A shrinking zoom: how many source pixels lie between the pixels shown in
  // consecutive destination columns; at most one entry per column.
  const int32_t limit = op->destWidth;
  int32_t count = 0;
  int32_t d = trunc32(p), i = 0, last = 0;
  while (i < n && count + 1 < limit) {
    p += z;
    while (trunc32(p) == d && i < n) {
      p += z;
      ++i;
    }
    if (i != 0) runs[count++] = i - last;
    last = i;
    d = trunc32(p);
    ++i;
  }
  runs[count] = 1;
}

bool __glClipReadRect(RenderingContext* ctx, PixelOpRecord* op) {
  int64_t x0 = trunc64(op->readX), y0 = trunc64(op->readY);
  int64_t w = op->width, h = op->height;
  const int64_t firstX = ctx->windowOffsetX, endX = firstX + ctx->drawableWidth;
  const int64_t firstY = ctx->windowOffsetY, endY = firstY + ctx->drawableHeight;
  if (x0 < firstX) {
    const int64_t d = firstX - x0;
    if (d > w) return false;
    op->readX = static_cast<GLfloat>(firstX);
    op->dest.skipPixels = trunc32(double(op->dest.skipPixels) + double(d));
    w -= d;
    x0 = firstX;
  }
  if (x0 + w > endX) {
    const int64_t d = x0 + w - endX;
    if (d > w) return false;
    w -= d;
  }
  if (!ctx->yInverted) {
    if (y0 < firstY) {
      const int64_t d = firstY - y0;
      if (d > h) return false;
      op->readY = static_cast<GLfloat>(firstY);
      op->dest.skipRows = trunc32(double(op->dest.skipRows) + double(d));
      h -= d;
      y0 = firstY;
    }
    if (y0 + h > endY) {
      const int64_t d = y0 + h - endY;
      if (d > h) return false;
      h -= d;
    }
  } else {
    if (y0 >= endY) {
      const int64_t d = y0 - endY + 1;
      if (d > h) return false;
      op->dest.skipRows = trunc32(double(op->dest.skipRows) + double(d));
      h -= d;
      op->readY = static_cast<GLfloat>(endY - 1);
      y0 = endY - 1;
    }
    if (y0 - h < firstY - 1) {
      const int64_t d = firstY - 1 - (y0 - h);
      if (d > h) return false;
      h -= d;
    }
  }
  op->width = int32_t(w);
  op->height = int32_t(h);
  return true;
}
