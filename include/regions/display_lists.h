#pragma once
#include "context_types.h"

struct DisplayListRegion {
  GLint listNesting;
  GLenum listMode;
  GLuint listIndex;   // list being compiled, 0 when none is open
};
