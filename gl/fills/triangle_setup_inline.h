// The triangle set-up, inlined where a fill calls it per triangle.
#pragma once
#include "fill_arithmetic.h"
#include "triangle_setup.h"
#include "vertex_record.h"

namespace fill_setup {

// A vertex as the set-up sees it: shifted, snapped x and y patterns.
struct SnappedVertex {
  const VertexRecord* record;
  uint32_t x, y;
};

// Shifts by half a pixel and snaps; false when outside the trick's range.
inline bool snapVertex(SnappedVertex* v, const VertexRecord* record) {
  v->record = record;
  v->x = snapToSixteenth(floatBits(record->winCoords[0] + 0.5f));
  v->y = snapToSixteenth(floatBits(record->winCoords[1] + 0.5f));
  return biasedInRange(v->x) & biasedInRange(v->y);
}

inline float slopeOf(float dx, float dy) { return dy == 0.0f ? 0.0f : dx / dy; }

// Scanline r is sampled at r + 6145.0: the biased, shifted row centre.
inline float rowCentre(int32_t row) { return static_cast<float>(row) + 6145.0f; }

// Set up in place, inlined into the triangle's set-up.
[[gnu::always_inline]] inline void setUpEdge(FillEdge& edge, float x, float slope) {
  uint32_t bits = floatBits(x);
  edge.x = biasedFloor(bits);
  edge.frac = fractionOfThreePlus((x - (static_cast<float>(edge.x) + 6144.0f)) + 3.0f);
  int32_t whole = static_cast<int32_t>(slope);
  edge.step[0] = whole;
  edge.step[1] = slope < 0.0f ? whole - 1 : whole + 1;
  edge.fracStep = fractionOfThreePlus((slope - static_cast<float>(whole)) + 3.0f);
}

// The body of __glSetUpFillTriangle, for the fills that inline it.
[[gnu::always_inline]] inline FillSetUp setUpTriangle(FillTriangle* tri, const VertexRecord* a,
                                                      const VertexRecord* b, const VertexRecord* c) {
  SnappedVertex va, vb, vc;
  bool inRange = snapVertex(&va, a);
  inRange &= snapVertex(&vb, b);
  inRange &= snapVertex(&vc, c);
  if (!inRange) return FillSetUp::OutOfRange;

  // Sort on the patterns (positive floats order as their patterns); equal
  // values keep their order: three equal y give top a, mid c, bottom b.
  const SnappedVertex* top = &va;
  const SnappedVertex* other = &vb;
  if (static_cast<int32_t>(vb.y) < static_cast<int32_t>(va.y)) {
    top = &vb;
    other = &va;
  }
  const SnappedVertex* mid = &vc;
  if (static_cast<int32_t>(vc.y) < static_cast<int32_t>(top->y)) {
    mid = top;
    top = &vc;
  }
  if (static_cast<int32_t>(other->y) < static_cast<int32_t>(mid->y)) {
    const SnappedVertex* swap = other;
    other = mid;
    mid = swap;
  }
  const SnappedVertex* bottom = other;

  float topX = floatFromBits(top->x), topY = floatFromBits(top->y);
  float midX = floatFromBits(mid->x), midY = floatFromBits(mid->y);
  float bottomX = floatFromBits(bottom->x), bottomY = floatFromBits(bottom->y);

  // The deltas of snapped coordinates are exact, and so is the double area
  // before it is stored as a float: its sign is always right.
  float dxL = bottomX - topX, dyL = bottomY - topY;
  float dx1 = midX - topX, dy1 = midY - topY;
  float dx2 = bottomX - midX, dy2 = bottomY - midY;
  float area = static_cast<float>(static_cast<double>(dx1) * dyL - static_cast<double>(dy1) * dxL);
  if ((floatBits(area) & 0x7fffffffu) == 0) return FillSetUp::Empty;

  tri->first = a;
  tri->top = top->record;
  tri->mid = mid->record;
  tri->bottom = bottom->record;
  tri->topX = topX;
  tri->topY = topY;
  tri->dxL = dxL;
  tri->dyL = dyL;
  tri->dx1 = dx1;
  tri->dy1 = dy1;
  tri->area = area;
  tri->pixelStep = (floatBits(area) >> 31) ? -1 : 1;

  float longSlope = slopeOf(dxL, dyL);
  tri->longSlope = longSlope;

  tri->yTop = biasedFloor(top->y);
  tri->yMid = biasedFloor(mid->y);
  tri->endY = biasedFloor(bottom->y);
  float dyTop = rowCentre(tri->yTop) - topY;
  tri->dyTop = dyTop;

  // A half without scanlines has its edge zeroed: no walk steps it.
  const int32_t columnShift = tri->pixelStep < 0 ? 1 : 0;
  setUpEdge(tri->longEdge, topX + dyTop * longSlope, longSlope);
  tri->longEdge.x -= columnShift;
  tri->upperEdge = FillEdge{};
  if (tri->yTop < tri->yMid) {
    float upperSlope = slopeOf(dx1, dy1);
    setUpEdge(tri->upperEdge, topX + dyTop * upperSlope, upperSlope);
    tri->upperEdge.x -= columnShift;
  }
  tri->lowerEdge = FillEdge{};
  if (tri->yMid < tri->endY) {
    float lowerSlope = slopeOf(dx2, dy2);
    float dyMid = rowCentre(tri->yMid) - midY;
    setUpEdge(tri->lowerEdge, midX + dyMid * lowerSlope, lowerSlope);
    tri->lowerEdge.x -= columnShift;
  }
  return FillSetUp::Draw;
}

// The set-up and `Body` of one triangle in one routine, so that both are
// inlined once: the triangles of a fan cut to the range come back through it
// as pieces, which are set up and drawn but never cut again.
template <FillTriangleBody Body>
void fillTriangle(RenderingContext* ctx, const VertexRecord* a, const VertexRecord* b, const VertexRecord* c,
                  bool piece);

template <FillTriangleBody Body>
void fillPiece(RenderingContext* ctx, const VertexRecord* a, const VertexRecord* b, const VertexRecord* c) {
  fillTriangle<Body>(ctx, a, b, c, true);
}

template <FillTriangleBody Body>
[[gnu::noinline]] void fillTriangle(RenderingContext* ctx, const VertexRecord* a, const VertexRecord* b,
                                    const VertexRecord* c, bool piece) {
  FillTriangle tri;
  __glFillAsSetUp(ctx, setUpTriangle(&tri, a, b, c), tri, Body, [&] {
    if (!piece) __glCutTriangleToFillRange(ctx, a, b, c, &fillPiece<Body>);
  });
}

}  // namespace fill_setup

// __glFillTriangleThrough with the set-up and the body inlined together.
template <FillTriangleBody Body>
inline void __glFillTriangleInlined(RenderingContext* ctx, const VertexRecord* a, const VertexRecord* b,
                                    const VertexRecord* c) {
  fill_setup::fillTriangle<Body>(ctx, a, b, c, false);
}
