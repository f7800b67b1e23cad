// The antialiased software line: each pixel near the line is covered by the
// part of a rectangle lineWidthQuantized wide around it, measured from the
// pixel centre's distances along and across the line; the coverage scales
// alpha (RGBA) or fills the low index bits. The stipple removes the pixels
// of its off bits. Only the pixels inside the clip box are visited.
#include "line_stipple.h"
#include "point_coverage.h"
#include "point_renderers.h"
#include "primitive_fragments.h"

namespace {
double clamp01(double v) { return v < 0.0 ? 0.0 : v > 1.0 ? 1.0 : v; }

struct SmoothLine {
  double ax, ay, ux, uy, length, halfWidth;
};

// Coverage of the pixel centred at (px, py), and its distance along the line.
double coverageAt(const SmoothLine& l, double px, double py, double* along) {
  const double rx = px - l.ax, ry = py - l.ay;
  const double s = rx * l.ux + ry * l.uy;
  const double d = -rx * l.uy + ry * l.ux;
  *along = s;
  const double h = l.halfWidth - 0.5;
  const double across = clamp01(h + 1.0 - std::fabs(d));
  const double alongFactor = clamp01(s + 0.5) * clamp01(l.length + 0.5 - s);
  return across * alongFactor;
}
}  // namespace

void __glRenderLineAntialiased(RenderingContext* ctx, VertexRecord* a, VertexRecord* b) {
  const PreparedVertex pa = __glPrepareVertex(ctx, a), pb = __glPrepareVertex(ctx, b);
  if (!__glOnWindowScale(pa) || !__glOnWindowScale(pb)) return;
  const double dx = pb.x - pa.x, dy = pb.y - pa.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0.0)) return;
  const uint32_t flags = ctx->rasterModeFlags;
  const bool smooth = flags & RasterSmoothShade;
  const bool stippled = flags & RasterLineStipple;
  const bool rgba = flags & RasterRgba;
  if (stippled) __glRestartLineStippleIfDue(ctx);
  const SmoothLine l{pa.x, pa.y, dx / length, dy / length, length, 0.5 * double(ctx->lineWidthQuantized)};
  const bool yMajor = std::fabs(dx) <= std::fabs(dy);
  const double majorA = yMajor ? pa.y : pa.x, majorB = yMajor ? pb.y : pb.x;
  const double minorA = yMajor ? pa.x : pa.y;
  const double slope = (yMajor ? dx / dy : dy / dx);
  // Half the extent across the line in minor-axis units, with the pixel's reach.
  const double reach = (l.halfWidth + 1.0) * length / std::fabs(yMajor ? dy : dx) + 1.0;
  const int32_t* box = ctx->clipBox;
  const int32_t majorLo = yMajor ? box[1] : box[0], majorHi = yMajor ? box[3] : box[2];
  const int32_t minorLo = yMajor ? box[0] : box[1], minorHi = yMajor ? box[2] : box[3];
  const double lo = std::fmin(majorA, majorB) - 1.0, hi = std::fmax(majorA, majorB) + 1.0;
  const ClippedRange majors = __glClipRange(int64_t(std::floor(lo)), int64_t(std::floor(hi)) + 1, majorLo, majorHi);
  const FragmentStoreProc store = __glClippedFragmentStore(ctx);
  const uint8_t firstBit = ctx->lineStippleBit;
  const uint16_t firstCount = ctx->lineStippleCount;
  const double repeat = double(__glLineStippleRepeat(ctx));
  for (int64_t major = majors.lo; major < majors.hi; ++major) {
    const double centre = double(major) + 0.5;
    const double minor = minorA + (centre - majorA) * slope;
    const ClippedRange minors =
        __glClipRange(int64_t(std::floor(minor - reach)), int64_t(std::floor(minor + reach)) + 1, minorLo, minorHi);
    for (int64_t m = minors.lo; m < minors.hi; ++m) {
      const double px = yMajor ? double(m) + 0.5 : centre, py = yMajor ? centre : double(m) + 0.5;
      double along = 0.0;
      const double coverage = coverageAt(l, px, py, &along);
      if (!(coverage > 0.0)) continue;
      if (stippled) {
        const double position = double(firstBit) * repeat + double(firstCount) + std::floor(along < 0 ? 0 : along);
        const uint32_t bit = uint32_t(int64_t(position / repeat) & 15);
        if (!((ctx->lineStipplePattern >> bit) & 1)) continue;
      }
      const double t = clamp01(along / length);
      Fragment f{};
      f.x = int32_t(yMajor ? m : major);
      f.y = int32_t(yMajor ? major : m);
      f.z = __glFragmentDepth(pa.z + (pb.z - pa.z) * t);
      for (int c = 0; c < 4; ++c)
        f.color[c] = smooth ? GLfloat(pa.color[c] + (double(pb.color[c]) - pa.color[c]) * t) : pb.color[c];
      if ((flags & RasterFogPixel) && ctx->fogFragmentProc)
        ctx->fogFragmentProc(ctx, &f, GLfloat(a->eyeCoords[2] + (double(b->eyeCoords[2]) - a->eyeCoords[2]) * t));
      if (rgba) f.color[3] *= GLfloat(coverage);
      else f.color[0] = __glFoldCoverageIntoIndex(f.color[0], GLfloat(coverage));
      store(ctx->drawColorBuffer, &f);
    }
  }
  if (stippled) __glAdvanceLineStipple(ctx, int64_t(std::ceil(length)));
}
