// The core triangle procedures: facing, culling, the face colour, lazy
// completion of the vertices drawn and the polygon mode.
#include <xmmintrin.h>
#include <cstring>
#include "board/empty_procs.h"
#include "primitives.h"
#include "vertex_path.h"

// (a0 - c0)(b1 - c1) - (a1 - c1)(b0 - c0), the differences and products
// formed two at a time.
float __glSignedArea(const VertexRecord* a, const VertexRecord* b, const VertexRecord* c) {
  const auto xy = [](const VertexRecord* v) { return reinterpret_cast<const __m64*>(v->winCoords); };
  const __m128 ab = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), xy(a)), xy(b));
  const __m128 cc = _mm_loadl_pi(_mm_setzero_ps(), xy(c));
  const __m128 d = _mm_sub_ps(ab, _mm_movelh_ps(cc, cc));
  const __m128 products = _mm_mul_ps(d, _mm_shuffle_ps(d, d, _MM_SHUFFLE(0, 1, 2, 3)));
  return _mm_cvtss_f32(_mm_sub_ss(products, _mm_shuffle_ps(products, products, _MM_SHUFFLE(1, 1, 1, 1))));
}

namespace {
bool signBitSet(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u >> 31;
}

bool isZero(float f) { return f == 0.0f; }

float* faceColor(VertexRecord* v, int32_t colorFace) { return colorFace ? v->backColor : v->frontColor; }

// The face (for culling and the polygon mode) and the colour face: with
// one-sided lighting every face takes the front colour and front needs.
struct Facing {
  int32_t face;
  int32_t colorFace;
  uint32_t need;
};

Facing facingOf(RenderingContext* ctx, float area) {
  Facing f;
  f.face = ctx->faceMap[signBitSet(area) ? 0 : 1];
  if (ctx->rasterModeFlags & RasterTwoSided) {
    f.colorFace = f.face;
    f.need = ctx->vertexNeeds[1 + f.face];
  } else {
    f.colorFace = 0;
    f.need = ctx->vertexNeeds[1];
  }
  return f;
}

void completeFlat(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c, uint32_t need) {
  __glCompleteVertex(ctx, ctx->provokingVertex, need & 0x1b);
  const uint32_t every = ctx->vertexNeeds[0];
  __glCompleteVertex(ctx, a, every);
  __glCompleteVertex(ctx, b, every);
  __glCompleteVertex(ctx, c, every);
}

void aimAndCompleteSmooth(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c,
                          const Facing& f) {
  a->colorPtr = faceColor(a, f.colorFace);
  b->colorPtr = faceColor(b, f.colorFace);
  c->colorPtr = faceColor(c, f.colorFace);
  const uint32_t need = ctx->vertexNeeds[0] | f.need;
  __glCompleteVertex(ctx, a, need);
  __glCompleteVertex(ctx, b, need);
  __glCompleteVertex(ctx, c, need);
}

void restoreColors(VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  a->colorPtr = a->frontColor;
  b->colorPtr = b->frontColor;
  c->colorPtr = c->frontColor;
}
}  // namespace

void __glRenderTriangleFlat(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  float area = __glSignedArea(a, b, c);
  if (isZero(area)) return;
  Facing f = facingOf(ctx, area);
  if (f.face == ctx->culledFace) return;
  VertexRecord* p = ctx->provokingVertex;
  p->colorPtr = faceColor(p, f.colorFace);
  completeFlat(ctx, a, b, c, f.need);
  ctx->triangleFill(ctx, a, b, c);
  p->colorPtr = p->frontColor;
}

namespace {
[[gnu::noinline]] void completeEach(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c,
                                    uint32_t need) {
  __glCompleteVertex(ctx, a, need);
  __glCompleteVertex(ctx, b, need);
  __glCompleteVertex(ctx, c, need);
}

// One test for the three corners, which are most often complete already.
void completeCorners(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c, uint32_t need) {
  if (need & ~(a->vertexFlags & b->vertexFlags & c->vertexFlags)) completeEach(ctx, a, b, c, need);
}

[[gnu::noinline]] void fillBackColored(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  a->colorPtr = a->backColor;
  b->colorPtr = b->backColor;
  c->colorPtr = c->backColor;
  completeCorners(ctx, a, b, c, ctx->smoothTriangleNeeds[1]);
  ctx->triangleFill(ctx, a, b, c);
  restoreColors(a, b, c);
}
}  // namespace

// Without lighting the lit colour is the one given: asking for it would only
// call the empty lighting procedure for every corner.
void __glChooseSmoothTriangleNeeds(RenderingContext* ctx) {
  const bool nothingLit = ctx->lightVertexProc == __glNoOp1<int32_t, VertexRecord*>;
  const uint32_t lit = nothingLit ? uint32_t(kVertexFrontLit | kVertexBackLit) : 0u;
  for (int face = 0; face < 2; ++face)
    ctx->smoothTriangleNeeds[face] = (ctx->vertexNeeds[0] | ctx->vertexNeeds[1 + face]) & ~lit;
}

void __glRenderTriangleSmooth(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  const float area = __glSignedArea(a, b, c);
  if (isZero(area)) return;
  const int32_t face = ctx->faceMap[signBitSet(area) ? 0 : 1];
  if (face == ctx->culledFace) return;
  if (face && (ctx->rasterModeFlags & RasterTwoSided)) return fillBackColored(ctx, a, b, c);
  // The front colour: every record's colour pointer is aimed at it between
  // the procedures that aim it elsewhere for a call.
  completeCorners(ctx, a, b, c, ctx->smoothTriangleNeeds[0]);
  ctx->triangleFill(ctx, a, b, c);
}

// Outlines and vertices still show a degenerate triangle.
void __glRenderTrianglePolygonMode(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  float area = __glSignedArea(a, b, c);
  Facing f = facingOf(ctx, area);
  if (f.face == ctx->culledFace) return;
  VertexRecord* p = ctx->provokingVertex;
  if (ctx->rasterModeFlags & RasterSmoothShade) {
    aimAndCompleteSmooth(ctx, a, b, c, f);
  } else {
    p->colorPtr = faceColor(p, f.colorFace);
    a->colorPtr = b->colorPtr = c->colorPtr = p->colorPtr;
    completeFlat(ctx, a, b, c, f.need);
  }
  switch (ctx->faceMap[2 + f.face]) {
    case 0: ctx->renderTriangleAsPoints(ctx, a, b, c); break;
    case 1: ctx->renderTriangleAsLines(ctx, a, b, c); break;
    case 2:
      if (!isZero(area)) ctx->triangleFill(ctx, a, b, c);
      break;
    default: break;
  }
  restoreColors(a, b, c);
  p->colorPtr = p->frontColor;
}

void __glRenderTriangleEdges(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  if (a->vertexFlags & kVertexEdgeFlag) ctx->drawLineProc(ctx, a, b);
  if (b->vertexFlags & kVertexEdgeFlag) ctx->drawLineProc(ctx, b, c);
  if (c->vertexFlags & kVertexEdgeFlag) ctx->drawLineProc(ctx, c, a);
}

void __glRenderTriangleVertices(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  if (a->vertexFlags & kVertexEdgeFlag) ctx->drawPointProc(ctx, a);
  if (b->vertexFlags & kVertexEdgeFlag) ctx->drawPointProc(ctx, b);
  if (c->vertexFlags & kVertexEdgeFlag) ctx->drawPointProc(ctx, c);
}
