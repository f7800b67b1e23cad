// What the software points and lines share: a vertex read into fragment
// units, and the fragment store that never writes outside the clip box.
#pragma once
#include <cmath>
#include "frame_buffers.h"

// A vertex in fragment units: window x and y as they stand (pixel i covers
// [i, i + 1)), z in depth-buffer units, the colour in colour-buffer units
// (the index in the first word for colour index).
struct PreparedVertex {
  double x, y, z;
  GLfloat color[4];
};

inline PreparedVertex __glPrepareVertex(const RenderingContext* ctx, const VertexRecord* v) {
  static constexpr ColorConstantIndex kChannel[4] = {ConstRed, ConstGreen, ConstBlue, ConstAlpha};
  PreparedVertex p{};
  p.x = v->winCoords[0];
  p.y = v->winCoords[1];
  p.z = double(v->winCoords[2]) * ctx->depthScale;
  const bool rgba = ctx->rasterModeFlags & RasterRgba;
  for (int i = 0; i < 4; ++i) {
    const GLfloat c = v->colorPtr ? v->colorPtr[i] : 0.0f;
    p.color[i] = rgba ? c * ctx->colorScale[kChannel[i]] : c;
  }
  return p;
}

// Window positions far beyond any drawable (or not numbers) draw nothing.
inline bool __glOnWindowScale(const PreparedVertex& p) { return std::fabs(p.x) <= 1e9 && std::fabs(p.y) <= 1e9; }

// storeFragment, or the clipped plain store when storeFragment is the plain
// colour write (which makes no clip-box test).
inline FragmentStoreProc __glClippedFragmentStore(const RenderingContext* ctx) {
  return ctx->storeFragment == ctx->writeFragmentColor ? __glStoreFragmentClipped : ctx->storeFragment;
}

// Depth values are held to the buffer's range before truncation.
inline uint32_t __glFragmentDepth(double z) {
  if (!(z > 0.0)) return 0;
  if (z >= 4294967295.0) return 0xFFFFFFFFu;
  return uint32_t(z);
}

// The half-open span [lo, hi) of integers clipped to [boxLo, boxHi), in 64 bits.
struct ClippedRange {
  int64_t lo, hi;
  bool empty() const { return lo >= hi; }
};
inline ClippedRange __glClipRange(int64_t lo, int64_t hi, int32_t boxLo, int32_t boxHi) {
  return {lo > boxLo ? lo : boxLo, hi < boxHi ? hi : boxHi};
}
