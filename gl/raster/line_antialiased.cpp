// The antialiased software line: linePassCount side-by-side walks along the
// major axis, centred on the line, each starting at the first pixel whose
// centre lies less than half a pixel before the line's start; the coverage
// stage weighs every pixel by its distances across and along the line.
#include "line_span.h"
#include "line_stipple.h"
#include "line_walk.h"
#include "primitive_fragments.h"
#include "span_procs.h"

namespace {
// The distance along the line of the centre of the walk's pixel j.
double alongAt(const RenderingContext* ctx, int64_t j) {
  const LineState& s = ctx->lineState;
  const LineCoverageState& l = ctx->lineCoverage;
  int64_t x = s.lineStartX, y = s.lineStartY;
  uint32_t frac = s.lineFrac;
  __glAdvanceLineWalk(s, j, &x, &y, &frac);
  return (double(x) + 0.5 - l.startX) * l.dirX + (double(y) + 0.5 - l.startY) * l.dirY;
}

// The walk index of the pass's first pixel: the first whose along distance
// exceeds -0.5. The walk moves at least 1/sqrt(2) along the line per pixel.
int64_t firstPixelOfPass(const RenderingContext* ctx, int64_t j) {
  for (int guard = 0; guard < 64 && alongAt(ctx, j) > -0.5; ++guard) --j;
  for (int guard = 0; guard < 64 && !(alongAt(ctx, j) > -0.5); ++guard) ++j;
  return j;
}

void setupCoverage(RenderingContext* ctx, const PreparedVertex& a, double dx, double dy, double length) {
  LineCoverageState& l = ctx->lineCoverage;
  l.startX = a.x;
  l.startY = a.y;
  l.dirX = dx / length;
  l.dirY = dy / length;
  l.length = length;
  l.halfWidth = 0.5 * double(ctx->lineWidthQuantized) - 0.5;
  const double repeat = double(__glLineStippleRepeat(ctx));
  l.stippleOffset = repeat * ctx->lineStippleBit + ctx->lineStippleCount - 0.5;
  l.stippleScale = 1.0 / repeat;
}

// The walk of pass 0 from the pixel holding a: minor start half the passes
// to one side of the line, measured between pixel centres.
void setupWalk(RenderingContext* ctx, const PreparedVertex& a, const PreparedVertex& b, double length) {
  LineState& s = ctx->lineState;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const bool yMajor = std::fabs(dx) <= std::fabs(dy);
  const double ma = yMajor ? a.y : a.x, mb = yMajor ? b.y : b.x;
  const double na = yMajor ? a.x : a.y, nb = yMajor ? b.x : b.y;
  const double majorDelta = std::fabs(mb - ma);
  const int32_t dir = mb > ma ? 1 : -1;
  const double first = std::floor(ma);
  const double offset = (first + 0.5 - ma) * dir;
  const double slope = (nb - na) / majorDelta;
  const double passes = std::ceil(length * double(ctx->lineWidthQuantized) / majorDelta) + 1.0;
  const double m = na + offset * slope - 0.5 * passes + 0.5;
  s.linePixelCount = int32_t(std::ceil(majorDelta)) + 1;
  s.linePassCount = int32_t(passes);
  s.lineFirstOffset = GLfloat(offset);
  s.lineMajorDelta = GLfloat(majorDelta);
  __glSetLineSteps(&s, yMajor, int32_t(first), dir, m, slope);
}
}  // namespace

void __glRenderLineAntialiased(RenderingContext* ctx, VertexRecord* a, VertexRecord* b) {
  const PreparedVertex pa = __glPrepareVertex(ctx, a), pb = __glPrepareVertex(ctx, b);
  if (!__glOnWindowScale(pa) || !__glOnWindowScale(pb)) return;
  const double dx = pb.x - pa.x, dy = pb.y - pa.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0.0) || !std::isfinite(length)) return;
  const bool stippled = (ctx->rasterModeFlags & RasterLineStipple) != 0;
  if (stippled) __glRestartLineStippleIfDue(ctx);
  setupCoverage(ctx, pa, dx, dy, length);
  setupWalk(ctx, pa, pb, length);

  LineState& s = ctx->lineState;
  const LineState pass0 = s;
  int64_t j = 0;
  for (int32_t pass = 0; pass < pass0.linePassCount; ++pass) {
    s = pass0;
    if (s.lineYMajor) s.lineStartX += pass;
    else s.lineStartY += pass;
    j = firstPixelOfPass(ctx, j);
    int64_t x = s.lineStartX, y = s.lineStartY;
    __glAdvanceLineWalk(s, j, &x, &y, &s.lineFrac);
    s.lineStartX = int32_t(x);
    s.lineStartY = int32_t(y);
    s.lineFirstOffset = GLfloat(double(pass0.lineFirstOffset) + double(j));
    s.linePassCount = 1;
    __glSetLineStartValues(ctx, pa, pb, a, b);
    __glDrawLineWalk(ctx, false);
  }
  s = pass0;
  if (stippled) __glAdvanceLineStipple(ctx, int64_t(std::ceil(length)));
}
