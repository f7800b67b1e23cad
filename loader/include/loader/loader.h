// The stand-in for the system OpenGL library: it loads the driver, calls its
// Drv entry points, and exports the gl* entry points, which jump through the
// calling thread's current procedure table.
#pragma once
#include <GL/gl.h>
#include "host/win_types.h"

extern "C" {
// Loads the driver (KORVEL_ICD_PATH, else libkorvel_icd.so beside this
// library) and runs its process attach; FALSE when either fails.
BOOL loaderLoadDriver();
// Runs the driver's process detach and unloads it.
void loaderUnloadDriver();
// Runs process detach only, leaving the driver mapped.
BOOL loaderDetachDriver();
HMODULE loaderDriverModule();
// A Drv entry of the loaded driver by name, or null.
void* loaderDriverEntry(const char* name);

PROC wglGetProcAddress(const char* name);
}

// Notices the driver sent this thread through the table-change callback.
struct LoaderNotices {
  int count;
  const void* lastTable;
};
LoaderNotices loaderThreadNotices();
void loaderResetThreadNotices();
// The table this thread's gl* calls go through now.
const void* loaderCurrentTable();
