// The triangle set-up, inlined where a fill calls it per triangle.
#pragma once
#include <cstddef>
#include "fill_arithmetic.h"
#include "fill_lanes.h"
#include "triangle_setup.h"
#include "vertex_record.h"

namespace fill_setup {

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

// The three corners shifted by half a pixel and snapped, as x, y patterns of
// a, b, c and c again, and the biased floors of the y of a, b and c.
struct SnappedCorners {
  alignas(16) uint32_t xy[8];
  alignas(16) int32_t row[4];
};

inline __m128i windowXYOf(const VertexRecord* v) {
  return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v->winCoords));
}

// False when a shifted coordinate lies outside the trick's range.
[[gnu::always_inline]] inline bool snapCorners(SnappedCorners& s, const VertexRecord* a, const VertexRecord* b,
                                               const VertexRecord* c) {
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128i cxy = windowXYOf(c);
  const __m128i ab = snapToSixteenthInRange4(
      _mm_castps_si128(_mm_add_ps(_mm_castsi128_ps(_mm_unpacklo_epi64(windowXYOf(a), windowXYOf(b))), half)));
  const __m128i cc =
      snapToSixteenthInRange4(_mm_castps_si128(_mm_add_ps(_mm_castsi128_ps(_mm_unpacklo_epi64(cxy, cxy)), half)));
  _mm_store_si128(reinterpret_cast<__m128i*>(s.xy), ab);
  _mm_store_si128(reinterpret_cast<__m128i*>(s.xy + 4), cc);
  const __m128i ys =
      _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(ab), _mm_castsi128_ps(cc), _MM_SHUFFLE(3, 1, 3, 1)));
  // The rows of refused corners are not read.
  _mm_store_si128(reinterpret_cast<__m128i*>(s.row), biasedFloorOfPositive4(_mm_castsi128_ps(ys)));
  return _mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(biasedOutOfRange4(ab), biasedOutOfRange4(cc)))) == 0;
}

// The long, upper and lower edges set up together, lane by lane as setUpEdge,
// each on the first sampled row of its half; an edge whose half has no
// scanline is zeroed. `columnShift` is -1 for right-to-left spans, else 0.
struct EdgeStarts {
  __m128 startX, startY;   // lanes top, top, middle
  __m128 dx, dy;           // lanes long, upper, lower
  bool hasRows[2];         // the upper, the lower half
};

// AllEdges: the upper and lower edges in real columns, and all three in the
// span direction, which the specialised fills do not read.
template <bool AllEdges>
[[gnu::always_inline]] inline void setUpEdges(FillTriangle* tri, const EdgeStarts& e, int32_t columnShift) {
  static_assert(offsetof(FillEdge, frac) == 4 && offsetof(FillEdge, step) == 8 &&
                offsetof(FillEdge, fracStep) == 16 && sizeof(FillEdge) == 20);
  static_assert(offsetof(FillTriangle, upperEdge) == offsetof(FillTriangle, longEdge) + sizeof(FillEdge) &&
                offsetof(FillTriangle, lowerEdge) == offsetof(FillTriangle, upperEdge) + sizeof(FillEdge) &&
                offsetof(FillTriangle, spanUpper) == offsetof(FillTriangle, spanLong) + sizeof(FillEdge) &&
                offsetof(FillTriangle, spanLower) == offsetof(FillTriangle, spanUpper) + sizeof(FillEdge));
  const __m128 zero = _mm_setzero_ps();
  const __m128 slope = _mm_andnot_ps(_mm_cmpeq_ps(e.dy, zero), _mm_div_ps(e.dx, e.dy));
  // The centre of each edge's first row, r + 6145.0 for the row r of its
  // upper end: the truncated (floored) y plus one.
  const __m128 centre = _mm_add_ps(_mm_cvtepi32_ps(_mm_cvttps_epi32(e.startY)), _mm_set1_ps(1.0f));
  const __m128 dyStart = _mm_sub_ps(centre, e.startY);
  const __m128 x = _mm_add_ps(e.startX, _mm_mul_ps(dyStart, slope));

  // x lies between its edge's ends, a positive float: truncation floors it,
  // and the floor less 6144 is the edge's column.
  const __m128i floorX = _mm_cvttps_epi32(x);
  const __m128i frac =
      fractionOfThreePlus4(_mm_add_ps(_mm_sub_ps(x, _mm_cvtepi32_ps(floorX)), _mm_set1_ps(3.0f)));
  const __m128i whole = _mm_cvttps_epi32(slope);
  const __m128i wholeNext =
      _mm_add_epi32(whole, _mm_or_si128(_mm_castps_si128(_mm_cmplt_ps(slope, zero)), _mm_set1_epi32(1)));
  const __m128i fracStep =
      fractionOfThreePlus4(_mm_add_ps(_mm_sub_ps(slope, _mm_cvtepi32_ps(whole)), _mm_set1_ps(3.0f)));

  // The walk's form of the three edges (see WalkEdges); the lanes of a half
  // without scanlines are never read.
  const __m128i spanward = _mm_set1_epi32(columnShift);
  auto inSpanDirection = [spanward](__m128i v) { return _mm_sub_epi32(_mm_xor_si128(v, spanward), spanward); };
  const __m128i column = _mm_add_epi32(floorX, _mm_set1_epi32(columnShift - 6144));
  const __m128i spanStep0 = inSpanDirection(whole), spanStep1 = inSpanDirection(wholeNext);
  const __m128i up =
      _mm_or_si128(_mm_cmpgt_epi32(spanStep1, spanStep0), _mm_cmpeq_epi32(fracStep, _mm_setzero_si128()));
  const __m128i mirrored = _mm_cmpeq_epi32(up, _mm_srai_epi32(fracStep, 31));
  WalkEdges& walk = tri->walk;
  _mm_store_si128(reinterpret_cast<__m128i*>(walk.x), inSpanDirection(column));
  _mm_store_si128(reinterpret_cast<__m128i*>(walk.frac),
                  _mm_add_epi32(_mm_xor_si128(_mm_slli_epi32(frac, 1), mirrored), mirrored));
  _mm_store_si128(reinterpret_cast<__m128i*>(walk.base),
                  _mm_or_si128(_mm_and_si128(up, spanStep0), _mm_andnot_si128(up, spanStep1)));
  _mm_store_si128(reinterpret_cast<__m128i*>(walk.fracStep),
                  _mm_sub_epi32(_mm_xor_si128(_mm_slli_epi32(fracStep, 1), mirrored), mirrored));
  walk.longCarryFlip = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_andnot_si128(up, _mm_set1_epi32(1))));

  if constexpr (AllEdges) {
    const __m128i keep = _mm_setr_epi32(-1, e.hasRows[0] ? -1 : 0, e.hasRows[1] ? -1 : 0, 0);
    __m128 words[4] = {_mm_castsi128_ps(_mm_and_si128(column, keep)), _mm_castsi128_ps(_mm_and_si128(frac, keep)),
                       _mm_castsi128_ps(_mm_and_si128(whole, keep)), _mm_castsi128_ps(_mm_and_si128(wholeNext, keep))};
    const __m128i steps = _mm_and_si128(fracStep, keep);
    // Edge i's x, frac, step[0] and step[1] in words[i]; in the span direction
    // x and the steps negated right to left: (v ^ -1) + 1.
    _MM_TRANSPOSE4_PS(words[0], words[1], words[2], words[3]);
    const __m128i flip = _mm_and_si128(spanward, _mm_setr_epi32(-1, 0, -1, -1));
    FillEdge* real = &tri->longEdge;
    FillEdge* span = &tri->spanLong;
    auto storeEdge = [&](__m128 words, int i, __m128i fracStepLane) {
      const __m128i edge = _mm_castps_si128(words);
      const uint32_t fracStep = static_cast<uint32_t>(_mm_cvtsi128_si32(fracStepLane));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(&real[i]), edge);
      real[i].fracStep = fracStep;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(&span[i]), _mm_sub_epi32(_mm_xor_si128(edge, flip), flip));
      span[i].fracStep = fracStep;
    };
    storeEdge(words[0], 0, steps);
    storeEdge(words[1], 1, _mm_shuffle_epi32(steps, 1));
    storeEdge(words[2], 2, _mm_shuffle_epi32(steps, 2));
  } else {
    // The long edge in real columns, for the cursors and the planes.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&tri->longEdge),
                     _mm_unpacklo_epi64(_mm_unpacklo_epi32(column, frac), _mm_unpacklo_epi32(whole, wholeNext)));
    tri->longEdge.fracStep = static_cast<uint32_t>(_mm_cvtsi128_si32(fracStep));
  }
  tri->longSlope = _mm_cvtss_f32(slope);
  tri->dyTop = _mm_cvtss_f32(dyStart);
}

// The body of __glSetUpFillTriangle, for the fills that inline it; without
// AllEdges only the long edge in real columns and the walk's edges.
template <bool AllEdges = true>
[[gnu::always_inline]] inline FillSetUp setUpTriangle(FillTriangle* tri, const VertexRecord* a,
                                                      const VertexRecord* b, const VertexRecord* c) {
  SnappedCorners s;
  if (!snapCorners(s, a, b, c)) return FillSetUp::OutOfRange;

  // Sort on the patterns (positive floats order as their patterns); equal
  // values keep their order: three equal y give top a, mid c, bottom b.
  auto yOf = [&s](ptrdiff_t i) { return static_cast<int32_t>(s.xy[2 * i + 1]); };
  const bool bAboveA = yOf(1) < yOf(0);
  ptrdiff_t top = bAboveA ? 1 : 0, other = bAboveA ? 0 : 1;
  const bool cAboveTop = yOf(2) < yOf(top);
  ptrdiff_t mid = cAboveTop ? top : 2;
  top = cAboveTop ? 2 : top;
  const bool otherAboveMid = yOf(other) < yOf(mid);
  const ptrdiff_t bottom = otherAboveMid ? mid : other;
  mid = otherAboveMid ? other : mid;

  // x, y of the top and middle corners, and of the bottom and middle ones.
  auto corner = [&s](ptrdiff_t i) {
    return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&s.xy[2 * i])));
  };
  const __m128 topMid = _mm_movelh_ps(corner(top), corner(mid));
  const __m128 bottomMid = _mm_movelh_ps(corner(bottom), corner(mid));
  // Each edge from its upper end: long, upper and lower in lanes 0 to 2.
  const __m128 startX = _mm_shuffle_ps(topMid, topMid, _MM_SHUFFLE(2, 2, 0, 0));
  const __m128 startY = _mm_shuffle_ps(topMid, topMid, _MM_SHUFFLE(3, 3, 1, 1));
  const __m128 dx = _mm_sub_ps(_mm_shuffle_ps(bottomMid, bottomMid, _MM_SHUFFLE(0, 0, 2, 0)), startX);
  const __m128 dy = _mm_sub_ps(_mm_shuffle_ps(bottomMid, bottomMid, _MM_SHUFFLE(1, 1, 3, 1)), startY);

  // The deltas of snapped coordinates are exact, and so is the double area
  // dx1 * dyL - dy1 * dxL before it is stored as a float: its sign is always
  // right.
  const __m128d longUpperDx = _mm_cvtps_pd(dx), longUpperDy = _mm_cvtps_pd(dy);
  const __m128d products = _mm_mul_pd(longUpperDx, _mm_shuffle_pd(longUpperDy, longUpperDy, 1));
  const __m128d doubleArea = _mm_sub_sd(_mm_unpackhi_pd(products, products), products);
  const float area = _mm_cvtss_f32(_mm_cvtsd_ss(_mm_setzero_ps(), doubleArea));
  if ((floatBits(area) & 0x7fffffffu) == 0) return FillSetUp::Empty;

  const VertexRecord* records[3] = {a, b, c};
  tri->first = a;
  tri->top = records[top];
  tri->mid = records[mid];
  tri->bottom = records[bottom];
  tri->topX = _mm_cvtss_f32(startX);
  tri->topY = _mm_cvtss_f32(startY);
  tri->dxL = _mm_cvtss_f32(dx);
  tri->dyL = _mm_cvtss_f32(dy);
  tri->dx1 = _mm_cvtss_f32(_mm_shuffle_ps(dx, dx, 1));
  tri->dy1 = _mm_cvtss_f32(_mm_shuffle_ps(dy, dy, 1));
  tri->area = area;
  const int32_t columnShift = static_cast<int32_t>(floatBits(area)) >> 31;
  tri->pixelStep = columnShift | 1;

  tri->yTop = s.row[top];
  tri->yMid = s.row[mid];
  tri->endY = s.row[bottom];

  // A half without scanlines has its edge zeroed: no walk steps it.
  setUpEdges<AllEdges>(tri, {startX, startY, dx, dy, {tri->yTop < tri->yMid, tri->yMid < tri->endY}},
                       columnShift);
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
  __glFillAsSetUp(ctx, setUpTriangle<false>(&tri, a, b, c), tri, Body, [&] {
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
