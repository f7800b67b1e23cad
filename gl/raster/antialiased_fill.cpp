// The antialiased triangle fill of GL_POLYGON_SMOOTH. The triangle's halves
// are walked as by the span fill; in each row the partly covered pixels at
// both ends become single fragments, their alpha (or the low bits of the
// index) scaled by the coverage of a sub-sample grid, and the wholly covered
// pixels between them one span through renderSpan. Rows the triangle only
// grazes, above and below the rows the edges walk, get fragments alone.
//
// Coverage and the fragments' quantities are worked out relative to the
// window bias, where coordinates are small, so that an edge shared by two
// triangles gives bit-identical values in both, and each of its samples goes
// to exactly one of them. Pixel X is sampled around X + 0.5 of the unshifted
// triangle, where its quantities are evaluated.
#include <cmath>
#include "coverage.h"
#include "frame_buffers.h"
#include "gl/fills/triangle_setup.h"
#include "point_coverage.h"
#include "primitive_fragments.h"
#include "span_fill_rows.h"
#include "span_procs.h"

namespace {
struct AntialiasedTriangle {
  CoverageEdge edges[3];
  CoverageGrid grid;
  GLfloat corners[3][2];    // snapped, unshifted, relative to the origin
  GLfloat originX, originY;
  int32_t colorPlanes;      // 0 for a flat colour
  bool depth, texture, fog, stipple, rgba;
  AttributePlane color[4], z, tex[4], eyeZ;
  GLfloat flatColor[4];
  GLfloat colorTop[4];      // each channel's largest value (colour index: the largest index)
  GLfloat zOffset;
  uint32_t zMax;
  FragmentStoreProc store;
  int32_t bottomRow, lastRow;   // the rows after the walked halves: [bottomRow, lastRow)
};

// A pixel column range [lo, hi).
struct Columns {
  int32_t lo, hi;
};

// To the nearest subpixel: on drawables stored top-down window y is the
// mirrored row less one unit of the last place, which truncation would turn
// into a whole subpixel.
GLfloat snapped(GLfloat v, GLfloat units) { return std::floor(v * units + 0.5f) / units; }

// The columns of the triangle's part in the band of row y, held to the clip box.
Columns bandColumns(const RenderingContext* ctx, const AntialiasedTriangle& w, int32_t y) {
  const GLfloat y0 = GLfloat(y) - w.originY, y1 = y0 + 1.0f;
  GLfloat lo = INFINITY, hi = -INFINITY;
  const auto take = [&](GLfloat x) {
    lo = x < lo ? x : lo;
    hi = x > hi ? x : hi;
  };
  for (int i = 0; i < 3; ++i) {
    const GLfloat* p = w.corners[i];
    const GLfloat* q = w.corners[(i + 1) % 3];
    if (p[1] >= y0 && p[1] <= y1) take(p[0]);
    for (GLfloat yb : {y0, y1})
      if ((yb - p[1]) * (yb - q[1]) < 0.0f) take(p[0] + (yb - p[1]) * (q[0] - p[0]) / (q[1] - p[1]));
  }
  if (!(lo <= hi)) return {0, 0};
  const int32_t* box = ctx->clipBox;
  const GLfloat left = std::floor(lo) + w.originX, right = std::ceil(hi) + w.originX;
  return {left > GLfloat(box[0]) ? int32_t(left) : box[0], right < GLfloat(box[2]) ? int32_t(right) : box[2]};
}

bool stippledOut(const RenderingContext* ctx, int32_t x, int32_t y) {
  const int32_t row = ctx->yInverted ? (ctx->drawableHeight + ctx->windowBiasY - y - 1) & 31 : y & 31;
  return !(ctx->polygonStippleRows[row] & (0x80000000u >> (x & 31)));
}

// v in [0, top]; not a number gives 0.
GLfloat heldTo(GLfloat v, GLfloat top) { return v > 0.0f ? (v < top ? v : top) : 0.0f; }

// The fragment of pixel (x, y) with its quantities at the local point (px, py).
void storeFragment(RenderingContext* ctx, const AntialiasedTriangle& w, int32_t x, int32_t y, GLfloat px, GLfloat py,
                   GLfloat coverage) {
  if (w.stipple && stippledOut(ctx, x, y)) return;
  Fragment f{};
  f.x = x;
  f.y = y;
  // A plane evaluated at a sample point off the triangle can leave the range
  // (or, for a degenerate plane, be no number): it is held to the channel.
  for (int i = 0; i < 4; ++i)
    f.color[i] = i < w.colorPlanes ? heldTo(__glEvaluatePlane(&w.color[i], px, py), w.colorTop[i]) : w.flatColor[i];
  if (w.depth) {
    const uint32_t z = __glFragmentDepth(double(__glEvaluatePlane(&w.z, px, py)) + w.zOffset);
    f.z = z < w.zMax ? z : w.zMax;
  }
  if (w.texture) {
    const GLfloat q = __glEvaluatePlane(&w.tex[2], px, py);
    const GLfloat invQ = q == 0.0f ? 0.0f : 1.0f / q;
    ctx->textureSampleProc(ctx, f.color, __glEvaluatePlane(&w.tex[0], px, py) * invQ,
                           __glEvaluatePlane(&w.tex[1], px, py) * invQ, __glEvaluatePlane(&w.tex[3], px, py) * invQ);
  }
  if (w.fog) ctx->fogFragmentProc(ctx, &f, __glEvaluatePlane(&w.eyeZ, px, py));
  if (w.rgba) f.color[3] *= coverage;
  else f.color[0] = __glFoldCoverageIntoIndex(f.color[0], coverage);
  w.store(ctx->drawColorBuffer, &f);
}

// Draws pixel (x, y) when it is partly covered; answers whether it is full.
bool edgePixel(RenderingContext* ctx, AntialiasedTriangle& w, int32_t x, int32_t y) {
  GLfloat px = GLfloat(x) - w.originX + 0.5f, py = GLfloat(y) - w.originY + 0.5f;
  const GLfloat coverage = __glComputePixelCoverage(w.edges, &px, &py, &w.grid);
  if (coverage >= 1.0f) return true;
  if (coverage > 0.0f) storeFragment(ctx, w, x, y, px, py, coverage);
  return false;
}

void fullPixels(RenderingContext* ctx, const AntialiasedTriangle& w, int32_t from, int32_t to, int32_t y) {
  for (int32_t x = from; x < to; ++x)
    storeFragment(ctx, w, x, y, GLfloat(x) - w.originX + 0.5f, GLfloat(y) - w.originY + 0.5f, 1.0f);
}

// One row: partly covered pixels inward from both ends, the fully covered run
// between them as a span where the edges' start values reach it (`bySpans`),
// else as fragments.
void coverRow(RenderingContext* ctx, AntialiasedTriangle& w, int32_t y, bool bySpans) {
  const int32_t* box = ctx->clipBox;
  if (y < box[1] || y >= box[3]) return;
  const Columns c = bandColumns(ctx, w, y);
  w.grid.previousFull = 0;
  int32_t first = c.lo;
  while (first < c.hi && !edgePixel(ctx, w, first, y)) ++first;
  if (first >= c.hi) return;
  int32_t end = c.hi;
  while (end - 1 > first) {
    // Walking leftward, the full pixel before lies on the other side.
    w.grid.previousFull = 0;
    if (edgePixel(ctx, w, end - 1, y)) break;
    --end;
  }
  if (!bySpans) return fullPixels(ctx, w, first, end, y);
  const int32_t left = ctx->spanLeftEdge.x, right = ctx->spanRightEdge.x;
  const int32_t spanFrom = first > left ? first : left, spanTo = end < right ? end : right;
  if (spanFrom >= spanTo) return fullPixels(ctx, w, first, end, y);
  fullPixels(ctx, w, first, spanFrom, y);
  __glRenderSpanRow(ctx, y, spanFrom - left, spanTo - spanFrom);
  fullPixels(ctx, w, spanTo, end, y);
}

void coverRows(RenderingContext* ctx, AntialiasedTriangle& w, int32_t from, int32_t to) {
  for (int32_t y = from; y < to; ++y) coverRow(ctx, w, y, false);
}

// The plane through the three corners (x, y) of the value each vertex has at `value`.
template <class Value>
void planeOf(AttributePlane* out, const GLfloat xy[3][2], const SpanVertex* const v[3], Value&& value) {
  GLfloat p[3][3];
  for (int k = 0; k < 3; ++k) {
    p[k][0] = xy[k][0];
    p[k][1] = xy[k][1];
    p[k][2] = value(*v[k]);
  }
  __glSetupAttributePlane(out, p[0], p[1], p[2]);
}

void prepared(RenderingContext* ctx, const SpanVertex* const v[3], void* work) {
  AntialiasedTriangle& w = *static_cast<AntialiasedTriangle*>(work);
  const uint32_t f = ctx->rasterModeFlags;
  w.originX = GLfloat(ctx->windowBiasX);
  w.originY = GLfloat(ctx->windowBiasY);
  const int32_t bits = ctx->subpixelBits < 0 ? 0 : ctx->subpixelBits > 8 ? 8 : ctx->subpixelBits;
  const GLfloat units = GLfloat(1 << bits);
  GLfloat xy[3][2];
  for (int k = 0; k < 3; ++k) {
    xy[k][0] = v[k]->x - 0.5f - w.originX;
    xy[k][1] = v[k]->y - 0.5f - w.originY;
    w.corners[k][0] = snapped(xy[k][0], units);
    w.corners[k][1] = snapped(xy[k][1], units);
  }
  for (int i = 0; i < 3; ++i) __glSetupCoverageEdge(&w.edges[i], w.corners[i], w.corners[(i + 1) % 3], w.corners[(i + 2) % 3]);
  __glInitCoverageGrid(&w.grid, ctx->hints[HintPolygonSmooth] == GL_NICEST ? 8 : 4);

  w.rgba = (f & RasterRgba) != 0;
  w.colorPlanes = (f & RasterColorInterp) ? (w.rgba ? 4 : 1) : 0;
  for (int i = 0; i < 4; ++i) w.flatColor[i] = ctx->spanStartColor[i];
  constexpr ColorConstantIndex kChannel[4] = {ConstRed, ConstGreen, ConstBlue, ConstAlpha};
  for (int i = 0; i < 4; ++i)
    w.colorTop[i] = w.rgba ? ctx->colorScale[kChannel[i]] * ctx->colorMax[kChannel[i]] : 16777215.0f;
  for (int i = 0; i < w.colorPlanes; ++i) planeOf(&w.color[i], xy, v, [i](const SpanVertex& p) { return p.color[i]; });
  w.depth = (f & RasterDepthTest) != 0;
  if (w.depth) planeOf(&w.z, xy, v, [](const SpanVertex& p) { return p.z; });
  w.zOffset = w.depth && (ctx->enables & EnablePolygonOffsetFill) ? __glPolygonOffsetOfSlopes(ctx) : 0.0f;
  w.zMax = ctx->depthBuffer.maxValue;
  w.texture = (f & RasterTexture) && ctx->textureSampleProc;
  if (w.texture)
    for (int i = 0; i < 4; ++i) planeOf(&w.tex[i], xy, v, [i](const SpanVertex& p) { return p.tex[i]; });
  // The single-fragment fog takes an eye distance.
  w.fog = (f & RasterFogPixel) && ctx->fogFragmentProc;
  if (w.fog) planeOf(&w.eyeZ, xy, v, [](const SpanVertex& p) { return p.eyeZ; });
  w.stipple = (f & RasterPolygonStipple) != 0;
  w.store = __glClippedFragmentStore(ctx);

  // Rows that hold part of the triangle but no pixel centre of it, above and
  // below the rows the edges walk.
  GLfloat yLo = w.corners[0][1], yHi = yLo;
  for (int k = 1; k < 3; ++k) {
    yLo = w.corners[k][1] < yLo ? w.corners[k][1] : yLo;
    yHi = w.corners[k][1] > yHi ? w.corners[k][1] : yHi;
  }
  const int32_t firstRow = int32_t(std::floor(yLo) + w.originY);
  w.lastRow = int32_t(std::ceil(yHi) + w.originY);
  const int32_t topRow = int32_t(v[0]->y), bottomRow = int32_t(v[2]->y);
  const int32_t topEnd = topRow < firstRow ? firstRow : topRow > w.lastRow ? w.lastRow : topRow;
  w.bottomRow = bottomRow > topEnd ? bottomRow : topEnd;
  coverRows(ctx, w, firstRow, topEnd);
}

void fillInRange(RenderingContext* ctx, const VertexRecord* a, const VertexRecord* b, const VertexRecord* c) {
  AntialiasedTriangle w;
  if (__glWalkTriangleHalves(ctx, a, b, c, SpanFillWalk{prepared, __glWalkAntialiasedSpans, &w})) coverRows(ctx, w, w.bottomRow, w.lastRow);
}
}  // namespace

void __glWalkAntialiasedSpans(RenderingContext* ctx, int32_t yStart, int32_t yEnd, void* work) {
  AntialiasedTriangle& w = *static_cast<AntialiasedTriangle*>(work);
  __glBeginSpanRows(ctx, yStart);
  int64_t z = ctx->spanStartZ;
  for (int32_t y = yStart; y < yEnd; ++y) {
    coverRow(ctx, w, y, true);
    __glStepSpanRow(ctx, __glStepSpanEdge(&ctx->spanLeftEdge), &z);
    __glStepSpanEdge(&ctx->spanRightEdge);
  }
}

void __glFillTriangleAntialiased(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  if (__glOpenBufferAccess(ctx) && __glSpanFillBuffersPresent(ctx) && ctx->renderSpan) {
    if (__glInSpanFillRange(a) && __glInSpanFillRange(b) && __glInSpanFillRange(c)) fillInRange(ctx, a, b, c);
    else __glCutTriangleToFillRange(ctx, a, b, c, fillInRange);
  }
  __glCloseBufferAccess(ctx);
}
