// Hooks through which tests steer and observe the platform stand-ins.
#pragma once
#include <string>
#include "host/win_types.h"

extern "C" {
// Version query: platform identifier (the thread block's slot base follows it
// for threads whose block is first touched afterwards) and failure injection.
void HostTestSetPlatform(DWORD platformId);
void HostTestFailVersionQuery(BOOL fail);

// Thread-local slots: the next allocation starts searching at this index.
void HostTestSetNextTlsIndex(DWORD index);
DWORD HostTestTlsSlotsInUse();

// Global memory: fail the allocation that comes after `skip` more successes
// (-1 turns failure off); live block count.
void HostTestFailAllocationAfter(long skip);
long HostTestLiveAllocations();
// Successes left before the failing allocation; -1 once it has failed (or
// when failure is off).
long HostTestAllocationsBeforeFailure();

// Registry values.
void HostTestRegistrySet(const char* key, const char* name, DWORD value);
void HostTestRegistryClear();

// Files: make HostCreateFile fail.
void HostTestFailFileCreate(BOOL fail);

// Process exit and sleep: recorded instead of acted on while a hook is set.
using HostExitHook = void (*)(UINT code);
void HostTestSetExitHook(HostExitHook hook);
using HostSleepHook = void (*)(DWORD ms);
void HostTestSetSleepHook(HostSleepHook hook);

// Processor: override the standard feature word (edx of leaf 1); -1 = real.
void HostTestSetCpuFeatureWord(long long edx);
void HostTestSetCpuHasIdentification(int has);   // -1 = real
}

// Debugger output captured since the last clear.
std::string HostTestDebugOutput();
void HostTestClearDebugOutput();
