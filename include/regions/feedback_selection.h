#pragma once
#include "context_types.h"

struct FeedbackSelectionRegion {
  GLenum feedbackType;
  uint8_t selectHitPending;
  uint32_t* nameStack;          // maxNameStackDepth words
  uint32_t* nameStackPointer;   // next free slot
};
