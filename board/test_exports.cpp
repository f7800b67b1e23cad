// Read-only views of the board's process state, and the few steps tests
// take on the current context that later parts of the driver will take
// (reservations by emitters, glBegin).
#include <cstring>
#include "command_buffer.h"
#include "ddraw_process.h"
#include "driver_export.h"
#include "hardware_access.h"
#include "wgl_process.h"

// The value of a named process variable; -1 for a name it does not know.
DRIVER_EXPORT int64_t __glTestBoardValue(const char* name) {
  struct Entry {
    const char* name;
    int64_t value;
  };
  const Entry entries[] = {
      {"hardwareAccessRefs", hardwareAccessRefs},
      {"deviceFlags", deviceFlags},
      {"driverDeviceByte", driverDeviceByte},
      {"localMemorySize", localMemorySize},
      {"nonLocalMemorySize", nonLocalMemorySize},
      {"chipBlockPagesHeld", chipBlockPages != nullptr},
      {"boardProcessCount", boardSharedSection ? boardSharedSection->boardProcessCount : -1},
      {"firstBlockDeviceWord", boardSharedSection ? boardSharedSection->primitiveBlockTable[0].deviceWord : -1},
      {"directDrawRefs", directDrawRefs},
      {"flipChainActive", flipChainActive},
      {"swapIntervalFlags", swapIntervalFlags},
      {"videoBase", static_cast<int64_t>(reinterpret_cast<uintptr_t>(videoBase))},
  };
  for (const Entry& e : entries)
    if (std::strcmp(e.name, name) == 0) return e.value;
  return -1;
}

// The current context's words a test reads; -1 for a name it does not know.
DRIVER_EXPORT int64_t __glTestContextValue(const char* name) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (!ctx || ctx == NullContext) return -1;
  auto address = [](const void* p) { return static_cast<int64_t>(reinterpret_cast<uintptr_t>(p)); };
  const BufferDescription* drawn = ctx->drawColorBuffer ? ctx->drawColorBuffer->header.description : nullptr;
  struct Entry {
    const char* name;
    int64_t value;
  };
  const Entry entries[] = {
      {"boardFlags", ctx->boardFlags},
      {"boardDirty", ctx->boardDirty},
      {"packetCount", ctx->packetCount},
      {"frontBufferName", ctx->flipState.frontBufferName},
      {"backBufferName", ctx->flipState.backBufferName},
      {"drawnAddress", address(ctx->flipState.drawnAddress)},
      {"frontSurfaceAddress", address(ctx->flipState.frontSurfaceAddress)},
      {"backSurfaceAddress", address(ctx->flipState.backSurfaceAddress)},
      {"drawnBufferBase", address(drawn ? drawn->bufferBase : nullptr)},
      {"colourAddressRegister", ctx->registerShadow.packets[4].values[1]},
      {"stagingAddress", address(ctx->boardTextureState.stagingAddress)},
      {"stagingMemoryKind", ctx->boardTextureState.memoryKind[0]},
  };
  for (const Entry& e : entries)
    if (std::strcmp(e.name, name) == 0) return e.value;
  return -1;
}

// Reserves `words` words of triangle data on the current context and fills
// them with first, first + 1, ...
DRIVER_EXPORT void __glTestReserve(uint32_t words, uint32_t first) {
  RenderingContext* ctx = __glGetCurrentContext();
  uint32_t* at = __glReserveCommandSpace(ctx, words);
  for (uint32_t i = 0; i < words; ++i) at[i] = first + i;
}

DRIVER_EXPORT void __glTestSetBeginState(int32_t state) { __glGetCurrentContext()->beginState = state; }

// The drawable lock of the current context, taken and left: the context
// acts on its notices as rendering would.
DRIVER_EXPORT void __glTestLockDrawable() {
  RenderingContext* ctx = __glGetCurrentContext();
  if (DrawableBuffers* d = ctx->drawable) {
    d->lockProc(d, ctx);
    d->unlockProc(d);
  }
}

// Locks and unlocks one buffer of the current context's drawable (0x1
// front, 0x4 back, 0x20 depth, 0x40 stencil); the lock's answer.
DRIVER_EXPORT int __glTestLockBuffer(uint32_t bit) {
  RenderingContext* ctx = __glGetCurrentContext();
  DrawableBuffers* d = ctx->drawable;
  if (!d) return -1;
  BufferDescription* b = bit == 0x1 ? &d->front : bit == 0x4 ? &d->back : bit == 0x20 ? &d->depth : &d->stencil;
  if (!b->lockProc) return -1;
  d->lockProc(d, ctx);
  int locked = b->lockProc(b, d);
  if (locked) b->unlockProc(b, d);
  d->unlockProc(d);
  return locked;
}

DRIVER_EXPORT int __glTestAddSwapHint(int32_t x, int32_t y, int32_t width, int32_t height) {
  DrawableBuffers* d = __glGetCurrentContext()->drawable;
  return d ? d->addSwapHint(d, x, y, width, height) : 0;
}

// Fills a rectangle of one buffer of the current context's drawable
// through its fill procedure; FALSE when the buffer has none.
DRIVER_EXPORT int __glTestFillBuffer(uint32_t bit, int32_t x, int32_t y, int32_t width, int32_t height,
                                     uint32_t value) {
  DrawableBuffers* d = __glGetCurrentContext()->drawable;
  if (!d) return FALSE;
  BufferDescription* b = bit == 0x1 ? &d->front : bit == 0x4 ? &d->back : bit == 0x20 ? &d->depth : &d->stencil;
  if (!b->fillProc) return FALSE;
  b->fillProc(b, d, x, y, width, height, value);
  return TRUE;
}

// The drawable's clip rectangles after a refresh (left, top, right, bottom
// each); their count.
DRIVER_EXPORT int __glTestClipRects(int32_t* out, int capacity) {
  DrawableBuffers* d = __glGetCurrentContext()->drawable;
  if (!d || !d->owner) return -1;
  if (d->refreshClipList) d->refreshClipList(d);
  WglDrawableRecord* r = d->owner;
  for (int i = 0; i < r->clipRectCount && i < capacity; ++i) {
    out[4 * i] = r->clipRects[i].left;
    out[4 * i + 1] = r->clipRects[i].top;
    out[4 * i + 2] = r->clipRects[i].right;
    out[4 * i + 3] = r->clipRects[i].bottom;
  }
  return r->clipRectCount;
}
