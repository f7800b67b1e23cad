/*
 * Holds the alpha test, blend, logic operation, write mask and hint settings, with the draw buffer
 * kept twice because the effective one can differ from the request.
 */
#pragma once
#include "context_types.h"

struct ColorHintStateRegion {
  GLenum alphaFunc;
  float alphaRef;
  GLenum blendSrc;
  GLenum blendDst;
  GLenum logicOp;
  uint8_t colorWriteMask[4];
  uint32_t indexWriteMask;
  GLenum drawBuffer;            // effective
  GLenum drawBufferRequested;   // as given
  GLenum hints[5];
};
