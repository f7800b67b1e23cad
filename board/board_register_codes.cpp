// The chip's codes for GL's depth and alpha functions, logic operations and
// blend factors.
#include "board_validation.h"

namespace {
// Factors the visual's missing alpha turns into constants: destination
// alpha reads as 1.
uint32_t dstAlphaCode(GLenum factor, bool hasAlpha) {
  if (factor == GL_DST_ALPHA) return hasAlpha ? 6 : 1;
  return hasAlpha ? 7 : 0;   // GL_ONE_MINUS_DST_ALPHA
}
}  // namespace

// GL_CLEAR, GL_AND, GL_AND_REVERSE, GL_COPY, ... GL_SET.
const uint32_t LogicOpCodeTable[16] = {
    0x00000, 0x80000, 0x40000, 0xC0000, 0x20000, 0xA0000, 0x60000, 0xE0000,
    0x10000, 0x90000, 0x50000, 0xD0000, 0x30000, 0xB0000, 0x70000, 0xF0000,
};

uint32_t __glBoardFunctionCode(GLenum function) {
  switch (function) {
    case GL_LESS: return 4;
    case GL_EQUAL: return 2;
    case GL_LEQUAL: return 5;
    case GL_GREATER: return 6;
    case GL_NOTEQUAL: return 3;
    case GL_GEQUAL: return 7;
    default: return 0;   // GL_ALWAYS; GL_NEVER drops the primitive instead
  }
}

uint32_t __glBoardBlendSourceCode(GLenum factor, bool visualHasAlpha) {
  switch (factor) {
    case GL_ZERO: return 0;
    case GL_DST_COLOR: return 2;
    case GL_ONE_MINUS_DST_COLOR: return 3;
    case GL_SRC_ALPHA: return 4;
    case GL_ONE_MINUS_SRC_ALPHA: return 5;
    case GL_DST_ALPHA:
    case GL_ONE_MINUS_DST_ALPHA: return dstAlphaCode(factor, visualHasAlpha);
    case GL_SRC_ALPHA_SATURATE: return 8;
    default: return 1;   // GL_ONE
  }
}

uint32_t __glBoardBlendDestCode(GLenum factor, bool visualHasAlpha) {
  switch (factor) {
    case GL_ONE: return 1;
    case GL_SRC_COLOR: return 2;
    case GL_ONE_MINUS_SRC_COLOR: return 3;
    case GL_SRC_ALPHA: return 4;
    case GL_ONE_MINUS_SRC_ALPHA: return 5;
    case GL_DST_ALPHA:
    case GL_ONE_MINUS_DST_ALPHA: return dstAlphaCode(factor, visualHasAlpha);
    default: return 0;   // GL_ZERO
  }
}
