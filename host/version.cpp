/*
 * Answers the version query for a platform that tests can switch, and supplies the matching slot
 * offset in the thread block.
 */
#include <atomic>
#include <cstring>
#include "host/kernel.h"
#include "host/test_hooks.h"

namespace {
std::atomic<DWORD> platformId{kPlatformWinNT};
std::atomic<BOOL> failQuery{FALSE};
}  // namespace

extern "C" BOOL HostGetVersionEx(HostOsVersionInfo* info) {
  // The caller must fill in the size first.
  if (!info || info->size != sizeof(HostOsVersionInfo) || failQuery.load()) {
    HostSetLastError(87);
    return FALSE;
  }
  std::memset(reinterpret_cast<char*>(info) + sizeof(DWORD), 0, sizeof(*info) - sizeof(DWORD));
  // Read once so that all fields describe the same platform: 4.10.2222 for 9x, otherwise 5.0.2195.
  DWORD id = platformId.load();
  info->majorVersion = id == kPlatformWin9x ? 4 : 5;
  info->minorVersion = id == kPlatformWin9x ? 10 : 0;
  info->buildNumber = id == kPlatformWin9x ? 2222 : 2195;
  info->platformId = id;
  return TRUE;
}

extern "C" DWORD HostThreadBlockSlotBase() {
  return platformId.load() == kPlatformWin9x ? kThreadBlockSlotBase9x : kThreadBlockSlotBaseNT;
}

extern "C" void HostTestSetPlatform(DWORD id) { platformId.store(id); }
extern "C" void HostTestFailVersionQuery(BOOL fail) { failQuery.store(fail); }
