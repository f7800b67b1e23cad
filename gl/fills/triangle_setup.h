// Scan conversion shared by the specialised triangle fills: the snapped and
// sorted vertices, the area and the span direction, and the edge walkers.
//
// The fills never edit the vertices: they read window x and y with the
// half-pixel shift applied and snapped into their own words, so a vertex is
// unchanged during and after the call, also when one record is passed twice.
#pragma once
#include <cstdint>

struct RenderingContext;
struct VertexRecord;

// One edge on the current scanline: whole column, 31-bit fraction, and two
// column steps chosen by the carry of the fraction.
struct FillEdge {
  int32_t x;
  uint32_t frac;
  int32_t step[2];   // [0] without carry, [1] with it
  uint32_t fracStep;

  // Moves the edge down one scanline; returns the carry that chose the step.
  uint32_t advance() {
    uint32_t sum = frac + fracStep;
    uint32_t carry = sum >> 31;
    frac = sum & 0x7fffffffu;
    x += step[carry];
    return carry;
  }
  void negate() {
    x = -x;
    step[0] = -step[0];
    step[1] = -step[1];
  }
};

// Edge of slope `slope` (x per unit of y) at x on its first sampled row.
FillEdge __glSetUpFillEdge(float x, float slope);

// The long, upper and lower edges (lanes 0 to 2) as the specialised fills
// walk them, in the span direction from their first sampled rows: each
// fraction doubled, so that its carry out of the word takes the larger of
// the edge's two column steps, which is `base` plus the carry. Where the
// larger step is the one without the fraction's carry, the fraction runs
// mirrored (2^32 - 2 - 2 frac, its step negated) and carries when the edge's
// own does not; `longCarryFlip` is 1 when that holds for the long edge, so
// that its carry xor the flip is the edge's own carry.
struct WalkEdges {
  uint32_t x[4];
  uint32_t frac[4];
  uint32_t base[4];
  uint32_t fracStep[4];
  uint32_t longCarryFlip;
};

struct FillTriangle {
  const VertexRecord* first;   // the vertex passed first
  const VertexRecord* top;     // sorted by window y
  const VertexRecord* mid;
  const VertexRecord* bottom;
  float topX, topY;            // shifted by half a pixel and snapped
  float dxL, dyL;              // long edge, top to bottom
  float dx1, dy1;              // upper short edge, top to middle
  float area;                  // dx1 * dyL - dy1 * dxL
  float longSlope;
  int32_t pixelStep;           // +1 spans left to right, -1 right to left
  int32_t yTop, yMid, endY;    // first scanline, first of the bottom half, one past the last
  float dyTop;                 // top vertex to the centre of the first scanline
  // On their first sampled rows; right to left each x is one column less, so
  // that a span starts at its rightmost pixel.
  FillEdge longEdge, upperEdge, lowerEdge;
  // The same edges in the span direction, as the walk steps them: right to
  // left their columns and column steps are negated.
  FillEdge spanLong, spanUpper, spanLower;
  alignas(16) WalkEdges walk;
};

enum class FillSetUp { Draw, Empty, OutOfRange };

// Snap, sort, area, direction and edges. Empty: the area is zero. OutOfRange:
// a shifted window x or y lies outside [4096, 8192.5], where the snap and the
// fraction tricks hold; nothing else is set then.
FillSetUp __glSetUpFillTriangle(FillTriangle* tri, const VertexRecord* a, const VertexRecord* b,
                                const VertexRecord* c);

// Draws one triangle whose set-up succeeded.
using FillTriangleBody = void (*)(RenderingContext* ctx, const FillTriangle& tri);

// A triangle with window coordinates outside the range of the fill tricks:
// clipped to the range, fanned into triangles and drawn through `body`;
// coordinates that are not finite draw nothing.
void __glFillTriangleOutOfRange(RenderingContext* ctx, const VertexRecord* a, const VertexRecord* b,
                                const VertexRecord* c, FillTriangleBody body);

// The same cut for fills that take vertices: each triangle of the fan, its
// corners inside the range, goes to `draw`.
using CutTriangleProc = void (*)(RenderingContext* ctx, const VertexRecord* a, const VertexRecord* b,
                                 const VertexRecord* c);
void __glCutTriangleToFillRange(RenderingContext* ctx, const VertexRecord* a, const VertexRecord* b,
                                const VertexRecord* c, CutTriangleProc draw);

// What the set-up's answer asks for: `body` draws, nothing, or `cut`.
[[gnu::always_inline]] inline void __glFillAsSetUp(RenderingContext* ctx, FillSetUp setUp, const FillTriangle& tri,
                                                   FillTriangleBody body, auto&& cut) {
  switch (setUp) {
    case FillSetUp::Draw:
      body(ctx, tri);
      return;
    case FillSetUp::Empty:
      return;
    case FillSetUp::OutOfRange:
      cut();
      return;
  }
}

// The whole fill of one triangle through `body`.
inline void __glFillTriangleThrough(RenderingContext* ctx, const VertexRecord* a, const VertexRecord* b,
                                    const VertexRecord* c, FillTriangleBody body) {
  FillTriangle tri;
  __glFillAsSetUp(ctx, __glSetUpFillTriangle(&tri, a, b, c), tri, body,
                  [&] { __glFillTriangleOutOfRange(ctx, a, b, c, body); });
}
