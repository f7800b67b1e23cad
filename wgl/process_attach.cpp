// Loading and unloading of the driver: process attach and detach.
#include "context_entries.h"
#include "dispatch.h"
#include "driver_export.h"
#include "error_log.h"
#include "wgl_process.h"

// These globals are filled by __wglProcessAttach and read throughout the driver. contextSlotOffset
// is added to hostThreadBlock by __glGetCurrentContext without a check, so no GL entry may run
// before the slots are allocated.
HMODULE moduleHandle;
uint32_t isWindows9x;
DWORD contextTlsIndex = kTlsOutOfIndexes;
DWORD threadNodeTlsIndex = kTlsOutOfIndexes;
uint32_t contextSlotOffset;
uint32_t threadNodeSlotOffset;
uint32_t driverDetached;
const BoardProcTable* BoardProcs = &KorvelBoardProcs;

namespace {
// Must run before __wglAllocateThreadSlots, because slotOffset picks its base from isWindows9x.
BOOL __wglCheckPlatform() {
  HostOsVersionInfo info{};
  info.size = sizeof(info);
  if (!HostGetVersionEx(&info)) return FALSE;
  isWindows9x = info.platformId == kPlatformWin9x;
  return TRUE;
}

// Turns a slot index into a byte offset from the thread block. With 4-byte pointers, index 5 gives
// the base plus 20.
uint32_t slotOffset(DWORD index) {
  uint32_t base = isWindows9x ? kThreadBlockSlotBase9x : kThreadBlockSlotBaseNT;
  return base + static_cast<uint32_t>(sizeof(void*)) * index;
}

void freeSlots() {
  if (contextTlsIndex != kTlsOutOfIndexes) HostTlsFree(contextTlsIndex);
  if (threadNodeTlsIndex != kTlsOutOfIndexes) HostTlsFree(threadNodeTlsIndex);
  contextTlsIndex = threadNodeTlsIndex = kTlsOutOfIndexes;
}

// Both slots must lie in the thread block's inline array, where the GL
// entries read the current context directly.
BOOL __wglAllocateThreadSlots() {
  contextTlsIndex = HostTlsAlloc();
  threadNodeTlsIndex = HostTlsAlloc();
  // A failed HostTlsAlloc yields the out-of-indexes marker, which this range test rejects too;
  // freeSlots then skips that marker.
  if (contextTlsIndex >= kTlsInlineSlots || threadNodeTlsIndex >= kTlsInlineSlots) {
    freeSlots();
    return FALSE;
  }
  contextSlotOffset = slotOffset(contextTlsIndex);
  threadNodeSlotOffset = slotOffset(threadNodeTlsIndex);
  return TRUE;
}
}  // namespace

BOOL __wglProcessAttach(HMODULE module) {
  moduleHandle = module;
  driverDetached = 0;
  __wglResetProcessContextState();
  if (!__wglCheckPlatform()) return FALSE;
  __wglCreateDriverLock();
  __wglReadErrorLogSetting();
  if (!__wglAllocateThreadSlots()) return FALSE;
  // An empty ring is a sentinel pointing at itself. Setting it again drops links left from an
  // earlier attach.
  threadList.next = &threadList;
  if (!__wglCreateNullContext()) return FALSE;
  // Needs the slots, the ring and NullContext from the steps above, since it links a node and
  // stores NullContext in the thread's slot.
  if (!attachThread(module)) {
    // The library is unloaded after a failed attach: give back what it made.
    __wglDeleteAllContexts();
    freeSlots();
    __wglDeleteDriverLock();
    return FALSE;
  }
  if (BoardProcs->processAttach && !BoardProcs->processAttach(HostGetCurrentThreadId())) {
    __wglProcessDetach();
    return FALSE;
  }
  return TRUE;
}

namespace {
ThreadNode* __wglFirstThreadNode() {
  return threadList.next == &threadList ? nullptr : threadList.next;
}
}  // namespace

// Tears down in reverse dependency order. If the board's hook returns FALSE, the thread nodes,
// slots and driver lock stay in place and driverDetached stays 0.
BOOL __wglProcessDetach() {
  __wglDeleteAllContexts();
  __wglDeleteAllDrawables();
  if (BoardProcs->processDetach && !BoardProcs->processDetach(HostGetCurrentThreadId())) return FALSE;
  // Unlinking comes first, so the loop advances and ends even when __wglFreeThreadNode returns
  // FALSE.
  while (ThreadNode* node = __wglFirstThreadNode()) {
    __wglUnlinkThreadNode(node);
    __wglFreeThreadNode(node);
  }
  // Comes after the loop because __wglFreeThreadNode still writes to both slots.
  freeSlots();
  __wglDeleteDriverLock();
  driverDetached = 1;
  return TRUE;
}

DRIVER_EXPORT BOOL DllMain(HMODULE module, DWORD reason, void*) {
  switch (reason) {
    case 1: return __wglProcessAttach(module);
    case 0: return __wglProcessDetach();
    case 2: return attachThread(module);
    case 3: return __wglThreadDetach();
    default: return TRUE;
  }
}
