// Lighting: the derived light and material values, the lighting procedures
// the vertex completion calls, vertex fog and colour material.
#pragma once
#include "rendering_context.h"

// What changed in a material: validation passes all of them.
enum MaterialChangeBits : uint32_t {
  MaterialAmbient = 0x01,
  MaterialDiffuse = 0x02,
  MaterialSpecular = 0x04,
  MaterialEmission = 0x08,
  MaterialShininess = 0x10,
  MaterialIndexes = 0x20,
  MaterialAll = 0x3f,
};

void __glPrepareLighting(RenderingContext* ctx);
void __glBuildEnabledLightList(RenderingContext* ctx);
void __glChooseLightingProcs(RenderingContext* ctx);
void __glUpdateMaterialProducts(RenderingContext* ctx, uint32_t frontBits, uint32_t backBits);
void __glUpdateFaceMaterial(RenderingContext* ctx, MaterialState* material, MaterialDerivedState* derived,
                            uint32_t bits);
void __glRetransformLights(RenderingContext* ctx);

void __glLightVertexRgb(RenderingContext* ctx, int32_t face, VertexRecord* v);
void __glLightVertexRgbGeneral(RenderingContext* ctx, int32_t face, VertexRecord* v);
void __glLightVertexIndex(RenderingContext* ctx, int32_t face, VertexRecord* v);
void __glLightVertexIndexGeneral(RenderingContext* ctx, int32_t face, VertexRecord* v);
void __glFogVertexRgb(RenderingContext* ctx, int32_t face, VertexRecord* v);
void __glFogVertexIndex(RenderingContext* ctx, int32_t face, VertexRecord* v);
void __glLightFogVertexRgb(RenderingContext* ctx, int32_t face, VertexRecord* v);
void __glLightFogVertexIndex(RenderingContext* ctx, int32_t face, VertexRecord* v);

// The direction from the homogeneous point p to the homogeneous point q
// (a w of -0 counts as 0).
void __glVectorBetweenPoints(float out[3], const float p[4], const float q[4]);
inline void __glLightDirection(float out[3], const float p[4], const float q[4]) { __glVectorBetweenPoints(out, p, q); }
void __glNormalizeFast(float out[3], const float in[3]);

inline float __glDot3(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// What the general procedures know of one light at one vertex: the unit
// direction towards it and its attenuation with the spot factor applied.
struct LightAtVertex {
  float towards[3];
  float attenuation;
};
// False when the light adds nothing (outside its spot, or attenuated to 0).
bool __glLightAtVertex(const RenderingContext* ctx, const LightDerivedState* light, const VertexRecord* v,
                       LightAtVertex* out);
// The unit halfway vector between the light direction and the eye direction.
void __glHalfwayVector(float out[3], const float towards[3], const float eye[3]);
// The unit direction towards the eye: from the vertex with a local viewer, else +z.
void __glEyeDirection(const RenderingContext* ctx, const VertexRecord* v, float out[3]);

// Colour material.
void __glApplyColorMaterialFront(RenderingContext* ctx);
void __glApplyColorMaterialBoth(RenderingContext* ctx);
void __glColorMaterialEmission(RenderingContext* ctx, MaterialState* m, MaterialDerivedState* r);
void __glColorMaterialAmbient(RenderingContext* ctx, MaterialState* m, MaterialDerivedState* r);
void __glColorMaterialDiffuse(RenderingContext* ctx, MaterialState* m, MaterialDerivedState* r);
void __glColorMaterialSpecular(RenderingContext* ctx, MaterialState* m, MaterialDerivedState* r);
void __glColorMaterialAmbientDiffuse(RenderingContext* ctx, MaterialState* m, MaterialDerivedState* r);
// The colour-material branch of the colour-entry picker (RGBA, GL_COLOR_MATERIAL on).
void __glChooseColorMaterialProcs(RenderingContext* ctx);
// The scene colour and diffuse alpha of a face, from its material.
void __glUpdateSceneColor(RenderingContext* ctx, const MaterialState* m, MaterialDerivedState* r);
void __glUpdateDiffuseAlpha(RenderingContext* ctx, const MaterialState* m, MaterialDerivedState* r);

// The eye-space spot direction of a light whose direction was just given.
void __glUpdateLightDirection(RenderingContext* ctx, LightState* light);
// Material commands: the check of a face and parameter (0 or an error code)
// and the stores, which return the MaterialChangeBits they changed.
GLenum __glCheckMaterialParam(GLenum face, GLenum pname, GLfloat first);
uint32_t __glStoreMaterialfv(RenderingContext* ctx, MaterialState* material, GLenum pname, const GLfloat* params);
uint32_t __glStoreMaterialiv(RenderingContext* ctx, MaterialState* material, GLenum pname, const GLint* params);
