#pragma once
#include "host/win_types.h"

struct ExtensionProc {
  const char* name;
  PROC entry;
};
constexpr int kExtensionProcCount = 61;
extern const ExtensionProc ExtensionProcTable[kExtensionProcCount];

// The table search alone, and the lookup behind DrvGetProcAddress.
PROC __wglSearchExtensionProcs(const char* name);
PROC __wglLookupExtensionProc(const char* name);
