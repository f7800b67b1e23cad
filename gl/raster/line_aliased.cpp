// The aliased software line: the set-up of the walk along the major axis
// under the diamond rule, the start values, and the line handed to the span
// stages as one span (the stages repeat it across for wide lines).
#include "line_span.h"
#include "line_stipple.h"
#include "primitive_fragments.h"
#include "span_procs.h"

namespace {
constexpr double kFraction = 2147483648.0;   // 2^31

// The end's offset from the centre of its pixel, in [-0.5, 0.5): pixel i
// (centre i + 0.5) holds [i, i + 1), so halves round up.
double centreOffset(double v) { return v - (std::floor(v) + 0.5); }
}  // namespace

void __glSetLineSteps(LineState* s, bool yMajor, int32_t major, int32_t dir, double minor, double slope) {
  const double pixel = std::floor(minor);
  uint32_t frac = uint32_t((minor - pixel) * kFraction);
  if (frac > 0x7FFFFFFFu) frac = 0x7FFFFFFFu;
  const int32_t minorDir = slope < 0.0 ? -1 : 1;
  const int32_t minorStart = __glSaturateToInt(pixel);
  s->lineYMajor = yMajor;
  s->lineFrac = frac;
  s->lineFracStep = uint32_t(int64_t(slope * kFraction));
  s->lineStartX = yMajor ? minorStart : major;
  s->lineStartY = yMajor ? major : minorStart;
  s->lineStepX = yMajor ? 0 : dir;
  s->lineCarryStepX = yMajor ? minorDir : dir;
  s->lineStepY = yMajor ? dir : 0;
  s->lineCarryStepY = yMajor ? dir : minorDir;
}

// Pixel i covers [i, i + 1). The start pixel is left out when the segment
// starts beyond its diamond; the end pixel is drawn only when the segment
// leaves its diamond.
bool __glSetupLine(RenderingContext* ctx, const PreparedVertex& a, const PreparedVertex& b) {
  LineState& s = ctx->lineState;
  s.linePixelCount = 0;
  const double dx = b.x - a.x, dy = b.y - a.y;
  if (!std::isfinite(dx) || !std::isfinite(dy) || (dx == 0.0 && dy == 0.0)) return false;
  if (!__glOnWindowScale(a) || !__glOnWindowScale(b)) return false;
  const bool yMajor = std::fabs(dx) <= std::fabs(dy);
  const double ma = yMajor ? a.y : a.x, mb = yMajor ? b.y : b.x;
  const double na = yMajor ? a.x : a.y, nb = yMajor ? b.x : b.y;
  const double majorDelta = std::fabs(mb - ma);
  const int32_t dir = mb > ma ? 1 : -1;
  const bool skipStart = centreOffset(ma) * dir + std::fabs(centreOffset(na)) > 0.5;
  const bool drawEnd = centreOffset(mb) * dir + std::fabs(centreOffset(nb)) > 0.5;
  const int64_t first = int64_t(std::floor(ma)) + (skipStart ? dir : 0);
  const int64_t last = int64_t(std::floor(mb)) - (drawEnd ? 0 : dir);
  const int64_t count = (last - first) * dir + 1;
  if (count <= 0) return false;

  // The offset is signed: the first centre lies behind a when a is past the
  // centre of its pixel but inside its diamond.
  const double offset = (double(first) + 0.5 - ma) * dir;
  const double slope = (nb - na) / majorDelta;   // minor change per pixel
  const double width = ctx->lineWidthInt > 1 ? double(ctx->lineWidthInt) : 1.0;
  const double m = na + offset * slope - std::floor(width / 2.0);
  s.linePixelCount = int32_t(count);
  s.lineFirstOffset = GLfloat(offset);
  s.lineMajorDelta = GLfloat(majorDelta);
  __glSetLineSteps(&s, yMajor, int32_t(first), dir, m, slope);
  s.linePassCount = int32_t(width);
  return true;
}

void __glRenderLineAliased(RenderingContext* ctx, VertexRecord* a, VertexRecord* b) {
  const PreparedVertex pa = __glPrepareVertex(ctx, a), pb = __glPrepareVertex(ctx, b);
  if (!__glSetupLine(ctx, pa, pb)) return;
  __glSetLineStartValues(ctx, pa, pb, a, b);
  const bool stippled = (ctx->rasterModeFlags & RasterLineStipple) != 0;
  if (stippled) __glRestartLineStippleIfDue(ctx);
  __glDrawLineWalk(ctx, stippled);
}

// Per-vertex fog under flat shading: the flat colour (b's) fogged with each
// end's fog value stands in for the two colours while the saved renderer draws.
void __glFogLineWrapper(RenderingContext* ctx, VertexRecord* a, VertexRecord* b) {
  float* savedA = a->colorPtr;
  float* savedB = b->colorPtr;
  GLfloat foggedA[4] = {0, 0, 0, 0}, foggedB[4] = {0, 0, 0, 0};
  if (savedB && ctx->fogVertexColorProc) {
    ctx->fogVertexColorProc(ctx, foggedA, savedB, a->fogValue);
    ctx->fogVertexColorProc(ctx, foggedB, savedB, b->fogValue);
    a->colorPtr = foggedA;
    b->colorPtr = foggedB;
  }
  ctx->savedDrawLineProc(ctx, a, b);
  a->colorPtr = savedA;
  b->colorPtr = savedB;
}
