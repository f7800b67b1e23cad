// The driver's table-change callback: the table in use changed.
#include "loader/loader.h"
#include "loader_state.h"

// Keeps the calling thread's table, context and device context, which are cleared together, beside
// a per-thread record of the driver's notices. A notice is only recorded: it does not switch the
// table.
__thread const ContextDispatchTable* loaderThreadTable
    __attribute__((tls_model("initial-exec"))) = &loaderNoContextTable;
thread_local DHGLRC loaderThreadContext;
thread_local HDC loaderThreadDC;

void loaderForgetThreadContext() {
  loaderThreadTable = &loaderNoContextTable;
  loaderThreadContext = 0;
  loaderThreadDC = nullptr;
}

namespace {
thread_local LoaderNotices notices;
}

void loaderTableCallback(const void* table) {
  notices.count++;
  notices.lastTable = table;
}

LoaderNotices loaderThreadNotices() { return notices; }
void loaderResetThreadNotices() { notices = LoaderNotices{}; }
const void* loaderCurrentTable() {
  // Callers get the driver's stub table here, not the loader's forwarding one.
  return loaderThreadTable == &loaderNoContextTable ? loaderDriver.stubTable : loaderThreadTable;
}
