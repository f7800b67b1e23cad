#pragma once
#include "context_types.h"

struct FeedbackSelectionRegion {
  uint8_t feedbackOverflow;
  GLfloat* feedbackBuffer;
  GLfloat* feedbackPointer;
  GLint feedbackSize;
  GLenum feedbackType;
  GLuint* selectBuffer;
  GLuint* selectPointer;
  GLint selectSize;
  uint8_t selectOverflow;
  GLint selectHitCount;
  uint8_t selectHitPending;
  GLuint* selectHitDepths;
  GLuint* nameStack;          // maxNameStackDepth words
  GLuint* nameStackPointer;   // next free word
};
