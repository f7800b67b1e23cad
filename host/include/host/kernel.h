// Kernel services: version, thread-local storage and the thread block,
// critical sections, threads, last error, global memory, environment,
// process control, debugger output, files, modules, file mappings, CPU probe.
#pragma once
#include "host/win_types.h"

extern "C" {

// ---- version -------------------------------------------------------------
struct HostOsVersionInfo {          // 148 bytes
  DWORD size;                       // must be 148
  DWORD majorVersion;
  DWORD minorVersion;
  DWORD buildNumber;
  DWORD platformId;                 // 1 Windows 9x, 2 Windows NT
  char servicePack[128];
};
static_assert(sizeof(HostOsVersionInfo) == 148);
constexpr DWORD kPlatformWin9x = 1;
constexpr DWORD kPlatformWinNT = 2;
BOOL HostGetVersionEx(HostOsVersionInfo* info);

// ---- thread-local storage and the thread block -----------------------------
constexpr DWORD kTlsOutOfIndexes = 0xFFFFFFFFu;
constexpr DWORD kTlsInlineSlots = 64;          // slots held inline in the thread block
constexpr DWORD kThreadBlockSlotBase9x = 0x88;
constexpr DWORD kThreadBlockSlotBaseNT = 0xE10;
constexpr DWORD kThreadBlockSize = kThreadBlockSlotBaseNT + kTlsInlineSlots * sizeof(void*);

// The calling thread's block. Its first word points at the block itself, as
// the platform's thread block does; the inline slot array lies at the base
// of the platform selected when the host started (see HostTestSetPlatform).
extern __thread unsigned char hostThreadBlock[kThreadBlockSize]
    __attribute__((tls_model("initial-exec"), aligned(64)));

DWORD HostTlsAlloc();
BOOL HostTlsFree(DWORD index);
void* HostTlsGetValue(DWORD index);
BOOL HostTlsSetValue(DWORD index, void* value);
DWORD HostThreadBlockSlotBase();   // byte offset of inline slot 0

// ---- critical sections -----------------------------------------------------
struct HostCriticalSection {
  alignas(16) unsigned char storage[64];
  int initialized;
};
void HostInitializeCriticalSection(HostCriticalSection* cs);
void HostDeleteCriticalSection(HostCriticalSection* cs);
void HostEnterCriticalSection(HostCriticalSection* cs);
void HostLeaveCriticalSection(HostCriticalSection* cs);

// ---- threads ---------------------------------------------------------------
DWORD HostGetCurrentThreadId();
DWORD HostGetLastError();
void HostSetLastError(DWORD code);
using HostThreadProc = DWORD (*)(void* arg);
// Threads made here get the registered attach and detach notices, as the
// system loader gives them to loaded libraries.
HANDLE HostCreateThread(HostThreadProc proc, void* arg);
DWORD HostWaitThread(HANDLE thread);            // joins, returns the thread's result
using HostThreadNotice = void (*)();
void HostRegisterThreadNotices(HostThreadNotice attach, HostThreadNotice detach);

// ---- global memory -----------------------------------------------------------
constexpr UINT kGmemZeroInit = 0x40;
HANDLE HostGlobalAlloc(UINT flags, size_t bytes);   // returns the block address
size_t HostGlobalSize(HANDLE block);
HANDLE HostGlobalFree(HANDLE block);                // null on success

// ---- environment -------------------------------------------------------------
// Null when the variable does not exist; an empty string when set to nothing.
const char* HostGetEnvironmentVariable(const char* name);

// ---- process -----------------------------------------------------------------
void HostExitProcess(UINT code);
void HostSleep(DWORD milliseconds);
void HostOutputDebugString(const char* text);

// ---- files -------------------------------------------------------------------
constexpr DWORD kGenericWrite = 0x40000000;
constexpr DWORD kCreateAlways = 2;
constexpr DWORD kFileAttributeNormal = 0x80;
struct HostSecurityAttributes {
  DWORD length;
  void* descriptor;
  BOOL inheritHandle;
};
HANDLE HostCreateFile(const char* name, DWORD access, DWORD shareMode,
                      HostSecurityAttributes* security, DWORD disposition,
                      DWORD attributes, HANDLE templateFile);
BOOL HostWriteFile(HANDLE file, const void* data, DWORD bytes, DWORD* written);
BOOL HostCloseHandle(HANDLE handle);

// ---- modules -------------------------------------------------------------------
HMODULE HostGetModuleHandle(const char* name);        // "opengl32" and the like
void* HostGetProcAddress(HMODULE module, const char* name);

// ---- named file mappings ---------------------------------------------------------
HANDLE HostCreateFileMapping(const char* name, size_t bytes);
HANDLE HostOpenFileMapping(const char* name);
void* HostMapViewOfFile(HANDLE mapping);
BOOL HostUnmapViewOfFile(void* view);
BOOL HostCloseFileMapping(HANDLE mapping);   // the name goes with the last handle

// ---- processor ---------------------------------------------------------------------
BOOL HostCpuHasIdentification();               // the ID flag of the flags register toggles
void HostCpuId(DWORD leaf, DWORD regs[4]);     // eax, ebx, ecx, edx

}  // extern "C"
