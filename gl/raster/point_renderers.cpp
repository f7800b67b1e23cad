// The software points: every point becomes fragments handed to the fragment
// store, which makes the fragment tests; none is written outside the clip box.
#include "point_renderers.h"
#include "point_coverage.h"
#include "primitive_fragments.h"

namespace {
// Turns a vertex into one or more fragments: the vertex is scaled to buffer units, fragmentOf
// takes over its depth and colour, texture and fog may change the colour, and the position is
// filled in last, just before the store. Plain and wide points use one colour throughout, while
// antialiased points vary alpha or the index by pixel coverage. Positions are tested against the
// window scale before they become fragment coordinates. The fog wrapper draws nothing itself and
// delegates to savedDrawPointProc.
void sampleTexture(RenderingContext* ctx, const VertexRecord* v, GLfloat color[4]) {
  if (!(ctx->rasterModeFlags & RasterTexture) || !ctx->textureSampleProc) return;
  const GLfloat q = v->texCoords[0][3];
  // A q of zero samples at (0, 0) instead of dividing by zero.
  const GLfloat invQ = q == 0.0f ? 0.0f : 1.0f / q;
  ctx->textureSampleProc(ctx, color, v->texCoords[0][0] * invQ, v->texCoords[0][1] * invQ, ctx->constOne);
}

// The position stays 0 here, so callers must set x and y before storing.
Fragment fragmentOf(const PreparedVertex& p) {
  Fragment f{};
  f.z = __glFragmentDepth(p.z);
  for (int i = 0; i < 4; ++i) f.color[i] = p.color[i];
  return f;
}

void storeOne(RenderingContext* ctx, Fragment& f, const PreparedVertex& p) {
  // Must come before the casts: converting a NaN or a value outside int32 is undefined, and the
  // 1e9 limit fits. The floor then puts -0.5 in pixel -1, where a bare cast would give 0.
  if (!__glOnWindowScale(p)) return;
  f.x = int32_t(std::floor(p.x));
  f.y = int32_t(std::floor(p.y));
  __glClippedFragmentStore(ctx)(ctx->drawColorBuffer, &f);
}

// Pixel boxes of antialiased points: (lo truncated) ... (hi truncated).
int64_t truncated(double v) {
  // Only a NaN differs from itself. The 4e18 limits below stay well inside int64, so the 1 that
  // callers add cannot overflow.
  if (!(v == v)) return 0;
  return v < -4e18 ? int64_t(-4e18) : v > 4e18 ? int64_t(4e18) : int64_t(v);
}

template <bool Rgba>
void renderPointAntialiased(RenderingContext* ctx, VertexRecord* v) {
  const PreparedVertex p = __glPrepareVertex(ctx, v);
  Fragment base = fragmentOf(p);
  if constexpr (Rgba) sampleTexture(ctx, v, base.color);
  // Fog runs once on the base colour, before coverage is applied, so the point's pixels share one
  // fogged colour.
  if ((ctx->rasterModeFlags & RasterFogPixel) && ctx->fogFragmentProc)
    ctx->fogFragmentProc(ctx, &base, v->eyeCoords[2]);
  if (!__glOnWindowScale(p)) return;
  const double r = 0.5 * ctx->pointSizeQuantized;
  const GLfloat r2 = GLfloat(r * r);
  const int32_t* box = ctx->clipBox;
  // The added 1 makes the last pixel part of the half-open range. For x = 10.5 and size 3, r is
  // 1.5 and the range is 9 to 12; pixel 12 turns out to have no coverage and is skipped in the
  // loop.
  const ClippedRange xs = __glClipRange(truncated(p.x - r), truncated(p.x + r) + 1, box[0], box[2]);
  const ClippedRange ys = __glClipRange(truncated(p.y - r), truncated(p.y + r) + 1, box[1], box[3]);
  if (xs.empty() || ys.empty()) return;
  const FragmentStoreProc store = __glClippedFragmentStore(ctx);
  for (int64_t j = ys.lo; j < ys.hi; ++j) {
    for (int64_t i = xs.lo; i < xs.hi; ++i) {
      const GLfloat coverage =
          __glComputePointCoverage(GLfloat(double(i) + 0.5 - p.x), GLfloat(double(j) + 0.5 - p.y), r2);
      if (!(coverage > 0.0f)) continue;
      // A fresh copy per pixel, since coverage must scale the original alpha and not the product
      // left by the previous pixel.
      Fragment f = base;
      f.x = int32_t(i);
      f.y = int32_t(j);
      if constexpr (Rgba) {
        f.color[3] *= coverage;
      } else {
        f.color[0] = __glFoldCoverageIntoIndex(f.color[0], coverage);
      }
      store(ctx->drawColorBuffer, &f);
    }
  }
}
}  // namespace

// Comparing squared distances avoids a square root. A point of radius 0.5 centred on the pixel (r2
// = 0.25) misses just the four corner samples, at 0.28125, and gives 12/16 = 0.75.
GLfloat __glComputePointCoverage(GLfloat dx, GLfloat dy, GLfloat r2) {
  int covered = 0;
  for (int j = 0; j < 4; ++j) {
    const GLfloat sy = dy - 0.375f + 0.25f * GLfloat(j);
    for (int i = 0; i < 4; ++i) {
      const GLfloat sx = dx - 0.375f + 0.25f * GLfloat(i);
      if (sx * sx + sy * sy <= r2) ++covered;
    }
  }
  return GLfloat(covered) / 16.0f;
}

// Index 37 at coverage 0.5 keeps 32 and adds 8, giving 40. Full coverage gives 15, so the sum
// cannot carry into the upper bits.
GLfloat __glFoldCoverageIntoIndex(GLfloat index, GLfloat coverage) {
  const int64_t whole = truncated(index);
  return GLfloat((whole & ~int64_t(15)) | int64_t(coverage * 15.0f + 0.5f));
}

void __glRenderPoint(RenderingContext* ctx, VertexRecord* v) {
  const PreparedVertex p = __glPrepareVertex(ctx, v);
  Fragment f = fragmentOf(p);
  storeOne(ctx, f, p);
}

void __glRenderPointTextured(RenderingContext* ctx, VertexRecord* v) {
  const PreparedVertex p = __glPrepareVertex(ctx, v);
  Fragment f = fragmentOf(p);
  sampleTexture(ctx, v, f.color);
  storeOne(ctx, f, p);
}

// Odd sizes centre the square on the point's pixel, even sizes on the pixel
// corner nearest the point. Only the rows and columns inside the clip box are
// visited.
void __glRenderPointWide(RenderingContext* ctx, VertexRecord* v) {
  const PreparedVertex p = __glPrepareVertex(ctx, v);
  Fragment f = fragmentOf(p);
  sampleTexture(ctx, v, f.color);
  const int64_t n = ctx->pointSizeInt;
  if (n < 1 || !__glOnWindowScale(p)) return;
  const bool odd = n & 1;
  // Size 3 at x = 10.7 starts at 10 - 1 = 9 and covers 9 to 11; size 4 rounds to corner 11, starts
  // at 9 and covers 9 to 12.
  const int64_t x0 = int64_t(std::floor(odd ? p.x : p.x + 0.5)) - n / 2;
  const int64_t y0 = int64_t(std::floor(odd ? p.y : p.y + 0.5)) - n / 2;
  const int32_t* box = ctx->clipBox;
  // The 64-bit bounds keep x0 + n from overflowing; once clipped to the box, they fit the int32
  // fragment fields.
  const ClippedRange xs = __glClipRange(x0, x0 + n, box[0], box[2]);
  const ClippedRange ys = __glClipRange(y0, y0 + n, box[1], box[3]);
  if (xs.empty() || ys.empty()) return;
  const FragmentStoreProc store = __glClippedFragmentStore(ctx);
  for (int64_t y = ys.lo; y < ys.hi; ++y) {
    for (int64_t x = xs.lo; x < xs.hi; ++x) {
      f.x = int32_t(x);
      f.y = int32_t(y);
      store(ctx->drawColorBuffer, &f);
    }
  }
}

void __glRenderPointAntialiasedRgba(RenderingContext* ctx, VertexRecord* v) {
  renderPointAntialiased<true>(ctx, v);
}
void __glRenderPointAntialiasedIndex(RenderingContext* ctx, VertexRecord* v) {
  renderPointAntialiased<false>(ctx, v);
}

// Per-vertex fog: the fogged colour stands in for the vertex's own while the
// saved renderer draws.
void __glRenderPointConvertColor(RenderingContext* ctx, VertexRecord* v) {
  GLfloat fogged[4] = {0, 0, 0, 0};
  float* saved = v->colorPtr;
  if (saved && ctx->fogVertexColorProc) ctx->fogVertexColorProc(ctx, fogged, saved, v->fogValue);
  // A null colour pointer stays null, which vertex preparation reads as zero colour.
  if (saved) v->colorPtr = fogged;
  ctx->savedDrawPointProc(ctx, v);
  // The fogged array lives on this stack frame, so the vertex must get its own pointer back before
  // the return.
  v->colorPtr = saved;
}
