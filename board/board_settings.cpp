/*
 * Looks up a named integer setting, first in the environment and then in the machine's registry,
 * and reports whether one was found.
 */
#include "board_settings.h"
#include <cstdlib>
#include "host/kernel.h"
#include "host/registry.h"

BOOL __wglReadBoardSetting(const char* name, int32_t* result) {
  // The environment wins over the registry. Text that does not start with a number reads as 0 and
  // still counts as found.
  if (const char* text = HostGetEnvironmentVariable(name)) {
    *result = std::atoi(text);
    return TRUE;
  }
  HKEY key;
  if (HostRegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Korvel\\Panelkeep\\Current Settings", 0, kKeyRead, &key) !=
      kErrorSuccess)
    return FALSE;
  DWORD value = 0, type = 0, bytes = sizeof value;
  LONG answer = HostRegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes);
  HostRegCloseKey(key);
  // Only a value of exactly four bytes is accepted; the key is already closed on either way out.
  if (answer != kErrorSuccess || bytes != sizeof value) return FALSE;
  *result = static_cast<int32_t>(value);
  return TRUE;
}
