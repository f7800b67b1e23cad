#pragma once
#include "context_types.h"

// Hint entries, indexed by target - GL_PERSPECTIVE_CORRECTION_HINT.
enum HintIndex : uint32_t {
  HintPerspectiveCorrection = 0,
  HintPointSmooth = 1,
  HintLineSmooth = 2,
  HintPolygonSmooth = 3,
  HintFog = 4,
};

struct ColorHintStateRegion {
  GLenum alphaFunc;
  GLfloat alphaRef;
  GLenum blendSrc;
  GLenum blendDst;
  GLenum logicOp;
  GLfloat clearColor[4];
  GLfloat clearIndex;
  GLuint indexWriteMask;
  uint8_t colorWriteMask[4];   // R, G, B, A
  GLenum drawBuffer;           // effective
  GLenum drawBufferRequested;  // as given
  GLenum hints[5];
};
