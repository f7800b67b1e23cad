// Lighting validation: the enabled-light list with each light's derived
// values, the per-face material values and the choice of the lighting
// procedures.
#include <cmath>
#include "board/empty_procs.h"
#include "transform_matrix.h"
#include "gl/state/float_conversion.h"
#include "lighting.h"
#include "specular_tables.h"

namespace {
// Prepares at validation what lighting would otherwise work out for each vertex.
// __glPrepareLighting refreshes the normal transform, rebuilds the enabled-light list when
// lighting is dirty, chooses the vertex procedures and then updates both materials. The list must
// be built before the choice, which walks it to see whether some light needs the general
// procedure. Spot and shininess tables are held by reference and exchanged only when their
// exponent changes or none is held.
constexpr float kDegreesToRadians = 0.017453292f;

// The inverse maxima bring each channel back to the 0 to 1 range, and the weights add up to 1, so
// a colour at full maximum gives 1.
float luminance(const RenderingContext* ctx, const float c[4]) {
  const float* inverse = ctx->colorMaxInverse;
  return 0.3f * c[0] * inverse[ConstRed] + 0.59f * c[1] * inverse[ConstGreen] + 0.11f * c[2] * inverse[ConstBlue];
}

void refreshSpotTable(RenderingContext* ctx, LightDerivedState* d, float exponent) {
  d->spotExponentCached = exponent;
  // The old reference is given up before the new one is stored; the values pointer below must then
  // be replaced too, as it points into the table.
  __glReleaseSpecularTable(ctx, d->spotTable);
  d->spotTable = __glFindSpecularTable(ctx, exponent);
  // Without a table the spot exponent has no effect; the cutoff still holds.
  d->spotTableValues = d->spotTable ? d->spotTable->values : nullptr;
  d->spotTableMinimum = d->spotTable ? d->spotTable->minimum : 0.0f;
  d->spotTableScale = d->spotTable ? d->spotTable->scale : 0.0f;
}

void deriveLight(RenderingContext* ctx, LightDerivedState* d, LightState* l) {
  d->light = l;
  for (int i = 0; i < 4; ++i) d->eyePosition[i] = l->eyePosition[i];
  // A cutoff of 180 degrees means the light shines in all directions, so it needs no cosine or
  // table.
  d->isSpot = l->spotCutoff != 180.0f;
  if (d->isSpot) {
    d->spotCosCutoff = std::cos(l->spotCutoff * kDegreesToRadians);
    // A lookup that found no table leaves the reference null, so it is tried again at the next
    // derivation even if the exponent is the same.
    if (!d->spotTable || d->spotExponentCached != l->spotExponent) refreshSpotTable(ctx, d, l->spotExponent);
  }
  d->attenuation[0] = l->constantAttenuation;
  d->attenuation[1] = l->linearAttenuation;
  d->attenuation[2] = l->quadraticAttenuation;
  // A constant factor of 0 alone leaves the light unlit rather than infinitely bright.
  d->constantReciprocal = l->constantAttenuation != 0.0f ? 1.0f / l->constantAttenuation : 0.0f;
  // Colour-index lighting works from single intensities, so only that mode needs these two.
  if (!ctx->visualConfig.visualFlags.rgba) {
    d->specularLuminance = luminance(ctx, l->specular);
    d->diffuseLuminance = luminance(ctx, l->diffuse);
  }
  // With a distant viewer and a directional light (w = 0), the light direction and halfway vector
  // are the same for every vertex and can be computed once. A local viewer, a spot or a positioned
  // light makes them vary.
  if (!ctx->lightModelLocalViewer && !d->isSpot && d->eyePosition[3] == 0.0f) {
    ctx->normalizeVector(d->directionUnit, d->eyePosition);
    // The distant viewer lies along +z, so the halfway vector is the unit direction plus (0, 0,
    // 1): direction (1, 0, 0) gives (1, 0, 1), normalised to about (0.707, 0, 0.707).
    const float halfway[3] = {d->directionUnit[0], d->directionUnit[1], d->directionUnit[2] + 1.0f};
    ctx->normalizeVector(d->halfwayUnit, halfway);
    d->needsGeneral = 0;
  } else {
    d->needsGeneral = 1;
  }
}

// Lit vertices take their eye normals through the modelview inverse.
void refreshNormalTransform(RenderingContext* ctx) {
  MatrixStackEntry* mv = ctx->modelviewTop;
  if ((ctx->enables & EnableLighting) && mv && mv->inverseStale) ctx->updateInverseMatrix(ctx, mv);
}

bool someLightNeedsGeneral(const RenderingContext* ctx) {
  for (const LightDerivedState* d = ctx->enabledLights; d; d = d->nextEnabled)
    if (d->needsGeneral) return true;
  return false;
}
}  // namespace

void __glBuildEnabledLightList(RenderingContext* ctx) {
  LightDerivedState** tail = &ctx->enabledLights;
  // The limit of 32 keeps the shift within the bits of lightEnables.
  for (int32_t i = 0; i < ctx->maxLights && i < 32; ++i) {
    if (!(ctx->lightEnables & (1u << i))) continue;
    LightDerivedState* d = &ctx->lightDerived[i];
    deriveLight(ctx, d, &ctx->lights[i]);
    *tail = d;
    // The tail points at the link to fill next, so lights are chained in index order: with lights
    // 0 and 3 enabled the list is 0, 3, null. With none enabled the head itself becomes null.
    tail = &d->nextEnabled;
  }
  *tail = nullptr;
}

void __glChooseLightingProcs(RenderingContext* ctx) {
  const uint32_t f = ctx->rasterModeFlags;
  // Fog is applied per vertex only when it can be interpolated by smooth shading and the
  // primitives are really rendered, not in feedback or selection.
  const bool vertexFog = (f & RasterFogVertex) && (f & RasterSmoothShade) && ctx->renderMode == GL_RENDER;
  const bool index = !ctx->visualConfig.visualFlags.rgba;
  if (ctx->enables & EnableLighting) {
    const bool general = someLightNeedsGeneral(ctx);
    LightVertexProc p = index ? (general ? __glLightVertexIndexGeneral : __glLightVertexIndex)
                              : (general ? __glLightVertexRgbGeneral : __glLightVertexRgb);
    // All three slots start with the same procedure; fog then replaces only the first, so the
    // other two still light without fog.
    ctx->lightVertexProc = ctx->lightVertexPlainProc = ctx->lightVertexInnerProc = p;
    if (vertexFog) ctx->lightVertexProc = index ? __glLightFogVertexIndex : __glLightFogVertexRgb;
  } else {
    // With lighting off this slot gets a procedure that does nothing, so it can be called without
    // a test.
    ctx->lightVertexPlainProc = __glNoOp1<int32_t, VertexRecord*>;
    ctx->lightVertexProc = vertexFog ? (index ? __glFogVertexIndex : __glFogVertexRgb)
                                     : ctx->lightVertexPlainProc;
  }
}

void __glPrepareLighting(RenderingContext* ctx) {
  // Done before the early return, because the modelview matrix can change without making lighting
  // dirty.
  refreshNormalTransform(ctx);
  // The procedures are chosen even when lighting is clean, since they also depend on raster flags
  // and the render mode.
  if (!(ctx->dirtyBits & DirtyLighting)) return __glChooseLightingProcs(ctx);
  __glBuildEnabledLightList(ctx);
  __glChooseLightingProcs(ctx);
  __glUpdateMaterialProducts(ctx, MaterialAll, MaterialAll);
}

// Eye positions and spot directions are fixed when they are given; only the
// normals' transform follows a new modelview matrix.
void __glRetransformLights(RenderingContext* ctx) { refreshNormalTransform(ctx); }

void __glUpdateSceneColor(RenderingContext* ctx, const MaterialState* m, MaterialDerivedState* r) {
  // This is the part of the lit colour that no light affects: ambient 0.2 times material 0.5 plus
  // emission 0.1 gives 0.2.
  for (int c = 0; c < 3; ++c) r->sceneColor[c] = ctx->lightModelAmbient[c] * m->ambient[c] + m->emission[c];
}

void __glUpdateDiffuseAlpha(RenderingContext* ctx, const MaterialState* m, MaterialDerivedState* r) {
  const float max = ctx->colorMax[ConstAlpha];
  // A diffuse alpha of 1.5 with a maximum of 255 would scale to 382.5 and is held at 255.
  r->diffuseAlpha = __glClampRange(m->diffuse[3] * max, 0.0f, max);
}

void __glUpdateFaceMaterial(RenderingContext* ctx, MaterialState* m, MaterialDerivedState* r, uint32_t bits) {
  // Nothing derived here depends on the specular colour, so a change of that alone ends at once.
  // Any other material bit also leads to the shininess check below.
  if (!(bits & (MaterialAll & ~MaterialSpecular))) return;
  if (!r->specularTableRef || r->shininessCached != m->shininess) {
    r->shininessCached = m->shininess;
    __glReleaseSpecularTable(ctx, r->specularTableRef);
    SpecularTable* t = __glFindSpecularTable(ctx, m->shininess);
    r->specularTableRef = t;
    // Without a table the face has no specular term.
    r->specularValues = t ? t->values : nullptr;
    r->specularMinimum = t ? t->minimum : 0.0f;
    r->specularScale = t ? t->scale : 0.0f;
  }
  if (bits & (MaterialAmbient | MaterialEmission)) __glUpdateSceneColor(ctx, m, r);
  if (bits & MaterialDiffuse) __glUpdateDiffuseAlpha(ctx, m, r);
  if (bits & MaterialIndexes) {
    // Stored ambient, specular, diffuse.
    r->diffuseMinusAmbientIndex = m->colorIndexes[2] - m->colorIndexes[0];
    // Keeping differences lets the index be built up from the ambient one: stored indexes 2, 10, 6
    // give 4 for diffuse and 8 for specular.
    r->specularMinusAmbientIndex = m->colorIndexes[1] - m->colorIndexes[0];
  }
}

void __glUpdateMaterialProducts(RenderingContext* ctx, uint32_t frontBits, uint32_t backBits) {
  __glUpdateFaceMaterial(ctx, &ctx->frontMaterial, &ctx->frontMaterialDerived, frontBits);
  __glUpdateFaceMaterial(ctx, &ctx->backMaterial, &ctx->backMaterialDerived, backBits);
}
