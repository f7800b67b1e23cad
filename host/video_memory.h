// The board's memory as the stand-ins of DirectDraw and of the display
// driver share it: the display mode, the local video memory arena (the
// primary surface at its start) and the non-local (AGP) arena with its bus
// address, all below 4 GB.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include "host/win_types.h"

struct HostDisplayMode {
  DWORD width, height, bitsPerPixel, pitch;
  DWORD redMask, greenMask, blueMask;
  DWORD refreshRate;
  uint32_t epoch;   // counts mode changes
};

class HostVideoArena {
 public:
  // Maps the arena afresh when the capacity differs or it is not mapped yet.
  void reserve(size_t capacity);
  void release();
  void* allocate(size_t bytes, bool atStart);
  void free(void* block);
  void freeAll();
  bool contains(const void* p) const;
  uintptr_t base() const { return reinterpret_cast<uintptr_t>(base_); }
  size_t capacity() const { return capacity_; }
  size_t freeBytes() const;

 private:
  char* base_ = nullptr;
  size_t capacity_ = 0;
  std::map<size_t, size_t> used_;   // offset -> bytes
};

struct HostBoardMemory {
  std::recursive_mutex lock;
  HostDisplayMode mode;
  HostVideoArena local;
  HostVideoArena nonLocal;
  size_t localCapacity;
  size_t nonLocalCapacity;
  uint32_t nonLocalBusBase;
  void ensureArenas();
};

HostBoardMemory& hostBoardMemory();

// A new display mode: every video-memory surface is lost and its memory
// taken back. Masks of 0 (or none) give the usual layout of the depth.
void hostChangeDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD pitch, const DWORD masks[3]);
