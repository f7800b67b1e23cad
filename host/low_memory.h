// Memory that devices reach with 32-bit addresses: whole pages mapped below
// 4 GB, optionally followed by an inaccessible guard page that stops a
// runaway writer at the first word past the end.
#pragma once
#include <cstddef>

void* HostLowMemoryMap(size_t bytes, bool guardPage);
void HostLowMemoryUnmap(void* memory, size_t bytes, bool guardPage);
size_t HostLowMemoryRoundUp(size_t bytes);
