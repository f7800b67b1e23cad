/*
 * Critical sections built on a recursive mutex that lives inside the caller's own record.
 * Initialise before entering, and delete only when no thread holds it.
 */
#include <mutex>
#include <new>
#include "host/kernel.h"

static_assert(sizeof(std::recursive_mutex) <= sizeof(HostCriticalSection::storage));

namespace {
std::recursive_mutex* mutexOf(HostCriticalSection* cs) {
  // The storage is raw bytes, so launder is needed to reach the mutex constructed there.
  return std::launder(reinterpret_cast<std::recursive_mutex*>(cs->storage));
}
}  // namespace

extern "C" void HostInitializeCriticalSection(HostCriticalSection* cs) {
  new (cs->storage) std::recursive_mutex();
  cs->initialized = 1;
}

extern "C" void HostDeleteCriticalSection(HostCriticalSection* cs) {
  // A second delete does nothing.
  if (!cs->initialized) return;
  mutexOf(cs)->~recursive_mutex();
  cs->initialized = 0;
}

extern "C" void HostEnterCriticalSection(HostCriticalSection* cs) { mutexOf(cs)->lock(); }
extern "C" void HostLeaveCriticalSection(HostCriticalSection* cs) { mutexOf(cs)->unlock(); }
