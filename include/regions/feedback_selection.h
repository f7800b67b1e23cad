#pragma once
#include "context_types.h"

struct FeedbackSelectionRegion {
  uint8_t feedbackOverflow;
  GLfloat* feedbackBuffer;
  GLfloat* feedbackPointer;        // next float to write
  GLint feedbackSize;              // floats
  GLenum feedbackType;
  GLuint* selectBuffer;
  GLuint* selectPointer;           // next word to write
  GLint selectSize;                // words
  uint8_t selectOverflow;
  GLint selectHitCount;
  uint8_t selectHitPending;        // a hit record for the current name stack is open
  GLuint* selectHitDepths;         // minimum and maximum depth words of the open record
  GLuint* nameStack;               // maxNameStackDepth words
  GLuint* nameStackPointer;        // next free slot
};
