// What the aliased and antialiased lines share: the start values and slopes
// of the quantities along the walk, and handing the walk to renderLineSpan.
// Only the pixels and passes that can meet the clip box are handed on, in
// spans the span arrays hold; the pixels drawn are those of the whole walk.
#include "line_span.h"
#include "line_stipple.h"
#include "line_walk.h"
#include "primitive_fragments.h"
#include "span_procs.h"

namespace {
uint32_t flags(const RenderingContext* ctx) { return ctx->rasterModeFlags; }

GLfloat fogInput(const RenderingContext* ctx, const VertexRecord* v) {
  return ctx->hints[HintFog] == GL_NICEST ? v->eyeCoords[2] : v->fogValue;
}

bool perspectiveTexture(const RenderingContext* ctx) {
  return (flags(ctx) & RasterPerspective) && !(flags(ctx) & RasterTexCoordsDivided);
}

// Unit-0 s, t and q of a vertex.
void texCoords(const RenderingContext* ctx, const VertexRecord* v, GLfloat out[3]) {
  const GLfloat w = perspectiveTexture(ctx) ? v->invW : 1.0f;
  out[0] = v->texCoords[0][0] * w;
  out[1] = v->texCoords[0][1] * w;
  out[2] = v->texCoords[0][3] * w;
}

// Moves the start values on by n pixels of the walk.
void advanceStartValues(RenderingContext* ctx, int64_t n) {
  const GLfloat k = GLfloat(n);
  ctx->spanStartZ += uint32_t(n) * uint32_t(ctx->zSlope);
  for (int c = 0; c < 4; ++c) {
    ctx->spanStartColor[c] += k * ctx->colorSlopeX[c];
    ctx->spanStartTex[c] += k * ctx->texSlopeX[c];
  }
  ctx->spanStartFog += k * ctx->fogSlopeX;
}

void moveStart(RenderingContext* ctx, int64_t n) {
  LineState& s = ctx->lineState;
  int64_t x = s.lineStartX, y = s.lineStartY;
  __glAdvanceLineWalk(s, n, &x, &y, &s.lineFrac);
  s.lineStartX = int32_t(x);
  s.lineStartY = int32_t(y);
  advanceStartValues(ctx, n);
}

struct Range {
  int64_t lo, hi;   // half-open
};

Range intersect(Range a, Range b) { return {a.lo > b.lo ? a.lo : b.lo, a.hi < b.hi ? a.hi : b.hi}; }

// The walk's pixel indices whose major coordinate lies in the box.
Range majorIndices(const RenderingContext* ctx) {
  const LineState& s = ctx->lineState;
  const int32_t* box = ctx->clipBox;
  const int64_t first = s.lineYMajor ? s.lineStartY : s.lineStartX;
  const int64_t dir = s.lineYMajor ? s.lineStepY : s.lineStepX;
  const int64_t lo = s.lineYMajor ? box[1] : box[0], hi = s.lineYMajor ? box[3] : box[2];
  const Range r = dir > 0 ? Range{lo - first, hi - first} : Range{first - hi + 1, first - lo + 1};
  return intersect(r, {0, s.linePixelCount});
}

// The passes (offsets across, 0 first) that reach the box's minor range
// over pixels [lo, hi) of the walk.
Range passesInBox(const RenderingContext* ctx, Range pixels, int64_t passes) {
  const LineState& s = ctx->lineState;
  const int32_t* box = ctx->clipBox;
  int64_t x0 = s.lineStartX, y0 = s.lineStartY, x1 = x0, y1 = y0;
  uint32_t f0 = s.lineFrac, f1 = s.lineFrac;
  __glAdvanceLineWalk(s, pixels.lo, &x0, &y0, &f0);
  __glAdvanceLineWalk(s, pixels.hi - 1, &x1, &y1, &f1);
  const int64_t a = s.lineYMajor ? x0 : y0, b = s.lineYMajor ? x1 : y1;
  const int64_t least = a < b ? a : b, most = a < b ? b : a;
  const int64_t lo = s.lineYMajor ? box[0] : box[1], hi = s.lineYMajor ? box[2] : box[3];
  return intersect({lo - most, hi - least}, {0, passes});
}
}  // namespace

void __glSetLineStartValues(RenderingContext* ctx, const PreparedVertex& a, const PreparedVertex& b,
                            const VertexRecord* va, const VertexRecord* vb) {
  const LineState& s = ctx->lineState;
  const double k = double(ctx->constOne) / double(s.lineMajorDelta), o = s.lineFirstOffset;
  const double dz = (b.z - a.z) * k;
  ctx->spanStartZ = __glSaturateToUnsigned(a.z + dz * o);
  ctx->zSlope = __glSaturateToInt(dz);
  ctx->zSlope32 = uint32_t(ctx->zSlope) * 32u;
  const uint32_t f = flags(ctx);
  if (f & RasterFogPixel) {
    const GLfloat fa = fogInput(ctx, va), fb = fogInput(ctx, vb);
    ctx->fogSlopeX = GLfloat((fb - fa) * k);
    ctx->spanStartFog = GLfloat(fa + ctx->fogSlopeX * o);
  }
  if (f & RasterTexture) {
    GLfloat ta[3], tb[3];
    texCoords(ctx, va, ta);
    texCoords(ctx, vb, tb);
    for (int c = 0; c < 3; ++c) {
      ctx->texSlopeX[c] = GLfloat((tb[c] - ta[c]) * k);
      ctx->spanStartTex[c] = GLfloat(ta[c] + ctx->texSlopeX[c] * o);
    }
    // The level of detail travels as lambda × q, as s and t do, so that the
    // texture stage's division by q gives it back at every pixel.
    ctx->lineEnds[0] = va;
    ctx->lineEnds[1] = vb;
    GLfloat lodA = 0.0f, lodB = 0.0f;
    if (TextureLodProc lod = ctx->lineTextureLodProc) {
      lodA = lod(ctx, ta[0], ta[1], ta[2]) * ta[2];
      lodB = lod(ctx, tb[0], tb[1], tb[2]) * tb[2];
    }
    ctx->texSlopeX[3] = GLfloat((double(lodB) - lodA) * k);
    ctx->spanStartTex[3] = GLfloat(lodA + ctx->texSlopeX[3] * o);
  }
  const int channels = (f & RasterRgba) ? 4 : 1;
  for (int c = 0; c < channels; ++c) {
    if (f & RasterColorInterp) {
      ctx->colorSlopeX[c] = GLfloat((double(b.color[c]) - a.color[c]) * k);
      ctx->spanStartColor[c] = GLfloat(a.color[c] + ctx->colorSlopeX[c] * o);
    } else {
      ctx->colorSlopeX[c] = 0.0f;
      ctx->spanStartColor[c] = b.color[c];
    }
  }
}

void __glDrawLineWalk(RenderingContext* ctx, bool stippleStage) {
  LineState& s = ctx->lineState;
  const int64_t count = s.linePixelCount;
  const Range pixels = majorIndices(ctx);
  const Range passes = pixels.lo < pixels.hi ? passesInBox(ctx, pixels, s.linePassCount) : Range{0, 0};
  if (passes.lo >= passes.hi) {
    if (stippleStage) __glAdvanceLineStipple(ctx, count);
    return;
  }
  if (stippleStage) __glAdvanceLineStipple(ctx, pixels.lo);
  moveStart(ctx, pixels.lo);
  if (s.lineYMajor) s.lineStartX = int32_t(s.lineStartX + passes.lo);
  else s.lineStartY = int32_t(s.lineStartY + passes.lo);
  s.linePassCount = int32_t(passes.hi - passes.lo);
  for (int64_t done = pixels.lo; done < pixels.hi;) {
    const int64_t left = pixels.hi - done;
    const int32_t n = int32_t(left < kSpanLengthLimit ? left : kSpanLengthLimit);
    ctx->spanLength = n;
    ctx->renderLineSpan(ctx);
    done += n;
    if (done < pixels.hi) moveStart(ctx, n);
  }
  if (stippleStage) __glAdvanceLineStipple(ctx, count - pixels.hi);
}
