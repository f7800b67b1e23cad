#pragma once
#include "dispatch_table.h"
#include "host/win_types.h"

struct LoaderDriver {
  HMODULE library;
  BOOL (*dllMain)(HMODULE, DWORD, void*);
  PROC (*drvGetProcAddress)(const char*);
  const ContextDispatchTable* stubTable;
  bool detached;
};
extern LoaderDriver loaderDriver;

// A thread without a table of the driver's uses this one: each slot passes
// the call on to the driver's stub table, so that the entries need no test.
extern const ContextDispatchTable loaderNoContextTable;

// The table DrvSetContext returned to this thread; loaderNoContextTable
// before any. The thread's current context and device context go with it.
// Initial-exec: the entries read it with one thread-pointer-relative load.
extern __thread const ContextDispatchTable* loaderThreadTable __attribute__((tls_model("initial-exec")));
extern thread_local DHGLRC loaderThreadContext;
extern thread_local HDC loaderThreadDC;
void loaderForgetThreadContext();

inline const DispatchSlots* loaderSlots() { return &loaderThreadTable->slots; }

void loaderTableCallback(const void* table);
