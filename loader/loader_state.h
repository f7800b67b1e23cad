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

// The table DrvSetContext returned to this thread; null before any. The
// thread's current context and device context go with it.
// Initial-exec: the entries read it with one thread-pointer-relative load.
extern __thread const ContextDispatchTable* loaderThreadTable __attribute__((tls_model("initial-exec")));
extern thread_local DHGLRC loaderThreadContext;
extern thread_local HDC loaderThreadDC;
void loaderForgetThreadContext();

inline const DispatchSlots* loaderSlots() {
  const ContextDispatchTable* t = loaderThreadTable;
  return &(t ? t : loaderDriver.stubTable)->slots;
}

void loaderTableCallback(const void* table);
