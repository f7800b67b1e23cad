#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include "host/kernel.h"

// Named mappings are blocks of this process's memory, found again by name.
namespace {
struct Mapping {
  void* memory;
  size_t bytes;
};
std::mutex mapLock;
std::map<std::string, Mapping>& mappings() {
  static std::map<std::string, Mapping> m;
  return m;
}
}  // namespace

extern "C" HANDLE HostCreateFileMapping(const char* name, size_t bytes) {
  std::lock_guard<std::mutex> g(mapLock);
  auto& m = mappings();
  auto it = m.find(name);
  if (it != m.end()) return &it->second;
  void* mem = std::calloc(1, bytes ? bytes : 1);
  if (!mem) return nullptr;
  return &m.emplace(name, Mapping{mem, bytes}).first->second;
}

extern "C" HANDLE HostOpenFileMapping(const char* name) {
  std::lock_guard<std::mutex> g(mapLock);
  auto& m = mappings();
  auto it = m.find(name);
  if (it == m.end()) {
    HostSetLastError(2);
    return nullptr;
  }
  return &it->second;
}

extern "C" void* HostMapViewOfFile(HANDLE mapping) {
  return mapping ? static_cast<Mapping*>(mapping)->memory : nullptr;
}

extern "C" BOOL HostUnmapViewOfFile(void* view) { return view != nullptr; }
