#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include "host/kernel.h"

// Named mappings are blocks of this process's memory, found again by name.
// Each create or open hands out one more handle; the name and the memory go
// when the last handle is closed.
namespace {
struct Mapping {
  void* memory;
  size_t bytes;
  long handles;
};
std::mutex mapLock;
std::map<std::string, Mapping>& mappings() {
  static auto* m = new std::map<std::string, Mapping>;   // lives as long as the process
  return *m;
}
}  // namespace

extern "C" HANDLE HostCreateFileMapping(const char* name, size_t bytes) {
  std::lock_guard<std::mutex> g(mapLock);
  auto& m = mappings();
  auto it = m.find(name);
  if (it != m.end()) {
    ++it->second.handles;
    return &it->second;
  }
  void* mem = std::calloc(1, bytes ? bytes : 1);
  if (!mem) return nullptr;
  return &m.emplace(name, Mapping{mem, bytes, 1}).first->second;
}

extern "C" HANDLE HostOpenFileMapping(const char* name) {
  std::lock_guard<std::mutex> g(mapLock);
  auto& m = mappings();
  auto it = m.find(name);
  if (it == m.end()) {
    HostSetLastError(2);
    return nullptr;
  }
  ++it->second.handles;
  return &it->second;
}

extern "C" void* HostMapViewOfFile(HANDLE mapping) {
  return mapping ? static_cast<Mapping*>(mapping)->memory : nullptr;
}

extern "C" BOOL HostUnmapViewOfFile(void* view) { return view != nullptr; }

extern "C" BOOL HostCloseFileMapping(HANDLE mapping) {
  std::lock_guard<std::mutex> g(mapLock);
  auto& m = mappings();
  for (auto it = m.begin(); it != m.end(); ++it) {
    if (&it->second != mapping) continue;
    if (--it->second.handles == 0) {
      std::free(it->second.memory);
      m.erase(it);
    }
    return TRUE;
  }
  return FALSE;
}
