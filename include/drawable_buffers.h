// What the GL core sees of a drawable, through the getDrawable import.
#pragma once
#include <cstddef>
#include <cstdint>
#include "buffer_description.h"
#include "visual_config.h"

struct WglDrawableRecord;
struct DrawableLock;
struct RenderingContext;

// Buffer bits: 0x01 front, 0x04 back, 0x10 accumulation, 0x20 depth, 0x40 stencil.
constexpr uint32_t kBufferFront = 0x01;
constexpr uint32_t kBufferBack = 0x04;
constexpr uint32_t kBufferAccum = 0x10;
constexpr uint32_t kBufferDepth = 0x20;
constexpr uint32_t kBufferStencil = 0x40;

struct DrawableGeometry {
  int32_t x, y, width, height;
};

struct DrawableBuffers {
  VisualConfig* visualCopy;     // memoryDrawable 0 for a window, 1 for a memory DC
  uint8_t changed;              // 1 at creation and after a display change
  uint8_t topDown;              // rows stored top-down
  int32_t extentWidth, extentHeight;   // aligned buffer extent
  int32_t alignedX, alignedY;          // aligned origin
  int32_t offsetX, offsetY;            // the window inside the aligned extent
  int32_t alignX, alignY;
  uint32_t reachableBuffers;    // buffer bits of buffers in memory the chip can use
  BufferDescription front, back, accum, depth, stencil;
  DrawableLock* lock;
  void* (*allocMemory)(size_t bytes);
  void* (*allocZeroed)(size_t count, size_t elementBytes);
  void* (*reallocMemory)(void* block, size_t newBytes);
  void (*freeMemory)(void* block);
  int (*addSwapHint)(DrawableBuffers* buffers, int32_t x, int32_t y, int32_t width, int32_t height);
  void (*setRect)(DrawableBuffers* buffers, int32_t x, int32_t y, int32_t width, int32_t height);
  void (*refreshClipList)(DrawableBuffers* buffers);
  int (*refreshGeometry)(DrawableBuffers* buffers);
  DrawableGeometry (*getGeometry)(DrawableBuffers* buffers);
  void (*lockProc)(DrawableBuffers* buffers, RenderingContext* ctx);
  void (*unlockProc)(DrawableBuffers* buffers);
  void (*releaseHook)(DrawableBuffers* buffers);   // set by the GL core, run when the drawable goes
  WglDrawableRecord* owner;
};
