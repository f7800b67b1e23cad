// clipLineProc: a segment inside the view volume is completed and drawn;
// one wholly outside a plane is dropped; the rest is cut to its visible
// part against the user planes, then the view volume, and drawn.
#include "clip_planes.h"
#include "primitives.h"
#include "vertex_path.h"

namespace {
template <bool kFlat>
void clipAndDraw(RenderingContext* ctx, VertexRecord* a, VertexRecord* b) {
  if (((a->vertexFlags | b->vertexFlags) & kVertexClipCodes) == 0) {
    // A lit end also needs what lighting reads (eye normal and eye position);
    // the second vertex gives a flat line its colour.
    const uint32_t lit = ctx->vertexNeeds[1] | kVertexFrontLit;
    __glCompleteVertex(ctx, a, kFlat ? ctx->vertexNeeds[0] : lit);
    __glCompleteVertex(ctx, b, lit);
    ctx->drawLineProc(ctx, a, b);
    return;
  }
  if (a->vertexFlags & b->vertexFlags & kVertexClipCodes) return;
  __glClipAndRenderLine(ctx, a, b);
}

// Moves the outside end `cut` (a copy) to where the segment leaves the plane.
template <bool kEye>
void cutEnd(RenderingContext* ctx, VertexRecord* cut, const VertexRecord* near, float t) {
  ctx->lineClipInterpProc(ctx, cut, cut, near, t);
  if constexpr (kEye)
    for (int k = 0; k < 4; ++k) cut->eyeCoords[k] = __glClipMix(cut->eyeCoords[k], near->eyeCoords[k], t);
  // The clip bits mark the end as made by the clipper; the done bits come
  // from the end it was cut towards, without a coordinate count.
  cut->vertexFlags = kVertexClipMade | (near->vertexFlags & ~(kVertexClipCodes | kVertexCoords4));
  cut->colorPtr = cut->frontColor;
}

// False when the segment lies wholly outside the plane.
template <bool kEye, class Distance>
bool clipToPlane(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, Distance distance) {
  const float da = distance(a), db = distance(b);
  if (__glInsidePlane(da)) {
    if (!__glInsidePlane(db)) cutEnd<kEye>(ctx, b, a, __glCutParameter(da, db));
    return true;
  }
  if (!__glInsidePlane(db)) return false;
  cutEnd<kEye>(ctx, a, b, __glCutParameter(db, da));
  return true;
}
}  // namespace

void __glRenderLineSmoothShaded(RenderingContext* ctx, VertexRecord* a, VertexRecord* b) {
  clipAndDraw<false>(ctx, a, b);
}

void __glRenderLineFlatShaded(RenderingContext* ctx, VertexRecord* a, VertexRecord* b) {
  clipAndDraw<true>(ctx, a, b);
}

// The caller's vertices stay as they are (a strip goes on from b); the
// segment is cut on copies, completed first so that both carry what the
// line reads.
void __glClipAndRenderLine(RenderingContext* ctx, VertexRecord* a, VertexRecord* b) {
  const uint32_t needs = ctx->vertexNeeds[1] | kVertexWindowDone;
  __glCompleteVertex(ctx, a, needs);
  __glCompleteVertex(ctx, b, needs);
  const uint32_t codes = (a->vertexFlags | b->vertexFlags) & kVertexClipCodes;
  VertexRecord ends[2] = {*a, *b};
  VertexRecord* ca = &ends[0];
  VertexRecord* cb = &ends[1];
  ca->colorPtr = ca->frontColor;
  cb->colorPtr = cb->frontColor;

  for (uint32_t bits = (codes >> 22) & __glUserPlaneCodeMask(ctx); bits; bits &= bits - 1) {
    const float* plane = ctx->clipPlanes[__builtin_ctz(bits)];
    auto distance = [plane](const VertexRecord* v) { return __glUserPlaneDistance(plane, v->eyeCoords); };
    if (!clipToPlane<true>(ctx, ca, cb, distance)) return;
  }
  for (uint32_t bits = (codes >> 16) & 0x3F; bits; bits &= bits - 1) {
    const int k = __builtin_ctz(bits);
    auto distance = [k](const VertexRecord* v) { return __glFrustumPlaneDistance(k, v->clipCoords); };
    if (!clipToPlane<false>(ctx, ca, cb, distance)) return;
  }

  for (VertexRecord& end : ends)
    if (end.vertexFlags & kVertexClipCodes) __glProjectClipMadeVertex(ctx, &end, false, 1);
  // A flat line shows the colour of the caller's second vertex.
  if (ctx->shadeModel == GL_FLAT) cb->colorPtr = b->frontColor;
  ctx->drawLineProc(ctx, ca, cb);
}
