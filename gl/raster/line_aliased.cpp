// The aliased software line: a walk along the major axis under the diamond
// rule, each pixel (and, for wide lines, the column or row of lineWidthInt
// pixels across it) handed to the fragment store with its interpolated depth,
// colour and fog. Only the pixels inside the clip box are visited.
#include "line_stipple.h"
#include "point_renderers.h"
#include "primitive_fragments.h"

namespace {
struct LineWalk {
  bool yMajor;
  int64_t first;      // major pixel of the first drawn pixel
  int64_t dir;        // +1 or -1 along the major axis
  int64_t count;      // pixels drawn
  double offset;      // distance along the major axis from a to the first pixel's centre
  double majorDelta;  // |major delta|
  double minorStart;  // the minor coordinate at a
  double majorStart;
  double slope;       // minor change per major unit
};

double centreOffset(double v) { return v - (std::floor(v) + 0.5); }

// Pixel i covers [i, i + 1). The start pixel is left out when the segment
// starts beyond its diamond; the end pixel is drawn only when the segment
// leaves its diamond.
bool setupWalk(const PreparedVertex& a, const PreparedVertex& b, LineWalk* w) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  if (!std::isfinite(dx) || !std::isfinite(dy) || (dx == 0.0 && dy == 0.0)) return false;
  if (!__glOnWindowScale(a) || !__glOnWindowScale(b)) return false;
  w->yMajor = std::fabs(dx) <= std::fabs(dy);
  const double ma = w->yMajor ? a.y : a.x, mb = w->yMajor ? b.y : b.x;
  const double na = w->yMajor ? a.x : a.y, nb = w->yMajor ? b.x : b.y;
  const double dMajor = mb - ma;
  w->dir = dMajor > 0.0 ? 1 : -1;
  const double d = double(w->dir);
  const int64_t startPixel = int64_t(std::floor(ma)), endPixel = int64_t(std::floor(mb));
  const bool skipStart = centreOffset(ma) * d + std::fabs(centreOffset(na)) > 0.5;
  const bool drawEnd = centreOffset(mb) * d + std::fabs(centreOffset(nb)) > 0.5;
  w->first = skipStart ? startPixel + w->dir : startPixel;
  const int64_t last = drawEnd ? endPixel : endPixel - w->dir;
  w->count = (last - w->first) * w->dir + 1;
  if (w->count <= 0) return false;
  w->offset = std::fabs(double(w->first) + 0.5 - ma);
  w->majorDelta = std::fabs(dMajor);
  w->majorStart = ma;
  w->minorStart = na;
  w->slope = (nb - na) / dMajor;
  return true;
}

// The walk's indices whose major pixel lies in [lo, hi).
ClippedRange visibleIndices(const LineWalk& w, int32_t lo, int32_t hi) {
  ClippedRange r = w.dir > 0 ? ClippedRange{lo - w.first, hi - w.first}
                             : ClippedRange{w.first - hi + 1, w.first - lo + 1};
  if (r.lo < 0) r.lo = 0;
  if (r.hi > w.count) r.hi = w.count;
  return r;
}

void drawWalk(RenderingContext* ctx, const LineWalk& w, const PreparedVertex& a, const PreparedVertex& b,
              double eyeZa, double eyeZb) {
  const uint32_t flags = ctx->rasterModeFlags;
  const bool smooth = flags & RasterSmoothShade;
  const bool stippled = flags & RasterLineStipple;
  const bool fogged = (flags & RasterFogPixel) && ctx->fogFragmentProc;
  if (stippled) __glRestartLineStippleIfDue(ctx);
  const int32_t* box = ctx->clipBox;
  const int32_t majorLo = w.yMajor ? box[1] : box[0], majorHi = w.yMajor ? box[3] : box[2];
  const int32_t minorLo = w.yMajor ? box[0] : box[1], minorHi = w.yMajor ? box[2] : box[3];
  const ClippedRange visible = visibleIndices(w, majorLo, majorHi);
  if (visible.empty()) {
    if (stippled) __glAdvanceLineStipple(ctx, w.count);
    return;
  }
  if (stippled) __glAdvanceLineStipple(ctx, visible.lo);
  const int64_t width = ctx->lineWidthInt > 0 ? ctx->lineWidthInt : 1;
  const FragmentStoreProc store = __glClippedFragmentStore(ctx);
  ColorBuffer* buffer = ctx->drawColorBuffer;
  const double k = 1.0 / w.majorDelta;
  Fragment f{};
  if (!smooth)
    for (int c = 0; c < 4; ++c) f.color[c] = b.color[c];
  for (int64_t i = visible.lo; i < visible.hi; ++i) {
    if (stippled && !__glNextLineStippleBit(ctx)) continue;
    const double t = (w.offset + double(i)) * k;
    const int64_t major = w.first + i * w.dir;
    const double minor = w.minorStart + (double(major) + 0.5 - w.majorStart) * w.slope;
    const int64_t minorFirst = int64_t(std::floor(minor)) - width / 2;
    const ClippedRange across = __glClipRange(minorFirst, minorFirst + width, minorLo, minorHi);
    if (across.empty()) continue;
    f.z = __glFragmentDepth(a.z + (b.z - a.z) * t);
    if (smooth)
      for (int c = 0; c < 4; ++c) f.color[c] = GLfloat(a.color[c] + (double(b.color[c]) - a.color[c]) * t);
    Fragment shaded = f;
    if (fogged) ctx->fogFragmentProc(ctx, &shaded, GLfloat(eyeZa + (eyeZb - eyeZa) * t));
    for (int64_t m = across.lo; m < across.hi; ++m) {
      Fragment out = shaded;
      out.x = int32_t(w.yMajor ? m : major);
      out.y = int32_t(w.yMajor ? major : m);
      store(buffer, &out);
    }
  }
  if (stippled) __glAdvanceLineStipple(ctx, w.count - visible.hi);
}
}  // namespace

void __glRenderLineAliased(RenderingContext* ctx, VertexRecord* a, VertexRecord* b) {
  const PreparedVertex pa = __glPrepareVertex(ctx, a), pb = __glPrepareVertex(ctx, b);
  LineWalk walk;
  if (!setupWalk(pa, pb, &walk)) return;
  drawWalk(ctx, walk, pa, pb, a->eyeCoords[2], b->eyeCoords[2]);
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
