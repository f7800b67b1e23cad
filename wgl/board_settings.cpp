// Board settings: the environment variable of the setting's name first, then
// the DWORD of that name under the board's registry key.
#include <cstdlib>
#include "host/kernel.h"
#include "host/registry.h"
#include "pixel_formats.h"

BOOL __wglReadBoardSetting(const char* name, DWORD* result) {
  if (const char* env = HostGetEnvironmentVariable(name)) {
    *result = static_cast<DWORD>(std::atoi(env));
    return TRUE;
  }
  HKEY key = nullptr;
  if (HostRegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Korvel\\Panelkeep\\Current Settings", 0, kKeyRead, &key) !=
      kErrorSuccess)
    return FALSE;
  DWORD value = 0, bytes = sizeof value, type = 0;
  LONG status = HostRegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes);
  HostRegCloseKey(key);
  if (status != kErrorSuccess) return FALSE;
  *result = value;
  return TRUE;
}

DWORD __wglForcePrimaryPitchSetting() {
  DWORD value = 1;
  __wglReadBoardSetting("Ruro3Z.ForcePrimaryPitch", &value);
  return value;
}
