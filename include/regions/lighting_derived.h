/*
 * Keeps values computed from light and material state, so that lighting a vertex need not work
 * them out again. Each derived light points back to its source state, and the enabled ones form a
 * linked list through the records themselves. Materials have one derived record per face, which a
 * MaterialApplyProc receives together with the material.
 */
#pragma once
#include "context_types.h"

struct LightState;
struct VertexRecord;
struct SpecularTable;
struct SpecularTableCache;

struct LightDerivedState {
  LightState* light;
  float attenuation[3];
  float spotExponentCached;
  float eyePosition[4];
  float spotDirectionEye[3];
  float spotCosCutoff;
  float constantReciprocal;
  uint8_t isSpot;
  float halfwayUnit[4];
  float directionUnit[4];
  float specularLuminance;
  float diffuseLuminance;
  // Points at another light's record, so moving or reallocating the records means relinking the
  // list.
  LightDerivedState* nextEnabled;
  const float* spotTableValues;
  float spotTableMinimum, spotTableScale;
  SpecularTable* spotTable;
  uint8_t needsGeneral;
};

struct MaterialDerivedState {
  float sceneColor[3];
  // GL accepts shininess from 0 to 128, so -1.0 can't match a real value.
  float shininessCached;    // -1.0 when nothing is cached
  const float* specularValues;
  float specularMinimum;
  float specularScale;
  SpecularTable* specularTableRef;
  float diffuseAlpha;
  float diffuseMinusAmbientIndex;
  float specularMinusAmbientIndex;
};

struct MaterialState;
using MaterialApplyProc = void (*)(RenderingContext* ctx, MaterialState* material, MaterialDerivedState* derived);

// The colour-material face when it is a single face; both 0 for front and back.
struct LightingCache {
  MaterialState* material;
  MaterialDerivedState* derived;
};

struct LightingDerivedRegion {
  LightDerivedState* lightDerived;   // maxLights records
  MaterialDerivedState frontMaterialDerived;
  MaterialDerivedState backMaterialDerived;
  SpecularTableCache* specularTableCache;
  VertexRecord* provokingVertex;
  LightDerivedState* enabledLights;  // in increasing light number, through nextEnabled
  LightingCache lightingCache;
  MaterialApplyProc materialApplyProc;
};
