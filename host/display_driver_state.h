// What the board's display driver keeps: its settings, the record of calls,
// its command buffers and page allocations.
#pragma once
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>
#include "host/display_driver.h"
#include "host/chip_reader.h"
#include "host/display_driver_test_hooks.h"

struct HostCommandBuffer {
  uint32_t handle;
  uint32_t* words;
  uint32_t sizeWords;
  bool out;
};

struct HostDisplayDriver {
  std::recursive_mutex lock;
  BoardDriverSettings settings;
  HANDLE mapping = nullptr;
  std::vector<BoardCallRecord> calls;
  std::vector<std::string> violations;
  std::vector<HostCommandBuffer> buffers;
  std::map<uintptr_t, uint32_t> pages;   // processor address -> page count
  ChipRegisters chip;                    // what the chip was last told, across lists
  // calls.size(), readable without the lock (the DirectDraw stand-in stamps
  // its records with it while it holds the board memory's lock).
  std::atomic<size_t> recordedCalls{0};
};

HostDisplayDriver& hostDisplayDriver();
uint32_t hostPageDeviceAddress(uintptr_t page, uint32_t index, bool discontiguous);
int hostChipBlockOf(const HostDisplayDriver& d, uint32_t deviceWord);
