#pragma once
#include "context_types.h"

struct LightState {
  float ambient[4];         // colour-maximum units
  float diffuse[4];
  float specular[4];
  float position[4];
  float eyePosition[4];
  float spotDirection[4];   // three floats and a w word
  float spotExponent;
  float spotCutoff;         // 180.0 means no spot
  float constantAttenuation;
  float linearAttenuation;
  float quadraticAttenuation;
};

struct MaterialState {
  float ambient[4];
  float diffuse[4];
  float specular[4];
  float emission[4];        // colour-maximum units
  float shininess;
  float colorIndexes[3];    // ambient, specular, diffuse
};

struct LightingStateRegion {
  GLenum colorMaterialFace;
  GLenum colorMaterialMode;
  GLenum shadeModel;
  float lightModelAmbient[4];   // colour-maximum units
  uint8_t lightModelLocalViewer;
  uint8_t lightModelTwoSide;
  MaterialState frontMaterial;
  MaterialState backMaterial;
  LightState* lights;           // maxLights records
};
