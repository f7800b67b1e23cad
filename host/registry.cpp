/*
 * Keeps DWORD values in a two-level map, from lower-cased key path to value name to value. The map
 * is filled from the optional file when first used, and tests can add to it or clear it. Each
 * access takes the store's lock, and a handle from the open call must be closed to free its
 * record.
 */
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include "host/registry.h"
#include "host/test_hooks.h"

namespace {
// Keys compare without case, as on the platform.
std::string folded(std::string s) {
  // tolower is undefined for negative char values, hence the cast to unsigned char.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

struct Store {
  std::mutex lock;
  std::map<std::string, std::map<std::string, DWORD>> keys;
  Store() {
    const char* file = std::getenv("KORVEL_REGISTRY_FILE");
    if (!file) return;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream fields(line);
      std::string key, name;
      unsigned long value = 0;
      // Fields end at white space, and a line without a key, a name and a number is skipped. When
      // a value is repeated, the last line wins.
      if (fields >> key >> name >> value) keys[folded(key)][name] = static_cast<DWORD>(value);
    }
  }
};

Store& store() {
  static Store s;
  return s;
}

// A handle holds the path, not a pointer into the map. It therefore stays usable after the store
// is cleared, and queries through it then report not found.
struct OpenKey {
  std::string path;
};
HKEY keyHandle(OpenKey* key) { return reinterpret_cast<HKEY>(key); }
OpenKey* openKey(HKEY key) { return reinterpret_cast<OpenKey*>(key); }
}  // namespace

extern "C" LONG HostRegOpenKeyEx(HKEY root, const char* subKey, DWORD, DWORD, HKEY* result) {
  if (root != HKEY_LOCAL_MACHINE || !subKey || !result) return kErrorFileNotFound;
  Store& s = store();
  std::lock_guard<std::mutex> g(s.lock);
  auto path = folded(subKey);
  // Opening never creates a key.
  if (!s.keys.count(path)) return kErrorFileNotFound;
  *result = keyHandle(new OpenKey{path});
  return kErrorSuccess;
}

extern "C" LONG HostRegQueryValueEx(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data,
                                    DWORD* dataBytes) {
  if (!key || !name) return kErrorFileNotFound;
  Store& s = store();
  std::lock_guard<std::mutex> g(s.lock);
  auto k = s.keys.find(openKey(key)->path);
  if (k == s.keys.end()) return kErrorFileNotFound;
  auto v = k->second.find(name);
  if (v == k->second.end()) return kErrorFileNotFound;
  if (type) *type = 4;  // REG_DWORD
  // By now the type has been written, but data and size are left untouched.
  if (!dataBytes || *dataBytes < sizeof(DWORD) || !data) return 234;  // more data
  __builtin_memcpy(data, &v->second, sizeof(DWORD));
  *dataBytes = sizeof(DWORD);
  return kErrorSuccess;
}

extern "C" LONG HostRegCloseKey(HKEY key) {
  delete openKey(key);
  return kErrorSuccess;
}

extern "C" void HostTestRegistrySet(const char* key, const char* name, DWORD value) {
  Store& s = store();
  std::lock_guard<std::mutex> g(s.lock);
  s.keys[folded(key)][name] = value;
}

extern "C" void HostTestRegistryClear() {
  Store& s = store();
  std::lock_guard<std::mutex> g(s.lock);
  s.keys.clear();
}
