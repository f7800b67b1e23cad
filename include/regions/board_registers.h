#pragma once
#include "context_types.h"

// The page-flip bookkeeping of a full-screen double-buffered window.
struct FlipState {
  void* frontSurfaceAddress;
  void* backSurfaceAddress;
  void* drawnAddress;
  GLenum frontBufferName;
  GLenum backBufferName;
};

struct BoardRegisterRegion {
  FlipState flipState;
};
