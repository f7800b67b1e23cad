// Access to the board through its display driver: once per process, the
// hardware interface, the device, the chip's identity and memory, the chip
// blocks in board memory and the board settings.
#pragma once
#include <cstdint>
#include "host/display_driver.h"

struct RenderingContext;

// Where one chip block lies in board memory (28 bytes, shared by all processes).
struct ChipBlockRecord {
  uint32_t size;                  // bytes copied
  uint32_t span;                  // bytes taken in board memory
  uint32_t source;                // the block's number in this library's block data
  uint32_t reserved;
  uint32_t deviceAddress;
  uint32_t deviceWord;            // device address | 3, for register 0x76
  uint32_t vertexWordsMinusOne;
};
static_assert(sizeof(ChipBlockRecord) == 28);

constexpr int kChipBlockCount = 7;

// The library's data section shared by every process that loads it.
struct BoardSharedSection {
  ChipBlockRecord primitiveBlockTable[kChipBlockCount];
  int32_t boardProcessCount;
};
static_assert(sizeof(BoardSharedSection) == 200);

constexpr uint32_t kDeviceFlagsFailed = 0xFFFFFFFFu;
constexpr uint32_t kOneBufferPerBlock = 0x40000000u;
constexpr uint32_t kDeviceKindBits = 0x39FFFFFFu;

extern int32_t hardwareAccessRefs;
extern const HardwareInterface* hardwareInterface;
extern uint32_t deviceFlags;
extern uint32_t driverDeviceWord;
extern uint32_t driverDeviceByte;
extern uint32_t driverDeviceRecordWord;   // the identification record's word at byte 32, whole
extern uint32_t localMemorySize;
extern uint32_t nonLocalMemorySize;
extern uint32_t nonLocalCpuBase;
extern uint32_t nonLocalDeviceBase;
extern uint32_t nonLocalCpuEnd;
extern void* chipBlockPages;
extern void (*submitProc)(RenderingContext* ctx);
extern int32_t forcePrimaryPitch;
extern int32_t defaultFlipFlags;
extern BoardSharedSection* boardSharedSection;

// The display as identification found it, for the window-system layer.
struct BoardDisplayGeometry {
  uint32_t pixelsPerRow;
  uint32_t geometry[2];
  uint32_t bitsPerPixel;
  uint32_t bytesPerPixel;
  uint32_t bytesPerRow;
};
extern BoardDisplayGeometry boardDisplayGeometry;

int __glInitHardwareAccess();
int __glShutdownHardwareAccess();
int __glOpenHardwareInterface();
int __glQueryVideoMemory();
int __glIdentifyDevice();
int __glIdentifyDeviceOld();
int __glLoadChipBlocks();
void __glFreeChipBlocks();

// The display driver's escapes, on a device context of the desktop window.
int __glDisplayEscape(int escape, int inBytes, const void* in, int outBytes, void* out);
