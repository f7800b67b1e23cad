// Triangles drawn into the front buffer, which is the shared screen: each is
// cut to every rectangle of the drawable's clip list and drawn once per
// rectangle it reaches. Both triangles of a shared edge cut it at the same
// points, and every cut lies on the integer border between pixel centres,
// so no pixel is drawn twice or missed.
#include "clip_rect_triangles.h"
#include <xmmintrin.h>
#include <emmintrin.h>
#include "drawables.h"
#include "gl/geometry/primitives.h"
#include "gl/geometry/vertex_path.h"
#include "gl/raster/frame_buffers.h"

namespace {

constexpr uint32_t kSideLeft = 0x10000;    // x < x0
constexpr uint32_t kSideRight = 0x20000;   // x > x1
constexpr uint32_t kSideBelow = 0x80000;   // y < y0
constexpr uint32_t kSideAbove = 0x40000;   // y > y1
constexpr uint32_t ClipRectSideMasks[4] = {kSideLeft, kSideRight, kSideBelow, kSideAbove};

// A triangle cut by four sides has at most 7 corners and makes at most 8 new ones.
constexpr int kMaxCorners = 9;
constexpr int kMaxNewCorners = 8;

struct CutStore {
  RectClipVertex copies[3];
  RectClipVertex made[kMaxNewCorners];
  int madeCount;
};

// How texture coordinates vary between corners as the fills interpolate
// them, so that a cut corner lies on the fill's own texture plane.
enum class TextureForm { Affine, Projective, Divided };

TextureForm textureFormOf(const RenderingContext* ctx) {
  const uint32_t f = ctx->rasterModeFlags;
  const TextureObject* texture = ctx->currentTexture[0];
  const bool filtersDiffer = texture && texture->texParams.minFilter != texture->texParams.magFilter;
  if (!(f & RasterPerspective) && !filtersDiffer) return TextureForm::Affine;
  return (f & RasterTexCoordsDivided) ? TextureForm::Divided : TextureForm::Projective;
}

float lerp(float from, float to, double t) {
  return static_cast<float>(static_cast<double>(from) + t * (static_cast<double>(to) - from));
}

// The texture coordinates of a corner in the form they are interpolated in.
void texturePoint(const VertexRecord* v, int unit, TextureForm form, float out[4]) {
  const float* c = v->texCoords[unit];
  if (form == TextureForm::Divided) {
    for (int i = 0; i < 4; ++i) out[i] = c[i];
    return;
  }
  float w = v->invW;
  if (form == TextureForm::Affine) w = c[3] == 0.0f ? 0.0f : 1.0f / c[3];
  for (int i = 0; i < 4; ++i) out[i] = c[i] * w;
}

// The colour a corner shows: its own record, or the one its colorPtr aims at.
void aimAtOwnColor(RectClipVertex* copy, const VertexRecord* original) {
  if (original->colorPtr == original->backColor)
    copy->vertex.colorPtr = copy->vertex.backColor;
  else
    copy->vertex.colorPtr = copy->vertex.frontColor;
}

struct CutContext {
  RenderingContext* ctx;
  RectClipBounds bounds;
  TextureForm form;
  CutStore* store;
};

// The corner where the edge from p to q crosses `side`.
const RectClipVertex* cutEdge(const CutContext& cc, const RectClipVertex* p, const RectClipVertex* q,
                              uint32_t side) {
  const VertexRecord* pv = &p->vertex;
  const VertexRecord* qv = &q->vertex;
  // D has the larger x, on equal x the larger y; E is the other end.
  const bool pIsD = pv->winCoords[0] > qv->winCoords[0] ||
                    (pv->winCoords[0] == qv->winCoords[0] && pv->winCoords[1] > qv->winCoords[1]);
  const VertexRecord* d = pIsD ? pv : qv;
  const VertexRecord* e = pIsD ? qv : pv;

  const bool xSide = side == kSideLeft || side == kSideRight;
  const int axis = xSide ? 0 : 1;
  float bound = 0.0f;
  switch (side) {
    case kSideLeft: bound = cc.bounds.x0; break;
    case kSideRight: bound = cc.bounds.x1; break;
    case kSideBelow: bound = cc.bounds.y0; break;
    default: bound = cc.bounds.y1; break;
  }
  const double span = static_cast<double>(e->winCoords[axis]) - d->winCoords[axis];
  const double t = span == 0.0 ? 0.0 : (static_cast<double>(e->winCoords[axis]) - bound) / span;

  RectClipVertex* made = &cc.store->made[cc.store->madeCount++];
  VertexRecord* r = &made->vertex;
  *r = *d;
  r->colorPtr = r->frontColor;
  for (int i = 0; i < 3; ++i) r->winCoords[i] = lerp(e->winCoords[i], d->winCoords[i], t);
  r->winCoords[axis] = bound;
  for (int i = 0; i < 4; ++i) {
    r->frontColor[i] = lerp(e->frontColor[i], d->frontColor[i], t);
    r->backColor[i] = lerp(e->backColor[i], d->backColor[i], t);
    r->clipCoords[i] = lerp(e->clipCoords[i], d->clipCoords[i], t);
    r->eyeCoords[i] = lerp(e->eyeCoords[i], d->eyeCoords[i], t);
  }
  r->fogValue = lerp(e->fogValue, d->fogValue, t);
  for (int unit = 0; unit < 2; ++unit) {
    float te[4], td[4];
    texturePoint(e, unit, cc.form, te);
    texturePoint(d, unit, cc.form, td);
    for (int i = 0; i < 4; ++i) r->texCoords[unit][i] = lerp(te[i], td[i], t);
    if (cc.form == TextureForm::Affine) r->texCoords[unit][3] = 1.0f;
  }
  if (cc.form == TextureForm::Projective) r->invW = 1.0f;

  // A corner made outside this side carries on the rest of p's edge; one
  // made from inside starts an edge along the rectangle.
  r->vertexFlags &= ~uint32_t(kVertexEdgeFlag);
  if (p->rectClipCode & side) r->vertexFlags |= pv->vertexFlags & kVertexEdgeFlag;
  __glComputeClipRectCodes(cc.ctx, made, &cc.bounds);
  made->rectClipCode &= ~side;
  return made;
}

// Sutherland-Hodgman against the four sides in turn; the corner count left.
int clipToRect(const CutContext& cc, const RectClipVertex** corners, int count) {
  for (uint32_t side : ClipRectSideMasks) {
    uint32_t any = 0;
    for (int i = 0; i < count; ++i) any |= corners[i]->rectClipCode;
    if (!(any & side)) continue;
    const RectClipVertex* out[kMaxCorners];
    int n = 0;
    for (int i = 0; i < count; ++i) {
      const RectClipVertex* p = corners[i];
      const RectClipVertex* q = corners[(i + 1) % count];
      if (!(p->rectClipCode & side)) out[n++] = p;
      if ((p->rectClipCode ^ q->rectClipCode) & side) out[n++] = cutEdge(cc, p, q, side);
    }
    for (int i = 0; i < n; ++i) corners[i] = out[i];
    count = n;
    if (count < 3) return count;
  }
  return count;
}

RectClipBounds boundsOf(const RenderingContext* ctx, const SwapHintRect& r) {
  return {static_cast<float>(r.left) + ctx->windowOffsetXf, static_cast<float>(r.top) + ctx->windowOffsetYf,
          static_cast<float>(r.right) + ctx->windowOffsetXf, static_cast<float>(r.bottom) + ctx->windowOffsetYf};
}

// Copies of the three corners, completed first with what either face needs,
// so that the cut corners carry every attribute the triangle procedure reads.
void copyCorners(RenderingContext* ctx, CutStore* store, VertexRecord* const original[3]) {
  const uint32_t needs = ctx->vertexNeeds[0] | ctx->vertexNeeds[1] | ctx->vertexNeeds[2];
  for (int i = 0; i < 3; ++i) {
    __glCompleteVertex(ctx, original[i], needs);
    store->copies[i].vertex = *original[i];
    aimAtOwnColor(&store->copies[i], original[i]);
  }
}

// The triangle against one rectangle when it crosses a side: cut copies of
// its corners, drawn as a fan.
void cutInRect(RenderingContext* ctx, CutStore* store, VertexRecord* const original[3], const RectClipBounds& bounds,
               const uint32_t codes[3], bool* copied) {
  if (!*copied) {
    copyCorners(ctx, store, original);
    *copied = true;
  }
  CutContext cc{ctx, bounds, textureFormOf(ctx), store};
  store->madeCount = 0;
  const RectClipVertex* corners[kMaxCorners];
  for (int i = 0; i < 3; ++i) {
    store->copies[i].rectClipCode = codes[i];
    corners[i] = &store->copies[i];
  }
  const int count = clipToRect(cc, corners, 3);
  if (count < 3) return;
  VertexRecord* fan[kMaxCorners];
  for (int i = 0; i < count; ++i) fan[i] = const_cast<VertexRecord*>(&corners[i]->vertex);
  if (count == 3) return ctx->savedDrawTriangleProc(ctx, fan[0], fan[1], fan[2]);
  __glRenderPolygonAsFan(ctx, ctx->savedDrawTriangleProc, fan, count);
}

// A triangle wholly inside the rectangle is drawn from the caller's
// vertices, one wholly outside a side is left: true then. False when it
// crosses a side and must be cut, with its corners' codes in `codes`.
bool settledUncut(RenderingContext* ctx, VertexRecord* const original[3], const RectClipBounds& bounds,
                uint32_t codes[3]) {
  for (int i = 0; i < 3; ++i) codes[i] = __glRectClipCodeOf(original[i], bounds);
  if ((codes[0] | codes[1] | codes[2]) == 0) {
    ctx->savedDrawTriangleProc(ctx, original[0], original[1], original[2]);
    return true;
  }
  return (codes[0] & codes[1] & codes[2]) != 0;
}

// The lone rectangle's borders in window coordinates: x0, y0, x1, y1.
static_assert(sizeof(SwapHintRect) == 4 * sizeof(int32_t));
__m128 loneRectBounds(const RenderingContext* ctx, const SwapHintRect& rect) {
  const __m128 offset = _mm_setr_ps(ctx->windowOffsetXf, ctx->windowOffsetYf, ctx->windowOffsetXf, ctx->windowOffsetYf);
  return _mm_add_ps(_mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&rect))), offset);
}

// No corner on the outer side of any border of the lone rectangle: the same
// compares as the side bits, a NaN coordinate outside none, four corners'
// coordinates at a time.
bool insideLoneRect(const RenderingContext* ctx, const VertexRecord* a, const VertexRecord* b, const VertexRecord* c,
                    const SwapHintRect& rect) {
  const __m128 bounds = loneRectBounds(ctx, rect);
  const __m128 low = _mm_movelh_ps(bounds, bounds);
  const __m128 high = _mm_movehl_ps(bounds, bounds);
  const auto xy = [](const VertexRecord* v) { return reinterpret_cast<const __m64*>(v->winCoords); };
  const __m128 ab = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), xy(a)), xy(b));
  const __m128 cc = _mm_loadl_pi(_mm_setzero_ps(), xy(c));
  const __m128 ccc = _mm_movelh_ps(cc, cc);
  const __m128 outside = _mm_or_ps(_mm_or_ps(_mm_cmplt_ps(ab, low), _mm_cmplt_ps(high, ab)),
                                   _mm_or_ps(_mm_cmplt_ps(ccc, low), _mm_cmplt_ps(high, ccc)));
  return _mm_movemask_ps(outside) == 0;
}

// Rectangles from `from` on, once one of them cuts the triangle: the cut
// store, large, lives only in this frame.
[[gnu::noinline]] void drawCutFrom(RenderingContext* ctx, VertexRecord* const original[3],
                                   const WglDrawableRecord* drawable, int32_t from, int32_t count,
                                   const uint32_t firstCodes[3]) {
  CutStore store;
  bool copied = false;
  cutInRect(ctx, &store, original, boundsOf(ctx, drawable->clipRects[from]), firstCodes, &copied);
  for (int32_t i = from + 1; i < count; ++i) {
    const RectClipBounds bounds = boundsOf(ctx, drawable->clipRects[i]);
    uint32_t codes[3];
    if (!settledUncut(ctx, original, bounds, codes)) cutInRect(ctx, &store, original, bounds, codes, &copied);
  }
}

// Every rectangle of the clip list in turn, under the lock.
[[gnu::noinline]] void drawThroughClipList(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  DrawableBuffers* buffers = ctx->drawable;
  // One buffer access for the whole call: the front buffer's lock reads the
  // clip list afresh, and no fill's own access rebuilds it under the loop.
  // Inside a primitive's access bracket the lock is held already, the clip
  // list read when it was taken.
  const bool locked = __glAccessHoldsDrawableLock(ctx);
  if (!locked) buffers->lockProc(buffers, ctx);
  if (__glOpenBufferAccess(ctx)) {
    if (const WglDrawableRecord* drawable = drawableOf(ctx->drawable)) {
      // Even a lone rectangle that is the clip box cuts: the lock above may
      // have followed another bitmap selected into a memory DC, and corners
      // placed before it against the old size can lie outside the new one.
      const int32_t count = drawable->clipRectCount;
      VertexRecord* const original[3] = {a, b, c};
      for (int32_t i = 0; i < count; ++i) {
        uint32_t codes[3];
        if (settledUncut(ctx, original, boundsOf(ctx, drawable->clipRects[i]), codes)) continue;
        drawCutFrom(ctx, original, drawable, i, count, codes);
        break;
      }
    }
  }
  __glCloseBufferAccess(ctx);
  if (!locked) buffers->unlockProc(buffers);
}

// The usual case: inside a primitive's granted access bracket, which holds
// the lock and read the clip list, a lone rectangle. The bracket stays open
// around the triangle procedure, so nesting one more level would change
// nothing.
const SwapHintRect* loneRectUnderBracket(const RenderingContext* ctx) {
  const DrawableBuffers* buffers = ctx->drawable;
  if (!buffers || !__glAccessHoldsDrawableLock(ctx) || !ctx->bufferAccessGranted) return nullptr;
  const WglDrawableRecord* drawable = buffers->owner;
  return drawable && drawable->clipRectCount == 1 ? &drawable->clipRects[0] : nullptr;
}

}  // namespace

uint32_t __glRectClipCodeOf(const VertexRecord* v, const RectClipBounds& r) {
  const float x = v->winCoords[0], y = v->winCoords[1];
  uint32_t code = 0;
  if (x < r.x0) code |= kSideLeft;
  if (x > r.x1) code |= kSideRight;
  if (y < r.y0) code |= kSideBelow;
  if (y > r.y1) code |= kSideAbove;
  return code;
}

void __glComputeClipRectCodes(RenderingContext*, RectClipVertex* copy, const RectClipBounds* rect) {
  copy->rectClipCode = __glRectClipCodeOf(&copy->vertex, *rect);
}

void __glMarkBatchInsideLoneClipRect(RenderingContext* ctx) {
  const SwapHintRect* rect = loneRectUnderBracket(ctx);
  if (!rect) {
    ctx->batchInsideLoneClipRect = 0;
    return;
  }
  // Lows not below the rectangle's, highs not above: the compares of the
  // corners' own test.
  const __m128 bounds = loneRectBounds(ctx, *rect);
  const __m128 box = _mm_loadu_ps(ctx->boardBatchWindowBox);
  const int lowsOutside = _mm_movemask_ps(_mm_cmplt_ps(box, bounds)) & 3;
  const int highsOutside = _mm_movemask_ps(_mm_cmplt_ps(bounds, box)) & 12;
  ctx->batchInsideLoneClipRect = (lowsOutside | highsOutside) == 0;
}

void __glRenderTriangleClipRects(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  if (ctx->batchInsideLoneClipRect) return ctx->savedDrawTriangleProc(ctx, a, b, c);
  if (!ctx->drawable) return ctx->savedDrawTriangleProc(ctx, a, b, c);
  const SwapHintRect* rect = loneRectUnderBracket(ctx);
  if (rect && insideLoneRect(ctx, a, b, c, *rect)) return ctx->savedDrawTriangleProc(ctx, a, b, c);
  drawThroughClipList(ctx, a, b, c);
}
