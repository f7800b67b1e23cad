// The polygon clipper: reject, draw directly, or clip against the enabled
// user planes (eye coordinates) and the crossed view-volume planes (clip
// coordinates) one plane at a time, then project the new vertices and draw.
#include "clip_planes.h"
#include "primitives.h"
#include "vertex_path.h"

namespace {

// Callers hand at most a VertexBuffer's polygon or an array batch (36
// vertices and two carried ones); each plane adds at most one vertex, and
// there are at most 16 clip-code bits.
constexpr int32_t kMaxClipInput = 64;
constexpr int32_t kClipArrayCapacity = kMaxClipInput + 16;

struct UserPlane {
  const float* plane;
  static constexpr bool kEye = true;
  float distance(const VertexRecord* v) const { return __glUserPlaneDistance(plane, v->eyeCoords); }
};

struct ViewVolumePlane {
  int index;
  static constexpr bool kEye = false;
  float distance(const VertexRecord* v) const { return __glFrustumPlaneDistance(index, v->clipCoords); }
};

// Sutherland–Hodgman against one plane, into `out`; the output count, or 0
// when the polygon crosses the plane a third time (it is not convex) and is
// discarded before a third scratch record is used.
template <class Plane>
int32_t clipToPlane(RenderingContext* ctx, VertexRecord* const* in, int32_t count, VertexRecord** out,
                    const Plane& plane) {
  VertexRecord* scratch = ctx->scratchVertexNext;
  int made = 0;
  int32_t n = 0;
  const VertexRecord* prev = in[count - 1];
  float dPrev = plane.distance(prev);
  for (int32_t i = 0; i < count; ++i) {
    VertexRecord* cur = in[i];
    const float dCur = plane.distance(cur);
    const bool curInside = __glInsidePlane(dCur);
    if (curInside != __glInsidePlane(dPrev)) {
      if (made == 2) return 0;
      VertexRecord* v = &scratch[made++];
      const VertexRecord* far = curInside ? prev : cur;
      const VertexRecord* near = curInside ? cur : prev;
      const float t = curInside ? __glCutParameter(dCur, dPrev) : __glCutParameter(dPrev, dCur);
      ctx->clipInterpProc(ctx, v, far, near, t);
      // The done bits and the edge flag of the edge being continued.
      v->vertexFlags = (v->vertexFlags & kVertexClipCodes) | (prev->vertexFlags & ~kVertexClipCodes);
      v->colorPtr = v->frontColor;
      if constexpr (Plane::kEye)
        for (int k = 0; k < 4; ++k) v->eyeCoords[k] = __glClipMix(far->eyeCoords[k], near->eyeCoords[k], t);
      out[n++] = v;
    }
    if (curInside) out[n++] = cur;
    prev = cur;
    dPrev = dCur;
  }
  ctx->scratchVertexNext = scratch + made;
  return n;
}

// Clips `*p` (count vertices) in place of the array it points at, the two
// arrays of `arrays` taking turns; false when fewer than three remain.
template <class Plane>
bool clipStep(RenderingContext* ctx, VertexRecord** (&arrays)[2], VertexRecord*** p, int32_t* count, int* turn,
              const Plane& plane) {
  VertexRecord** out = arrays[*turn];
  *turn ^= 1;
  *count = clipToPlane(ctx, *p, *count, out, plane);
  *p = out;
  return *count >= 3;
}

}  // namespace

int32_t __glClipPolygonToPlane(RenderingContext* ctx, VertexRecord* const* in, int32_t count, VertexRecord** out,
                               int32_t plane) {
  return clipToPlane(ctx, in, count, out, UserPlane{ctx->clipPlanes[plane]});
}

int32_t __glClipPolygonToFrustumPlane(RenderingContext* ctx, VertexRecord* const* in, int32_t count,
                                      VertexRecord** out, int32_t plane) {
  return clipToPlane(ctx, in, count, out, ViewVolumePlane{plane});
}

void __glClipAndRenderTriangle(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c,
                               uint32_t codes) {
  VertexRecord* triangle[3] = {a, b, c};
  __glClipPolygonVertices(ctx, triangle, 3, codes);
}

void __glClipAndRenderPolygon(RenderingContext* ctx, VertexRecord* first, int32_t count) {
  ctx->provokingVertex = first;
  VertexRecord* vertices[kVertexBufferRecords];
  if (count > kVertexBufferRecords) return;
  uint32_t all = ~0u, any = 0;
  for (int32_t i = 0; i < count; ++i) {
    vertices[i] = first + i;
    all &= first[i].vertexFlags;
    any |= first[i].vertexFlags;
  }
  if (all & kVertexClipCodes) return;
  __glClipPolygonVertices(ctx, vertices, count, any & kVertexClipCodes);
}

// A fan around p0; interior edges lose their edge flag for the call.
void __glRenderPolygonAsFan(RenderingContext* ctx, TriangleProc draw, VertexRecord** p, int32_t count) {
  VertexRecord* p0 = p[0];
  const uint32_t p0Edge = p0->vertexFlags & kVertexEdgeFlag;
  for (int32_t i = 0; i + 2 < count; ++i) {
    VertexRecord* c = p[i + 2];
    const bool firstTriangle = i == 0, lastTriangle = i + 3 == count;
    const uint32_t cEdge = c->vertexFlags & kVertexEdgeFlag;
    if (!lastTriangle) c->vertexFlags &= ~uint32_t(kVertexEdgeFlag);
    if (!firstTriangle) p0->vertexFlags &= ~uint32_t(kVertexEdgeFlag);
    draw(ctx, p0, p[i + 1], c);
    c->vertexFlags |= cEdge;
    p0->vertexFlags |= p0Edge;
  }
}

void __glClipPolygonVertices(RenderingContext* ctx, VertexRecord** vertices, int32_t count, uint32_t codes) {
  ctx->scratchVertexNext = ctx->scratchVertices;
  codes &= kVertexClipCodes;
  VertexRecord* first[kClipArrayCapacity];
  VertexRecord* second[kClipArrayCapacity];
  if (codes) {
    if (count < 3 || count > kMaxClipInput) return;
    const uint32_t needs = ctx->vertexNeeds[1] | ctx->vertexNeeds[2] | kVertexWindowDone;
    for (int32_t i = 0; i < count; ++i) __glCompleteVertex(ctx, vertices[i], needs);

    VertexRecord** arrays[2] = {first, second};
    int turn = 0;
    // Only planes that exist have clip codes; the scratch records hold two
    // new vertices for each of them.
    const uint32_t userPlanes = (codes >> 22) & __glUserPlaneCodeMask(ctx);
    for (uint32_t bits = userPlanes; bits; bits &= bits - 1) {
      const UserPlane plane{ctx->clipPlanes[__builtin_ctz(bits)]};
      if (!clipStep(ctx, arrays, &vertices, &count, &turn, plane)) return;
    }
    for (uint32_t bits = (codes >> 16) & 0x3F; bits; bits &= bits - 1) {
      const ViewVolumePlane plane{__builtin_ctz(bits)};
      if (!clipStep(ctx, arrays, &vertices, &count, &turn, plane)) return;
    }

    // Vertices inside the volume were projected by the vertex path.
    const int units = ctx->bothTexturesActive ? 2 : 1;
    for (int32_t i = 0; i < count; ++i)
      if (vertices[i]->vertexFlags & kVertexClipCodes) __glProjectClipMadeVertex(ctx, vertices[i], true, units);
  }
  if (count < 3) return;
  if (count == 3) return ctx->drawTriangleProc(ctx, vertices[0], vertices[1], vertices[2]);
  if (ctx->renderClippedPolygon(ctx, vertices, count)) return;
  __glRenderPolygonAsFan(ctx, ctx->drawTriangleProc, vertices, count);
}
