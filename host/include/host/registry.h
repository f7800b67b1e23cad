// The registry: an in-memory store of DWORD values under HKEY_LOCAL_MACHINE.
// At start it loads the text file named by KORVEL_REGISTRY_FILE, one value a
// line:   Software\Generic\OpenGL  ErrorLog  1
#pragma once
#include "host/win_types.h"

extern "C" {
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(uintptr_t{0x80000002});
constexpr LONG kErrorSuccess = 0;
constexpr LONG kErrorFileNotFound = 2;
constexpr DWORD kKeyRead = 0x20019;

LONG HostRegOpenKeyEx(HKEY root, const char* subKey, DWORD options, DWORD access, HKEY* result);
LONG HostRegQueryValueEx(HKEY key, const char* name, DWORD* reserved, DWORD* type,
                         BYTE* data, DWORD* dataBytes);
LONG HostRegCloseKey(HKEY key);
}
