// The routine of the colour-index triangle fills, instantiated per key by the
// ci_triangle_fills_*.cpp files. It shares the scan conversion, the cursors,
// the planes and the walk of the RGBA fills; the colour is one 16.16 index in
// colorIter red, and the flat index goes to flatPixel unpacked.
#pragma once
#include "ci_triangle_fill.h"
#include "gl/state/float_conversion.h"
#include "rgba_triangle_fill_body.h"

namespace ci_fill {

template <uint32_t Key>
struct Planes : rgba_fill::Planes<Key> {
  using Base = rgba_fill::Planes<Key>;
  static_assert(!Base::kAlpha);

  // Every stepped plane is set up alone, and finished and started after.
  [[gnu::always_inline]] static void forEachPlaneToFinish(SpanletRecord& rec, auto&& op) {
    forEachSteppedPlane(rec, op);
  }

  [[gnu::always_inline]] static void forEachSteppedPlane(SpanletRecord& rec, auto&& op) {
    if constexpr (Base::kDepth) op(rec.spanZ);
    if constexpr (Base::kSmooth) op(rec.colorIter[0]);
    Base::forEachTexturePlane(rec, op);
  }
};

// The index of a colour in the buffer's units, held to the range of a 32-bit
// index as the stores hold it, so that the 16.16 conversion stays exact: a
// flat 1e10 saturates and then wraps like any index. Smooth planes take it in
// single precision, where the bound rounds to 2^32.
inline double indexOf(const RenderingContext* ctx, const GLfloat* color) {
  return __glClampRange(static_cast<double>(color[0]) * ctx->colorScale[ConstRed], -2147483648.0, 4294967295.0);
}
inline float planeIndexOf(const RenderingContext* ctx, const GLfloat* color) {
  return static_cast<float>(indexOf(ctx, color));
}

// s/w, t/w and q/w of unit 0; the coordinates are taken as they are when the
// texture-coordinate stage has divided them already.
inline void perspectiveTexturePoint(const VertexRecord* v, bool divided, float out[3]) {
  const float w = divided ? 1.0f : v->invW;
  out[0] = v->texCoords[0][0] * w;
  out[1] = v->texCoords[0][1] * w;
  out[2] = v->texCoords[0][3] * w;
}

template <uint32_t Key>
[[gnu::always_inline]] inline void setUpPlanes(SpanletRecord& rec, RenderingContext* ctx, const FillTriangle& tri) {
  using P = Planes<Key>;
  rgba_fill::setUpCursors<P>(rec, ctx, tri);

  if constexpr (!P::kSmooth) {
    rec.colorIter[0].value = toFixed16(indexOf(ctx, rgba_fill::flatColorOf(ctx, tri)) + P::kColorBias);
    if constexpr (!P::kDither) rec.flatPixel = static_cast<uint32_t>(static_cast<int32_t>(rec.colorIter[0].value) >> 16);
  }
  if constexpr (P::kInterpolates) {
    PlaneTerms terms = planeTermsOf(tri);
    if constexpr (P::kDepth) rgba_fill::setUpScaledDepthPlane(rec, ctx, tri, terms);
    if constexpr (P::kSmooth)
      setUpFixed16Plane(rec.colorIter[0], terms, planeIndexOf(ctx, tri.top->colorPtr),
                        planeIndexOf(ctx, tri.mid->colorPtr), planeIndexOf(ctx, tri.bottom->colorPtr), P::kColorBias);
    if constexpr (P::kTexture) rgba_fill::describeLevelZero(rec, ctx);
    if constexpr (P::kAffine) rgba_fill::setUpAffineTexturePlanes(rec, tri, terms);
    if constexpr (P::kPerspective) {
      const bool divided = (ctx->rasterModeFlags & RasterTexCoordsDivided) != 0;
      float top[3], mid[3], bottom[3];
      perspectiveTexturePoint(tri.top, divided, top);
      perspectiveTexturePoint(tri.mid, divided, mid);
      perspectiveTexturePoint(tri.bottom, divided, bottom);
      setUpFloatPlane(rec.texSQ, terms, top[0], mid[0], bottom[0]);
      setUpFloatPlane(rec.texTQ, terms, top[1], mid[1], bottom[1]);
      setUpFloatPlane(rec.texQ, terms, top[2], mid[2], bottom[2]);
    }
  }

  rgba_fill::finishSetUp<P>(rec, ctx, tri);
}

}  // namespace ci_fill

template <uint32_t Key>
void __glFillTriangleCi(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  __glFillTriangleInlined<&rgba_fill::drawTriangle<Key, ci_fill::Planes<Key>, &ci_fill::setUpPlanes<Key>>>(ctx, a, b, c);
}

#define INSTANTIATE_CI_TRIANGLE_FILL(key) \
  template void __glFillTriangleCi<key>(RenderingContext*, VertexRecord*, VertexRecord*, VertexRecord*);

#define INSTANTIATE_CI_TRIANGLE_FILL_GROUP(group) FOR_EACH_FILL_KEY_OF_GROUP(INSTANTIATE_CI_TRIANGLE_FILL, group)
