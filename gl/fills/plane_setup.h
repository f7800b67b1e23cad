// The set-up that every interpolated plane of a fill shares: one reciprocal
// of the area, the normalised edge deltas rounded once to single precision,
// and the offsets from the top vertex to the centre of the first pixel.
// Every plane of every member is formed from these same terms, so a pixel
// gets the same depth whichever member draws it.
#pragma once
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
