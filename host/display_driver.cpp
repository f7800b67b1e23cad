// The board's display driver: it publishes the interface through the named
// mapping at start, serves the interface procedures, and records each call.
#include <algorithm>
#include <cstring>
#include "display_driver_state.h"
#include "host/kernel.h"
#include "low_memory.h"
#include "video_memory.h"

namespace {
// Plays the board's display driver for clients that find it through a named mapping. publish
// stores the address of interfaceEntry there; a client calls it with the right tag and gets
// interfaceTable, whose procedures hand out pages and command buffers and take submitted packet
// lists. The procedures share one HostDisplayDriver under its recursive lock, logging calls in
// calls and misuse in violations. Test hooks change the settings that steer the answers, and read
// or clear the logs.
constexpr char kMappingName[] = "Hello Quill Shared Memory";
// Looked up in the same deviceFlags that deviceOpen returns, so client and chip reader go by one
// setting.
constexpr uint32_t kOneBufferPerBlockFlag = 0x40000000u;

// The caller holds the driver's lock. recordedCalls repeats the length of the log so that other
// code can read it without that lock.
void record(BoardCall call, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0) {
  auto& d = hostDisplayDriver();
  d.calls.push_back(BoardCallRecord{call, {a, b, c}, {}});
  d.recordedCalls = d.calls.size();
}

// Addresses cross the interface as 32-bit words. submit cuts a buffer's address the same way
// before comparing it with a packet's start.
uint32_t low32(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

uint32_t deviceOpen(uint32_t deviceWord, uint32_t deviceByte) {
  auto& d = hostDisplayDriver();
  std::lock_guard<std::recursive_mutex> g(d.lock);
  record(BoardCall::Open, deviceWord, deviceByte);
  return d.settings.deviceFlags;
}

void deviceClose(uint32_t deviceFlags) {
  auto& d = hostDisplayDriver();
  std::lock_guard<std::recursive_mutex> g(d.lock);
  record(BoardCall::Close, deviceFlags);
}

void deviceShutdown() {
  auto& d = hostDisplayDriver();
  std::lock_guard<std::recursive_mutex> g(d.lock);
  record(BoardCall::Shutdown);
}

void* allocatePages(uint32_t count, uint32_t one, uint32_t alsoOne) {
  auto& d = hostDisplayDriver();
  std::lock_guard<std::recursive_mutex> g(d.lock);
  void* pages = nullptr;
  // A count of 0 or above 1024 is answered with null, like a failure the settings ask for, and is
  // still recorded.
  if (!d.settings.failAllocatePages && count > 0 && count <= 1024)
    pages = HostLowMemoryMap(size_t{count} * kBoardPageBytes, false);
  if (pages) {
    auto* words = static_cast<uint32_t*>(pages);
    uintptr_t at = reinterpret_cast<uintptr_t>(pages);
    // The block begins with a table of its own device addresses, one word per page, for the client
    // to read.
    for (uint32_t i = 0; i < count; ++i) words[i] = hostPageDeviceAddress(at, i, d.settings.discontiguousPages);
    // freePages gets no size, so the count is kept under the block's address.
    d.pages[at] = count;
  }
  // Two arguments share one word: 1 and 1 are recorded as 0x101.
  record(BoardCall::AllocatePages, count, one | alsoOne << 8, low32(pages));
  return pages;
}

void freePages(void* pages) {
  auto& d = hostDisplayDriver();
  std::lock_guard<std::recursive_mutex> g(d.lock);
  // Recorded before the lookup, so a call with an unknown address appears in the log as well as in
  // the violations.
  record(BoardCall::FreePages, low32(pages));
  auto it = d.pages.find(reinterpret_cast<uintptr_t>(pages));
  if (it == d.pages.end()) {
    d.violations.push_back("free pages: unknown address");
    return;
  }
  HostLowMemoryUnmap(pages, size_t{it->second} * kBoardPageBytes, false);
  d.pages.erase(it);
}

int buffersOut(const HostDisplayDriver& d) {
  int n = 0;
  for (auto& b : d.buffers) n += b.out;
  return n;
}

void getCommandBuffer(uint32_t* handle, uint32_t* start, uint32_t* sizeWords) {
  auto& d = hostDisplayDriver();
  std::lock_guard<std::recursive_mutex> g(d.lock);
  *handle = 0;
  *start = 0;
  *sizeWords = 0;
  // A negative limit means none. With failCommandBufferGets at 2 the next two calls are refused
  // and the third is served. A refused caller gets three zeros.
  bool refuse = d.settings.failCommandBufferGets > 0 ||
                (d.settings.commandBufferLimit >= 0 && buffersOut(d) >= d.settings.commandBufferLimit);
  if (d.settings.failCommandBufferGets > 0) --d.settings.failCommandBufferGets;
  HostCommandBuffer* chosen = nullptr;
  if (!refuse) {
    // A returned buffer is reused if it has the size now set; after a change of
    // commandBufferWords, buffers of the old size stay in the list unused.
    for (auto& b : d.buffers)
      if (!b.out && b.sizeWords == d.settings.commandBufferWords) {
        chosen = &b;
        break;
      }
    if (!chosen) {
      auto* words = static_cast<uint32_t*>(HostLowMemoryMap(size_t{d.settings.commandBufferWords} * 4, true));
      if (words) {
        // The handle is the position in the list plus 1, which leaves 0 to mean no buffer.
        // bufferOf depends on this, so entries must not be removed or reordered.
        d.buffers.push_back(HostCommandBuffer{static_cast<uint32_t>(d.buffers.size() + 1), words,
                                              d.settings.commandBufferWords, false});
        chosen = &d.buffers.back();
      }
    }
  }
  if (chosen) {
    chosen->out = true;
    // Overwrites what an earlier user left, so a client that relies on old contents shows up.
    if (d.settings.fillHandedOutBuffers)
      std::fill(chosen->words, chosen->words + chosen->sizeWords, d.settings.handedOutFillWord);
    *handle = chosen->handle;
    *start = low32(chosen->words);
    *sizeWords = chosen->sizeWords;
  }
  record(BoardCall::GetCommandBuffer, *handle, *start, *sizeWords);
}

// Finds handed out and returned buffers alike; callers test out themselves.
HostCommandBuffer* bufferOf(HostDisplayDriver& d, uint32_t handle) {
  if (handle == 0 || handle > d.buffers.size()) return nullptr;
  return &d.buffers[handle - 1];
}

void releaseCommandBuffer(uint32_t handle) {
  auto& d = hostDisplayDriver();
  std::lock_guard<std::recursive_mutex> g(d.lock);
  record(BoardCall::ReleaseCommandBuffer, handle);
  HostCommandBuffer* b = bufferOf(d, handle);
  if (!b || !b->out) {
    d.violations.push_back("release: buffer " + std::to_string(handle) + " is not out");
    return;
  }
  // The memory stays mapped for the next getCommandBuffer.
  b->out = false;
}

// The driver reuses its list and buffer at once: take a copy of both now.
void submit(const CommandPacket* list) {
  auto& d = hostDisplayDriver();
  std::lock_guard<std::recursive_mutex> g(d.lock);
  BoardCallRecord r{BoardCall::Submit, {low32(list), 0, 0}, {}};
  // The most entries read from a list. An entry of four zeros ends it earlier.
  constexpr int kListEntries = 255;
  int i = 0;
  for (; i < kListEntries; ++i) {
    const CommandPacket& p = list[i];
    if (!p.handle && !p.start && !p.size && !p.kind) break;
    BoardPacketRecord copy{p.handle, p.start, p.size, p.kind, {}};
    HostCommandBuffer* b = bufferOf(d, p.handle);
    // Sizes are in words and starts in bytes. In a buffer of 1024 words at 0x1000, a packet at
    // 0x1010 begins at word 4 and may hold 1020 words. The 64-bit sum below keeps a huge size from
    // wrapping round and passing.
    uint32_t first = b ? low32(b->words) : 0;
    if (!b || !b->out) {
      d.violations.push_back("submit: packet " + std::to_string(i) + " names buffer " + std::to_string(p.handle) +
                             ", which is not out");
    } else if (p.start < first || p.start % 4 || (p.start - first) / 4 + uint64_t{p.size} > b->sizeWords) {
      d.violations.push_back("submit: packet " + std::to_string(i) + " lies outside its buffer");
    } else {
      const uint32_t* words = b->words + (p.start - first) / 4;
      copy.words.assign(words, words + p.size);
    }
    // A faulty packet is kept too, without words, so packet numbers match the client's list.
    r.packets.push_back(std::move(copy));
  }
  if (i == kListEntries) d.violations.push_back("submit: the list has no end entry");
  // Works on the copies, not on the client's buffers. d.chip is passed in again at each submit,
  // and HostBoardTestReset is what clears it here.
  HostChipReadList(r.packets, d.chip, (d.settings.deviceFlags & kOneBufferPerBlockFlag) != 0,
                   [&d](uint32_t word) { return hostChipBlockOf(d, word); }, nullptr, &d.violations);
  // The count has to be taken before the record is moved into the log. record makes entries
  // without packets, so the log's length is updated by hand.
  r.args[1] = static_cast<uint32_t>(r.packets.size());
  d.calls.push_back(std::move(r));
  d.recordedCalls = d.calls.size();
}

// Submitted lists have been read by the time submit returns, so there is nothing to wait for.
void waitIdle() {
  auto& d = hostDisplayDriver();
  std::lock_guard<std::recursive_mutex> g(d.lock);
  record(BoardCall::Wait);
}

// The driver's lock before the memory's, as the escapes take them.
void queryNonLocalMemory(uint32_t* cpuBase, uint32_t* deviceBase) {
  auto& d = hostDisplayDriver();
  std::lock_guard<std::recursive_mutex> g(d.lock);
  auto& m = hostBoardMemory();
  std::lock_guard<std::recursive_mutex> g2(m.lock);
  // The base addresses are read after this, since the arenas may not exist before.
  m.ensureArenas();
  *cpuBase = static_cast<uint32_t>(m.nonLocal.base());
  *deviceBase = m.nonLocalBusBase;
  record(BoardCall::QueryNonLocalMemory, *cpuBase, *deviceBase);
}

// Fills the unnamed slots of the table, so that a call to one is reported as a violation.
void neverCalled() {
  auto& d = hostDisplayDriver();
  std::lock_guard<std::recursive_mutex> g(d.lock);
  d.violations.push_back("an interface entry without a name was called");
}

// Clients find a procedure by its position, so the order is part of the interface.
const HardwareInterface interfaceTable = {
    deviceOpen,  deviceClose, neverCalled, deviceShutdown, allocatePages, freePages,
    neverCalled, neverCalled, neverCalled, getCommandBuffer, releaseCommandBuffer, neverCalled,
    neverCalled, neverCalled, submit,      neverCalled,      waitIdle,      queryNonLocalMemory,
};

// A client sees null for a missing or wrong tag, or when the settings ask for it, and has to
// handle that.
const HardwareInterface* interfaceEntry(const char* tag) {
  auto& d = hostDisplayDriver();
  std::lock_guard<std::recursive_mutex> g(d.lock);
  if (d.settings.entryAnswersNull || !tag || std::strcmp(tag, kBoardInterfaceTag) != 0) return nullptr;
  return &interfaceTable;
}

// Acts just when the installed setting and the mapping disagree, so calling it after each change
// of settings is harmless. The caller holds the driver's lock. The mapping contains the entry's
// address, not the table.
void publish(HostDisplayDriver& d) {
  if (d.settings.installed && !d.mapping) {
    d.mapping = HostCreateFileMapping(kMappingName, sizeof(HardwareInterfaceEntry));
    HardwareInterfaceEntry entry = interfaceEntry;
    if (void* view = HostMapViewOfFile(d.mapping)) std::memcpy(view, &entry, sizeof entry);
  } else if (!d.settings.installed && d.mapping) {
    HostCloseFileMapping(d.mapping);
    d.mapping = nullptr;
  }
}

// The display driver runs from the start of the system.
struct Start {
  Start() {
    auto& d = hostDisplayDriver();
    std::lock_guard<std::recursive_mutex> g(d.lock);
    publish(d);
  }
} start;
}  // namespace

// Created on first use, so the order of static constructors does not matter, and not destroyed, so
// code running at exit can still call it.
HostDisplayDriver& hostDisplayDriver() {
  static auto* d = new HostDisplayDriver;
  return *d;
}

// Pages sit in the board's view of system memory, one after the other unless
// a test asks for a gap after each.
uint32_t hostPageDeviceAddress(uintptr_t page, uint32_t index, bool discontiguous) {
  // Bit 31 marks the board's view. A block at 0x10000000 starts at 0x90000000; with gaps, its page
  // 2 lies at that plus 2 * kBoardPageBytes + 0x20000. allocatePages writes these addresses and
  // HostBoardTestReadDevice searches by them.
  uint32_t base = 0x80000000u | static_cast<uint32_t>(page);
  return base + index * kBoardPageBytes + (discontiguous ? index * 0x10000u : 0);
}

BoardDriverSettings HostBoardTestSettings() {
  auto& d = hostDisplayDriver();
  std::lock_guard<std::recursive_mutex> g(d.lock);
  return d.settings;
}

// Replaces the whole set, so a caller that changes one setting starts from HostBoardTestSettings.
void HostBoardTestApply(const BoardDriverSettings& settings) {
  auto& d = hostDisplayDriver();
  std::lock_guard<std::recursive_mutex> g(d.lock);
  d.settings = settings;
  publish(d);
}

void HostBoardTestReset() {
  auto& d = hostDisplayDriver();
  std::lock_guard<std::recursive_mutex> g(d.lock);
  // Pages and command buffers handed out stay as they are, since clients may still be using them.
  d.settings = BoardDriverSettings{};
  publish(d);
  d.calls.clear();
  d.recordedCalls = 0;
  d.violations.clear();
  d.chip = ChipRegisters{};
}

std::vector<BoardCallRecord> HostBoardTestCalls() {
  auto& d = hostDisplayDriver();
  std::lock_guard<std::recursive_mutex> g(d.lock);
  return d.calls;
}

void HostBoardTestClearCalls() {
  auto& d = hostDisplayDriver();
  std::lock_guard<std::recursive_mutex> g(d.lock);
  d.calls.clear();
  // Goes back to 0 with the log; texture events recorded earlier keep their old numbers.
  d.recordedCalls = 0;
}

std::vector<std::string> HostBoardTestViolations() {
  auto& d = hostDisplayDriver();
  std::lock_guard<std::recursive_mutex> g(d.lock);
  return d.violations;
}

void HostBoardTestClearViolations() {
  auto& d = hostDisplayDriver();
  std::lock_guard<std::recursive_mutex> g(d.lock);
  d.violations.clear();
}

int HostBoardTestBuffersOut() {
  auto& d = hostDisplayDriver();
  std::lock_guard<std::recursive_mutex> g(d.lock);
  return buffersOut(d);
}

// Counts pages, not blocks: blocks of 3 and 1 give 4.
int HostBoardTestPagesOut() {
  auto& d = hostDisplayDriver();
  std::lock_guard<std::recursive_mutex> g(d.lock);
  int n = 0;
  for (auto& [at, count] : d.pages) n += static_cast<int>(count);
  return n;
}

std::vector<uint8_t> HostBoardTestReadDevice(uint32_t deviceAddress, size_t bytes) {
  auto& d = hostDisplayDriver();
  std::vector<uint8_t> out;
  {
    // This lock ends with the scope, before the memory's lock is taken.
    std::lock_guard<std::recursive_mutex> g(d.lock);
    for (auto& [at, count] : d.pages) {
      for (uint32_t i = 0; i < count; ++i) {
        uint32_t device = hostPageDeviceAddress(at, i, d.settings.discontiguousPages);
        if (deviceAddress >= device && deviceAddress - device < kBoardPageBytes) {
          // The block is contiguous for the CPU even when its device addresses have gaps, so the
          // read runs on across pages. It stops at the block's end and may return fewer bytes than
          // asked.
          size_t offset = i * size_t{kBoardPageBytes} + (deviceAddress - device);
          size_t room = size_t{count} * kBoardPageBytes - offset;
          auto* p = reinterpret_cast<const uint8_t*>(at) + offset;
          out.assign(p, p + (bytes < room ? bytes : room));
          return out;
        }
      }
    }
  }
  // Video memory: the non-local aperture by its bus address with bit 0 set,
  // local memory by its offset from the primary at the arena's start.
  auto& m = hostBoardMemory();
  std::lock_guard<std::recursive_mutex> g(m.lock);
  const bool nonLocal = deviceAddress & 1u;
  const HostVideoArena& arena = nonLocal ? m.nonLocal : m.local;
  const uint32_t address = deviceAddress & ~1u;
  // An address under the aperture would wrap round in the subtraction below.
  if (nonLocal && address < m.nonLocalBusBase) return out;
  const size_t offset = nonLocal ? size_t{address - m.nonLocalBusBase} : size_t{address};
  // An arena without a base or an offset past its end gives an empty result.
  if (!arena.base() || offset >= arena.capacity()) return out;
  const size_t room = arena.capacity() - offset;
  auto* p = reinterpret_cast<const uint8_t*>(arena.base()) + offset;
  out.assign(p, p + (bytes < room ? bytes : room));
  return out;
}
