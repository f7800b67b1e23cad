/*
 * Thread-local slots: one bitmap, shared under a lock, says which indices are taken, while the
 * values belong to each thread. Low indices live inside the thread block and higher ones in a map
 * made on demand.
 */
#include <bitset>
#include <mutex>
#include <unordered_map>
#include "host/kernel.h"
#include "host/test_hooks.h"

// The initial-exec model puts the block at a fixed offset from the thread pointer, so it can be
// read without a call.
__thread unsigned char hostThreadBlock[kThreadBlockSize]
    __attribute__((tls_model("initial-exec"), aligned(64)));

namespace {
// Indices past the inline array live in a per-thread expansion table, as on
// the platform; a direct read of the thread block cannot reach them.
constexpr DWORD kMaxTlsIndex = 1088;
std::mutex tlsLock;
std::bitset<kMaxTlsIndex> inUse;
DWORD nextSearch = 0;
// Null until the thread first sets a high index, so reading one creates nothing.
thread_local std::unordered_map<DWORD, void*>* expansion;

void** inlineSlot(DWORD index) {
  auto* self = reinterpret_cast<unsigned char**>(hostThreadBlock);
  // The first word of the block holds the block's own address, filled in on first use.
  if (!*self) *self = hostThreadBlock;
  return reinterpret_cast<void**>(*self + HostThreadBlockSlotBase()) + index;
}
}  // namespace

extern "C" DWORD HostTlsAlloc() {
  std::lock_guard<std::mutex> g(tlsLock);
  // The search does not wrap, and the start does not advance, so a freed index is handed out
  // again.
  for (DWORD i = nextSearch; i < kMaxTlsIndex; ++i) {
    if (!inUse[i]) {
      inUse[i] = true;
      return i;
    }
  }
  HostSetLastError(8);
  return kTlsOutOfIndexes;
}

extern "C" BOOL HostTlsFree(DWORD index) {
  std::lock_guard<std::mutex> g(tlsLock);
  if (index >= kMaxTlsIndex || !inUse[index]) return FALSE;
  inUse[index] = false;
  // The platform clears a freed slot in the thread that frees it.
  if (index < kTlsInlineSlots) *inlineSlot(index) = nullptr;
  else if (expansion) expansion->erase(index);
  return TRUE;
}

extern "C" void* HostTlsGetValue(DWORD index) {
  if (index < kTlsInlineSlots) return *inlineSlot(index);
  if (index >= kMaxTlsIndex || !expansion) return nullptr;
  auto it = expansion->find(index);
  return it == expansion->end() ? nullptr : it->second;
}

extern "C" BOOL HostTlsSetValue(DWORD index, void* value) {
  if (index < kTlsInlineSlots) {
    *inlineSlot(index) = value;
    return TRUE;
  }
  if (index >= kMaxTlsIndex) return FALSE;
  static thread_local std::unordered_map<DWORD, void*> table;
  // The table is destroyed when its thread ends.
  expansion = &table;
  table[index] = value;
  return TRUE;
}

extern "C" void HostTestSetNextTlsIndex(DWORD index) {
  std::lock_guard<std::mutex> g(tlsLock);
  nextSearch = index;
}

extern "C" DWORD HostTestTlsSlotsInUse() {
  std::lock_guard<std::mutex> g(tlsLock);
  return static_cast<DWORD>(inUse.count());
}
