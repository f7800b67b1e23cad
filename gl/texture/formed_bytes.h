// Which texel bytes a blend of texels forms, by the base format sampled:
// the ones its environment reads. A colour-index texture forms none.
#pragma once
#include "rendering_context.h"

struct FormedBytes {
  uint8_t count;
  uint8_t index[4];
};

inline FormedBytes __glFormedBytes(GLenum baseFormat) {
  switch (baseFormat) {
    case GL_ALPHA: return {1, {3}};
    case GL_RGB: return {3, {0, 1, 2}};
    case GL_RGBA: return {4, {3, 0, 1, 2}};
    case GL_LUMINANCE: return {1, {0}};
    case GL_LUMINANCE_ALPHA: return {2, {3, 0}};
    case GL_INTENSITY: return {1, {0}};
    default: return {0, {}};
  }
}
