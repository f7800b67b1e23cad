// The library's data section that the system shares between every process
// that loads the library: zero when the first of them maps it, gone when the
// last one unmaps it. A process that ended without unmapping no longer
// counts. KORVEL_SHARED_SECTION_DIR names the folder that backs the sections
// (default /dev/shm), so that a group of processes can have a system of its own.
#pragma once
#include <cstddef>
#include "host/win_types.h"

extern "C" {
void* HostMapSharedSection(const char* name, size_t bytes);   // null on failure
void HostUnmapSharedSection(void* view);
// Serialises the processes that use one section.
void HostLockSharedSection(void* view);
void HostUnlockSharedSection(void* view);
}
