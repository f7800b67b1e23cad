#pragma once
#include "context_types.h"

// One user light. Colours are kept multiplied by the colour maxima.
struct LightState {
  GLfloat ambient[4];
  GLfloat diffuse[4];
  GLfloat specular[4];
  GLfloat position[4];
  GLfloat eyePosition[4];
  GLfloat spotDirection[4];   // x, y, z and a w word
  GLfloat spotExponent;
  GLfloat spotCutoff;
  GLfloat constantAttenuation;
  GLfloat linearAttenuation;
  GLfloat quadraticAttenuation;
};

// One face's material: ambient, diffuse and specular in 0..1 units, emission
// multiplied by the colour maxima, indexes stored ambient, specular, diffuse.
struct MaterialState {
  GLfloat ambient[4];
  GLfloat diffuse[4];
  GLfloat specular[4];
  GLfloat emission[4];
  GLfloat shininess;
  GLfloat colorIndexes[3];
};

struct LightingStateRegion {
  GLenum colorMaterialFace;
  GLenum colorMaterialMode;
  GLenum shadeModel;
  GLfloat lightModelAmbient[4];   // multiplied by the colour maxima
  uint8_t lightModelLocalViewer;
  uint8_t lightModelTwoSide;
  MaterialState frontMaterial;
  MaterialState backMaterial;
  LightState* lights;             // maxLights records
};
