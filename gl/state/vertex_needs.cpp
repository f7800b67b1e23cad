// The four need words of vertex completion.
#include "validation.h"

namespace {
uint32_t texGenNeeds(GLenum mode) {
  if (mode == GL_EYE_LINEAR) return VertexEyeCoords;
  if (mode == GL_SPHERE_MAP) return VertexEyeCoords | VertexEyeNormal;
  return 0;
}

// Positional lights and spots are lit from the vertex's eye position.
bool someLightNeedsEyePosition(const RenderingContext* ctx) {
  if (!ctx->lights) return false;
  for (int32_t i = 0; i < ctx->maxLights && i < 32; ++i) {
    const LightState& l = ctx->lights[i];
    if ((ctx->lightEnables & (1u << i)) && (l.eyePosition[3] != 0.0f || l.spotCutoff != 180.0f)) return true;
  }
  return false;
}
}  // namespace

void __glComputeVertexNeeds(RenderingContext* ctx) {
  const uint32_t e = ctx->enables;
  uint32_t w = 0;
  if (ctx->textureActive[0]) {
    w = VertexTexCoordsDone;
    if (ctx->textureEnables[0] & EnableTexGenS) w |= texGenNeeds(ctx->textureUnit0.texgen[0].mode);
    if (ctx->textureEnables[0] & EnableTexGenT) w |= texGenNeeds(ctx->textureUnit0.texgen[1].mode);
  }
  uint32_t lit = 0;
  if (e & EnableLighting) {
    lit = VertexEyeNormal;
    if (ctx->lightModelLocalViewer || someLightNeedsEyePosition(ctx)) lit |= VertexEyeCoords;
  }
  if (e & EnableFog) {
    w |= VertexEyeCoords;
    if (ctx->hints[HintFog] != GL_NICEST) w |= VertexFogValue;
  }
  if (ctx->clipPlaneEnables) w |= VertexEyeCoords;
  uint32_t front = w | lit;
  uint32_t back = w | lit;
  if ((e & EnableLighting) || (ctx->rasterModeFlags & (RasterSmoothShade | RasterFogVertex))) {
    front |= VertexFrontLit;
    bool twoSided = (e & EnableLighting) && ctx->lightModelTwoSide;
    back |= twoSided ? VertexBackLit : VertexFrontLit;
  }
  ctx->vertexNeeds[0] = w;
  ctx->vertexNeeds[1] = front;
  ctx->vertexNeeds[2] = back;
  // Flat shading needs this too: a flat polygon and a loop's closing segment
  // take their colour from the first vertex, lit with the material it was
  // given under.
  ctx->vertexNeeds[3] = (front | back) & ~VertexTexCoordsDone;
}
