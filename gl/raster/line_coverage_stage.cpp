// The coverage stage of antialiased lines: each pixel is covered by the part
// of a rectangle lineWidthQuantized wide around the line, measured from its
// centre's distances across (d) and along (e) the line; the stipple blends
// the two pattern bits the pixel falls between. RGBA scales alpha by the
// coverage, colour index folds it into the low index bits; a pixel without
// coverage is removed.
#include <cmath>
#include "line_span.h"
#include "line_walk.h"
#include "point_coverage.h"

namespace {
double acrossFactor(double d, double h) {
  if (d > h) return 1.0 + (h - d);
  if (d < -h) return d + (h + 1.0);
  return 1.0;
}

double alongFactor(double e, double length) {
  if (e < 0.5) return 0.5 + e;
  if (e > length - 0.5) return 1.0 + (length - 0.5 - e);
  return 1.0;
}

double stippleFactor(const RenderingContext* ctx, const LineCoverageState& l, double e) {
  const double p = (e > 0.5 ? e : 0.5) + l.stippleOffset;
  const double u = std::floor(p), v = p - u;
  auto bit = [ctx](double k) { return double((ctx->lineStipplePattern >> (int64_t(k) & 15)) & 1); };
  return (1.0 - v) * bit(u * l.stippleScale) + v * bit((u + 1.0) * l.stippleScale);
}

template <bool Masked>
int coverage(RenderingContext* ctx) {
  const LineCoverageState& l = ctx->lineCoverage;
  const bool stippled = (ctx->rasterModeFlags & RasterLineStipple) != 0;
  const bool rgba = (ctx->rasterModeFlags & RasterRgba) != 0;
  return __glTestLinePixels<Masked>(ctx, [&](int32_t i, int32_t x, int32_t y) {
    const double cx = double(x) + 0.5 - l.startX, cy = double(y) + 0.5 - l.startY;
    const double e = cx * l.dirX + cy * l.dirY;
    const double d = cy * l.dirX - cx * l.dirY;
    const double across = acrossFactor(d, l.halfWidth), along = alongFactor(e, l.length);
    if (!(across > 0.0) || !(along > 0.0)) return false;
    double c = across * along;
    if (stippled) c *= stippleFactor(ctx, l, e);
    if (!(c > 0.0)) return false;
    float* color = ctx->spanColors[i];
    if (rgba) color[3] *= float(c);
    else color[0] = __glFoldCoverageIntoIndex(color[0], float(c));
    return true;
  });
}
}  // namespace

int __glLineCoverageSpan(RenderingContext* ctx) { return coverage<false>(ctx); }
int __glLineCoverageSpanMasked(RenderingContext* ctx) { return coverage<true>(ctx); }
