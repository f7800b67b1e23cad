// One buffer of a drawable as the window-system layer describes it: the
// element of pixel (x, y) lies at bufferBase + y * pitchBytes +
// (x << bytesPerElementLog2).
#pragma once
#include <cstdint>

struct BufferDescription;
struct DrawableBuffers;

// Update results: 1 the buffer is in memory the chip can use, 16 it is in
// plain memory, 0 failure.
using BufferUpdateProc = int (*)(BufferDescription* buffer, DrawableBuffers* drawable, int32_t width,
                                 int32_t height);
// A lock answers FALSE when the buffer cannot be reached now (its surface is
// lost and cannot be restored, or stays busy): its base is not valid then,
// and nothing may be drawn into it.
using BufferLockProc = int (*)(BufferDescription* buffer, DrawableBuffers* drawable);
using BufferUnlockProc = void (*)(BufferDescription* buffer, DrawableBuffers* drawable);
using BufferFillProc = void (*)(BufferDescription* buffer, DrawableBuffers* drawable, int32_t x,
                                int32_t y, int32_t width, int32_t height, uint32_t value);
using BufferFreeProc = void (*)(BufferDescription* buffer, DrawableBuffers* drawable);

// Storage the GL core attaches to a description, released with the drawable.
struct BufferOwnerStorage {
  void (*release)(BufferDescription* buffer, DrawableBuffers* drawable);
  void* record;
};

struct BufferDescription {
  int32_t width, height;
  int32_t bitsPerElement;
  uint8_t* bufferBase;
  int32_t bytesPerElement;
  int32_t bytesPerElementLog2;
  int32_t pitchElements;
  int32_t pitchBytes;
  void* surface;            // the surface or section record of the buffer's kind
  void* clipList;
  BufferLockProc lockProc;
  BufferUnlockProc unlockProc;
  BufferUpdateProc updateProc;
  BufferFillProc fillProc;
  uint8_t fillIgnoresValue;   // the fill paints a fixed colour, not the value it is given
  BufferFreeProc freeProc;
  BufferUpdateProc fallbackUpdateProc;
  BufferOwnerStorage ownerStorage;
  // Surface buffers: the buffer's bit (0x1 front, 0x4 back, 0x20 depth,
  // 0x40 stencil), the address of the lock held and how deep it is held.
  uint32_t kindBit;
  void* lockedAddress;
  int32_t lockDepth;
};
