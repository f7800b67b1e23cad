// The per-vertex path: entries, clip codes, attribute copies, lazy completion
// and the vertex picker.
#pragma once
#include "rendering_context.h"

uint32_t __glClipCodeSidesOnly(RenderingContext* ctx, VertexRecord* v);
uint32_t __glClipCodePlanesXY(RenderingContext* ctx, VertexRecord* v);
uint32_t __glClipCodePlanesXYZ(RenderingContext* ctx, VertexRecord* v);
uint32_t __glClipCodePlanesXYZW(RenderingContext* ctx, VertexRecord* v);

void __glCopyNormalToVertex(RenderingContext* ctx, VertexRecord* v);
void __glCopyIndexToVertex(RenderingContext* ctx, VertexRecord* v);
void __glCopyColorToVertex(RenderingContext* ctx, VertexRecord* v);
void __glCopyTexCoordToVertex(RenderingContext* ctx, VertexRecord* v);
void __glCopyNormalTexCoordToVertex(RenderingContext* ctx, VertexRecord* v);
void __glCopyIndexTexCoordToVertex(RenderingContext* ctx, VertexRecord* v);
void __glCopyColorTexCoordToVertex(RenderingContext* ctx, VertexRecord* v);
void __glCopyNormalIndexTexCoordToVertex(RenderingContext* ctx, VertexRecord* v);
void __glCopyNormalColorTexCoordToVertex(RenderingContext* ctx, VertexRecord* v);
// [colour index, RGBA][key: bit 0 normal, bit 1 colour or index, bit 2 texture coordinates]
extern const VertexProc AttributeCopyTable[2][8];

void __glCompleteVertexXY(RenderingContext* ctx, VertexRecord* v, uint32_t need);
void __glCompleteVertexXYZ(RenderingContext* ctx, VertexRecord* v, uint32_t need);
void __glCompleteVertexXYZW(RenderingContext* ctx, VertexRecord* v, uint32_t need);

// Completes v with need through the completion procedure of its coordinate count.
inline void __glCompleteVertex(RenderingContext* ctx, VertexRecord* v, uint32_t need) {
  if (need & ~v->vertexFlags) ctx->vertexCompletionProcs[vertexCompletionLevel(v)](ctx, v, need);
}

void __glChooseVertexProcs(RenderingContext* ctx);

// Texture generation of S or T of the unit is on in GL_SPHERE_MAP mode.
inline bool __glGeneratesSphereMap(const RenderingContext* ctx, int unit) {
  const TextureUnitState& u = unit == 0 ? ctx->textureUnit0 : ctx->textureUnit1;
  const uint32_t gen = ctx->textureEnables[unit];
  return ((gen & EnableTexGenS) && u.texgen[0].mode == GL_SPHERE_MAP) ||
         ((gen & EnableTexGenT) && u.texgen[1].mode == GL_SPHERE_MAP);
}
