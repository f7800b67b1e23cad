// The span triangle fill: the triangle's two edges are walked row by row and
// every row inside the clip box is handed to renderSpan as one span with the
// start values of every interpolated quantity. There is no 1/16 snap. The
// vertices are read, never written: their prepared values (half-pixel shift,
// z in fragment units, colours in buffer units) live in local records.
#include <cmath>
#include "frame_buffers.h"
#include "gl/fills/fill_arithmetic.h"
#include "gl/fills/triangle_setup.h"
#include "span_fill_rows.h"
#include "span_procs.h"

namespace {
// Change of a quantity per pixel along the row and per row down the triangle.
struct Gradient {
  GLfloat gx, gy;
};

// The slope factors of step 3: inv x d1.y, inv x d0.y, inv x d0.x, inv x d1.x.
struct Plane {
  GLfloat d1y, d0y, d0x, d1x;

  // Solves the plane through the three vertices from their differences to the bottom one. With top
  // (0,0), middle (4,2), bottom (0,4) and the value equal to x, the area term is 16, so gx = 4 * 4
  // / 16 = 1 and gy = 0.
  Gradient of(GLfloat top, GLfloat middle, GLfloat bottom) const {
    const GLfloat e0 = top - bottom, e1 = middle - bottom;
    return {e0 * d1y - e1 * d0y, e1 * d0x - e0 * d1x};
  }
};

uint32_t flags(const RenderingContext* ctx) { return ctx->rasterModeFlags; }
bool interpolatesColor(const RenderingContext* ctx) { return flags(ctx) & RasterColorInterp; }
int colorChannels(const RenderingContext* ctx) { return (flags(ctx) & RasterRgba) ? 4 : 1; }
// Coordinates that were already divided must not be multiplied by invW again.
bool perspectiveTexture(const RenderingContext* ctx) {
  return (flags(ctx) & RasterPerspective) && !(flags(ctx) & RasterTexCoordsDivided);
}

// The context keeps its colour constants red, blue, green, alpha.
void scaledColor(const RenderingContext* ctx, const GLfloat* color, GLfloat out[4]) {
  static constexpr ColorConstantIndex kChannel[4] = {ConstRed, ConstGreen, ConstBlue, ConstAlpha};
  for (int i = 0; i < 4; ++i) out[i] = color ? color[i] * ctx->colorScale[kChannel[i]] : 0.0f;
}

// Slot 3 of tex stays zero here, as the level of detail needs the texture slopes first. Without
// colour interpolation the colour stays zero as well, and the walk sets the constant colour
// itself.
SpanVertex prepare(const RenderingContext* ctx, const VertexRecord* v) {
  SpanVertex p{};
  p.x = v->winCoords[0] + 0.5f;
  p.y = v->winCoords[1] + 0.5f;
  p.z = v->winCoords[2] * ctx->depthScale;
  if (interpolatesColor(ctx)) scaledColor(ctx, v->colorPtr, p.color);
  const GLfloat w = perspectiveTexture(ctx) ? v->invW : 1.0f;
  for (int i = 0; i < 2; ++i) p.tex[i] = v->texCoords[0][i] * w;
  p.tex[2] = v->texCoords[0][3] * w;
  p.eyeZ = v->eyeCoords[2];
  // With the nicest hint the eye depth is interpolated instead of the vertex's fog value.
  p.fog = ctx->hints[HintFog] == GL_NICEST ? p.eyeZ : v->fogValue;
  return p;
}

// Start value at the first pixel and the row steps without and with carry.
void startAndSteps(const EdgeWalker& left, const Gradient& g, GLfloat value, GLfloat dx, GLfloat dy,
                   GLfloat* start, GLfloat steps[2]) {
  *start = value + g.gx * dx + g.gy * dy;
  // From one row to the next the left edge moves by step columns, or by carryStep, which is one
  // further in the edge's direction. With gx 0.5, gy 1 and step 2 the value grows by 2.0, or by
  // 2.5 when the edge carries to 3.
  steps[0] = g.gy + GLfloat(left.step) * g.gx;
  steps[1] = steps[0] + (left.carryStep > left.step ? g.gx : -g.gx);
}

// Needs the gradients and the left edge to be set: the row steps are built from the edge's step
// and carryStep. The distances run from vertex v to the centre of the first pixel.
void setupSpanStartValues(RenderingContext* ctx, const SpanVertex& v, GLfloat dxFirst, GLfloat dyFirst) {
  const EdgeWalker& left = ctx->spanLeftEdge;
  const uint32_t f = flags(ctx);
  if (interpolatesColor(ctx)) {
    for (int i = 0; i < colorChannels(ctx); ++i) {
      GLfloat steps[2];
      startAndSteps(left, {ctx->colorSlopeX[i], ctx->colorSlopeY[i]}, v.color[i], dxFirst, dyFirst,
                    &ctx->spanStartColor[i], steps);
      ctx->colorRowSteps[0][i] = steps[0];
      ctx->colorRowSteps[1][i] = steps[1];
    }
  }
  if (f & RasterTexture) {
    for (int i = 0; i < 4; ++i) {
      GLfloat steps[2];
      startAndSteps(left, {ctx->texSlopeX[i], ctx->texSlopeY[i]}, v.tex[i], dxFirst, dyFirst, &ctx->spanStartTex[i],
                    steps);
      ctx->texRowSteps[0][i] = steps[0];
      ctx->texRowSteps[1][i] = steps[1];
    }
  }
  if (f & RasterFogPixel)
    startAndSteps(left, {ctx->fogSlopeX, ctx->fogSlopeY}, v.fog, dxFirst, dyFirst, &ctx->spanStartFog, ctx->fogRowSteps);
  if (f & RasterDepthTest) {
    GLfloat start, steps[2];
    startAndSteps(left, {ctx->zSlopeX, ctx->zSlopeY}, v.z, dxFirst, dyFirst, &start, steps);
    // Depth advances from row to row in integers, so its steps are converted once here.
    ctx->zRowSteps[0] = __glSaturateToInt(steps[0]);
    ctx->zRowSteps[1] = __glSaturateToInt(steps[1]);
    if (ctx->enables & EnablePolygonOffsetFill) {
      ctx->spanStartZ = __glComputePolygonOffset(ctx, v.z, dxFirst, dyFirst);
      // The row step of the run length is the depth step expressed in pixels along the row: a step
      // of 6 with a slope of 2 per pixel shortens the run by 3. A zero slope is replaced by a tiny
      // divisor.
      for (int c = 0; c < 2; ++c)
        ctx->zRunRowSteps[c] =
            ctx->zSlopeX == 0.0f ? GLfloat(-double(steps[c]) / 0.00001) : -steps[c] / ctx->zSlopeX;
    } else {
      // Summed in double, because a float's 24 significant bits cannot hold every 32-bit depth.
      ctx->spanStartZ = __glSaturateToUnsigned(double(v.z) + double(ctx->zSlopeX) * dxFirst +
                                               double(ctx->zSlopeY) * dyFirst);
    }
  }
}

const BufferDescription* descriptionOf(const ColorBuffer* b) { return b ? b->header.description : nullptr; }

// The element of column x in row y as a byte offset from the buffer's base.
ptrdiff_t elementOffset(const RenderingContext* ctx, const BufferDescription* d, int32_t x, int32_t y) {
  // Widened before the multiplication, and signed, since a column left of the buffer gives a
  // negative offset. With both biases 0, a pitch of 100 and 2-byte elements, column 10 of row 3
  // lies at (300 + 10) * 2 = 620.
  return (ptrdiff_t(y - ctx->windowBiasY) * d->pitchElements + (x - ctx->windowBiasX)) * d->bytesPerElement;
}

// An address formed as an integer: only the pixels a stage reaches are in the buffer.
uint8_t* addressAt(const BufferDescription* d, ptrdiff_t offset) {
  // A negative offset wraps in the unsigned sum and still gives the address below the base.
  return reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(d->bufferBase) + uintptr_t(offset));
}

// Byte advance to the next row's first pixel, indexed by the left edge's carry. A pitch of 100
// four-byte elements with steps -2 and -3 gives 392 and 388.
void rowAdvances(ptrdiff_t out[2], const BufferDescription* d, const EdgeWalker& e) {
  const ptrdiff_t bytes = d->bytesPerElement, row = bytes * d->pitchElements;
  out[0] = row + bytes * e.step;
  out[1] = row + bytes * e.carryStep;
}

// The values of one row's span, which splitting a long span advances.
struct RowStart {
  GLfloat color[4], tex[4], fog, offsetZ, zRunLength;
  uint32_t z;
};

RowStart saveRow(const RenderingContext* ctx) {
  RowStart r;
  for (int i = 0; i < 4; ++i) {
    r.color[i] = ctx->spanStartColor[i];
    r.tex[i] = ctx->spanStartTex[i];
  }
  r.fog = ctx->spanStartFog;
  r.offsetZ = ctx->offsetZ;
  r.zRunLength = ctx->zRunLength;
  r.z = ctx->spanStartZ;
  return r;
}

// Works from the saved row each time, not from the previous piece, so rounding does not build up;
// with 0 pixels it puts the row's own start back. A constant colour is left alone, as no slopes
// are set for it.
void restoreRow(RenderingContext* ctx, const RowStart& r, int32_t pixels) {
  const GLfloat n = GLfloat(pixels);
  for (int i = 0; i < 4; ++i) {
    if (interpolatesColor(ctx)) ctx->spanStartColor[i] = r.color[i] + n * ctx->colorSlopeX[i];
    ctx->spanStartTex[i] = r.tex[i] + n * ctx->texSlopeX[i];
  }
  ctx->spanStartFog = r.fog + n * ctx->fogSlopeX;
  ctx->offsetZ = r.offsetZ + n * GLfloat(ctx->zSlope);
  ctx->zRunLength = r.zRunLength - n;
  // Unsigned arithmetic lets a negative slope wrap to the right result: 1000 with slope -3 over 64
  // pixels gives 808.
  ctx->spanStartZ = r.z + uint32_t(pixels) * uint32_t(ctx->zSlope);
}

// Columns per row. A level edge gets 0, which is harmless to the walk because its half has no
// rows.
GLfloat slopeOf(GLfloat dx, GLfloat dy) { return dy == 0.0f ? 0.0f : dx / dy; }

void setGradients(RenderingContext* ctx, const Plane& plane, const SpanVertex& t, const SpanVertex& m,
                  const SpanVertex& b) {
  const uint32_t f = flags(ctx);
  if (interpolatesColor(ctx)) {
    for (int i = 0; i < colorChannels(ctx); ++i) {
      const Gradient g = plane.of(t.color[i], m.color[i], b.color[i]);
      ctx->colorSlopeX[i] = g.gx;
      ctx->colorSlopeY[i] = g.gy;
    }
  }
  if (f & RasterDepthTest) {
    const Gradient g = plane.of(t.z, m.z, b.z);
    ctx->zSlopeX = g.gx;
    ctx->zSlopeY = g.gy;
    ctx->zSlope = __glSaturateToInt(g.gx);
    // The depth change over 32 pixels, one mask word's worth, multiplied unsigned so that an
    // overflow wraps.
    ctx->zSlope32 = uint32_t(ctx->zSlope) * 32u;
  }
  if (f & RasterFogPixel) {
    const Gradient g = plane.of(t.fog, m.fog, b.fog);
    ctx->fogSlopeX = g.gx;
    ctx->fogSlopeY = g.gy;
  }
}

// Texture slopes of s, t, q first; the level of detail of each vertex then
// comes from them.
void setTextureGradients(RenderingContext* ctx, const Plane& plane, SpanVertex* v[3]) {
  for (int i = 0; i < 3; ++i) {
    const Gradient g = plane.of(v[0]->tex[i], v[1]->tex[i], v[2]->tex[i]);
    ctx->texSlopeX[i] = g.gx;
    ctx->texSlopeY[i] = g.gy;
  }
  for (int k = 0; k < 3; ++k) {
    SpanVertex& p = *v[k];
    // The level is stored times q, like s and t, so that the texture stage's division by q
    // recovers it per pixel. Without a procedure it is 0.
    p.tex[3] = ctx->triangleTextureLodProc ? ctx->triangleTextureLodProc(ctx, p.tex[0], p.tex[1], p.tex[2]) * p.tex[2]
                                           : 0.0f;
  }
  const Gradient g = plane.of(v[0]->tex[3], v[1]->tex[3], v[2]->tex[3]);
  ctx->texSlopeX[3] = g.gx;
  ctx->texSlopeY[3] = g.gy;
}

// Distance from the vertex to the centre of the row, in shifted coordinates. A vertex at window y
// 2.3 is held as 2.8, and row 2 gives 0.2, which is 2.5 - 2.3.
GLfloat rowDistance(int32_t row, const SpanVertex& v) { return GLfloat(row) + 1.0f - v.y; }

void walkSpanHalf(RenderingContext* ctx, int32_t yStart, int32_t yEnd, void*) {
  __glFillTriangleSpans(ctx, yStart, yEnd);
}

// Has the signature the cutting routine calls back with, so whole triangles and cut pieces take
// the same path. A piece without area draws nothing, so the result is dropped.
void fillInRange(RenderingContext* ctx, const VertexRecord* a, const VertexRecord* b, const VertexRecord* c) {
  __glWalkTriangleHalves(ctx, a, b, c, SpanFillWalk{nullptr, walkSpanHalf, nullptr});
}
}  // namespace

// Tests the coordinates with the same half-pixel shift that prepare adds, since those are the ones
// converted to integers.
bool __glInSpanFillRange(const VertexRecord* v) {
  return biasedInRange(floatBits(v->winCoords[0] + 0.5f)) && biasedInRange(floatBits(v->winCoords[1] + 0.5f));
}

// Has to pass before a walk: the edge setup and the row code dereference the depth and stencil
// descriptions without a check of their own.
bool __glSpanFillBuffersPresent(const RenderingContext* ctx) {
  const uint32_t f = flags(ctx);
  if (!descriptionOf(ctx->drawColorBuffer)) return false;
  if (ctx->drawToBoth && !descriptionOf(ctx->frontColorBuffer)) return false;
  if ((f & RasterDepthBuffer) && !ctx->depthBuffer.header.description) return false;
  if ((f & RasterStencil) && !ctx->stencilBuffer.header.description) return false;
  return true;
}

// Sorts the vertices, sets the gradients, then has walkHalf draw the rows above and below the
// middle vertex. Returns false, with nothing drawn, for a triangle without height or area. One
// edge is set up only once and runs through both halves, so walkHalf must step both edges on every
// row of its range, drawn or not.
bool __glWalkTriangleHalves(RenderingContext* ctx, const VertexRecord* a, const VertexRecord* b,
                            const VertexRecord* c, const SpanFillWalk& walk) {
  SpanVertex va = prepare(ctx, a), vb = prepare(ctx, b), vc = prepare(ctx, c);
  // Strict comparisons: the first of equal values keeps its place.
  SpanVertex* top = &va;
  SpanVertex* bottom = &va;
  for (SpanVertex* v : {&vb, &vc}) {
    if (v->y < top->y) top = v;
    if (v->y > bottom->y) bottom = v;
  }
  if (top == bottom) return false;
  // Whichever vertex is neither top nor bottom.
  SpanVertex* middle = (&va != top && &va != bottom) ? &va : (&vb != top && &vb != bottom) ? &vb : &vc;

  const GLfloat d0x = top->x - bottom->x, d0y = top->y - bottom->y;
  const GLfloat d1x = middle->x - bottom->x, d1y = middle->y - bottom->y;
  // Twice the signed area. Its sign tells on which side of the long edge, top to bottom, the
  // middle vertex lies; zero would make the division below meaningless.
  const GLfloat area = d1y * d0x - d0y * d1x;
  if (area == 0.0f) return false;
  const GLfloat inv = ctx->constOne / area;
  const Plane plane{inv * d1y, inv * d0y, inv * d0x, inv * d1x};

  if (!interpolatesColor(ctx)) {
    // A flat colour is written once for the whole triangle, from the provoking vertex or else the
    // first one passed in.
    const VertexRecord* p = ctx->provokingVertex ? ctx->provokingVertex : a;
    scaledColor(ctx, p->colorPtr, ctx->spanStartColor);
  }
  setGradients(ctx, plane, *top, *middle, *bottom);
  SpanVertex* sorted[3] = {top, middle, bottom};
  if (flags(ctx) & RasterTexture) setTextureGradients(ctx, plane, sorted);
  // Runs once the gradients are known but before any edge is set up.
  if (walk.prepared) walk.prepared(ctx, sorted, walk.work);

  const auto half = [&](int32_t yStart, int32_t yEnd) {
    if (yStart != yEnd) walk.walkHalf(ctx, yStart, yEnd, walk.work);
  };
  // Row ranges leave out their end: shifted y values of 2.3 and 5.7 cover rows 2, 3 and 4. The row
  // yM belongs to the lower half alone, so no row is drawn twice.
  const int32_t yT = int32_t(top->y), yM = int32_t(middle->y), yB = int32_t(bottom->y);
  const GLfloat longSlope = slopeOf(d0x, d0y);
  const GLfloat upperSlope = slopeOf(middle->x - top->x, middle->y - top->y);
  const GLfloat lowerSlope = slopeOf(bottom->x - middle->x, bottom->y - middle->y);
  const GLfloat dyTop = rowDistance(yT, *top), dyMiddle = rowDistance(yM, *middle);

  // Positive area puts the middle vertex to the right, so the long edge is the left one. It is set
  // up once with its start values, and only the right edge changes at the middle vertex.
  if (!std::signbit(area)) {
    __glSetupEdgeFixedPoint(ctx, top->x + dyTop * longSlope, longSlope);
    setupSpanStartValues(ctx, *top, GLfloat(ctx->spanLeftEdge.x) + 1.0f - top->x, dyTop);
    __glInitEdgeFixedPoint(&ctx->spanRightEdge, top->x + dyTop * upperSlope, upperSlope);
    half(yT, yM);
    __glInitEdgeFixedPoint(&ctx->spanRightEdge, middle->x + dyMiddle * lowerSlope, lowerSlope);
    half(yM, yB);
    return true;
  }
  // Here the long edge is on the right and the left one changes at the middle vertex. Start values
  // and row steps follow the left edge, so each half sets up its own, the lower one measured from
  // the middle vertex.
  __glInitEdgeFixedPoint(&ctx->spanRightEdge, top->x + dyTop * longSlope, longSlope);
  if (yT != yM) {
    __glSetupEdgeFixedPoint(ctx, top->x + dyTop * upperSlope, upperSlope);
    setupSpanStartValues(ctx, *top, GLfloat(ctx->spanLeftEdge.x) + 1.0f - top->x, dyTop);
    half(yT, yM);
  }
  if (yM != yB) {
    __glSetupEdgeFixedPoint(ctx, middle->x + dyMiddle * lowerSlope, lowerSlope);
    setupSpanStartValues(ctx, *middle, GLfloat(ctx->spanLeftEdge.x) + 1.0f - middle->x, dyMiddle);
    half(yM, yB);
  }
  return true;
}

// Takes the left edge as it stands at yStart, so it must be called before that edge is stepped.
void __glBeginSpanRows(RenderingContext* ctx, int32_t yStart) {
  const uint32_t f = flags(ctx);
  const int32_t x = ctx->spanLeftEdge.x;
  if (f & RasterStencil) ctx->spanStencilOffset = elementOffset(ctx, ctx->stencilBuffer.header.description, x, yStart);
  if (f & RasterDepthBuffer) ctx->spanDepthOffset = elementOffset(ctx, ctx->depthBuffer.header.description, x, yStart);
  // Set again for each half because the two-buffer runner changes this field while drawing.
  ctx->spanColorBuffer = ctx->drawColorBuffer;
}

// Spans of at most kSpanLengthLimit pixels.
void __glRenderSpanRow(RenderingContext* ctx, int32_t y, int32_t skip, int32_t length) {
  const BufferDescription* depth = ctx->depthBuffer.header.description;
  const BufferDescription* stencil = ctx->stencilBuffer.header.description;
  const uint32_t f = flags(ctx);
  const RowStart row = saveRow(ctx);
  for (int32_t done = 0; done < length; done += kSpanLengthLimit) {
    const int32_t from = skip + done;
    if (from) restoreRow(ctx, row, from);
    ctx->spanStartX = ctx->spanLeftEdge.x + from;
    ctx->spanStartY = y;
    ctx->spanLength = length - done < kSpanLengthLimit ? length - done : kSpanLengthLimit;
    if (f & RasterDepthBuffer) ctx->spanDepthPtr = addressAt(depth, ctx->spanDepthOffset + from * depth->bytesPerElement);
    if (f & RasterStencil) ctx->spanStencilPtr = addressAt(stencil, ctx->spanStencilOffset + from * stencil->bytesPerElement);
    ctx->renderSpan(ctx);
  }
  // The row steps are added to the values of the row's first pixel, so these must be back in place
  // before __glStepSpanRow.
  if (skip || length > kSpanLengthLimit) restoreRow(ctx, row, 0);
}

// The fraction has 31 bits, which leaves the top bit of the sum as the carry. From 0.75 with a
// fraction step of 0.5 the sum is 1.25: the edge moves by carryStep and keeps 0.25. The result
// selects the row steps.
int32_t __glStepSpanEdge(EdgeWalker* e) {
  const uint32_t sum = e->frac + e->fracStep;
  if (sum & 0x80000000u) {
    e->x += e->carryStep;
    e->frac = sum & 0x7FFFFFFFu;
    return 1;
  }
  e->x += e->step;
  e->frac = sum;
  return 0;
}

// The carry must come from the left edge's step for this same row, or values and addresses drift
// away from its first pixel.
void __glStepSpanRow(RenderingContext* ctx, int32_t carry, int64_t* z) {
  const uint32_t f = flags(ctx);
  if (interpolatesColor(ctx))
    for (int i = 0; i < 4; ++i) ctx->spanStartColor[i] += ctx->colorRowSteps[carry][i];
  if (f & RasterTexture)
    for (int i = 0; i < 4; ++i) ctx->spanStartTex[i] += ctx->texRowSteps[carry][i];
  if (f & RasterFogPixel) ctx->spanStartFog += ctx->fogRowSteps[carry];
  if (f & RasterStencil) ctx->spanStencilOffset += ctx->stencilRowAdvance[carry];
  if (f & RasterDepthBuffer) ctx->spanDepthOffset += ctx->depthRowAdvance[carry];
  if (f & RasterDepthTest) {
    *z += ctx->zRowSteps[carry];
    // Only the copy for the span is saturated. The caller's 64-bit sum may leave the 32-bit range
    // on some rows and come back without losing its place.
    ctx->spanStartZ = __glSaturateToUnsigned(double(*z));
    if (ctx->enables & EnablePolygonOffsetFill) {
      ctx->offsetZ += GLfloat(ctx->zRowSteps[carry]);
      ctx->zRunLength += ctx->zRunRowSteps[carry];
    }
  }
}

// An edge steeper than this crosses at most one row of the range the fill
// draws in, so its steps are never used; held to it, no step overflows.
constexpr GLfloat kSteepestSlope = 65536.0f;
// This is 2 to the 30th, which leaves as many columns again before int32_t overflows: over 16000
// rows at the steepest step.
constexpr GLfloat kFarthestColumn = 1073741824.0f;

void __glInitEdgeFixedPoint(EdgeWalker* e, GLfloat x, GLfloat slope) {
  slope = slope > kSteepestSlope ? kSteepestSlope : (slope < -kSteepestSlope ? -kSteepestSlope : slope);
  // A nearly level edge can start its one row far outside the buffer, even
  // left of column 0: the column is the floor, held to where no step overflows.
  x = x > kFarthestColumn ? kFarthestColumn : (x < -kFarthestColumn ? -kFarthestColumn : (x == x ? x : 0.0f));
  // Floor, not truncation, keeps the fraction positive: -2.25 becomes column -3 with fraction
  // 0.75. A NaN column has already been turned into 0.
  const double whole = std::floor(double(x));
  e->x = int32_t(whole);
  e->frac = uint32_t((double(x) - whole) * 2147483648.0) & 0x7FFFFFFFu;
  const int32_t t = int32_t(slope);
  e->step = t;
  // Truncation splits a slope of 2.25 into step 2, carryStep 3 and a fraction step of 0.25.
  if (slope >= 0.0f) {
    e->carryStep = t + 1;
    e->fracStep = uint32_t((double(slope) - t) * 2147483648.0);
  } else {
    e->carryStep = t - 1;
    // The fraction step is negative and wraps, so the top bit of the sum now signals a borrow. For
    // slope -1.25, a fraction of 0.5 moves by -1 and keeps 0.25, while 0.1 moves by -2 and keeps
    // 0.85.
    e->fracStep = uint32_t(int64_t((double(t) - slope) * -2147483648.0));
  }
}

// For the left edge only, since the buffer addresses follow it. The advances derive from its steps
// and must be renewed whenever its slope changes.
void __glSetupEdgeFixedPoint(RenderingContext* ctx, GLfloat x, GLfloat slope) {
  __glInitEdgeFixedPoint(&ctx->spanLeftEdge, x, slope);
  if (flags(ctx) & RasterStencil) rowAdvances(ctx->stencilRowAdvance, ctx->stencilBuffer.header.description, ctx->spanLeftEdge);
  if (flags(ctx) & RasterDepthBuffer) rowAdvances(ctx->depthRowAdvance, ctx->depthBuffer.header.description, ctx->spanLeftEdge);
}

void __glFillTriangleSpans(RenderingContext* ctx, int32_t yStart, int32_t yEnd) {
  EdgeWalker& left = ctx->spanLeftEdge;
  EdgeWalker& right = ctx->spanRightEdge;
  __glBeginSpanRows(ctx, yStart);
  int64_t z = ctx->spanStartZ;
  const int32_t* box = ctx->clipBox;
  for (int32_t y = yStart; y < yEnd; ++y) {
    // The right column is left out: edges at 10 and 14 draw columns 10 to 13, and the pixel at 14
    // is left to a neighbour sharing that edge. Equal or crossed edges draw nothing.
    const int32_t length = right.x - left.x;
    if (length > 0 && y >= box[1] && y < box[3]) __glRenderSpanRow(ctx, y, 0, length);
    // Rows outside the clip box are stepped as well, so the first visible row starts with the
    // right values. The right edge's carry is dropped, as nothing is interpolated from that side.
    __glStepSpanRow(ctx, __glStepSpanEdge(&left), &z);
    __glStepSpanEdge(&right);
  }
}

// The closing call is made on every path, even when opening the buffers failed. A triangle with a
// vertex out of range is cut, and its pieces come back through fillInRange.
void __glFillTriangleBySpans(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  if (__glOpenBufferAccess(ctx) && __glSpanFillBuffersPresent(ctx) && ctx->renderSpan) {
    if (__glInSpanFillRange(a) && __glInSpanFillRange(b) && __glInSpanFillRange(c)) fillInRange(ctx, a, b, c);
    else __glCutTriangleToFillRange(ctx, a, b, c, fillInRange);
  }
  __glCloseBufferAccess(ctx);
}
