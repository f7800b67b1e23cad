// Hooks through which tests steer the board's display driver and read what
// it was asked to do.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "host/win_types.h"

enum class BoardCall {
  Open,
  Close,
  Shutdown,
  AllocatePages,
  FreePages,
  GetCommandBuffer,
  ReleaseCommandBuffer,
  Submit,
  Wait,
  QueryNonLocalMemory,
};

// A packet as the display driver received it, with a copy of its words.
struct BoardPacketRecord {
  uint32_t handle, start, size, kind;
  std::vector<uint32_t> words;
};

struct BoardCallRecord {
  BoardCall call;
  uint32_t args[3];                          // arguments, or the answer for the buffer and page calls
  std::vector<BoardPacketRecord> packets;    // submit only, without the zero entry
};

enum BoardEscapeStep : uint32_t {
  kFailSupportQuery = 0x1,
  kFailVersionEscape = 0x2,
  kFailDeviceEscape = 0x4,
  kFailLegacySignature = 0x8,
  kFailLegacyDevice = 0x10,
  kFailLegacyGeometry = 0x20,
  kFailLegacyMemory = 0x40,
  kFailDeepDepth = 0x80,
};

struct BoardDriverSettings {
  bool installed = true;                 // the named mapping exists
  bool entryAnswersNull = false;
  bool legacyOnly = false;               // the support query does not know the identification escape
  uint32_t failEscapes = 0;              // BoardEscapeStep bits
  uint32_t interfaceVersion = 0x00040002;
  uint32_t deviceId = 0x0480;
  uint32_t deviceRecordWord32 = 0x00000121;   // the record's word at byte 32; its low byte opens the device
  uint32_t deviceWord = 0x00010480;
  uint32_t deviceFlags = 0x00000005;     // what open answers; 0xFFFFFFFF fails
  uint32_t deepDepth = 0;
  bool failAllocatePages = false;
  bool discontiguousPages = false;
  uint32_t commandBufferWords = 2048;
  int failCommandBufferGets = 0;         // the next n gets hand out no buffer
  int commandBufferLimit = -1;           // buffers that may be out at once; -1 no limit
  bool fillHandedOutBuffers = false;     // each buffer filled with the word below as it is handed out
  uint32_t handedOutFillWord = 0;
};

BoardDriverSettings HostBoardTestSettings();
void HostBoardTestApply(const BoardDriverSettings& settings);
// Defaults, an empty record, the mapping back.
void HostBoardTestReset();

std::vector<BoardCallRecord> HostBoardTestCalls();
void HostBoardTestClearCalls();
// Faults the display driver saw in what it was handed (bad handles, packets
// outside their buffer, lists without an end), empty when all was well.
std::vector<std::string> HostBoardTestViolations();
void HostBoardTestClearViolations();
int HostBoardTestBuffersOut();
int HostBoardTestPagesOut();
// The bytes at a device address as the chip would read them: the driver's
// pages, the non-local aperture (bit 0 set) or local video memory (the
// offset from the primary surface).
std::vector<uint8_t> HostBoardTestReadDevice(uint32_t deviceAddress, size_t bytes);
