// The eight comparison functions of the depth, stencil and alpha tests.
#pragma once
#include <GL/gl.h>
#include <cstdint>

// Whether a (func) b holds, comparing unsigned values: GL_LESS is a < b.
// Any value that is no comparison function counts as GL_ALWAYS. Word may
// be narrower than 32 bits: the compare is then made at that width, so a
// stored word can be compared where it lies.
template <class Word>
constexpr bool comparisonHoldsFor(GLenum func, Word a, Word b) {
  switch (func) {
    case GL_NEVER: return false;
    case GL_LESS: return a < b;
    case GL_EQUAL: return a == b;
    case GL_LEQUAL: return a <= b;
    case GL_GREATER: return a > b;
    case GL_NOTEQUAL: return a != b;
    case GL_GEQUAL: return a >= b;
    default: return true;
  }
}

constexpr bool comparisonHolds(GLenum func, uint32_t a, uint32_t b) { return comparisonHoldsFor(func, a, b); }
