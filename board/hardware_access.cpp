// Initialisation and shutdown of hardware access. A failed initialisation
// undoes every step it made, so that the detach after a failed attach finds
// nothing to release.
#include "hardware_access.h"
#include <cstring>
#include "board_settings.h"
#include "command_buffer.h"
#include "dispatch.h"
#include "ddraw_process.h"
#include "host/kernel.h"
#include "host/shared_section.h"

// Counts initialisations within this process; boardProcessCount in the shared section counts
// processes.
int32_t hardwareAccessRefs;
const HardwareInterface* hardwareInterface;
uint32_t deviceFlags = kDeviceFlagsFailed;
uint32_t driverDeviceWord;
uint32_t driverDeviceByte;
uint32_t driverDeviceRecordWord;
uint32_t localMemorySize;
uint32_t nonLocalMemorySize;
uint32_t nonLocalCpuBase;
uint32_t nonLocalDeviceBase;
uint32_t nonLocalCpuEnd;
void* chipBlockPages;
void (*submitProc)(RenderingContext* ctx) = __glSubmitPackets;
int32_t forcePrimaryPitch = 1;
int32_t defaultFlipFlags = 1;
BoardSharedSection* boardSharedSection;
BoardDisplayGeometry boardDisplayGeometry;

namespace {
constexpr char kSharedSectionName[] = "korvel_icd shared data";

bool deviceOpen() { return hardwareInterface && deviceFlags != kDeviceFlagsFailed; }

// Does nothing unless open succeeded; the flags that open returned are handed back to close.
void closeDevice() {
  if (!deviceOpen()) return;
  hardwareInterface->shutdown();
  hardwareInterface->close(deviceFlags);
}

// Leaves the system: the last process frees the chip blocks, and in the
// one-buffer-per-block mode every process frees its own.
void leaveSharedSection(uint32_t flags) {
  HostLockSharedSection(boardSharedSection);
  // The decrement comes first in the condition, so it happens in either mode.
  if (--boardSharedSection->boardProcessCount <= 0 || (flags & kOneBufferPerBlock)) {
    if (boardSharedSection->boardProcessCount < 0) boardSharedSection->boardProcessCount = 0;
    __glFreeChipBlocks();
  }
  // The section is unlocked before it is unmapped, and the resets below make deviceOpen answer
  // false from then on.
  HostUnlockSharedSection(boardSharedSection);
  HostUnmapSharedSection(boardSharedSection);
  boardSharedSection = nullptr;
  deviceFlags = kDeviceFlagsFailed;
  hardwareInterface = nullptr;
}

// Steps 3 to 8, with the section locked so that two processes starting at
// once agree on which of them loads the chip blocks.
bool openAndIdentify() {
  forcePrimaryPitch = 1;
  __wglReadBoardSetting("Ruro3Z.ForcePrimaryPitch", &forcePrimaryPitch);
  if (!__glOpenHardwareInterface()) return false;
  deviceFlags = hardwareInterface->open(driverDeviceWord, driverDeviceByte);
  if (deviceFlags == kDeviceFlagsFailed) return false;
  if (!__glQueryVideoMemory() || !__glIdentifyDevice()) return false;
  // The caller has already counted this process, so 1 means that it is the first. In
  // one-buffer-per-block mode each process loads blocks of its own.
  if (boardSharedSection->boardProcessCount == 1 || (deviceFlags & kOneBufferPerBlock)) return __glLoadChipBlocks();
  return true;
}
}  // namespace

int __glInitHardwareAccess() {
  // Later calls only add a reference; the first does the work. Both failure paths take the
  // reference back, so the next call tries again instead of reporting success.
  if (++hardwareAccessRefs > 1) return 1;
  boardSharedSection = static_cast<BoardSharedSection*>(HostMapSharedSection(kSharedSectionName, sizeof(BoardSharedSection)));
  if (!boardSharedSection) {
    --hardwareAccessRefs;
    return 0;
  }
  HostLockSharedSection(boardSharedSection);
  ++boardSharedSection->boardProcessCount;
  bool ok = openAndIdentify();
  HostUnlockSharedSection(boardSharedSection);
  if (!ok) {
    // The device is closed first, because leaving the section resets the flags and the interface
    // pointer that closing needs.
    closeDevice();
    // The failure value has every bit set, kOneBufferPerBlock included. Passed on as it is, it
    // would free the chip blocks while other processes still use them; 0 leaves the decision to
    // the process count.
    leaveSharedSection(deviceFlags == kDeviceFlagsFailed ? 0 : deviceFlags);
    --hardwareAccessRefs;
    return 0;
  }
  hardwareInterface->queryNonLocalMemory(&nonLocalCpuBase, &nonLocalDeviceBase);
  // Computed again here because the base has only now been queried; __glQueryVideoMemory used
  // whatever base was stored before.
  nonLocalCpuEnd = nonLocalCpuBase + nonLocalMemorySize;
  defaultFlipFlags = 1;
  __wglReadBoardSetting("Ruro3Z.DefaultFlipFlags", &defaultFlipFlags);
  int32_t noPost = 0;
  __wglReadBoardSetting("Ruro3Z.NoPost", &noPost);
  // A nonzero NoPost setting replaces packet submission with the empty procedure.
  submitProc = noPost ? __glEmptyProc : __glSubmitPackets;
  return 1;
}

int __glShutdownHardwareAccess() {
  // A shutdown with no initialisation outstanding changes nothing and still returns 1.
  if (hardwareAccessRefs <= 0) return 1;
  if (--hardwareAccessRefs > 0) return 1;
  closeDevice();
  leaveSharedSection(deviceFlags);
  return 1;
}

int __glOpenHardwareInterface() {
  HANDLE mapping = HostOpenFileMapping("Hello Quill Shared Memory");
  if (!mapping) return 0;
  void* view = HostMapViewOfFile(mapping);
  HardwareInterfaceEntry entry = nullptr;
  if (view) {
    // The view begins with the entry's pointer, which is copied out before the view is unmapped. A
    // missing view or a null entry leaves no interface, and the result is 0.
    std::memcpy(&entry, view, sizeof entry);
    HostUnmapViewOfFile(view);
  }
  HostCloseFileMapping(mapping);
  hardwareInterface = entry ? entry(kBoardInterfaceTag) : nullptr;
  return hardwareInterface != nullptr;
}

// Holds a DirectDraw reference only for the length of the query.
int __glQueryVideoMemory() {
  IDirectDraw* object = __wglAcquireDirectDraw();
  if (!object) return 0;
  DDCaps caps;
  std::memset(&caps, 0, sizeof caps);
  caps.size = sizeof caps;
  IDirectDraw2* second = nullptr;
  bool ok = object->GetCaps(&caps, nullptr) == DD_OK &&
            object->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&second)) == DD_OK && second;
  // Stays 0 when the caps report no non-local video memory, and that still counts as success; a
  // failed call makes the result 0.
  nonLocalMemorySize = 0;
  if (ok && (caps.caps2 & DDCAPS2_NONLOCALVIDMEM)) {
    DDSCaps kind{DDSCAPS_NONLOCALVIDMEM};
    DWORD total = 0;
    ok = second->GetAvailableVidMem(&kind, &total, nullptr) == DD_OK;
    if (ok) nonLocalMemorySize = total;
    nonLocalCpuEnd = nonLocalCpuBase + nonLocalMemorySize;
  }
  // The second interface may be there even when a later query failed, so its release depends on
  // the pointer and not on ok.
  if (second) second->Release();
  __wglReleaseDirectDraw(object);
  return ok;
}
