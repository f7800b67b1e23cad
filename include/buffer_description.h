// One buffer of a drawable as the GL core sees it: layout and the lock pair.
#pragma once
#include <cstdint>

struct BufferDescription;
struct DrawableBuffers;
using BufferLockProc = void (*)(BufferDescription* description, DrawableBuffers* drawable);

struct BufferDescription {
  int32_t bitsPerElement;
  uint8_t* bufferBase;
  int32_t bytesPerElement;
  int32_t bytesPerElementLog2;
  int32_t pitchElements;
  int32_t pitchBytes;
  BufferLockProc lockProc;     // absent: nothing to lock
  BufferLockProc unlockProc;
};
