// Triangles whose window coordinates leave the range of the fill tricks (the
// viewport's offset is not limited): the part inside the range is cut out,
// fanned into triangles and drawn by the same body, so only pixels the range
// can address are ever handed on.
#include <cmath>
#include "fill_arithmetic.h"
#include "triangle_setup.h"
#include "vertex_record.h"

namespace {

// Biased window coordinates before the half-pixel shift: buffer positions
// -2048 to 2048; shifted they lie in [4096.5, 8192.5], inside the range.
constexpr float kLowBound = 4096.0f;
constexpr float kHighBound = 8192.0f;

// A triangle cut by four half-planes has at most 7 corners and makes at most
// 8 new ones.
constexpr int kMaxCorners = 9;
constexpr int kMaxNewCorners = 8;

struct Polygon {
  const VertexRecord* corner[kMaxCorners];
  int count;
};

struct CornerStore {
  VertexRecord record[kMaxNewCorners];
  int used;
};

struct ClipPlane {
  int axis;      // 0 x, 1 y
  float bound;
  bool keepAbove;
};

bool inside(const VertexRecord* v, const ClipPlane& plane) {
  float c = v->winCoords[plane.axis];
  return plane.keepAbove ? c >= plane.bound : c <= plane.bound;
}

// The two ends of an edge in an order of their own, so that a triangle
// sharing the edge cuts it at the very same point.
bool comesFirst(const VertexRecord* p, const VertexRecord* q) {
  uint32_t px = floatBits(p->winCoords[0]), qx = floatBits(q->winCoords[0]);
  if (px != qx) return static_cast<int32_t>(px) < static_cast<int32_t>(qx);
  return static_cast<int32_t>(floatBits(p->winCoords[1])) < static_cast<int32_t>(floatBits(q->winCoords[1]));
}

float lerp(float from, float to, double t) {
  return static_cast<float>(static_cast<double>(from) + t * (static_cast<double>(to) - from));
}

// The corner where the edge p-q crosses the plane. Colours, depth and fog are
// linear in window space; texture coordinates are carried as s/w, t/w, r/w,
// q/w with 1/w = 1, which keeps both texture forms of the fills consistent.
const VertexRecord* cut(CornerStore* store, const VertexRecord* p, const VertexRecord* q, const ClipPlane& plane) {
  if (!comesFirst(p, q)) {
    const VertexRecord* swap = p;
    p = q;
    q = swap;
  }
  double t = (static_cast<double>(plane.bound) - p->winCoords[plane.axis]) /
             (static_cast<double>(q->winCoords[plane.axis]) - p->winCoords[plane.axis]);
  VertexRecord* r = &store->record[store->used++];
  *r = *p;
  for (int i = 0; i < 3; ++i) r->winCoords[i] = lerp(p->winCoords[i], q->winCoords[i], t);
  r->winCoords[plane.axis] = plane.bound;
  static const GLfloat kNoColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  const GLfloat* pc = p->colorPtr ? p->colorPtr : kNoColor;
  const GLfloat* qc = q->colorPtr ? q->colorPtr : kNoColor;
  for (int i = 0; i < 4; ++i) r->frontColor[i] = lerp(pc[i], qc[i], t);
  r->colorPtr = r->frontColor;
  for (int unit = 0; unit < 2; ++unit)
    for (int i = 0; i < 4; ++i)
      r->texCoords[unit][i] = lerp(p->texCoords[unit][i] * p->invW, q->texCoords[unit][i] * q->invW, t);
  r->invW = 1.0f;
  for (int i = 0; i < 4; ++i) r->eyeCoords[i] = lerp(p->eyeCoords[i], q->eyeCoords[i], t);
  r->fogValue = lerp(p->fogValue, q->fogValue, t);
  return r;
}

void clipTo(Polygon* polygon, CornerStore* store, const ClipPlane& plane) {
  Polygon out;
  out.count = 0;
  for (int i = 0; i < polygon->count; ++i) {
    const VertexRecord* from = polygon->corner[i];
    const VertexRecord* to = polygon->corner[(i + 1) % polygon->count];
    bool fromInside = inside(from, plane);
    if (fromInside) out.corner[out.count++] = from;
    if (fromInside != inside(to, plane)) out.corner[out.count++] = cut(store, from, to, plane);
  }
  *polygon = out;
}

float clampToBounds(float c) { return c < kLowBound ? kLowBound : (c > kHighBound ? kHighBound : c); }

bool finiteWindowPosition(const VertexRecord* v) {
  return std::isfinite(v->winCoords[0]) && std::isfinite(v->winCoords[1]);
}

}  // namespace

namespace {
// Cuts the triangle to the range and hands each triangle of the fan to `draw`.
template <class Draw>
void cutToRange(const VertexRecord* a, const VertexRecord* b, const VertexRecord* c, Draw&& draw) {
  if (!finiteWindowPosition(a) || !finiteWindowPosition(b) || !finiteWindowPosition(c)) return;
  Polygon polygon = {{a, b, c}, 3};
  CornerStore store;
  store.used = 0;
  static constexpr ClipPlane kPlanes[4] = {
      {0, kLowBound, true}, {0, kHighBound, false}, {1, kLowBound, true}, {1, kHighBound, false}};
  for (const ClipPlane& plane : kPlanes) {
    clipTo(&polygon, &store, plane);
    if (polygon.count < 3) return;
  }
  // A cut corner's other coordinate may round a hair outside the bounds.
  for (int i = 0; i < store.used; ++i) {
    store.record[i].winCoords[0] = clampToBounds(store.record[i].winCoords[0]);
    store.record[i].winCoords[1] = clampToBounds(store.record[i].winCoords[1]);
  }
  for (int i = 1; i + 1 < polygon.count; ++i) draw(polygon.corner[0], polygon.corner[i], polygon.corner[i + 1]);
}
}  // namespace

void __glFillTriangleOutOfRange(RenderingContext* ctx, const VertexRecord* a, const VertexRecord* b,
                                const VertexRecord* c, FillTriangleBody body) {
  cutToRange(a, b, c, [&](const VertexRecord* p, const VertexRecord* q, const VertexRecord* r) {
    FillTriangle tri;
    if (__glSetUpFillTriangle(&tri, p, q, r) == FillSetUp::Draw) body(ctx, tri);
  });
}

void __glCutTriangleToFillRange(RenderingContext* ctx, const VertexRecord* a, const VertexRecord* b,
                                const VertexRecord* c, CutTriangleProc draw) {
  cutToRange(a, b, c, [&](const VertexRecord* p, const VertexRecord* q, const VertexRecord* r) { draw(ctx, p, q, r); });
}
