// Colour material: each change of the current colour is copied into the
// tracked material parameter of the chosen face, and the lighting values
// that depend on it follow at once.
#include "color_helpers.h"
#include "current_color.h"
#include "lighting.h"
#include "wgl_process.h"

namespace {
void copyColor(float out[4], const float in[4]) {
  for (int i = 0; i < 4; ++i) out[i] = in[i];
}

// Vertices already given are lit with the material they were given under.
void completeGivenVertices(RenderingContext* ctx) {
  // beginState 1 means between glBegin and glEnd.
  if (__glGetCurrentContext()->beginState == 1 && ctx->vertexNeeds[3]) ctx->completePendingVertices(ctx);
}

void finishApply(RenderingContext* ctx) {
  // With lighting off, vertices take the scaled current colour, so it must be refreshed as well as
  // the material.
  if (!(ctx->enables & EnableLighting)) __glApplyCurrentColor(ctx);
}

// Gives null for any other mode, which the caller takes as a sign to keep the procedure it has.
MaterialApplyProc applyProcOf(GLenum mode) {
  switch (mode) {
    case GL_EMISSION: return __glColorMaterialEmission;
    case GL_AMBIENT: return __glColorMaterialAmbient;
    case GL_DIFFUSE: return __glColorMaterialDiffuse;
    case GL_SPECULAR: return __glColorMaterialSpecular;
    case GL_AMBIENT_AND_DIFFUSE: return __glColorMaterialAmbientDiffuse;
    default: return nullptr;
  }
}
}  // namespace

// Emission is stored already scaled, unlike the other parameters, which are copied in GL units:
// with a maximum of 255, 0.5 is stored as 127.5.
void __glColorMaterialEmission(RenderingContext* ctx, MaterialState* m, MaterialDerivedState* r) {
  __glScaleColor(ctx, m->emission, ctx->currentColor);
  __glUpdateSceneColor(ctx, m, r);
}

void __glColorMaterialAmbient(RenderingContext* ctx, MaterialState* m, MaterialDerivedState* r) {
  copyColor(m->ambient, ctx->currentColor);
  __glUpdateSceneColor(ctx, m, r);
}

// Only the alpha derived from the diffuse colour is refreshed; the scene colour is left alone.
void __glColorMaterialDiffuse(RenderingContext* ctx, MaterialState* m, MaterialDerivedState* r) {
  copyColor(m->diffuse, ctx->currentColor);
  __glUpdateDiffuseAlpha(ctx, m, r);
}

// No derived value is recomputed here, so the third parameter is unused.
void __glColorMaterialSpecular(RenderingContext* ctx, MaterialState* m, MaterialDerivedState*) {
  copyColor(m->specular, ctx->currentColor);
}

void __glColorMaterialAmbientDiffuse(RenderingContext* ctx, MaterialState* m, MaterialDerivedState* r) {
  copyColor(m->ambient, ctx->currentColor);
  copyColor(m->diffuse, ctx->currentColor);
  __glUpdateDiffuseAlpha(ctx, m, r);
  __glUpdateSceneColor(ctx, m, r);
}

// Serves whichever single face lightingCache points to, the back one included. It must not be
// installed for GL_FRONT_AND_BACK, where those pointers are null.
void __glApplyColorMaterialFront(RenderingContext* ctx) {
  // Has to come before the material is written, or vertices still pending would be lit with the
  // new colour.
  completeGivenVertices(ctx);
  ctx->materialApplyProc(ctx, ctx->lightingCache.material, ctx->lightingCache.derived);
  finishApply(ctx);
}

void __glApplyColorMaterialBoth(RenderingContext* ctx) {
  completeGivenVertices(ctx);
  // The faces are addressed directly because lightingCache holds no material in this mode.
  ctx->materialApplyProc(ctx, &ctx->frontMaterial, &ctx->frontMaterialDerived);
  ctx->materialApplyProc(ctx, &ctx->backMaterial, &ctx->backMaterialDerived);
  finishApply(ctx);
}

// Turns the face and mode into stored pointers, so it must run again when either changes. GL_BACK
// with GL_DIFFUSE makes a glColor call go through __glApplyColorMaterialFront to
// __glColorMaterialDiffuse on backMaterial.
void __glChooseColorMaterialProcs(RenderingContext* ctx) {
  switch (ctx->colorMaterialFace) {
    case GL_FRONT:
      ctx->colorApplyProc = __glApplyColorMaterialFront;
      ctx->lightingCache = {&ctx->frontMaterial, &ctx->frontMaterialDerived};
      break;
    case GL_BACK:
      ctx->colorApplyProc = __glApplyColorMaterialFront;
      ctx->lightingCache = {&ctx->backMaterial, &ctx->backMaterialDerived};
      break;
    case GL_FRONT_AND_BACK:
      ctx->colorApplyProc = __glApplyColorMaterialBoth;
      ctx->lightingCache = {nullptr, nullptr};
      break;
    default:
      break;
  }
  // An unknown mode leaves the earlier procedure in place, as an unknown face does above.
  if (MaterialApplyProc apply = applyProcOf(ctx->colorMaterialMode)) ctx->materialApplyProc = apply;
}
