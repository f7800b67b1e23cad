// Colour-index lighting of one vertex face: diffuse and specular sums of the
// lights' luminances, mapped between the material's three indexes.
#include "lighting.h"
#include "specular_tables.h"

namespace {
// One scalar per term is enough, because an index has no red, green or blue to keep apart; each
// light adds its luminances here.
struct Sums {
  float diffuse = 0.0f;
  float specular = 0.0f;
};

void addLight(Sums* sums, const LightDerivedState* d, const MaterialDerivedState* r, float nDotL, float nDotH,
              float attenuation) {
  // A light behind the face adds no specular either, even if its halfway vector faces the normal.
  // The negated test catches NaN too.
  if (!(nDotL > 0.0f)) return;
  sums->diffuse += nDotL * d->diffuseLuminance * attenuation;
  const float f = __glSpecularLookup(r->specularValues, r->specularMinimum, r->specularScale, nDotH);
  if (f >= 0.0f) sums->specular += f * d->specularLuminance * attenuation;
}

// Uses the direction and halfway vector stored with the light, so nothing is normalized per vertex
// and the attenuation is 1.
void addSimpleLight(Sums* sums, const LightDerivedState* d, const MaterialDerivedState* r, const float n[3]) {
  addLight(sums, d, r, __glDot3(n, d->directionUnit), __glDot3(n, d->halfwayUnit), 1.0f);
}

// With kGeneral false, the first branch of the loop takes every light and the eye direction is not
// computed.
template <bool kGeneral>
void lightIndex(RenderingContext* ctx, int32_t face, VertexRecord* v) {
  const MaterialState* m = face ? &ctx->backMaterial : &ctx->frontMaterial;
  const MaterialDerivedState* r = face ? &ctx->backMaterialDerived : &ctx->frontMaterialDerived;
  // The back face is lit with the reversed normal.
  const float sign = face ? -1.0f : 1.0f;
  const float n[3] = {sign * v->normal[0], sign * v->normal[1], sign * v->normal[2]};
  Sums sums;
  float eye[3] = {0.0f, 0.0f, 1.0f};
  if constexpr (kGeneral) __glEyeDirection(ctx, v, eye);
  for (const LightDerivedState* d = ctx->enabledLights; d; d = d->nextEnabled) {
    // Even the general procedure takes the short path for a light that does not need more. A
    // vertex with w 0 may not: the direction between two points at infinity depends on the vertex,
    // so the stored one does not hold.
    if (!kGeneral || (!d->needsGeneral && v->eyeCoords[3] != 0.0f)) {
      addSimpleLight(&sums, d, r, n);
      continue;
    }
    LightAtVertex at;
    if (!__glLightAtVertex(ctx, d, v, &at)) continue;
    float h[3];
    __glHalfwayVector(h, at.towards, eye);
    addLight(&sums, d, r, __glDot3(n, at.towards), __glDot3(n, h), at.attenuation);
  }
  // Stored ambient, specular, diffuse.
  const float specularIndex = m->colorIndexes[1];
  float index = specularIndex;
  // At a specular sum of 1 or more the index stays at the specular one, which is also the upper
  // limit below.
  if (sums.specular < 1.0f) {
    // Specular light fades out the diffuse part. With ambient index 2, differences of 10 (diffuse)
    // and 20 (specular), and sums of 0.5 diffuse and 0.25 specular: 2 + 0.75 * 10 * 0.5 + 0.25 *
    // 20 = 10.75.
    index = m->colorIndexes[0] + (1.0f - sums.specular) * r->diffuseMinusAmbientIndex * sums.diffuse +
            sums.specular * r->specularMinusAmbientIndex;
    // The diffuse sum has no limit of its own, so several lights can overshoot. Written as a
    // negated test, so that a NaN also ends at the specular index.
    if (!(index <= specularIndex)) index = specularIndex;
  }
  (face ? v->backColor : v->frontColor)[0] = index;
}
}  // namespace

void __glLightVertexIndex(RenderingContext* ctx, int32_t face, VertexRecord* v) { lightIndex<false>(ctx, face, v); }

void __glLightVertexIndexGeneral(RenderingContext* ctx, int32_t face, VertexRecord* v) {
  lightIndex<true>(ctx, face, v);
}
