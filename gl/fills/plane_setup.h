// The set-up that every interpolated plane of a fill shares: one reciprocal
// of the area, the normalised edge deltas rounded once to single precision,
// and the offsets from the top vertex to the centre of the first pixel.
// Every plane of every member is formed from these same terms, so a pixel
// gets the same depth whichever member draws it.
#pragma once
#include <emmintrin.h>
#include <cstddef>
#include "fill_arithmetic.h"
#include "spanlet_record.h"
#include "triangle_setup.h"

struct PlaneTerms {
  float ex, ey;        // long edge deltas times 1/area
  float fx, fy;        // upper short edge deltas times 1/area
  double dxc;          // top vertex to the first pixel's centre, in x
  float dyTop;         // and in y
  int32_t longStep0;   // columns the long edge moves without carry (unnegated)
  bool longSlopeNegative;
};

inline PlaneTerms planeTermsOf(const FillTriangle& tri) {
  PlaneTerms t;
  float inv = 1.0f / tri.area;
  t.ex = tri.dxL * inv;
  t.ey = tri.dyL * inv;
  t.fx = tri.dx1 * inv;
  t.fy = tri.dy1 * inv;
  t.dxc = (static_cast<double>(tri.longEdge.x) + 6145.0) - static_cast<double>(tri.topX);
  t.dyTop = tri.dyTop;
  t.longStep0 = tri.longEdge.step[0];
  t.longSlopeNegative = tri.longSlope < 0.0f;
  return t;
}

// Change per pixel to the right (gx) and per scanline down (gy) of an
// attribute with the values vT, vM, vB at the top, middle and bottom vertex.
struct PlaneGradient {
  float gx, gy;
};

inline PlaneGradient gradientOf(const PlaneTerms& t, float vT, float vM, float vB) {
  float d1 = vM - vT;
  float d2 = vB - vT;
  return {d1 * t.ey - d2 * t.fy, d2 * t.fx - d1 * t.ex};
}

// The attribute at the centre of the first pixel of the first span.
inline double planeStart(const PlaneTerms& t, float vT, PlaneGradient g) {
  return static_cast<double>(vT) + static_cast<double>(g.gx) * t.dxc +
         static_cast<double>(g.gy) * static_cast<double>(t.dyTop);
}

inline double rowStepOf(const PlaneTerms& t, PlaneGradient g) {
  return static_cast<double>(t.longStep0) * static_cast<double>(g.gx) + static_cast<double>(g.gy);
}

inline void setCarryRowStep(Interpolant16& p, const PlaneTerms& t) {
  p.rowStep[1] = t.longSlopeNegative ? p.rowStep[0] - p.slope : p.rowStep[0] + p.slope;
}

// A 16.16 plane: colours (bias 1/2, or 1/32 when dithered) and affine texture
// coordinates (no bias). The bias goes on the start value only.
inline void setUpFixed16Plane(Interpolant16& p, const PlaneTerms& t, float vT, float vM, float vB,
                              double bias) {
  PlaneGradient g = gradientOf(t, vT, vM, vB);
  p.rowValue = toFixed16(planeStart(t, vT, g) + bias);
  p.slope = toFixed16(g.gx);
  p.rowStep[0] = toFixed16(rowStepOf(t, g));
  setCarryRowStep(p, t);
}

// Up to four 16.16 planes set up together, plane i from lane i of vT, vM and
// vB: lane by lane the arithmetic of setUpFixed16Plane, in the same order and
// precision, so every word comes out the same. With DepthInLane0, lane 0 is
// the depth plane instead, as setUpDepthPlane sets it up: whole units, the
// start biased by 1/2 and held to the unsigned range. The planes come out
// finished for spans right to left where `flip` is all ones (left to right
// where it is zero).
template <int Count, bool DepthInLane0 = false>
[[gnu::always_inline]] inline void setUpFixed16Planes(Interpolant16* p, const PlaneTerms& t, __m128 vT, __m128 vM,
                                                      __m128 vB, double bias, __m128i flip) {
  static_assert(Count >= 1 && Count <= 4 && (!DepthInLane0 || Count >= 2));
  const __m128 d1 = _mm_sub_ps(vM, vT);
  const __m128 d2 = _mm_sub_ps(vB, vT);
  const __m128 gx = _mm_sub_ps(_mm_mul_ps(d1, _mm_set1_ps(t.ey)), _mm_mul_ps(d2, _mm_set1_ps(t.fy)));
  const __m128 gy = _mm_sub_ps(_mm_mul_ps(d2, _mm_set1_ps(t.fx)), _mm_mul_ps(d1, _mm_set1_ps(t.ex)));

  const __m128d dxc = _mm_set1_pd(t.dxc);
  const __m128d dyTop = _mm_set1_pd(static_cast<double>(t.dyTop));
  const __m128d longStep0 = _mm_set1_pd(static_cast<double>(t.longStep0));
  const __m128d fixedBias = _mm_set1_pd(103079215104.0);   // as toFixed16
  const __m128d integerBias = _mm_set1_pd(6755399441055744.0);   // as toInteger
  // The rounding and start bias of the lanes of half h.
  const __m128d roundingOf[2] = {DepthInLane0 ? _mm_move_sd(fixedBias, integerBias) : fixedBias, fixedBias};
  const __m128d startBiasOf[2] = {DepthInLane0 ? _mm_set_pd(bias, 0.5) : _mm_set1_pd(bias), _mm_set1_pd(bias)};
  // Lanes 0 and 1 (half 0) or 2 and 3 (half 1) in double precision.
  auto half = [](__m128 v, int h) { return _mm_cvtps_pd(h == 0 ? v : _mm_movehl_ps(v, v)); };
  auto start = [&](int h) {
    __m128d v = _mm_add_pd(half(vT, h), _mm_mul_pd(half(gx, h), dxc));
    v = _mm_add_pd(v, _mm_mul_pd(half(gy, h), dyTop));
    v = _mm_add_pd(v, startBiasOf[h]);
    if (DepthInLane0 && h == 0) {
      // As toSaturatedInteger: not above 0 (or not a number) gives 0.
      const __m128d held = _mm_min_pd(_mm_max_pd(v, _mm_setzero_pd()), _mm_set1_pd(4294967295.0));
      v = _mm_move_sd(v, held);
    }
    return _mm_add_pd(v, roundingOf[h]);
  };
  auto rowStep = [&](int h) {
    return _mm_add_pd(_mm_add_pd(_mm_mul_pd(longStep0, half(gx, h)), half(gy, h)), roundingOf[h]);
  };
  auto slope = [&](int h) { return _mm_add_pd(half(gx, h), roundingOf[h]); };
  // The low words of the four doubles: the fixed-point values of the lanes.
  auto lowWords = [](__m128d lanes01, __m128d lanes23) {
    return _mm_castps_si128(_mm_shuffle_ps(_mm_castpd_ps(lanes01), _mm_castpd_ps(lanes23), _MM_SHUFFLE(2, 0, 2, 0)));
  };
  const __m128i slopes = lowWords(slope(0), slope(1));
  const __m128i steps = lowWords(rowStep(0), rowStep(1));
  const __m128i carrySteps = t.longSlopeNegative ? _mm_sub_epi32(steps, slopes) : _mm_add_epi32(steps, slopes);

  // Finished as finishPlane and startWalk leave a plane: the slope along the
  // span (negated where flip is all ones), the chunk slope, and the value
  // at the first pixel.
  const __m128i spanSlopes = _mm_sub_epi32(_mm_xor_si128(slopes, flip), flip);
  const __m128i chunkSlopes = _mm_slli_epi32(spanSlopes, 5);

  // Plane i takes lane i of each: value, rowValue, slope and chunkSlope are
  // adjacent words, and so are the two row steps.
  static_assert(offsetof(Interpolant16, rowValue) == offsetof(Interpolant16, value) + sizeof(uint32_t) &&
                offsetof(Interpolant16, slope) == offsetof(Interpolant16, value) + 2 * sizeof(uint32_t) &&
                offsetof(Interpolant16, chunkSlope) == offsetof(Interpolant16, value) + 3 * sizeof(uint32_t));
  const __m128i values = lowWords(start(0), start(1));
  const __m128i valuePairs[2] = {_mm_unpacklo_epi32(values, values), _mm_unpackhi_epi32(values, values)};
  const __m128i slopePairs[2] = {_mm_unpacklo_epi32(spanSlopes, chunkSlopes),
                                 _mm_unpackhi_epi32(spanSlopes, chunkSlopes)};
  const __m128i rowSteps[2] = {_mm_unpacklo_epi32(steps, carrySteps), _mm_unpackhi_epi32(steps, carrySteps)};
  auto storePlane = [&](int i) {
    const __m128i words = (i & 1) ? _mm_unpackhi_epi64(valuePairs[i >> 1], slopePairs[i >> 1])
                                  : _mm_unpacklo_epi64(valuePairs[i >> 1], slopePairs[i >> 1]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&p[i].value), words);
    const __m128i steps = rowSteps[i >> 1];
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p[i].rowStep), (i & 1) ? _mm_unpackhi_epi64(steps, steps) : steps);
  };
  storePlane(0);
  if constexpr (Count > 1) storePlane(1);
  if constexpr (Count > 2) storePlane(2);
  if constexpr (Count > 3) storePlane(3);
}

// The depth plane in whole depth-buffer units, the start value held to the
// unsigned range.
inline void setUpDepthPlane(Interpolant16& p, const PlaneTerms& t, float zT, float zM, float zB) {
  PlaneGradient g = gradientOf(t, zT, zM, zB);
  p.rowValue = toSaturatedInteger(planeStart(t, zT, g) + 0.5);
  p.slope = toInteger(g.gx);
  p.rowStep[0] = toInteger(rowStepOf(t, g));
  setCarryRowStep(p, t);
}

// A float plane of the perspective texture coordinates.
inline void setUpFloatPlane(PlaneInterpolant& p, const PlaneTerms& t, float vT, float vM, float vB) {
  PlaneGradient g = gradientOf(t, vT, vM, vB);
  p.rowValue = static_cast<float>(planeStart(t, vT, g));
  p.slope = g.gx;
  p.ySlope = g.gy;
  p.rowStep[0] = static_cast<float>(t.longStep0) * g.gx + g.gy;
  p.rowStep[1] = t.longSlopeNegative ? p.rowStep[0] - g.gx : p.rowStep[0] + g.gx;
}

// After the set-up: per-pixel steps point along the span, chunk steps follow.
inline void finishPlane(Interpolant16& p, bool rightToLeft) {
  if (rightToLeft) p.slope = 0u - p.slope;
  p.chunkSlope = p.slope << 5;
}

inline void finishPlane(PlaneInterpolant& p, bool rightToLeft) {
  if (rightToLeft) p.slope = -p.slope;
  p.chunkSlope = p.slope * 32.0f;
  p.halfChunkSlope = p.slope * 16.0f;
}

// Per-span, per-chunk and per-scanline stepping of the plane words.
inline void startSpan(Interpolant16& p) { p.value = p.rowValue; }
inline void startSpan(PlaneInterpolant& p) { p.value = p.rowValue; }
inline void nextChunk(Interpolant16& p) { p.value += p.chunkSlope; }
inline void nextChunk(PlaneInterpolant& p) { p.value += p.chunkSlope; }
inline void nextRow(Interpolant16& p, uint32_t carry) { p.rowValue += p.rowStep[carry]; }
inline void nextRow(PlaneInterpolant& p, uint32_t carry) { p.rowValue += p.rowStep[carry]; }

// The same stepping with fewer words moved: a 16.16 word steps its chunk
// value itself from row to row, and a span of several chunks winds it back
// (modulo 2^32, so exactly to the row's value); a float plane starts every
// span from its row value, which alone is stepped.
inline void startWalk(Interpolant16& p) { p.value = p.rowValue; }
inline void startWalk(PlaneInterpolant&) {}
inline void startRowSpan(Interpolant16&) {}
inline void startRowSpan(PlaneInterpolant& p) { p.value = p.rowValue; }
inline void rewindChunks(Interpolant16& p, uint32_t chunks) { p.value -= chunks * p.chunkSlope; }
inline void rewindChunks(PlaneInterpolant&, uint32_t) {}
inline void advanceRow(Interpolant16& p, uint32_t carry) { p.value += p.rowStep[carry]; }
inline void advanceRow(PlaneInterpolant& p, uint32_t carry) { p.rowValue += p.rowStep[carry]; }
