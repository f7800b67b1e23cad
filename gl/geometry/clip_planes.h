// The planes a primitive is clipped against, the distances that decide
// inside and outside, and the window transform of clip-made vertices. The
// vertex path's clip codes use the same distances, so a vertex is outside
// a plane here exactly when its code says so.
#pragma once
#include "rendering_context.h"

// View-volume planes (a, b, c, d) in clip-code bit order: left, right,
// bottom, top, near, far.
inline constexpr float FrustumClipPlanes[6][4] = {
    {1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1},
};

// Distance of eye coordinates e from a user plane p.
inline float __glUserPlaneDistance(const float* p, const float* e) {
  return p[0] * e[0] + p[1] * e[1] + p[2] * e[2] + p[3] * e[3];
}

// Distance of clip coordinates c from view-volume plane k; only the plane's
// axis and w take part, so that x + w < 0 exactly when x < −w.
inline float __glFrustumPlaneDistance(int k, const float* c) {
  const int axis = k >> 1;
  return FrustumClipPlanes[k][axis] * c[axis] + FrustumClipPlanes[k][3] * c[3];
}

// The user-plane bits of a clip code (shifted down by 22) that name planes
// the context has.
inline uint32_t __glUserPlaneCodeMask(const RenderingContext* ctx) {
  const int32_t planes = ctx->maxClipPlanes;
  return planes >= 10 ? 0x3FFu : planes <= 0 ? 0u : (1u << planes) - 1;
}

// A distance of −0 counts as inside, like +0: the clip codes mark a vertex
// only for a distance below zero, and the clipper agrees with them.
inline bool __glInsidePlane(float distance) { return distance >= 0.0f; }

// near + t (far − near), worked in double so that t = 0 gives near and
// t = 1 gives far exactly. Every value of a cut vertex is made this way, so
// both triangles of a shared edge cut it at the same point.
inline float __glClipMix(float far, float near, float t) {
  return static_cast<float>(static_cast<double>(near) +
                            static_cast<double>(t) * (static_cast<double>(far) - static_cast<double>(near)));
}

// The cut parameter from the inside distance `in` and the outside one `out`.
inline float __glCutParameter(float in, float out) {
  const float difference = in - out;
  return difference == 0.0f ? 0.0f : in / difference;
}

// Window coordinates, 1/w and (with divided texture coordinates) the divided
// s, t, q of a vertex made by a clipper; `units` is how many texture units'
// coordinates to divide. Polygons clamp x and y to the viewport's span.
void __glProjectClipMadeVertex(RenderingContext* ctx, VertexRecord* v, bool clamp, int units);
