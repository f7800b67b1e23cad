// The geometry of one light at one vertex, shared by the general lighting
// procedures: direction, distance attenuation and the spot factor.
#include <cmath>
#include "gl/geometry/matrix.h"
#include "lighting.h"
#include "specular_tables.h"

void __glVectorBetweenPoints(float out[3], const float p[4], const float q[4]) {
  // A w of zero marks a point at infinity; since -0.0f == 0.0f, a w of -0 takes the same path.
  const bool pAtInfinity = p[3] == 0.0f, qAtInfinity = q[3] == 0.0f;
  for (int i = 0; i < 3; ++i) {
    // With both points finite, the difference is multiplied out instead of divided, so it comes
    // scaled by p[3] * q[3]: x 1 with w 1 and x 4 with w 2 give 4 * 1 - 1 * 2 = 2, where the true
    // difference is 1.
    if (pAtInfinity == qAtInfinity) out[i] = pAtInfinity ? q[i] - p[i] : q[i] * p[3] - p[i] * q[3];
    else out[i] = qAtInfinity ? q[i] : -p[i];
  }
}

// Zero (and NaN) lengths give the zero vector.
void __glNormalizeFast(float out[3], const float in[3]) { __glNormalizeVector(out, in); }

void __glEyeDirection(const RenderingContext* ctx, const VertexRecord* v, float out[3]) {
  if (!ctx->lightModelLocalViewer) {
    out[0] = out[1] = 0.0f;
    out[2] = 1.0f;
    return;
  }
  // The eye is the origin of eye space, so the negated position points at it.
  const float towardsEye[3] = {-v->eyeCoords[0], -v->eyeCoords[1], -v->eyeCoords[2]};
  __glNormalizeFast(out, towardsEye);
}

void __glHalfwayVector(float out[3], const float towards[3], const float eye[3]) {
  const float sum[3] = {towards[0] + eye[0], towards[1] + eye[1], towards[2] + eye[2]};
  __glNormalizeFast(out, sum);
}

bool __glLightAtVertex(const RenderingContext*, const LightDerivedState* d, const VertexRecord* v,
                       LightAtVertex* out) {
  float vp[3];
  __glVectorBetweenPoints(vp, v->eyeCoords, d->eyePosition);
  __glNormalizeFast(out->towards, vp);
  float a = 1.0f;
  // A light with w 0 has no distance, so it keeps the factor 1 until the spot test.
  if (d->eyePosition[3] != 0.0f) {
    const float k0 = d->attenuation[0], k1 = d->attenuation[1], k2 = d->attenuation[2];
    if (k1 == 0.0f && k2 == 0.0f) {
      a = d->constantReciprocal;
    } else {
      // For example, k0 = 1, k1 = 0, k2 = 0.25 at distance 2 sum to 2 and give a = 0.5. A zero sum
      // gives 0 instead of a division by zero, and the last line then drops the light.
      const float distance = std::sqrt(__glDot3(vp, vp));
      const float sum = k0 + k1 * distance + k2 * distance * distance;
      a = sum == 0.0f ? 0.0f : 1.0f / sum;
    }
  }
  if (d->isSpot) {
    const float s = -__glDot3(out->towards, d->spotDirectionEye);
    // The negated test also rejects a NaN. A vertex at the light's own position has a zero
    // direction, so s is zero and a spot drops it. This return leaves out->attenuation unset, so
    // callers must skip the light.
    if (!(s > 0.0f) || s < d->spotTableMinimum || s < d->spotCosCutoff) return false;
    const float f = __glSpecularLookup(d->spotTableValues, d->spotTableMinimum, d->spotTableScale, s);
    // A negative lookup result leaves the attenuation as it was.
    if (f >= 0.0f) a *= f;
  }
  out->attenuation = a;
  return a > 0.0f;
}
