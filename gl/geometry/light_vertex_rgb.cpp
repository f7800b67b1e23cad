// RGBA lighting of one vertex face: the simple procedure for directional
// lights with an infinite viewer, and the general one.
#include <cstring>
#include "lighting.h"
#include "specular_tables.h"

namespace {
// What one call needs of the chosen face. The normal is a copy, already reversed for the back
// face, while color points into the vertex, so storeColor writes the result straight to it.
struct Face {
  const MaterialState* material;
  const MaterialDerivedState* derived;
  float normal[3];
  float* color;
};

Face faceOf(RenderingContext* ctx, int32_t face, VertexRecord* v) {
  const float sign = face ? -1.0f : 1.0f;
  Face f{face ? &ctx->backMaterial : &ctx->frontMaterial,
         face ? &ctx->backMaterialDerived : &ctx->frontMaterialDerived,
         {sign * v->normal[0], sign * v->normal[1], sign * v->normal[2]},
         face ? v->backColor : v->frontColor};
  return f;
}

// A negative result means no specular term; lightTerms tests for it.
float specularFactor(const MaterialDerivedState* r, float nDotH) {
  return __glSpecularLookup(r->specularValues, r->specularMinimum, r->specularScale, nDotH);
}

// The ambient, diffuse and specular terms of one light, before attenuation.
void lightTerms(float out[3], const LightState* l, const Face& f, float nDotL, float nDotH) {
  const MaterialState* m = f.material;
  // Ambient light does not depend on the normal, so it is stored before the test that ends the
  // work for a light behind the face.
  for (int c = 0; c < 3; ++c) out[c] = l->ambient[c] * m->ambient[c];
  if (!(nDotL > 0.0f)) return;
  for (int c = 0; c < 3; ++c) out[c] += nDotL * l->diffuse[c] * m->diffuse[c];
  const float s = specularFactor(f.derived, nDotH);
  if (s >= 0.0f)
    for (int c = 0; c < 3; ++c) out[c] += s * l->specular[c] * m->specular[c];
}

// Reads the float's bits as a signed integer. Non-negative IEEE floats keep their order as
// integers and a set sign bit makes the integer negative, so storeColor can clamp with integer
// compares.
int32_t bitsOf(float v) {
  int32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Red is limited by the first maximum, green by the third, blue by the second.
void storeColor(const RenderingContext* ctx, const Face& f, const float c[3]) {
  static constexpr ColorConstantIndex kMax[3] = {ConstRed, ConstGreen, ConstBlue};
  for (int i = 0; i < 3; ++i) {
    const float max = ctx->colorMax[kMax[i]];
    // -0.0 and negative values have negative bits and become 0. With a maximum of 1.0
    // (0x3F800000), 1.5 (0x3FC00000) is limited to 1.0. A NaN also ends at a limit: 0 with the
    // sign bit set, otherwise the maximum. The compare relies on max not being negative.
    f.color[i] = bitsOf(c[i]) <= 0 ? 0.0f : bitsOf(c[i]) >= bitsOf(max) ? max : c[i];
  }
  // Alpha comes from the material alone; no light changes it.
  f.color[3] = f.derived->diffuseAlpha;
}
}  // namespace

void __glLightVertexRgb(RenderingContext* ctx, int32_t face, VertexRecord* v) {
  const Face f = faceOf(ctx, face, v);
  // The sum starts from the scene colour, so with no light enabled the vertex gets just that,
  // clamped.
  float c[3] = {f.derived->sceneColor[0], f.derived->sceneColor[1], f.derived->sceneColor[2]};
  for (const LightDerivedState* d = ctx->enabledLights; d; d = d->nextEnabled) {
    float t[3];
    lightTerms(t, d->light, f, __glDot3(f.normal, d->directionUnit), __glDot3(f.normal, d->halfwayUnit));
    for (int i = 0; i < 3; ++i) c[i] += t[i];
  }
  storeColor(ctx, f, c);
}

void __glLightVertexRgbGeneral(RenderingContext* ctx, int32_t face, VertexRecord* v) {
  const Face f = faceOf(ctx, face, v);
  float c[3] = {f.derived->sceneColor[0], f.derived->sceneColor[1], f.derived->sceneColor[2]};
  float eye[3];
  // The eye direction does not depend on the light, so it is found once, before the loop.
  __glEyeDirection(ctx, v, eye);
  for (const LightDerivedState* d = ctx->enabledLights; d; d = d->nextEnabled) {
    LightAtVertex at;
    // A dropped light loses its ambient term too, and `at` may be only partly filled.
    if (!__glLightAtVertex(ctx, d, v, &at)) continue;
    float h[3], t[3];
    __glHalfwayVector(h, at.towards, eye);
    lightTerms(t, d->light, f, __glDot3(f.normal, at.towards), __glDot3(f.normal, h));
    // Attenuation scales all three terms, ambient included; the scene colour is outside it.
    for (int i = 0; i < 3; ++i) c[i] += at.attenuation * t[i];
  }
  // Clamping waits until all lights are summed, so intermediate sums may pass the maximum.
  storeColor(ctx, f, c);
}
