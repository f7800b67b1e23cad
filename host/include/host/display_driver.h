// The Korvel V480 display driver as the OpenGL driver reaches it: the named
// file mapping whose first word is the entry procedure of the hardware
// interface, the interface table, the packet lists it consumes, and the
// private escapes with the constants agreed between the two drivers.
#pragma once
#include <cstddef>
#include <cstdint>
#include "host/win_types.h"

// One entry of a packet list; a list ends with an entry of four zero words.
struct CommandPacket {
  uint32_t handle;   // command buffer holding the packet
  uint32_t start;    // processor address of the packet's first word
  uint32_t size;     // length in 32-bit words
  uint32_t kind;     // 0x01000000 state, 0x04000000 data; the first of a list carries the device kind
};
static_assert(sizeof(CommandPacket) == 16);

// The interface table. The display driver's table is one of 32-bit procedure
// addresses; here every entry is pointer-sized and keeps its place
// (slot = byte offset / 4). Entries without a name are never called.
struct HardwareInterface {
  uint32_t (*open)(uint32_t deviceWord, uint32_t deviceByte);                  // 0x00
  void (*close)(uint32_t deviceFlags);                                          // 0x04
  void (*reserved08)();
  void (*shutdown)();                                                           // 0x0c
  void* (*allocatePages)(uint32_t pageCount, uint32_t one, uint32_t alsoOne);  // 0x10
  void (*freePages)(void* pages);                                               // 0x14
  void (*reserved18)();
  void (*reserved1c)();
  void (*reserved20)();
  void (*getCommandBuffer)(uint32_t* handle, uint32_t* start, uint32_t* sizeWords);  // 0x24
  void (*releaseCommandBuffer)(uint32_t handle);                                // 0x28
  void (*reserved2c)();
  void (*reserved30)();
  void (*reserved34)();
  void (*submit)(const CommandPacket* list);                                    // 0x38
  void (*reserved3c)();
  void (*wait)();                                                               // 0x40
  void (*queryNonLocalMemory)(uint32_t* cpuBase, uint32_t* deviceBase);         // 0x44
};
static_assert(offsetof(HardwareInterface, submit) == 0x38 / 4 * sizeof(void*));
static_assert(offsetof(HardwareInterface, queryNonLocalMemory) == 0x44 / 4 * sizeof(void*));

// The first word of the mapping: called with the interface tag, answers the
// table or null.
using HardwareInterfaceEntry = const HardwareInterface* (*)(const char* tag);

constexpr uint32_t kBoardPageBytes = 4096;

// Agreed constants.
inline constexpr char kBoardInterfaceTag[] = "KV480HW";   // seven characters
static_assert(sizeof(kBoardInterfaceTag) == 8);
constexpr int kQueryEscapeSupport = 8;
constexpr int kIdentificationEscape = 0x8007;
constexpr int kLegacyIdentificationEscape = 0x8009;
constexpr uint32_t kIdentificationEscapeAnswer = 0x4B56;       // low 16 bits of the support answer
constexpr uint32_t kIdentificationVersionCode = 0x56455253;
constexpr uint32_t kIdentificationDeviceCode = 0x44455649;
constexpr uint32_t kLegacyDriverSignature = 0x4B4F5256;
constexpr uint32_t kV480DeviceIds[] = {0x0480, 0x0481, 0x0484};
constexpr uint32_t kLegacyOnlyDeviceId = 0x0478;               // the family member only the old escape names
constexpr uint32_t kDeepDepthQueryWords[4] = {0x20000000, 16, 8, 11};

// The device record of the identification escape (112 bytes).
constexpr size_t kDeviceRecordBytes = 112;
constexpr size_t kDeviceRecordIdOffset = 4;
constexpr size_t kDeviceRecordOpenWordOffset = 20;
constexpr size_t kDeviceRecordOpenByteOffset = 32;
constexpr size_t kDeviceRecordLocalMemoryOffset = 40;
constexpr size_t kDeviceRecordGeometryOffset = 60;             // pixels per row, two words, bits per pixel

// The legacy escape: input {sub-function, 12, output bytes}.
constexpr uint32_t kLegacySignatureFunction = 0;               // 8 bytes: second word the signature
constexpr uint32_t kLegacyDeviceFunction = 1;                  // 64 bytes
constexpr uint32_t kLegacyGeometryFunction = 3;                // 28 bytes
constexpr uint32_t kLegacyMemoryFunction = 7;                  // 40 bytes: the first two words sum to the local memory
constexpr size_t kLegacyDeviceIdOffset = 0;
constexpr size_t kLegacyOpenWordOffset = 16;
constexpr size_t kLegacyOpenByteOffset = 20;

extern "C" {
// The display driver's side of ExtEscape on a device context of the display.
int HostDisplayDriverEscape(int escape, int inBytes, const void* in, int outBytes, void* out);
}
